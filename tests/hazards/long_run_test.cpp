// Eight-minute autoplay runs of level "1" on the record a player has after
// the training: the world keeps coming, segment after segment, and the
// runner stands on ground all the way. The shipped target is won within a
// minute and a won runner stands still, so the target is put out of reach
// here: a run goes on as long as the autoplay keeps it alive.
//
// Whether one seed's eight minutes end in a loss turns on chance (an
// obstacle dropped onto the spot where the kicked ball will roll, after the
// kick), so the autoplay's staying power is a rate over blocks of seeds; the
// ground and the segments are checked on every run, as long as it lasts.
#include <cstdio>
#include <string>

#include "../level/level_fixture.h"
#include "robots/AutoPlayer.h"
#include "support/seed_rate.h"

namespace dd::test {
namespace {

constexpr int kFrames = 30000;             // over eight minutes at 60 frames a second
constexpr float kWorldLength = 2220.f;     // one shift of a segment
constexpr float kGroundTop = 12.f;         // the top of every segment's ground
constexpr float kTolerance = 0.05f;        // the physics lets bodies sink this far into each other
constexpr int kBlock = 20;                 // seeds a check runs
constexpr int kBlocks = 2;

// One seeded run, in its own world.
class LongRun : public SceneFixture {
 public:
  explicit LongRun(uint64_t seed) : SceneFixture(seed) {}
  void TestBody() override {}
  std::string lost;  // where the run was lost, if it was
  int score = 0;     // the score it reached

  // Runs it; true when it lasted the eight minutes without a loss.
  bool Lasts() {
    Open(TestRecord().coins(200).text());
    lm->TargetScore = 1000000;
    AutoPlayer::AttachTo(tw.world());
    const auto* box = lm->player->GetComponent<BoxCollider2D>();
    EXPECT_NE(box, nullptr);
    if (!box) return false;
    const float feet = box->offset.y - box->size.y * 0.5f;  // from the runner's place to his soles
    float lowest = 1e9f;
    int lowestFrame = -1;
    for (int frame = 0; frame < kFrames && !Shown(lm->PanelLose); ++frame) {
      tw.Step();
      const float sole = RunnerAt().y + feet;
      if (sole < lowest) {
        lowest = sole;
        lowestFrame = frame;
      }
    }
    EXPECT_GE(lowest, kGroundTop - kTolerance) << "fell through the ground at frame " << lowestFrame;
    // Every segment still lies ahead of or under the view: none was left behind.
    for (int k = 1; k <= 6; ++k) {
      const GameObject* segment = tw->FindByPath("Segment" + std::to_string(k));
      EXPECT_NE(segment, nullptr);
      if (segment) {
        EXPECT_GT(segment->transform().position().x, RunnerAt().x - 600.f) << segment->name();
      }
    }
    score = lm->Score;
    if (Shown(lm->PanelLose)) {
      lost = "lost at score " + std::to_string(lm->Score) + ", x " + std::to_string(RunnerAt().x);
      return false;
    }
    EXPECT_GT(RunnerAt().x, 3.f * kWorldLength);
    EXPECT_GE(lm->player->GetComponent<AutoPlayer>()->jumps, 30) << "over obstacles and barrels on the way";
    return true;
  }
};

// Staying power, as a rate over blocks of seeds (support/seed_rate.h). Few
// runs last the whole eight minutes (52 of 200, seeds 1-200), too few for a
// block to tell a worse autoplay from bad luck, so a block counts the runs
// that get half way (score 1200, four minutes): measured 151 of 200, so a
// block asks for 6 of its 20. The runs that last the eight minutes are
// checked for the world's length and the jumps, and counted in the line the
// check prints.
constexpr int kHalfWay = 1200;
constexpr MeasuredRate kHalfWayRate{151, 200};

class LongRunTest : public ::testing::TestWithParam<int> {};

TEST_P(LongRunTest, EightMinutesOfAutoplayStayOnTheGroundAndPassSegmentAfterSegment) {
  const uint64_t first = 1 + static_cast<uint64_t>(GetParam()) * kBlock;
  int whole = 0;
  ExpectWinRate(RateSeeds(first, kBlock), kHalfWayRate, [&](uint64_t seed) {
    LongRun run(seed);
    if (run.Lasts()) {
      ++whole;
      return std::string();
    }
    return run.score >= kHalfWay ? std::string() : run.lost;
  });
  std::printf("%d lasted the eight minutes\n", whole);
}

INSTANTIATE_TEST_SUITE_P(SeedBlocks, LongRunTest, ::testing::Range(0, kBlocks));

}  // namespace
}  // namespace dd::test
