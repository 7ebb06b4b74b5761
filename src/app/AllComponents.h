#pragma once

namespace dd {
// Registers every component class of the engine and the game, so scene files
// can name them. Safe to call more than once.
void RegisterAllComponents();
}  // namespace dd
