#pragma once
// The sound manager: every effect and every music track, played by name.
//
// Every scene may carry a copy; the first one created becomes `instance` and
// lives for the whole run (its players keep playing across scene changes),
// later copies remove themselves as they are created. Main thread only; the
// switches are read through GameManager::instance, which must exist.
#include <string>
#include <vector>

#include "core/Sounds.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace dd {

class SoundManager : public Component {
  DD_COMPONENT(SoundManager)
 public:
  static SoundManager* instance;  // null until the first one is created

  // In scene order; where two share a name, only the first is ever used.
  std::vector<Sounds> sounds;

  // Starts the sound from the beginning (restarting it) if the saved sound
  // switch is on.
  void PlaySound(const std::string& name);
  // Plays the sound one time in `oneIn` (as PlaySound does), the chance
  // drawn from the sounds' own random stream: which cheer a kick gets never
  // changes what the level spawns after it. A seeded run still draws the
  // same cheers, the stream being seeded from the world's when the manager
  // is made.
  void PlaySoundSometimes(const std::string& name, int oneIn);
  // Starts a music track if the saved music switch is on. In English the
  // menu's "Music1" is heard as "Music5".
  void PlayMusic(const std::string& name);
  void stopSound(const std::string& name);
  // Stops every entry with "Music" anywhere in its name.
  void stopAllMusic();
  void MuteSound(const std::string& name);  // keeps playing, silently
  void UnMuteSound(const std::string& name);

  // The persistent-singleton rule, run when the manager is created.
  void MakeSingleten();

  // The first entry named `name`, or null.
  Sounds* Find(const std::string& name);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void GivePlayers();
  void Begin(const std::string& name);

  Random variety_;  // the sounds' own draws
};

}  // namespace dd
