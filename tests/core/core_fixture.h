#pragma once
// A test world carrying the persistent services, with the run trace recorded
// so tests can see which sounds started and which lines were logged.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "core/core_registration.h"
#include "platform/log.h"
#include "support/record.h"
#include "support/test_world.h"

namespace dd::test {

// Collects the trace while it lives (one at a time).
class TraceRecorder {
 public:
  TraceRecorder() {
    SetTraceSink([this](const std::string& kind, const Json& fields) { events_.push_back({kind, fields}); });
  }
  ~TraceRecorder() { SetTraceSink(nullptr); }
  TraceRecorder(const TraceRecorder&) = delete;
  TraceRecorder& operator=(const TraceRecorder&) = delete;

  // Names of the clips started, in order.
  std::vector<std::string> Sounds() const { return Values("sound", "name"); }
  std::vector<std::string> Logs() const { return Values("log", "line"); }
  void Clear() { events_.clear(); }

 private:
  std::vector<std::string> Values(const std::string& kind, const char* member) const {
    std::vector<std::string> out;
    for (const auto& [k, f] : events_)
      if (k == kind) out.push_back(f.value(member, std::string()));
    return out;
  }
  std::vector<std::pair<std::string, Json>> events_;
};

class CoreFixture : public ::testing::Test {
 protected:
  explicit CoreFixture(TestWorldOptions options = {}) : tw(Registered(std::move(options))) {}


  GameManager& AddGameManager(const std::string& objectName = "GameManager") {
    return tw->CreateObject(objectName).AddComponent<GameManager>();
  }
  // The entries are in place before the manager is created, as a scene sets them.
  SoundManager& AddSoundManager(std::vector<Sounds> entries, const std::string& objectName = "SoundManager") {
    auto made = std::make_unique<SoundManager>();
    made->sounds = std::move(entries);
    SoundManager& ref = *made;
    tw->CreateObject(objectName).AddComponentInstance(std::move(made));
    return ref;
  }
  // A short clip with sound in it, named `name`.
  const AudioClip* Clip(const std::string& name) {
    auto c = std::make_unique<AudioClip>();
    c->name = name;
    c->samples.assign(441, 1000);
    clips_.push_back(std::move(c));
    return clips_.back().get();
  }
  Sounds Entry(const std::string& name, const std::string& clip, float volume = 1.f, float pitch = 1.f,
               bool loop = false) {
    Sounds s;
    s.name = name;
    s.clip = Clip(clip);
    s.volum = volume;
    s.pitch = pitch;
    s.loop = loop;
    return s;
  }
  std::string Stored() { return tw.store().GetString("Data"); }

  // Clips outlive the world whose players point at them.
  std::vector<std::unique_ptr<AudioClip>> clips_;
  TraceRecorder trace;
  TestWorld tw;

 private:
  static TestWorldOptions Registered(TestWorldOptions o) {
    RegisterCoreComponents();
    return o;
  }
};

// The first-run record on a device whose language is not Arabic.
inline SaveGameData FirstRun(bool arabic = false) { return TestRecord().firstTime(true).arabic(arabic).data(); }

}  // namespace dd::test

namespace dd {
// Records show as their stored text in test failures.
inline void PrintTo(const SaveGameData& r, std::ostream* os) { *os << r.ToText(); }
}  // namespace dd
