/*
 * Adds AdsManager to ComponentRegistry when start-up calls RegisterAdsComponents.
 */
#include "ads/ads_registration.h"

#include "ads/AdsManager.h"
#include "platform/fields.h"

namespace dd {

DD_EMIT_CLASS(AdsManager);

void RegisterAdsComponents() { ComponentRegistry::Add<AdsManager>(); }

}  // namespace dd
