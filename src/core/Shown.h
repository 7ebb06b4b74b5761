#pragma once
// Whether a scene object is shown: it is active in the scene, its parents
// included. No object (a reference the scene left unset, say) is never shown.
// Main thread only.
#include "platform/scene.h"

namespace dd {

inline bool Shown(const GameObject* o) { return o != nullptr && o->activeInHierarchy(); }

}  // namespace dd
