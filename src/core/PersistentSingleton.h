#pragma once
// The persistent-singleton rule of the long-lived managers (game, sound,
// ads): every scene may carry a copy; the first one created becomes the
// instance and lives across scene changes, and a later copy removes its
// object as it is created.
//
// Main thread only, from the manager's Awake.
#include "platform/scene.h"

namespace dd {

// `current` is the instance so far (null before the first); `claim(&self)`
// makes `self` the instance. True when `self` is the instance.
template <class T, class Claim>
bool MakePersistentSingleton(T& self, const T* current, Claim claim) {
  if (current != nullptr && current != &self) {
    self.world().Destroy(self.gameObject());
    return false;
  }
  claim(&self);
  self.world().DontDestroyOnLoad(self.gameObject());
  return true;
}

// The same for a manager whose instance is a plain static pointer.
template <class T>
bool MakePersistentSingleton(T& self, T*& instance) {
  return MakePersistentSingleton(self, instance, [&instance](T* m) { instance = m; });
}

}  // namespace dd
