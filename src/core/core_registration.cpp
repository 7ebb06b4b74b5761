#include "core/core_registration.h"

#include "core/GameManager.h"
#include "core/ShortNotice.h"
#include "core/SoundManager.h"
#include "platform/fields.h"

namespace dd {

// The folder's component classes, each named once: described and registered from here.
#define CORE_COMPONENTS(X) X(GameManager) X(SoundManager) X(ShortNotice)
CORE_COMPONENTS(DD_EMIT_LISTED)

void RegisterCoreComponents() { CORE_COMPONENTS(DD_ADD_LISTED) }
#undef CORE_COMPONENTS

}  // namespace dd
