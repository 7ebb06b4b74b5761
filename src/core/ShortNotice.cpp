/*
 * Show restarts the count and switches the object on; Update adds up unscaled frame time and
 * switches it off again.
 */
#include "core/ShortNotice.h"

#include "platform/fields.h"

namespace dd {

void ShortNotice::Describe(ClassBuilder<ShortNotice>& c) {
  c.Field("label", &ShortNotice::label).Required().Field("seconds", &ShortNotice::seconds);
}

void ShortNotice::Show(const std::string& text, const Font* font) {
  label->text = text;
  label->font = font;
  // Without this, time counted for an earlier showing would cut the new one short.
  shownFor_ = 0.f;
  gameObject().SetActive(true);
}

void ShortNotice::Update() {
  shownFor_ += world().time().unscaledDeltaTime;
  if (shownFor_ >= seconds) gameObject().SetActive(false);
}

}  // namespace dd
