// An eight-minute autoplay run of level "1" on the record a player has after
// the training: the world keeps coming, segment after segment, and the
// runner stands on ground all the way. The shipped target is won within a
// minute and a won runner stands still, so the target is put out of reach
// here: the run goes on as long as the autoplay keeps it alive.
#include <string>

#include "../level/level_fixture.h"
#include "level/AutoPlayer.h"

namespace dd::test {
namespace {

constexpr int kFrames = 30000;             // over eight minutes at 60 frames a second
constexpr float kWorldLength = 2220.f;     // one shift of a segment
constexpr float kGroundTop = 12.f;         // the top of every segment's ground
constexpr float kTolerance = 0.05f;        // the physics lets bodies sink this far into each other

class LongRunTest : public SceneFixture {};

TEST_F(LongRunTest, EightMinutesOfAutoplayStayOnTheGroundAndPassSegmentAfterSegment) {
  Open(TestRecord().coins(200).text());
  lm->TargetScore = 1000000;
  AutoPlayer::AttachTo(tw.world());
  const auto* box = lm->player->GetComponent<BoxCollider2D>();
  ASSERT_NE(box, nullptr);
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
  EXPECT_FALSE(Shown(lm->PanelLose)) << "lost at score " << lm->Score << ", x " << RunnerAt().x;
  EXPECT_GE(lowest, kGroundTop - kTolerance) << "fell through the ground at frame " << lowestFrame;
  EXPECT_GT(RunnerAt().x, 3.f * kWorldLength);
  EXPECT_GE(lm->player->GetComponent<AutoPlayer>()->jumps, 30) << "over obstacles and barrels on the way";
  // Every segment still lies ahead of or under the view: none was left behind.
  for (int k = 1; k <= 6; ++k) {
    const GameObject* segment = tw->FindByPath("Segment" + std::to_string(k));
    ASSERT_NE(segment, nullptr);
    EXPECT_GT(segment->transform().position().x, RunnerAt().x - 600.f) << segment->name();
  }
}

}  // namespace
}  // namespace dd::test
