// The game manager's life: one instance for the whole run, the frame rate and
// screen settings, and the reward flag across threads and scene changes.
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/files.h"
#include "core_fixture.h"

namespace dd::test {
namespace {

// Adds managers to a test world by hand, then through two small scene files, and watches the
// static instance pointers while objects die and scenes change. A manager claims its pointer as
// soon as it is added, but the removal of a destroyed or surplus one is checked only after a step
// of the world. The scene tests write their scenes into a temporary folder around the repository's
// own Managers prefab, so they exercise the real sound list. The last fixture adds the built asset
// folder, so that the clips are real ones.
class GameManagerTest : public CoreFixture {};

TEST_F(GameManagerTest, TheFirstManagerBecomesTheInstanceAndSetsUpTheApplication) {
  EXPECT_EQ(GameManager::instance, nullptr);
  GameManager& gm = AddGameManager();
  EXPECT_EQ(GameManager::instance, &gm);
  EXPECT_TRUE(gm.gameObject().isPersistent());
  EXPECT_EQ(tw.app().targetFrameRate, 60);
  EXPECT_FALSE(tw.app().neverSleep);  // set at start-up, before the first frame
  tw.Step();
  EXPECT_TRUE(tw.app().neverSleep);
}

TEST_F(GameManagerTest, ALaterCopyRemovesItselfAndTheFirstStays) {
  GameManager& first = AddGameManager("GameManager");
  first.isReward = true;
  GameManager& second = AddGameManager("GameManager (2)");
  // The id is taken now because the step below destroys the copy, after which `second` must not be
  // touched.
  const uint64_t secondId = second.gameObject().id();
  EXPECT_EQ(GameManager::instance, &first);
  EXPECT_FALSE(second.gameObject().isPersistent());
  tw.Step();
  EXPECT_FALSE(tw->IsAlive(secondId));
  EXPECT_EQ(GameManager::instance, &first);
  EXPECT_TRUE(first.isReward);
}

TEST_F(GameManagerTest, DestroyingTheInstanceClearsIt) {
  GameManager& gm = AddGameManager();
  tw->Destroy(gm.gameObject());
  tw.Step();
  EXPECT_EQ(GameManager::instance, nullptr);
  // A pointer left on the dead manager would make this one count as a later copy and remove
  // itself.
  GameManager& next = AddGameManager("GameManager (new)");
  EXPECT_EQ(GameManager::instance, &next);
}

TEST_F(GameManagerTest, TakeRewardGivesEachPayoutToExactlyOneTaker) {
  GameManager& gm = AddGameManager();
  EXPECT_FALSE(gm.TakeReward());
  gm.isReward = true;
  EXPECT_TRUE(gm.TakeReward());
  EXPECT_FALSE(gm.TakeReward());
  EXPECT_FALSE(gm.isReward);

  // The ad network pays from its own thread while two takers race for it.
  constexpr int kPayouts = 2000;
  std::atomic<int> taken{0};
  std::atomic<bool> done{false};
  // Both takers poll the same flag. If checking and clearing it were two separate steps, both
  // could win one payout and the total would pass 2000.
  auto taker = [&] {
    while (!done)
      if (gm.TakeReward()) ++taken;
      else std::this_thread::yield();
  };
  std::thread t1(taker), t2(taker);
  // The next payout waits until the last one is taken; otherwise two raises could merge into one
  // and the total would fall short.
  for (int i = 0; i < kPayouts; ++i) {
    gm.isReward = true;
    while (gm.isReward) std::this_thread::yield();
  }
  done = true;
  t1.join();
  t2.join();
  // A taker clears the flag before it counts, so the total is exact only once both threads have
  // joined.
  EXPECT_EQ(taken, kPayouts);
}

// Made before the world, so the world can read scenes from it.
struct SceneFolder {
  TempDir dir;
};

// Two scenes that both carry the shared managers, as every scene does.
class ManagersAcrossScenesTest : protected SceneFolder, public CoreFixture {
 protected:
  // Bases are built in the order the class lists them, so the folder exists before Options writes
  // into it and is removed only after the world is gone.
  explicit ManagersAcrossScenesTest(std::string assetsDir = "")
      : SceneFolder(), CoreFixture(Options(dir, std::move(assetsDir))) {}
  // Static, because it runs while the fixture's bases are still being built.
  static TestWorldOptions Options(const TempDir& dir, std::string assetsDir) {
    dir.Write("prefabs/Managers.json", ReadFile(std::string(DD_SOURCE_DIR) + "/scenes/prefabs/Managers.json"));
    dir.Write("A.json", R"({"include": ["prefabs/Managers"], "objects": [{"name": "A"}]})");
    dir.Write("B.json", R"({"include": ["prefabs/Managers"], "objects": [{"name": "B"}]})");
    TestWorldOptions o;
    o.scenesDir = dir.path();
    o.assetsDir = std::move(assetsDir);
    return o;
  }
  int Count(const std::string& name) {
    int n = 0;
    for (GameObject* o : tw->Objects()) n += o->name() == name;
    return n;
  }
};

TEST_F(ManagersAcrossScenesTest, TheFirstManagersLiveOnAndTheRewardFlagSurvives) {
  tw->LoadSceneNow("A");
  tw.Step();
  GameManager* gm = GameManager::instance;
  SoundManager* sm = SoundManager::instance;
  ASSERT_NE(gm, nullptr);
  ASSERT_NE(sm, nullptr);
  // One player per sound entry. The number is compared again after the scene change, to show that
  // scene B's copy added none to the surviving manager.
  const size_t players = sm->gameObject().GetComponents<AudioSource>().size();
  EXPECT_EQ(players, sm->sounds.size());
  gm->isReward = true;

  tw->LoadScene("B");
  tw.Step(2);
  EXPECT_EQ(tw->activeSceneName(), "B");
  EXPECT_EQ(Count("A"), 0);
  EXPECT_EQ(Count("B"), 1);
  EXPECT_EQ(Count("GameManager"), 1);
  EXPECT_EQ(Count("SoundManager"), 1);
  EXPECT_EQ(GameManager::instance, gm);
  EXPECT_EQ(SoundManager::instance, sm);
  EXPECT_EQ(sm->gameObject().GetComponents<AudioSource>().size(), players);
  // The flag was raised in scene A and is still there to be taken in B.
  EXPECT_TRUE(gm->TakeReward());
}

TEST_F(ManagersAcrossScenesTest, TheSharedSoundListCoversTheWholeVocabulary) {
  tw->LoadSceneNow("A");
  SoundManager* sm = SoundManager::instance;
  ASSERT_NE(sm, nullptr);
  const char* vocabulary[] = {"Click", "Coin",   "Jump",   "Shot",   "TouchBall", "Ex",
                              "PowerUp", "Win",  "Brov",   "Pallum", "Dorrik",    "Music",
                              "Music1", "Music2", "Music3", "Music4", "Music5"};
  for (const char* name : vocabulary) {
    SCOPED_TRACE(name);
    Sounds* s = sm->Find(name);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->clip, nullptr);
    EXPECT_EQ(s->clip->name, name);
    ASSERT_NE(s->source, nullptr);
    EXPECT_GT(s->volum, 0.f);
    EXPECT_LE(s->volum, 1.f);
    EXPECT_EQ(s->pitch, 1.f);
    EXPECT_EQ(s->loop, std::string(name).find("Music") == 0);  // tracks repeat, effects do not
  }
  // All 17 names were found above, so an equal size means the list holds no extra or doubled
  // entry.
  EXPECT_EQ(sm->sounds.size(), std::size(vocabulary));
}

// With the build's asset folder, as the game runs.
class ManagersWithAssetsTest : public ManagersAcrossScenesTest {
 protected:
  ManagersWithAssetsTest() : ManagersAcrossScenesTest(std::string(DD_BINARY_DIR) + "/assets") {}
};

TEST_F(ManagersWithAssetsTest, EverySoundOfTheSharedListHasARealClip) {
  tw->LoadSceneNow("A");
  ASSERT_NE(SoundManager::instance, nullptr);
  for (const Sounds& s : SoundManager::instance->sounds) {
    ASSERT_NE(s.clip, nullptr) << s.name;
    EXPECT_GT(s.clip->sampleRate, 0) << s.name;
    EXPECT_GT(s.clip->length(), 0.05f) << s.name;
  }
  EXPECT_TRUE(trace.Logs().empty());  // no "missing sound" from the loader
}

}  // namespace
}  // namespace dd::test
