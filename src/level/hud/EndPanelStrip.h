#pragma once
// Shows one piece of the HUD (the high-score line) whenever any of the end
// panels is up, so the same label serves both the lose and the win panel.
// Sits on an always-active object; decides after the frame's updates, so a
// panel shown in this frame brings the strip with it. Main thread only.
#include <vector>

#include "platform/scene.h"

namespace dd {

class EndPanelStrip : public Component {
  DD_COMPONENT(EndPanelStrip)
 public:
  GameObject* strip = nullptr;
  std::vector<GameObject*> panels;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void Refresh();
};

}  // namespace dd
