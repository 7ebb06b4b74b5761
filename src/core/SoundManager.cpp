#include "core/SoundManager.h"

#include "core/GameManager.h"
#include "core/PersistentSingleton.h"
#include "platform/fields.h"

namespace dd {

void Sounds::Describe(StructFields<Sounds>& f) {
  f.Field("name", &Sounds::name)
      .Field("clip", &Sounds::clip)
      .Field("volum", &Sounds::volum)
      .Field("pitch", &Sounds::pitch)
      .Field("source", &Sounds::source)
      .Field("loop", &Sounds::loop);
}

namespace {
// Sets the sounds' stream apart from the world's that seeds it.
constexpr uint64_t kVarietySalt = 0x50554e44u;
}  // namespace

SoundManager* SoundManager::instance = nullptr;

void SoundManager::Describe(ClassBuilder<SoundManager>& c) {
  c.NeedsInWorld<GameManager>()
      .OnePerObject().Field("sounds", &SoundManager::sounds).Method("stopAllMusic", &SoundManager::stopAllMusic);
}

void SoundManager::Awake() {
  MakeSingleten();
  // A copy that is on its way out gets no players: it never plays.
  if (instance != this) return;
  GivePlayers();
  // Seeded from a copy of the world's stream, which is left where it was.
  Random copy = world().random();
  variety_.Seed(copy.Next() ^ kVarietySalt);
}

void SoundManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void SoundManager::MakeSingleten() { MakePersistentSingleton(*this, instance); }

// One player per entry on the manager's own object, set up as the entry says;
// nothing starts playing.
void SoundManager::GivePlayers() {
  for (auto& s : sounds) {
    auto& player = gameObject().AddComponent<AudioSource>();
    player.clip = s.clip;
    player.volume = s.volum;
    player.pitch = s.pitch;
    player.loop = s.loop;
    s.source = &player;
  }
}

Sounds* SoundManager::Find(const std::string& name) {
  for (auto& s : sounds)
    if (s.name == name) return &s;
  return nullptr;
}

// A name without an entry is a fault of the scene; it is passed over.
void SoundManager::Begin(const std::string& name) {
  Sounds* s = Find(name);
  if (s && s->source) s->source->Play();
}

void SoundManager::PlaySound(const std::string& name) {
  if (!GameManager::instance->LoadGame().isSound) return;
  Begin(name);
}

void SoundManager::PlaySoundSometimes(const std::string& name, int oneIn) {
  // Drawn whether or not the sound is on, so the switch changes no later draw.
  if (variety_.Range(0, oneIn) != 0) return;
  PlaySound(name);
}

void SoundManager::PlayMusic(const std::string& name) {
  // The language is read first and the music switch after, each from the
  // record as it is stored now.
  const bool english = !GameManager::instance->LoadGame().isArabic;
  std::string track = name;
  if (english && name == "Music1") track = "Music5";
  if (!GameManager::instance->LoadGame().isMusic) return;
  Begin(track);
}

void SoundManager::stopSound(const std::string& name) {
  Sounds* s = Find(name);
  if (s && s->source) s->source->Stop();
}

void SoundManager::stopAllMusic() {
  for (auto& s : sounds)
    if (s.name.find("Music") != std::string::npos && s.source) s.source->Stop();
}

void SoundManager::MuteSound(const std::string& name) {
  Sounds* s = Find(name);
  if (s && s->source) s->source->SetMute(true);
}

void SoundManager::UnMuteSound(const std::string& name) {
  Sounds* s = Find(name);
  if (s && s->source) s->source->SetMute(false);
}

}  // namespace dd
