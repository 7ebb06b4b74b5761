// The spawner in scene "1": coin rows, obstacles by kind, dust and the
// enemy: where they appear, in which order the draws are made, what they
// are called, whom they hang under and how long they last.
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "level/hazards/Enemy.h"
#include "level_fixture.h"

namespace dd::test {
namespace {

constexpr float kDepth = -158.f;

class SpawnerTest : public SceneFixture {
 protected:
  void SetUp() override { Open(); }

  // Objects made since `known` was taken, in the order they were made.
  std::vector<GameObject*> MadeSince(const std::set<uint64_t>& known) {
    std::vector<GameObject*> out;
    for (GameObject* o : tw->Objects())
      if (!known.count(o->id())) out.push_back(o);
    return out;
  }
  std::set<uint64_t> Known() {
    std::set<uint64_t> ids;
    for (GameObject* o : tw->Objects()) ids.insert(o->id());
    return ids;
  }
  // The one copy a spawner call made (with its children, if it has any).
  GameObject& Spawn(const char* method) {
    const auto known = Known();
    EXPECT_TRUE(lm->CallMethod(method));
    const auto made = MadeSince(known);
    GameObject& copy = *made.front();
    for (GameObject* o : made)
      EXPECT_TRUE(o == &copy || o->transform().parent() == &copy.transform()) << o->Path();
    return copy;
  }
  // Alive `life` seconds after now minus a step, gone a step after.
  void ExpectLifetime(GameObject& o, float life) {
    const uint64_t id = o.id();
    tw.Run(life - 0.1f, kStep);
    EXPECT_TRUE(tw->IsAlive(id)) << o.name();
    tw.Run(0.2f, kStep);
    EXPECT_FALSE(tw->IsAlive(id)) << o.name();
  }
  GameObject* Template(const char* name) { return tw->FindTemplate(name); }
  // A plain, switched-off scene object standing in for a template of that name.
  GameObject* StandIn(const char* name) {
    GameObject& o = tw->CreateObject(name);
    o.SetTag("Block");
    o.SetActive(false);
    return &o;
  }
};

TEST_F(SpawnerTest, ACoinRowLiesEightyFiveToAHundredAndNineteenAheadTwoUnitsApart) {
  int nearest = 1000, farthest = 0, lowest = 1000, highest = 0, shortest = 100, longest = 0;
  for (int row = 0; row < 400; ++row) {
    Random draws = tw->random();  // replays the spawner's draws in their order
    const float x0 = RunnerAt().x;
    const auto known = Known();
    lm->CallMethod("GenerateCoin");
    const auto made = MadeSince(known);
    const int a = draws.Range(85, 120);
    const int b = draws.Range(27, 37);
    int count = 0;
    while (count < draws.Range(1, 13)) ++count;
    ASSERT_EQ(static_cast<int>(made.size()), count) << "row " << row;
    for (int i = 0; i < count; ++i) {
      const GameObject& coin = *made[static_cast<size_t>(i)];
      EXPECT_EQ(coin.name(), "Coin(Clone)");
      EXPECT_EQ(coin.tag(), "Coin");
      EXPECT_EQ(coin.transform().parent(), nullptr);
      const float x = x0 + static_cast<float>(a) + static_cast<float>(i) + static_cast<float>(i);
      EXPECT_EQ(coin.transform().position(), Vec3(x, static_cast<float>(b), kDepth));
    }
    nearest = std::min(nearest, a);
    farthest = std::max(farthest, a);
    lowest = std::min(lowest, b);
    highest = std::max(highest, b);
    shortest = std::min(shortest, count);
    longest = std::max(longest, count);
    for (GameObject* c : made) tw->Destroy(*c);
    tw.Step(1, 0.f);
  }
  EXPECT_EQ(nearest, 85);
  EXPECT_EQ(farthest, 119);
  EXPECT_EQ(lowest, 27);
  EXPECT_EQ(highest, 36);
  EXPECT_EQ(shortest, 1);
  EXPECT_LE(longest, 12);
  EXPECT_GE(longest, 8);
}

TEST_F(SpawnerTest, CoinsLastSevenSeconds) {
  const auto known = Known();
  lm->CallMethod("GenerateCoin");
  ExpectLifetime(*MadeSince(known).front(), 7.f);
}

// The obstacle's kind is read from its copy's name; the draws come in the
// order of the kinds' rules.
TEST_F(SpawnerTest, ObstaclesArePlacedByTheKindTheirNameTells) {
  enum Kind { Bridge, Fire, Bag, Other };
  struct Case {
    GameObject* original;
    Kind kind;
    float otherHeight;  // for Other
  };
  const Case cases[] = {
      {Template("BridgeStone"), Bridge, 0.f}, {StandIn("BridgeFire"), Bridge, 0.f},
      {Template("FireGrill"), Fire, 0.f},     {StandIn("fireWall"), Other, 15.f},
      {Template("bag"), Bag, 0.f},            {Template("bag2"), Other, 15.63002f},
      {StandIn("bag3"), Other, 15.f},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.original, nullptr);
    SCOPED_TRACE(c.original->name());
    lm->BlocklPrefabs = {c.original};
    std::set<float> heights;
    int nearest = 1000;
    for (int i = 0; i < 200; ++i) {
      Random draws = tw->random();
      const float x0 = RunnerAt().x;
      GameObject& block = Spawn("GenerateBlock");
      EXPECT_EQ(block.name(), c.original->name() + "(Clone)");
      EXPECT_EQ(block.transform().parent(), &lm->transform()) << "obstacles hang under the controller";
      draws.Range(0, 1);  // the pick
      int ahead = 0;
      float y = 0.f;
      switch (c.kind) {
        case Bridge:
          y = static_cast<float>(draws.Range(16, 20));  // height first
          ahead = draws.Range(95, 120);
          break;
        case Fire:
          ahead = draws.Range(55, 65);
          y = 40.f;
          break;
        case Bag:
          ahead = draws.Range(85, 95);
          y = 14.88035f;
          break;
        case Other:
          ahead = draws.Range(95, 120);
          y = c.otherHeight;
          break;
      }
      EXPECT_EQ(block.transform().position(), Vec3(x0 + static_cast<float>(ahead), y, kDepth));
      heights.insert(y);
      nearest = std::min(nearest, ahead);
      tw->Destroy(block);
      tw.Step(1, 0.f);
    }
    if (c.kind == Bridge) {
      EXPECT_EQ(heights, (std::set<float>{16.f, 17.f, 18.f, 19.f})) << "a bridge is never at height 20";
    }
    EXPECT_EQ(nearest, c.kind == Fire ? 55 : c.kind == Bag ? 85 : 95);
  }
}

TEST_F(SpawnerTest, EveryObstacleTemplateComesUpAndLastsSevenSeconds) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    GameObject& block = Spawn("GenerateBlock");
    seen.insert(block.name());
    tw->Destroy(block);
    tw.Step(1, 0.f);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"BridgeStone(Clone)", "FireGrill(Clone)", "bag(Clone)", "bag2(Clone)"}));
  ExpectLifetime(Spawn("GenerateBlock"), 7.f);
}

TEST_F(SpawnerTest, TheEnemyRunsInFromTwoHundredFiftyAheadWithHisOwnCry) {
  for (const auto& [name, cry] : {std::pair{"EnemyBrovik", "Brov"}, {"EnemyPallum", "Pallum"}}) {
    SCOPED_TRACE(name);
    lm->enemys = {Template(name)};
    trace.Clear();
    const float x0 = RunnerAt().x;
    GameObject& enemy = Spawn("GenerateEnemy");
    EXPECT_EQ(enemy.name(), std::string(name) + "(Clone)");
    EXPECT_EQ(enemy.tag(), "enemy");
    EXPECT_EQ(enemy.transform().parent(), &lm->transform());
    EXPECT_EQ(enemy.transform().position(), Vec3(x0 + 250.f, 15.f, kDepth));
    EXPECT_TRUE(lm->camAnim->GetBool("camShot"));
    EXPECT_FALSE(lm->IsInvoking("GenerateBlock")) << "no obstacles after the enemy";
    EXPECT_TRUE(lm->IsInvoking("GenerateCoin"));
    EXPECT_EQ(trace.Count(cry), 1);
    EXPECT_EQ(trace.Count(std::string(cry) == "Brov" ? "Pallum" : "Brov"), 0);
    // Held where he stands (he would meet the runner and be gone), he shows
    // that the spawner gives him no lifetime.
    enemy.GetComponent<Enemy>()->speed = 0.f;
    const uint64_t id = enemy.id();
    tw.Run(8.f, kStep);
    EXPECT_TRUE(tw->IsAlive(id)) << "the enemy has no lifetime of his own";
  }
}

TEST_F(SpawnerTest, TheCameraShakesBrieflyWhenTheEnemyComes) {
  Camera* camera = Camera::main(tw.world());
  lm->CallMethod("GenerateEnemy");
  tw.Step(1, kStep);
  EXPECT_NE(camera->shakeOffset, Vec3());
  tw.Run(1.f, kStep);
  EXPECT_EQ(camera->shakeOffset, Vec3()) << "the shake is short";
}

TEST_F(SpawnerTest, DustIsLeftSeventyFiveAheadForTenSeconds) {
  const float x0 = RunnerAt().x;
  GameObject& dust = Spawn("GenerateDust");
  EXPECT_EQ(dust.name(), "Dust(Clone)");
  EXPECT_EQ(dust.transform().parent(), nullptr);
  EXPECT_EQ(dust.transform().position(), Vec3(x0 + 75.f, 15.f, kDepth));
  ExpectLifetime(dust, 10.f);
}

TEST_F(SpawnerTest, CoinRowsComeFromFiveSecondsAndObstaclesFromEight) {
  tw.Run(4.9f, kStep);
  EXPECT_TRUE(Tagged("Coin").empty());
  tw.Run(0.2f, kStep);
  EXPECT_FALSE(Tagged("Coin").empty());
  tw.Run(2.8f, kStep);
  EXPECT_TRUE(Tagged("Block").empty());
  tw.Run(0.2f, kStep);
  ASSERT_EQ(Tagged("Block").size(), 1u);
  EXPECT_EQ(Tagged("Block").front()->transform().parent(), &lm->transform());
}


// One seeded run of the shipped level "1" with the ball dribbled along, in
// its own world, the runner kicking the ball or not: what it spawns, in the
// order it comes.
class SpawnsOfARun : public SceneFixture {
 public:
  explicit SpawnsOfARun(uint64_t seed) : SceneFixture(seed) {}
  void TestBody() override {}
  int kicks = 0;  // the kicks the run made

  struct Spawned {
    std::string name;
    float ahead = 0.f;  // of the runner, when it appeared
    float y = 0.f;
  };

  // The coin rows and obstacles of the first `seconds`, with taps that kick
  // at `kicksAt` (seconds into the run).
  std::vector<Spawned> Watch(float seconds, const std::vector<float>& kicksAt) {
    Open();
    std::set<uint64_t> seen;
    for (GameObject* o : tw->Objects()) seen.insert(o->id());
    std::vector<Spawned> out;
    const Camera* camera = Camera::main(tw.world());
    const int frames = static_cast<int>(seconds / kStep);
    for (int f = 0; f < frames; ++f) {
      const float t = static_cast<float>(f) * kStep;
      const bool tap = std::any_of(kicksAt.begin(), kicksAt.end(), [&](float k) { return std::fabs(k - t) < 1e-3f; });
      const Vec3 s = camera->WorldToScreenPoint(lm->foot->transform().position() + Vec3{20.f, 20.f, 0.f});
      if (tap) tw.input().PointerDown({s.x, s.y});
      tw.Step(1, kStep);
      if (tap) tw.input().PointerUp({s.x, s.y});
      for (GameObject* o : tw->Objects()) {
        if (!seen.insert(o->id()).second) continue;
        const bool obstacle = o->transform().parent() == &lm->transform();
        if (!obstacle && !o->CompareTag("Coin")) continue;
        const Vec3 p = o->transform().position();
        out.push_back({o->name(), p.x - RunnerAt().x, p.y});
      }
    }
    kicks = trace.Count("Shot");
    return out;
  }
};

// The crowd's cheer after a kick is left to chance; that chance is the
// sounds' own, so kicking more or less never changes the coin rows and
// obstacles a seeded run brings.
TEST(SpawnsTest, AKickMoreOrLessLeavesWhatTheLevelSpawnsTheSame) {
  for (const uint64_t seed : {3u, 7u, 11u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto quiet = std::make_unique<SpawnsOfARun>(seed);
    const auto plain = quiet->Watch(10.5f, {});
    EXPECT_EQ(quiet->kicks, 0);
    quiet.reset();  // one run trace at a time
    SpawnsOfARun kicking(seed);
    const auto kicked = kicking.Watch(10.5f, {1.f, 3.5f, 6.f});
    EXPECT_GE(kicking.kicks, 1) << "the taps kicked";
    ASSERT_GT(plain.size(), 2u) << "coin rows and an obstacle";
    ASSERT_EQ(plain.size(), kicked.size());
    for (size_t k = 0; k < plain.size(); ++k) {
      EXPECT_EQ(plain[k].name, kicked[k].name) << k;
      EXPECT_NEAR(plain[k].ahead, kicked[k].ahead, 0.3f) << plain[k].name;
      EXPECT_NEAR(plain[k].y, kicked[k].y, 0.3f) << plain[k].name;
    }
  }
}

}  // namespace
}  // namespace dd::test
