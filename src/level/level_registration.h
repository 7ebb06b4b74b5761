#pragma once
// What the level run gives the application: its component classes, for
// scene files, and its figures, for the run's summary. Main thread only.
#include "platform/json_fwd.h"

namespace dd {

class World;

// Called once at start-up, before any scene file is loaded.
void RegisterLevelComponents();

// {"Score", "Coin", "TargetScore", "PanelLose", "PanelWin"} of the running
// level controller, or null when the scene has none.
Json LevelSummary(World& world);

}  // namespace dd
