// The HUD never hides the play: through a long autoplay run of level "1",
// with coins enough to show both power-up buttons, the runner (and the ball
// while it is at his feet) never lies under a shown button, on the narrowest,
// the usual and the widest screen the game supports; and the camera keeps
// the runner where the scene puts him across the view (a fifth of the way,
// which leaves room ahead for the whole distance the ball may be played).
#include <string>

#include "level/runner/CameraFollow.h"
#include "robots/AutoPlayer.h"
#include "level_fixture.h"

namespace dd::test {
namespace {

struct Shape {
  const char* name;
  ScreenSize screen;
};

class HudClearTest : public SceneFixture, public ::testing::WithParamInterface<Shape> {
 protected:
  // The first shown button that `r` meets; "" when none.
  std::string ButtonOver(const UIRect::Rect& r) {
    for (GameObject* o : tw->Objects()) {
      const Button* b = o->GetComponent<Button>();
      const UIRect* rect = o->GetComponent<UIRect>();
      if (b && rect && o->activeInHierarchy() && RectsMeet(r, rect->CanvasRect())) return o->Path();
    }
    return "";
  }
};

TEST_P(HudClearTest, NoButtonEverCoversTheRunnerOrTheBallAtHisFeet) {
  tw->screen() = GetParam().screen;
  Open(TestRecord().coins(60).text());
  AutoPlayer::AttachTo(tw.world());
  const float width = Canvas::Size(tw.world()).x;
  const float place = Camera::main(tw.world())->gameObject().GetComponent<CameraFollow>()->across;
  ASSERT_GT(place, 0.f);
  int frame = 0, checked = 0;
  for (; frame < 3700 && !Shown(lm->PanelWin) && !Shown(lm->PanelLose); ++frame) {
    tw.Step();
    if (frame % 5 != 0) continue;
    ++checked;
    const UIRect::Rect runner = OnCanvas(*lm->player);
    const std::string over = ButtonOver(runner);
    ASSERT_EQ(over, "") << "frame " << frame << ": the runner is under it";
    const float across = (runner.x + runner.w / 2) / width;
    ASSERT_GT(across, place - 0.05f) << "frame " << frame;
    ASSERT_LT(across, place + 0.06f) << "frame " << frame;
    if (PlanarDistance(lm->foot->transform().position(), lm->ball->transform().position()) < 7.f) {
      ASSERT_EQ(ButtonOver(OnCanvas(*lm->ball)), "") << "frame " << frame << ": the ball at his feet is under it";
    }
  }
  EXPECT_TRUE(Shown(lm->SuperJumpButton) || lm->SuperJumplUse) << "the power-ups were on show";
  EXPECT_TRUE(Shown(lm->PanelWin)) << "the run was played to its end";
  EXPECT_GT(checked, 300);
}

INSTANTIATE_TEST_SUITE_P(Screens, HudClearTest,
                         ::testing::Values(Shape{"FourByThree", {960, 720}}, Shape{"Wide", {1280, 720}},
                                           Shape{"TwentyOneByNine", {1680, 720}}),
                         [](const ::testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace dd::test
