#include "ads/ads_registration.h"

#include "ads/AdsManager.h"
#include "platform/fields.h"

namespace dd {

// The folder's component classes, each named once: described and registered from here.
#define ADS_COMPONENTS(X) X(AdsManager)
ADS_COMPONENTS(DD_EMIT_LISTED)

void RegisterAdsComponents() { ADS_COMPONENTS(DD_ADD_LISTED) }
#undef ADS_COMPONENTS

}  // namespace dd
