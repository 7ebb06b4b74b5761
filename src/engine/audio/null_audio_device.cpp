// The silent device: the game runs the same without a sound card. Each
// channel remembers whether it was started; nothing advances in time, so a
// clip that was started counts as playing until it is stopped or restarted.
#include <vector>

#include "platform/audio.h"

namespace dd {
namespace {

class NullAudioDevice : public AudioDevice {
 public:
  int OpenChannel() override {
    for (size_t i = 0; i < channels_.size(); ++i) {
      if (!channels_[i].open) {
        channels_[i] = Channel{};
        channels_[i].open = true;
        return static_cast<int>(i);
      }
    }
    channels_.push_back(Channel{});
    channels_.back().open = true;
    return static_cast<int>(channels_.size() - 1);
  }
  void CloseChannel(int channel) override {
    if (Channel* c = Find(channel)) *c = Channel{};
  }
  void Prepare(int channel, const AudioClip* clip, float pitch) override {
    if (Channel* c = Find(channel)) {
      c->hasClip = clip && clip->frames() > 0;
      c->playing = false;
    }
  }
  void Play(int channel, float volume, bool loop) override {
    if (Channel* c = Find(channel)) {
      c->playing = c->hasClip;
      c->volume = volume;
    }
  }
  void Stop(int channel) override {
    if (Channel* c = Find(channel)) c->playing = false;
  }
  void SetVolume(int channel, float volume) override {
    if (Channel* c = Find(channel)) c->volume = volume;
  }
  bool IsPlaying(int channel) const override {
    const Channel* c = const_cast<NullAudioDevice*>(this)->Find(channel);
    return c && c->playing;
  }

 private:
  struct Channel {
    bool open = false;
    bool hasClip = false;
    bool playing = false;
    float volume = 1.f;
  };
  Channel* Find(int channel) {
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return nullptr;
    Channel& c = channels_[static_cast<size_t>(channel)];
    return c.open ? &c : nullptr;
  }
  std::vector<Channel> channels_;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateNullAudioDevice() { return std::make_unique<NullAudioDevice>(); }

}  // namespace dd
