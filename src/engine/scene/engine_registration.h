// Registration entry points for the engine's own component classes. The app
// calls each once at start-up, before any scene file is loaded, so scene files
// can name these classes.
#pragma once

namespace dd {
void RegisterPhysicsComponents();
void RegisterAnimationComponents();
void RegisterRenderComponents();
void RegisterUiComponents();
void RegisterAudioComponents();
}  // namespace dd

namespace dd {
// Every engine component class: call once before the first scene loads.
void RegisterEngineComponents();
}  // namespace dd
