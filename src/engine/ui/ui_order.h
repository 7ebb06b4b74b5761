#pragma once
// The order the UI is drawn and hit-tested in, shared by the drawer and the
// UI's event handling. Main thread only.
#include <vector>

#include "platform/scene.h"

namespace dd {

// Every object to draw, canvases by sortingOrder (then creation order), each
// canvas's objects parents first and siblings in hierarchy order; inactive
// objects and their children are left out.
std::vector<GameObject*> UiDrawOrder(World& w);

}  // namespace dd
