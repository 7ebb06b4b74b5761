#pragma once
// A short line told to the player over the screen ("the video is not ready
// yet"), shown for a few seconds of real time and then gone by itself, also
// while the run is paused. Its object carries the plate; `label` is the
// line's text. Main thread only: Show from any hook or click.
#include <string>

#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace dd {

class ShortNotice : public Component {
  DD_COMPONENT(ShortNotice)
 public:
  Text* label = nullptr;
  float seconds = 2.5f;  // how long it stays, in real seconds

  // Shows `text` in `font` from now on for `seconds`; shown again, it stays
  // that long from the new showing.
  void Show(const std::string& text, const Font* font);

 protected:
  void Update() override;

 private:
  float shownFor_ = 0.f;
};

}  // namespace dd
