#pragma once
// Sound: one player per sound entry. Pitch is fixed per player, so the clip is
// resampled once when the player gets it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scene.h"

namespace dd {

// A clip from a file is decoded when a device first asks for its samples, so
// sounds that are never played are never decoded (and a silent run decodes
// none); a WAVE clip keeps its file's bytes until then, an Ogg clip reads its
// file only then. Main thread only.
struct AudioClip {
  std::string name;
  std::string path;
  int sampleRate = 44100;
  mutable std::vector<int16_t> samples;  // mono; see Samples()
  // Set by the file it came from: fills `samples` once, on the first Samples().
  mutable std::function<void(std::vector<int16_t>&)> decode;
  size_t announcedFrames = 0;  // the length the file gives, before decoding

  const std::vector<int16_t>& Samples() const {
    if (decode) {
      auto run = std::move(decode);
      decode = nullptr;
      run(samples);
    }
    return samples;
  }
  size_t frames() const { return decode ? announcedFrames : samples.size(); }
  float length() const { return sampleRate ? static_cast<float>(frames()) / sampleRate : 0.f; }
};

// The device behind the players. Without an audio device the game runs
// silently through the null device.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual int OpenChannel() = 0;
  virtual void CloseChannel(int channel) = 0;
  // Gives the channel its clip at the pitch (resampled once here).
  virtual void Prepare(int channel, const AudioClip* clip, float pitch) = 0;
  virtual void Play(int channel, float volume, bool loop) = 0;  // from the start
  virtual void Stop(int channel) = 0;
  virtual void SetVolume(int channel, float volume) = 0;  // 0 mutes
  virtual bool IsPlaying(int channel) const = 0;
  // While suspended (the game out of the player's sight) nothing is heard;
  // every channel goes on from where it was when the suspension ends, and
  // one started meanwhile waits for it too. Main thread.
  virtual void SetSuspended(bool suspended) {}
};

std::unique_ptr<AudioDevice> CreateNullAudioDevice();
// SDL_mixer; nullptr when no device can be opened. One at a time per process.
std::unique_ptr<AudioDevice> CreateMixerAudioDevice();
// The mixer device, or, when there is no sound card, the null device after
// saying once on stderr "audio: no audio device, running silently".
std::unique_ptr<AudioDevice> OpenAudioOrSilence();

// One player: its channel on the world's audio device (the null device when
// the world has none) is opened and given the clip at the pitch on the first
// Play. Main thread only. The device must outlive the world.
class AudioSource : public Component {
  DD_COMPONENT(AudioSource)
 public:
  const AudioClip* clip = nullptr;
  float volume = 1.f;
  float pitch = 1.f;
  bool loop = false;
  bool mute = false;

  void Play();  // restarts when playing; nothing without a clip
  void Stop();
  void SetMute(bool m);  // a muted player keeps playing at volume 0
  bool isPlaying() const;

 protected:
  void OnDestroy() override;

 private:
  AudioDevice* device_ = nullptr;
  int channel_ = -1;
  const AudioClip* preparedClip_ = nullptr;
  float preparedPitch_ = 0.f;
  void Prepare();
};

}  // namespace dd
