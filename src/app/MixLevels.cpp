/*
 * Scales each requested volume by one of two fixed factors before handing it to the wrapped
 * device. Prepare records the clip's name and group for a channel, and Play and SetVolume look
 * that entry up, so a clip must be prepared before its music level can apply.
 */
#include "app/MixLevels.h"

#include <cctype>
#include <cmath>

#include "platform/log.h"

namespace dd {

MixLevels::MixLevels(std::unique_ptr<AudioDevice> device, double music, double effects)
    : device_(std::move(device)), music_(music), effects_(effects) {}

// The scan starts after the five letters of the prefix, so "Music" and "Music12" pass while
// "MusicBox" fails at the 'B'.
bool MixLevels::IsMusic(const std::string& clipName) {
  if (clipName.rfind("Music", 0) != 0) return false;
  for (size_t i = 5; i < clipName.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(clipName[i]))) return false;
  return true;
}

float MixLevels::Level(int channel) const {
  // A lookup with find adds no entry; a channel that was not prepared gets the effects level.
  auto it = channels_.find(channel);
  const bool music = it != channels_.end() && it->second.music;
  return static_cast<float>(music ? music_ : effects_);
}

int MixLevels::OpenChannel() { return device_->OpenChannel(); }

void MixLevels::CloseChannel(int channel) {
  channels_.erase(channel);
  device_->CloseChannel(channel);
}

void MixLevels::Prepare(int channel, const AudioClip* clip, float pitch) {
  Channel& c = channels_[channel];
  c.clip = clip ? clip->name : "";
  c.music = clip && IsMusic(clip->name);
  device_->Prepare(channel, clip, pitch);
}

void MixLevels::Play(int channel, float volume, bool loop) {
  const float heard = volume * Level(channel);
  auto it = channels_.find(channel);
  // A channel without an entry still plays, but leaves no trace line.
  if (it != channels_.end())
    TraceEvent("volume", Json{{"name", it->second.clip}, {"group", it->second.music ? "music" : "effects"},
                              {"volume", std::round(heard * 1e4) / 1e4}});
  device_->Play(channel, heard, loop);
}

void MixLevels::Stop(int channel) { device_->Stop(channel); }

void MixLevels::SetVolume(int channel, float volume) { device_->SetVolume(channel, volume * Level(channel)); }

bool MixLevels::IsPlaying(int channel) const { return device_->IsPlaying(channel); }

void MixLevels::SetSuspended(bool suspended) { device_->SetSuspended(suspended); }

}  // namespace dd
