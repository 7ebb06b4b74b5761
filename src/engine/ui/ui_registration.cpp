#include "engine/scene/engine_registration.h"
#include "platform/fields.h"
#include "platform/ui.h"

namespace dd {

DD_EMIT_CLASS(Canvas);
DD_EMIT_CLASS(UIRect);
DD_EMIT_CLASS(Image);
DD_EMIT_CLASS(Text);
DD_EMIT_CLASS(Button);
DD_EMIT_CLASS(Slider);

void RegisterUiComponents() {
  ComponentRegistry::Add<Canvas>();
  ComponentRegistry::Add<UIRect>();
  ComponentRegistry::Add<Image>();
  ComponentRegistry::Add<Text>();
  ComponentRegistry::Add<Button>();
  ComponentRegistry::Add<Slider>();
}

}  // namespace dd
