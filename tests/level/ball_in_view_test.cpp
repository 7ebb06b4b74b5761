// The ball stays in view over the whole distance that can be played: on the
// narrowest, the usual and the widest screen, in every level, a ball just
// short of the distance that loses the run is on the screen, clear of the
// HUD, with the runner in view too; a ball that leaves the view (a lob over
// the top, a kick back behind the runner) has the marker at that edge.
#include <string>

#include "level/hud/BallMarker.h"
#include "level/runner/CameraFollow.h"
#include "level_fixture.h"

namespace dd::test {
namespace {

class BallInViewTest : public SceneFixture {
 protected:
  bool Inside(const UIRect::Rect& r) {
    const Vec2 size = Canvas::Size(tw.world());
    return r.x >= 0.f && r.y >= 0.f && r.x + r.w <= size.x && r.y + r.h <= size.y;
  }
  // The first shown HUD piece (button, plate, label) that `r` meets; "" when none.
  std::string HudOver(const UIRect::Rect& r, const GameObject* besides = nullptr) {
    for (GameObject* o : tw->Objects()) {
      if (o == besides) continue;
      const UIRect* rect = o->GetComponent<UIRect>();
      const bool drawn = o->GetComponent<Image>() || o->GetComponent<Text>();
      if (rect && drawn && o->activeInHierarchy() && RectsMeet(r, rect->CanvasRect())) return o->Path();
    }
    return "";
  }
  BallMarker& Marker() { return *tw->FindByPath("HUD")->GetComponent<BallMarker>(); }
  GameObject& MarkerObject() { return *Marker().marker; }
  // The ball's height at rest on the ground, less the runner's.
  float OnTheGround() { return 12.f + 1.2f - RunnerAt().y; }
};

// 15.9 metres ahead, the last tenth of a metre before the run is lost.
TEST_F(BallInViewTest, TheBallJustShortOfTheLossDistanceIsOnTheScreenInEveryLevelAndShape) {
  const float ahead = (LevelManager::kDistanceLoss - 0.1f) * LevelManager::kGaugeUnit;
  for (const char* level : {"1", "2", "3", "4", "5"}) {
    for (const ViewShape& shape : kViewShapes) {
      SCOPED_TRACE(std::string("level ") + level + " at " + shape.name);
      tw->screen() = shape.screen;
      Open(TestRecord().text(), level);
      tw.Step(5, kStep);
      PlaceBall(ahead, OnTheGround());
      tw.Step(1, kStep);
      ASSERT_LT(lm->BallDistance, LevelManager::kDistanceLoss);
      ASSERT_GT(lm->BallDistance, LevelManager::kDistanceLoss - 0.2f);
      const UIRect::Rect ball = OnCanvas(*lm->ball), runner = OnCanvas(*lm->player);
      EXPECT_TRUE(Inside(ball)) << "ball at x " << ball.x << ".." << ball.x + ball.w;
      EXPECT_EQ(HudOver(ball), "");
      EXPECT_TRUE(Inside(runner));
      EXPECT_EQ(HudOver(runner), "");
      EXPECT_FALSE(MarkerObject().activeSelf()) << "no marker for a ball in view";
      // A runner's height on the screen that a player still reads at a glance.
      EXPECT_GT(runner.h, 60.f);
    }
  }
}

// Out of the view the marker stands at the edge the ball went out by, level
// with the ball, and goes once the ball is back in view.
TEST_F(BallInViewTest, ABallOutOfTheViewHasTheMarkerAtThatEdge) {
  struct Case {
    const char* what;
    float dx, dy;  // from the runner, world units
    BallMarker::Edge edge;
  };
  const Case cases[] = {
      {"lobbed over the top", 30.f, 80.f, BallMarker::Edge::Top},
      {"kicked back behind the runner", -60.f, 0.f, BallMarker::Edge::Left},
  };
  for (const ViewShape& shape : kViewShapes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at " + shape.name);
      tw->screen() = shape.screen;
      Open();
      tw.Step(5, kStep);
      PlaceBall(c.dx, c.dy + (c.dy == 0.f ? OnTheGround() : 0.f));
      BallBody().SetVelocity({0.f, 0.f});
      tw.Step(1, kStep);
      ASSERT_FALSE(Inside(OnCanvas(*lm->ball)));
      EXPECT_EQ(Marker().edge(), c.edge);
      ASSERT_TRUE(MarkerObject().activeInHierarchy());
      const UIRect::Rect mark = MarkerObject().GetComponent<UIRect>()->CanvasRect();
      const UIRect::Rect ball = OnCanvas(*lm->ball);
      EXPECT_TRUE(Inside(mark));
      if (c.edge == BallMarker::Edge::Top) {
        EXPECT_NEAR(mark.x + mark.w / 2, ball.x + ball.w / 2, 30.f) << "level with the ball";
        EXPECT_EQ(HudOver(mark, &MarkerObject()), "") << "below the plates, over nothing else";
      } else {
        EXPECT_LT(mark.x, 100.f);
      }
      PlaceBall(8.f, OnTheGround());
      tw.Step(1, kStep);
      EXPECT_FALSE(MarkerObject().activeSelf());
    }
  }
}

// The marker is for the ball in play: it follows the fireball once bought,
// and stays off behind the lose panel.
TEST_F(BallInViewTest, TheMarkerFollowsTheFireballAndHidesBehindTheLosePanel) {
  Open(TestRecord().coins(60).text());
  tw.Step(5, kStep);
  lm->FireBallOnClick();
  tw.Step(1, kStep);
  PlaceBall(30.f, 80.f);
  BallBody().SetVelocity({0.f, 0.f});
  tw.Step(1, kStep);
  EXPECT_EQ(lm->ball, lm->fireBall);
  EXPECT_EQ(Marker().edge(), BallMarker::Edge::Top);
  EXPECT_TRUE(MarkerObject().activeSelf());
  lm->Lose();
  tw.Step(1, kStep);
  EXPECT_FALSE(MarkerObject().activeSelf());
}

}  // namespace
}  // namespace dd::test
