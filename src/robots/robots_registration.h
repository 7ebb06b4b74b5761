#pragma once

namespace dd {
// Registers the robots that play the level, the training and the menu by
// themselves (--autoplay, tests, demos). The game's own scenes never name
// them: the app attaches one to each scene it loads.
void RegisterRobotComponents();
}  // namespace dd
