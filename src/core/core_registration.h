#pragma once
// Registration of the persistent services' component classes, so scene files
// can name them. Called once at start-up, before any scene file is loaded.

namespace dd {
void RegisterCoreComponents();
}  // namespace dd
