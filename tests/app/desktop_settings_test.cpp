// The desktop settings file as a player may leave it, and the two volume
// levels over the audio device.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/DesktopSettings.h"
#include "app/MixLevels.h"
#include "engine/storage/memory_store.h"

namespace dd {
namespace {

// Each damaged text, what the player keeps of it, and the problem named.
TEST(DesktopSettingsTest, ADamagedTextCostsOnlyWhatIsWrongAndSaysWhat) {
  struct Case {
    std::string text;
    double music, effects;
    bool fullscreen;
    std::string jump;
    std::string problem;  // a part of it; empty: the text is whole; "*": damaged, in the careful reader's words
  };
  // Well-formed JSON, 20 arrays deep, so what gets it refused is its nesting and not its syntax.
  const std::string deep = std::string(20, '[') + std::string(20, ']');
  // Two kinds of damage. When one value is wrong, that value alone falls back: musicVolume 1.5
  // becomes 1 while effectsVolume 0.5 is kept. When the text as a whole is refused, everything
  // goes back to the defaults, even a good 0.5. The text with "\0" passes its length, 19
  // characters plus the zero byte, because a plain C string would end before that byte and read as
  // whole. The pad text is 10 bytes over kMaxBytes.
  const std::vector<Case> cases = {
      {R"({"musicVolume":0.25,"effectsVolume":0,"fullscreen":true,"keys":{"jump":"W"}})", 0.25, 0, true, "W", ""},
      {R"({"musicVolume":1.5,"effectsVolume":0.5})", 1, 0.5, false, "Space", "musicVolume"},
      {R"({"musicVolume":-0.1})", 1, 1, false, "Space", "musicVolume"},
      {R"({"musicVolume":"loud","fullscreen":true})", 1, 1, true, "Space", "musicVolume"},
      {R"({"fullscreen":1,"effectsVolume":0.75})", 1, 0.75, false, "Space", "fullscreen"},
      {R"({"keys":{"jump":"NoSuchKey","pause":"K"}})", 1, 1, false, "Space", "keys.jump"},
      {R"({"keys":{"jump":"P"}})", 1, 1, false, "Space", "same key"},
      {R"({"keys":["W"],"musicVolume":0.5})", 0.5, 1, false, "Space", "keys must be an object"},
      {"not json", 1, 1, false, "Space", "*"},
      {R"({"musicVolume":0.5,"musicVolume":0.25})", 1, 1, false, "Space", "*"},  // named twice
      {"[1,2]", 1, 1, false, "Space", "not a JSON object"},
      {std::string("{\"musicVolume\":0.5}\0", 20), 1, 1, false, "Space", "*"},
      {"{\"a\":" + deep + "}", 1, 1, false, "Space", "*"},
      {"{\"pad\":\"" + std::string(DesktopSettings::kMaxBytes, 'x') + "\"}", 1, 1, false, "Space", "*"},
      {R"({"musicVolume":0.5,"x":"[[[[[[[[[["})", 0.5, 1, false, "Space", ""},  // brackets inside a string
  };
  for (const Case& c : cases) {
    DesktopSettings s;
    const DesktopSettings::Reading r = DesktopSettings::FromText(c.text, s);
    // Cut to 60 characters for the failure messages, since one of the texts is longer than
    // kMaxBytes.
    const std::string shown = c.text.substr(0, 60);
    EXPECT_TRUE(r.present) << shown;
    EXPECT_DOUBLE_EQ(s.musicVolume, c.music) << shown;
    EXPECT_DOUBLE_EQ(s.effectsVolume, c.effects) << shown;
    EXPECT_EQ(s.fullscreen, c.fullscreen) << shown;
    EXPECT_EQ(s.keys.jump, c.jump) << shown;
    if (c.problem.empty()) {
      EXPECT_EQ(r.problem, "") << shown;
    } else if (c.problem == "*") {
      EXPECT_NE(r.problem, "") << shown;
    } else {
      EXPECT_NE(r.problem.find(c.problem), std::string::npos) << shown << " -> " << r.problem;
    }
  }
}

TEST(DesktopSettingsTest, WhatIsSavedReadsBackTheSame) {
  // The values differ from the defaults, so one lost in writing shows up: an effects level of 0
  // that went missing would come back as 1. 0.3 has no exact binary form, and "Left Shift" has a
  // space in it.
  DesktopSettings s;
  s.musicVolume = 0.3;
  s.effectsVolume = 0.0;
  s.fullscreen = true;
  s.keys.jump = "Left Shift";
  s.keys.fullscreen = "F10";
  DesktopSettings back;
  EXPECT_EQ(DesktopSettings::FromText(s.ToText(), back).problem, "");
  EXPECT_EQ(back, s);
}

TEST(DesktopSettingsTest, LoadGivesTheDefaultsWithoutAFileAndPutsADamagedFileAside) {
  MemoryStore store;
  EXPECT_EQ(DesktopSettings::Load(store), DesktopSettings());
  // Loading without a file must not create one.
  EXPECT_EQ(store.saveCount(), 0);

  const std::string damaged = R"({"musicVolume":0.5,"effectsVolume":7})";
  store.SetString(DesktopSettings::kKey, damaged);
  const DesktopSettings s = DesktopSettings::Load(store);
  EXPECT_DOUBLE_EQ(s.musicVolume, 0.5);
  EXPECT_DOUBLE_EQ(s.effectsVolume, 1.0);
  EXPECT_EQ(store.Damaged(DesktopSettings::kKey), std::vector<std::string>{damaged});
  // The repaired settings replace the damaged text in the store, so the next load finds a whole
  // text and the damaged one is put aside just once.
  EXPECT_EQ(store.GetString(DesktopSettings::kKey), s.ToText());
  EXPECT_FALSE(store.HasKey("Data"));  // the record is not the settings' to write
}

// What the device is given for each start, by clip.
class VolumeDevice : public AudioDevice {
 public:
  int OpenChannel() override { return next_++; }
  void CloseChannel(int) override {}
  // Play and SetVolume are given a channel but no clip, so the name is remembered here. Prepare
  // has to come first, or the volume is recorded under an empty name.
  void Prepare(int channel, const AudioClip* clip, float) override { clips_[channel] = clip->name; }
  void Play(int channel, float volume, bool) override { played.emplace_back(clips_[channel], volume); }
  void Stop(int) override {}
  void SetVolume(int channel, float volume) override { set.emplace_back(clips_[channel], volume); }
  bool IsPlaying(int) const override { return false; }
  std::vector<std::pair<std::string, float>> played, set;

 private:
  int next_ = 0;
  std::map<int, std::string> clips_;
};

TEST(MixLevelsTest, MusicAndEffectsArePlayedAtTheirOwnLevels) {
  struct Case {
    std::string clip;
    float asked;
    float heard;
  };
  // What is heard is the asked volume times the level, 0.25 for music and 0.5 for the rest: Music1
  // gives 0.8 * 0.25 = 0.2 and Coin 0.6 * 0.5 = 0.3. MusicBox and music1 get the effects level, so
  // neither the prefix alone nor another case makes a track.
  const std::vector<Case> cases = {
      {"Music", 1.f, 0.25f},  {"Music1", 0.8f, 0.2f}, {"Music5", 0.5f, 0.125f},
      {"Jump", 1.f, 0.5f},    {"Coin", 0.6f, 0.3f},   {"MusicBox", 1.f, 0.5f},  // not a track
      {"music1", 1.f, 0.5f},
  };
  auto device = std::make_unique<VolumeDevice>();
  // Taken before the move, after which device is null. The test reads the recorded volumes through
  // this pointer while mix holds the device.
  VolumeDevice* seen = device.get();
  MixLevels mix(std::move(device), 0.25, 0.5);
  // Sized once up front, so the clip addresses handed to Prepare stay valid through the loop.
  std::vector<AudioClip> clips(cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    clips[i].name = cases[i].clip;
    const int ch = mix.OpenChannel();
    mix.Prepare(ch, &clips[i], 1.f);
    mix.Play(ch, cases[i].asked, false);
    mix.SetVolume(ch, cases[i].asked);
  }
  // Checked before the loop below indexes the list; row i matches case i because the cases were
  // played in order.
  ASSERT_EQ(seen->played.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(seen->played[i].first, cases[i].clip);
    EXPECT_FLOAT_EQ(seen->played[i].second, cases[i].heard) << cases[i].clip;
    EXPECT_FLOAT_EQ(seen->set[i].second, cases[i].heard) << cases[i].clip;
  }
}

}  // namespace
}  // namespace dd
