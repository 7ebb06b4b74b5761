#pragma once
// One named sound of the sound manager, as the scene configures it.
#include <string>

#include "platform/audio.h"

namespace dd {

struct Sounds {
  std::string name;  // what callers ask for; compared exactly, case and all
  const AudioClip* clip = nullptr;
  float volum = 1.f;  // linear gain, 0 to 1
  float pitch = 1.f;  // 1 plays the clip as recorded
  // The player made for this entry when the manager is created; whatever the
  // scene sets here is replaced then.
  AudioSource* source = nullptr;
  bool loop = false;

  static void Describe(StructFields<Sounds>& f);  // SoundManager.cpp
};

}  // namespace dd
