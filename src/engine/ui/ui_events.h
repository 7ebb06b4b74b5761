#pragma once
// The UI's event handling, owned by each World and run by it in the update
// phase of every frame, before the per-frame hooks: a press that goes down
// and comes up on the same button clicks it, keys press the buttons that list
// them as shortcuts, then clicks queued by QueueClick are delivered. Main
// thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dd {

class Button;
class World;

// What the UI remembers from one frame to the next; one per World.
struct UiEventState {
  uint64_t pressedId = 0;  // object of the button the press went down on
  Button* pressed = nullptr;  // compared, never followed: the button may be gone
  // Whether this frame's press went down on a button, as found before any
  // click of the frame was delivered: a button that hides itself when
  // clicked (pressed and let go in one frame) still owns its press.
  int64_t pressFrame = -1;
  bool pressOnButton = false;
  bool pressOnUi = false;  // on a button or on a panel that stops presses
  std::vector<std::string> queued;  // object paths of queued clicks
  std::function<void(const std::string&)> clickWatcher;  // told of each queued click delivered
};

// Called by World::Frame only.
void DeliverUiEvents(World& w);

}  // namespace dd
