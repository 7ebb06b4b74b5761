#pragma once
// The player's two volume levels over the audio device: every channel whose
// clip is music ("Music", "Music1" ... "Music5") is played at the music
// level times the volume its player asks for, every other one at the effects
// level. Each start is traced as "volume" with the clip's name, its group
// and the volume the device is given, so a run shows what is heard.
// Owns the device it wraps. Main thread only, as every AudioDevice.
#include <map>
#include <memory>
#include <string>

#include "platform/audio.h"

namespace dd {

class MixLevels : public AudioDevice {
 public:
  MixLevels(std::unique_ptr<AudioDevice> device, double music, double effects);

  // Music tracks by name: "Music" and "Music" followed by digits.
  static bool IsMusic(const std::string& clipName);

  int OpenChannel() override;
  void CloseChannel(int channel) override;
  void Prepare(int channel, const AudioClip* clip, float pitch) override;
  void Play(int channel, float volume, bool loop) override;
  void Stop(int channel) override;
  void SetVolume(int channel, float volume) override;
  bool IsPlaying(int channel) const override;
  void SetSuspended(bool suspended) override;

 private:
  struct Channel {
    std::string clip;
    bool music = false;
  };
  float Level(int channel) const;

  std::unique_ptr<AudioDevice> device_;
  double music_, effects_;
  std::map<int, Channel> channels_;
};

}  // namespace dd
