#pragma once
// The sound card opened beside the first frames rather than before them.
// Opening SDL's audio can take a tenth of a second or more (on a machine
// without a sound card, SDL waits for its device-watching thread to end
// before it gives up), and the player's first picture should not wait for
// that. Until the real device is there the game talks to this one: channels
// are numbered and keep their clip, pitch and volume, a looping sound (the
// music) asked for meanwhile starts once the device is open, and a one-shot
// sound asked for before then is dropped, as it would be out of date by the
// time it could be heard. Without a sound card the game goes on with the
// silent device.
//
// Made, used and destroyed on the main thread; the opening itself runs on a
// thread of its own, or, in a build without threads (the browser's), on the
// main thread at the second Poll, after the first frame was presented.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio.h"

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define DD_AUDIO_OPENS_ON_A_THREAD 1
#include <thread>
#endif

namespace dd {

class DeferredAudioDevice : public AudioDevice {
 public:
  using Opener = std::function<std::unique_ptr<AudioDevice>()>;
  enum class Mode { Thread, SecondPoll };
#ifdef DD_AUDIO_OPENS_ON_A_THREAD
  static constexpr Mode kDefaultMode = Mode::Thread;
#else
  static constexpr Mode kDefaultMode = Mode::SecondPoll;
#endif

  // `open` gives the real device, or nullptr for none (the silent device
  // then). With Mode::Thread it starts running at once.
  explicit DeferredAudioDevice(Opener open, Mode mode = kDefaultMode);
  ~DeferredAudioDevice() override;  // waits for an opening still under way

  // Once a frame: takes the real device over when it is open.
  void Poll();
  // Whether the opening is over (with a device or without one).
  bool settled() const { return settled_; }
  // The device the sound goes to once settled (the silent one when none
  // opened); nullptr before.
  AudioDevice* device() const { return device_.get(); }

  int OpenChannel() override;
  void CloseChannel(int channel) override;
  void Prepare(int channel, const AudioClip* clip, float pitch) override;
  void Play(int channel, float volume, bool loop) override;
  void Stop(int channel) override;
  void SetVolume(int channel, float volume) override;
  bool IsPlaying(int channel) const override;
  void SetSuspended(bool suspended) override;

 private:
  // What the game has asked of a channel so far.
  struct Channel {
    bool open = false;
    int real = -1;  // its channel on the real device
    const AudioClip* clip = nullptr;
    float pitch = 1.f;
    float volume = 1.f;
    bool looping = false;  // a loop was started and not stopped
  };
  Channel* Find(int channel);
  const Channel* Find(int channel) const;
  void TakeOver(std::unique_ptr<AudioDevice> device);

  Opener open_;
  Mode mode_;
  int polls_ = 0;
  bool settled_ = false;
  bool suspended_ = false;
  std::unique_ptr<AudioDevice> device_;
  std::vector<Channel> channels_;

  // Between the opening thread and the main thread.
  std::mutex mutex_;
  std::unique_ptr<AudioDevice> opened_;
  std::atomic<bool> done_{false};
#ifdef DD_AUDIO_OPENS_ON_A_THREAD
  std::thread opener_;
#endif
};

}  // namespace dd
