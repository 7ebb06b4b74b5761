#pragma once
// What the menu gives the application: its component classes, for scene
// files, and its state, for the run's summary. Main thread only.
#include "platform/json.h"

namespace dd {

class World;

// Called once at start-up, before any scene file is loaded.
void RegisterMenuComponents();

// {"thereIsConnection", "signedIn", "levels": [five booleans, level 1
// first, whether each level button is open]} of the running menu
// controller, or null when the scene has none.
Json MenuSummary(World& world);

}  // namespace dd
