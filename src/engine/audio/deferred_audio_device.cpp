/*
 * Stands in for an audio device while the real one opens: it records what is asked of each channel
 * and, once device_ is set, forwards the calls as well. In Thread mode the opening thread leaves
 * its result in opened_ and raises done_; Poll collects it and passes it to TakeOver, which
 * replays the recorded channels. Callers hold indexes into channels_, which are kept apart from
 * the numbers the real device gives out.
 */
#include "engine/audio/deferred_audio_device.h"

#include <utility>

namespace dd {

DeferredAudioDevice::DeferredAudioDevice(Opener open, Mode mode) : open_(std::move(open)), mode_(mode) {
#ifdef DD_AUDIO_OPENS_ON_A_THREAD
  if (mode_ == Mode::Thread) {
    opener_ = std::thread([this] {
      std::unique_ptr<AudioDevice> device = open_();
      std::lock_guard<std::mutex> lock(mutex_);
      opened_ = std::move(device);
      done_ = true;
    });
    return;
  }
#endif
  // Also reached when Thread was asked for in a build without threads, so Poll then does the
  // opening itself.
  mode_ = Mode::SecondPoll;
}

DeferredAudioDevice::~DeferredAudioDevice() {
#ifdef DD_AUDIO_OPENS_ON_A_THREAD
  // The thread writes to members of this object, so it must end before any of them goes.
  if (opener_.joinable()) opener_.join();
#endif
  // The real device goes first: it may hold clips the game still owns.
  device_.reset();
  std::lock_guard<std::mutex> lock(mutex_);
  // Holds a device only if the opening finished and no Poll came to collect it.
  opened_.reset();
}

void DeferredAudioDevice::Poll() {
  if (settled_) return;
  if (mode_ == Mode::SecondPoll) {
    // The first call makes polls_ 1 and returns; the second makes it 2 and opens the device.
    if (++polls_ < 2) return;
    TakeOver(open_());
    return;
  }
  // opened_ is filled before done_ is raised, so a true flag means the result, null or not, is
  // there to take.
  if (!done_) return;
  std::unique_ptr<AudioDevice> device;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    device = std::move(opened_);
  }
#ifdef DD_AUDIO_OPENS_ON_A_THREAD
  opener_.join();
#endif
  TakeOver(std::move(device));
}

// Every open channel gets its own on the device, with its clip; the loops
// asked for meanwhile start from their beginning.
void DeferredAudioDevice::TakeOver(std::unique_ptr<AudioDevice> device) {
  settled_ = true;
  // Without a sound card the game plays on the silent device, as it always has.
  device_ = device ? std::move(device) : CreateNullAudioDevice();
  // Comes before the loops start, so that a device taken over while suspended holds them paused.
  if (suspended_) device_->SetSuspended(true);
  for (Channel& c : channels_) {
    if (!c.open) continue;
    c.real = device_->OpenChannel();
    if (c.clip) device_->Prepare(c.real, c.clip, c.pitch);
    if (c.looping) device_->Play(c.real, c.volume, true);
  }
}

DeferredAudioDevice::Channel* DeferredAudioDevice::Find(int channel) {
  if (channel < 0 || channel >= static_cast<int>(channels_.size())) return nullptr;
  Channel& c = channels_[static_cast<size_t>(channel)];
  return c.open ? &c : nullptr;
}

const DeferredAudioDevice::Channel* DeferredAudioDevice::Find(int channel) const {
  return const_cast<DeferredAudioDevice*>(this)->Find(channel);
}

int DeferredAudioDevice::OpenChannel() {
  // The lowest closed slot is used again: with 0, 1 and 2 open, closing 1 makes the next call
  // return 1.
  size_t i = 0;
  while (i < channels_.size() && channels_[i].open) ++i;
  if (i == channels_.size()) channels_.emplace_back();
  Channel& c = channels_[i];
  c = Channel{};
  c.open = true;
  if (device_) c.real = device_->OpenChannel();
  return static_cast<int>(i);
}

void DeferredAudioDevice::CloseChannel(int channel) {
  Channel* c = Find(channel);
  if (!c) return;
  if (device_) device_->CloseChannel(c->real);
  *c = Channel{};
}

void DeferredAudioDevice::Prepare(int channel, const AudioClip* clip, float pitch) {
  Channel* c = Find(channel);
  if (!c) return;
  c->clip = clip;
  c->pitch = pitch;
  // Preparing stops the channel, so a loop started earlier must not come back in TakeOver.
  c->looping = false;
  if (device_) device_->Prepare(c->real, clip, pitch);
}

void DeferredAudioDevice::Play(int channel, float volume, bool loop) {
  Channel* c = Find(channel);
  if (!c) return;
  c->volume = volume;
  // A one-shot leaves this false, which is how TakeOver knows to pass it over; so does a loop
  // without a clip.
  c->looping = loop && c->clip;
  if (device_) device_->Play(c->real, volume, loop);
}

void DeferredAudioDevice::Stop(int channel) {
  Channel* c = Find(channel);
  if (!c) return;
  c->looping = false;
  if (device_) device_->Stop(c->real);
}

void DeferredAudioDevice::SetVolume(int channel, float volume) {
  Channel* c = Find(channel);
  if (!c) return;
  c->volume = volume;
  if (device_) device_->SetVolume(c->real, volume);
}

// Before the device is open only a loop waiting for it counts as playing.
bool DeferredAudioDevice::IsPlaying(int channel) const {
  const Channel* c = Find(channel);
  if (!c) return false;
  return device_ ? device_->IsPlaying(c->real) : c->looping;
}

void DeferredAudioDevice::SetSuspended(bool suspended) {
  suspended_ = suspended;
  if (device_) device_->SetSuspended(suspended);
}

}  // namespace dd
