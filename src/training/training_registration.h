#pragma once
// What the training run gives the application: its component classes, for
// scene files. Call once at start-up, before any scene file is loaded.

namespace dd {

void RegisterTrainingComponents();

}  // namespace dd
