/*
 * Plays one clip on a channel of the world's audio device. Play goes through Prepare, which picks
 * the device, opens the channel on first use and hands over clip and pitch. Until then Stop has
 * nothing to act on and isPlaying is false. OnDestroy gives the channel back.
 */
#include "platform/audio.h"
#include "platform/fields.h"
#include "platform/log.h"

namespace dd {
namespace {

// Players in a world without an audio device stay silent through this one.
AudioDevice& SilentDevice() {
  static std::unique_ptr<AudioDevice> device = CreateNullAudioDevice();
  return *device;
}

}  // namespace

void AudioSource::Describe(ClassBuilder<AudioSource>& c) {
  c.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("mute", &AudioSource::mute);
}

void AudioSource::Prepare() {
  if (!device_) {
    AudioDevice* worldDevice = world().services().audio;
    device_ = worldDevice ? worldDevice : &SilentDevice();
  }
  if (channel_ < 0) channel_ = device_->OpenChannel();
  // Preparing cuts a playing sound, and the mixer device resamples the whole clip, so it is done
  // again only after a change of clip or pitch.
  if (clip != preparedClip_ || pitch != preparedPitch_) {
    device_->Prepare(channel_, clip, pitch);
    preparedClip_ = clip;
    preparedPitch_ = pitch;
  }
}

void AudioSource::Play() {
  if (!clip) return;
  Prepare();
  device_->Play(channel_, mute ? 0.f : volume, loop);
  TraceEvent("sound", Json{{"name", clip->name}});
}

void AudioSource::Stop() {
  if (device_ && channel_ >= 0) device_->Stop(channel_);
}

void AudioSource::SetMute(bool m) {
  mute = m;
  if (device_ && channel_ >= 0) device_->SetVolume(channel_, mute ? 0.f : volume);
}

bool AudioSource::isPlaying() const { return device_ && channel_ >= 0 && device_->IsPlaying(channel_); }

void AudioSource::OnDestroy() {
  if (!device_ || channel_ < 0) return;
  device_->Stop(channel_);
  device_->CloseChannel(channel_);
  channel_ = -1;
  // Makes a later Play prepare its clip again, on the new channel it opens.
  preparedClip_ = nullptr;
}

}  // namespace dd
