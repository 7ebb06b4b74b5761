// The sound manager: players made per entry, the saved switches, the English
// menu-music swap, first-entry lookup and stopping all music.
#include "core_fixture.h"

namespace dd::test {
namespace {

using Names = std::vector<std::string>;

// Tests run on a game manager holding the saved switches and a sound manager with 18 entries. The
// gm initializer runs before the constructor body, so the game manager already exists when
// AddSoundManager is called.
class SoundManagerTest : public CoreFixture {
 protected:
  SoundManagerTest() {
    std::vector<Sounds> entries;
    for (const char* n : {"Click", "Coin", "Jump", "Shot", "TouchBall", "Ex", "PowerUp", "Win", "Brov", "Pallum",
                          "Dorrik"})
      entries.push_back(Entry(n, n, 0.8f));
    for (const char* n : {"Music", "Music1", "Music2", "Music3", "Music4", "Music5"})
      entries.push_back(Entry(n, n, 0.5f, 1.f, true));
    entries.push_back(Entry("music1", "music1"));  // differs from "Music1" only in case
    sm = &AddSoundManager(std::move(entries));
  }
  // Each call writes a complete save, so a test can flip a switch midway without rebuilding the
  // manager. The arguments left at 0, false and 1 play no part in these tests.
  void SaveSwitches(bool music, bool sound, bool arabic = false) {
    gm.SaveGame(0, 0, music, sound, false, arabic, 1);
  }
  // The result of Find is used unchecked, so the name must have an entry. A muted player still
  // counts as playing.
  bool Playing(const std::string& name) { return sm->Find(name)->source->isPlaying(); }

  GameManager& gm = AddGameManager();
  SoundManager* sm = nullptr;
};

TEST_F(SoundManagerTest, EachEntryGetsItsOwnPlayerSetUpAsConfiguredAndSilent) {
  EXPECT_EQ(SoundManager::instance, sm);
  EXPECT_TRUE(sm->gameObject().isPersistent());
  std::vector<AudioSource*> players;
  for (const Sounds& s : sm->sounds) {
    SCOPED_TRACE(s.name);
    ASSERT_NE(s.source, nullptr);
    EXPECT_EQ(&s.source->gameObject(), &sm->gameObject());
    EXPECT_EQ(s.source->clip, s.clip);
    EXPECT_EQ(s.source->volume, s.volum);
    EXPECT_EQ(s.source->pitch, s.pitch);
    EXPECT_EQ(s.source->loop, s.loop);
    EXPECT_FALSE(s.source->isPlaying());
    players.push_back(s.source);
  }
  // Comparing the whole vectors pins the count and the order as well: one player per entry, in
  // entry order, and no extra one on the object.
  EXPECT_EQ(sm->gameObject().GetComponents<AudioSource>(), players);
  EXPECT_TRUE(trace.Sounds().empty());
}

TEST_F(SoundManagerTest, AConfiguredPlayerIsReplaced) {
  GameObject& elsewhere = tw->CreateObject("Elsewhere");
  AudioSource& stray = elsewhere.AddComponent<AudioSource>();
  Sounds s = Entry("Coin", "Coin");
  s.source = &stray;
  // The first manager has to be gone before the second is added, since a manager that finds
  // another in place removes itself. From here on sm dangles, so Playing() must not be used.
  tw->Destroy(sm->gameObject());
  tw.Step();
  SoundManager& fresh = AddSoundManager({s}, "SoundManager (fresh)");
  EXPECT_NE(fresh.sounds[0].source, &stray);
  EXPECT_EQ(&fresh.sounds[0].source->gameObject(), &fresh.gameObject());
}

TEST_F(SoundManagerTest, TheSavedSwitchesGateSoundsAndMusicAtEveryCall) {
  struct Row {
    bool music, sound;
    Names started;
  };
  // With music on and sound off, "Click" and "Music" are both refused and only "Music2" starts,
  // because the method called decides which switch applies, not the name of the entry.
  const Row rows[] = {
      {true, true, {"Click", "Music2", "Music"}},
      {true, false, {"Music2"}},
      {false, true, {"Click", "Music"}},  // "Music" goes through the sound switch
      {false, false, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "music " << r.music << " sound " << r.sound);
    SaveSwitches(r.music, r.sound);
    // Players from earlier rows may still be running. The trace records starts, so clearing it is
    // enough to separate the rows.
    trace.Clear();
    sm->PlaySound("Click");
    sm->PlayMusic("Music2");
    sm->PlaySound("Music");
    EXPECT_EQ(trace.Sounds(), r.started);
  }
}

TEST_F(SoundManagerTest, InEnglishTheMenuTrackIsHeardAsTheFifth) {
  struct Row {
    bool arabic;
    const char* asked;
    const char* started;
  };
  // Only the exact name "Music1" is swapped, and only with arabic false. "music1" shows that the
  // comparison respects case, and "Music5" that the target itself is left alone.
  const Row rows[] = {
      {false, "Music1", "Music5"}, {true, "Music1", "Music1"}, {false, "music1", "music1"},
      {false, "Music2", "Music2"}, {false, "Music5", "Music5"}, {true, "Music5", "Music5"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.asked << " arabic " << r.arabic);
    SaveSwitches(true, true, r.arabic);
    trace.Clear();
    sm->PlayMusic(r.asked);
    EXPECT_EQ(trace.Sounds(), Names{r.started});
  }
}

TEST_F(SoundManagerTest, SwitchingMusicOffLeavesItPlayingUntilAllMusicIsStopped) {
  SaveSwitches(true, true);
  sm->PlayMusic("Music3");
  sm->PlaySound("Music");
  sm->PlaySound("Coin");
  // Started directly on its player, so that stopAllMusic has a running lowercase entry to pass
  // over.
  sm->Find("music1")->source->Play();
  SaveSwitches(false, true);
  // The steps give the manager frames in which it could react to the saved switch; the music must
  // run on through them.
  tw.Step(3);
  EXPECT_TRUE(Playing("Music3"));
  sm->stopAllMusic();
  EXPECT_FALSE(Playing("Music3"));
  EXPECT_FALSE(Playing("Music"));
  EXPECT_TRUE(Playing("Coin"));
  EXPECT_TRUE(Playing("music1"));  // "Music" is matched with its case
}

TEST_F(SoundManagerTest, StoppingAndMutingIgnoreTheSwitches) {
  SaveSwitches(true, true);
  sm->PlaySound("Jump");
  // Both switches go off while "Jump" is running, so the calls below would do nothing if they were
  // gated like PlaySound.
  SaveSwitches(false, false);
  sm->MuteSound("Jump");
  EXPECT_TRUE(sm->Find("Jump")->source->mute);
  EXPECT_TRUE(Playing("Jump"));  // muted, still running
  sm->UnMuteSound("Jump");
  EXPECT_FALSE(sm->Find("Jump")->source->mute);
  sm->stopSound("Jump");
  EXPECT_FALSE(Playing("Jump"));
}

TEST_F(SoundManagerTest, PlayingAgainRestartsFromTheBeginning) {
  SaveSwitches(true, true);
  sm->PlaySound("Jump");
  sm->PlaySound("Jump");
  // Two starts in the trace show that the second call is not swallowed while the player is still
  // running. The extra parentheses keep the macro from splitting its arguments at the comma.
  EXPECT_EQ(trace.Sounds(), (Names{"Jump", "Jump"}));
  EXPECT_TRUE(Playing("Jump"));
}

TEST_F(SoundManagerTest, ANameWithoutAnEntryIsPassedOver) {
  // Both switches are on, so the silence below can only come from the unknown name.
  SaveSwitches(true, true);
  sm->PlaySound("Nope");
  sm->PlayMusic("Nope");
  sm->stopSound("Nope");
  sm->MuteSound("Nope");
  sm->UnMuteSound("Nope");
  EXPECT_TRUE(trace.Sounds().empty());
  for (const Sounds& s : sm->sounds) EXPECT_FALSE(s.source->isPlaying() || s.source->mute) << s.name;
}

TEST_F(SoundManagerTest, OfTwoEntriesWithOneNameOnlyTheFirstIsUsed) {
  // The lambda fixes the order: destroy the fixture's manager, step, then add the new one.
  // Afterwards sm dangles, so the test works through the two player pointers.
  SoundManager& two = [&]() -> SoundManager& {
    tw->Destroy(sm->gameObject());
    tw.Step();
    return AddSoundManager({Entry("Coin", "CoinA"), Entry("Coin", "CoinB")}, "SoundManager (two)");
  }();
  AudioSource* first = two.sounds[0].source;
  AudioSource* second = two.sounds[1].source;
  SaveSwitches(true, true);
  two.PlaySound("Coin");
  // The trace names the clip, not the entry, which is how "CoinA" can be told from "CoinB" here.
  EXPECT_EQ(trace.Sounds(), Names{"CoinA"});
  // Started by hand, so that a stopSound reaching past the first match would be noticed.
  second->Play();
  two.MuteSound("Coin");
  EXPECT_TRUE(first->mute);
  EXPECT_FALSE(second->mute);
  two.stopSound("Coin");
  EXPECT_FALSE(first->isPlaying());
  EXPECT_TRUE(second->isPlaying());
}

TEST_F(SoundManagerTest, ALaterManagerRemovesItselfAndTheFirstKeepsPlaying) {
  SaveSwitches(true, true);
  sm->PlayMusic("Music2");
  SoundManager& later = AddSoundManager({Entry("Click", "Click")}, "SoundManager (2)");
  // The id is copied now because the reference is no longer usable once the later object has been
  // destroyed.
  const uint64_t laterId = later.gameObject().id();
  EXPECT_EQ(SoundManager::instance, sm);
  tw.Step(2);
  EXPECT_FALSE(tw->IsAlive(laterId));
  EXPECT_EQ(SoundManager::instance, sm);
  EXPECT_TRUE(Playing("Music2"));
  // The count is unchanged, so the later manager put no players on the first one's object.
  EXPECT_EQ(sm->gameObject().GetComponents<AudioSource>().size(), sm->sounds.size());
}

}  // namespace
}  // namespace dd::test
