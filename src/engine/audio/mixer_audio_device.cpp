// Sound through SDL_mixer: one mixer channel per player. A player's pitch
// never changes, so its clip is resampled to the pitch once, when it is
// prepared, and the mixer plays plain 16-bit chunks.
//
// SDL_mixer is opened the first time a mixer device is asked for, not when
// the program starts: it brings some thirty codec libraries with it, which
// were most of the start-up time of a headless run that plays no sound.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/log.h"

namespace dd {
namespace {

constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

#define DD_MIXER_CALLS(X) \
  X(OpenAudio) X(QuerySpec) X(CloseAudio) X(AllocateChannels) X(QuickLoad_RAW) X(FreeChunk) X(PlayChannel) \
  X(HaltChannel) X(Pause) X(Resume) X(Volume) X(Playing)

// The calls of SDL_mixer the device makes, found in the library once.
struct Mixer {
#define DD_MIXER_POINTER(name) decltype(&::Mix_##name) name = nullptr;
  DD_MIXER_CALLS(DD_MIXER_POINTER)
#undef DD_MIXER_POINTER
};

// nullptr, having said why once, when the library or one of its calls is missing.
const Mixer* LoadMixer() {
#if DD_LINKED_LIBRARIES
#define DD_MIXER_LINKED(name) &::Mix_##name,
  static const Mixer linked{DD_MIXER_CALLS(DD_MIXER_LINKED)};
#undef DD_MIXER_LINKED
  return &linked;
#endif
  static const Mixer* loaded = [] () -> const Mixer* {
    void* library = dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      Log(std::string("audio: cannot load SDL_mixer: ") + dlerror());
      return nullptr;
    }
    static Mixer mixer;  // the library stays loaded with it
#define DD_MIXER_FIND(name)                                                           \
  mixer.name = reinterpret_cast<decltype(mixer.name)>(dlsym(library, "Mix_" #name)); \
  if (!mixer.name) {                                                                  \
    Log("audio: SDL_mixer has no Mix_" #name);                                        \
    return nullptr;                                                                   \
  }
    DD_MIXER_CALLS(DD_MIXER_FIND)
#undef DD_MIXER_FIND
    return &mixer;
  }();
  return loaded;
}

int MixerVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

// The clip at the device's rate, `pitch` times faster (and higher), one copy
// per device channel, interleaved.
std::vector<int16_t> Resample(const AudioClip& clip, float pitch, int deviceRate, int deviceChannels) {
  std::vector<int16_t> out;
  const auto& in = clip.Samples();
  if (in.empty() || clip.sampleRate <= 0 || pitch <= 0.f) return out;
  const double step = static_cast<double>(clip.sampleRate) * pitch / deviceRate;
  const size_t frames = static_cast<size_t>(static_cast<double>(in.size() - 1) / step) + 1;
  out.reserve(frames * static_cast<size_t>(deviceChannels));
  for (size_t i = 0; i < frames; ++i) {
    double pos = static_cast<double>(i) * step;
    size_t a = static_cast<size_t>(pos);
    size_t b = std::min(a + 1, in.size() - 1);
    double t = pos - static_cast<double>(a);
    double v = in[a] + (in[b] - in[a]) * t;
    auto s = static_cast<int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
    for (int c = 0; c < deviceChannels; ++c) out.push_back(s);
  }
  return out;
}

class MixerAudioDevice : public AudioDevice {
 public:
  MixerAudioDevice(const Mixer& mix, bool ownsSubsystem, int rate, int channels)
      : mix_(mix), ownsSubsystem_(ownsSubsystem), rate_(rate), deviceChannels_(channels) {}

  ~MixerAudioDevice() override {
    mix_.HaltChannel(-1);
    for (auto& c : channels_) FreeChunk(c);
    mix_.CloseAudio();
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  int OpenChannel() override {
    for (size_t i = 0; i < channels_.size(); ++i) {
      if (!channels_[i].open) {
        channels_[i].open = true;
        return static_cast<int>(i);
      }
    }
    channels_.emplace_back();
    channels_.back().open = true;
    mix_.AllocateChannels(static_cast<int>(channels_.size()));
    return static_cast<int>(channels_.size() - 1);
  }

  void CloseChannel(int channel) override {
    if (Channel* c = Find(channel)) {
      mix_.HaltChannel(channel);
      FreeChunk(*c);
      c->open = false;
    }
  }

  void Prepare(int channel, const AudioClip* clip, float pitch) override {
    Channel* c = Find(channel);
    if (!c) return;
    mix_.HaltChannel(channel);
    FreeChunk(*c);
    if (!clip) return;
    c->pcm = Resample(*clip, pitch, rate_, deviceChannels_);
    if (c->pcm.empty()) return;
    c->chunk = mix_.QuickLoad_RAW(reinterpret_cast<Uint8*>(c->pcm.data()),
                                 static_cast<Uint32>(c->pcm.size() * sizeof(int16_t)));
    if (!c->chunk) Log("audio: cannot prepare \"" + clip->name + "\": " + Mix_GetError());
  }

  void Play(int channel, float volume, bool loop) override {
    Channel* c = Find(channel);
    if (!c || !c->chunk) return;
    mix_.Volume(channel, MixerVolume(volume));
    // Playing on a busy channel cuts it and starts again from the beginning.
    if (mix_.PlayChannel(channel, c->chunk, loop ? -1 : 0) < 0)
      Log(std::string("audio: cannot play: ") + Mix_GetError());
    else if (suspended_)
      mix_.Pause(channel);
  }

  void SetSuspended(bool suspended) override {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    suspended ? mix_.Pause(-1) : mix_.Resume(-1);
  }

  void Stop(int channel) override {
    if (Find(channel)) mix_.HaltChannel(channel);
  }

  void SetVolume(int channel, float volume) override {
    if (Find(channel)) mix_.Volume(channel, MixerVolume(volume));
  }

  bool IsPlaying(int channel) const override {
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return false;
    const Channel& c = channels_[static_cast<size_t>(channel)];
    return c.open && c.chunk && mix_.Playing(channel) != 0;
  }

 private:
  struct Channel {
    bool open = false;
    Mix_Chunk* chunk = nullptr;
    std::vector<int16_t> pcm;  // the chunk's samples; the chunk does not own them
  };

  bool suspended_ = false;

  Channel* Find(int channel) {
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return nullptr;
    Channel& c = channels_[static_cast<size_t>(channel)];
    return c.open ? &c : nullptr;
  }

  void FreeChunk(Channel& c) {
    if (c.chunk) mix_.FreeChunk(c.chunk);
    c.chunk = nullptr;
    c.pcm.clear();
    c.pcm.shrink_to_fit();
  }

  const Mixer& mix_;
  bool ownsSubsystem_;
  int rate_;
  int deviceChannels_;
  std::vector<Channel> channels_;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateMixerAudioDevice() {
  const Mixer* mixer = LoadMixer();
  if (!mixer) return nullptr;
  const Mixer& mix = *mixer;
  bool ownsSubsystem = false;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    ownsSubsystem = true;
  }
  if (mix.OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (!mix.QuerySpec(&rate, &format, &channels) || format != AUDIO_S16SYS || rate <= 0 ||
      channels <= 0) {
    mix.CloseAudio();
    if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  mix.AllocateChannels(0);
  return std::make_unique<MixerAudioDevice>(mix, ownsSubsystem, rate, channels);
}

std::unique_ptr<AudioDevice> OpenAudioOrSilence() {
  if (auto device = CreateMixerAudioDevice()) return device;
  static bool told = false;
  if (!told) {
    told = true;
    Log("audio: no audio device, running silently");
  }
  return CreateNullAudioDevice();
}

}  // namespace dd
