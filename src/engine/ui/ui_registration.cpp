#include "engine/scene/engine_registration.h"
#include "platform/fields.h"
#include "platform/ui.h"

namespace dd {

// The folder's component classes, each named once: described and registered from here.
#define UI_COMPONENTS(X) X(Canvas) X(UIRect) X(Image) X(Text) X(Button) X(Slider)
UI_COMPONENTS(DD_EMIT_LISTED)

void RegisterUiComponents() { UI_COMPONENTS(DD_ADD_LISTED) }
#undef UI_COMPONENTS

}  // namespace dd
