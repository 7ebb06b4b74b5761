// The run pauses itself when the player is called away (the window loses
// the focus, the app goes to the background) and waits for him; the P key
// and a controller's Start press the pause button. A paused run shows the
// pause screen, which takes every press and key but resume and Back.
// Scene "1", fixed dt.
#include <algorithm>
#include <string>

#include "level/runner/Foot.h"
#include "platform/animation.h"
#include "platform/render.h"

#include "outcomes/outcomes_fixture.h"

namespace dd::test {
namespace {

class AwayPauseTest : public LevelFixture {
 protected:
  void LoseFocus() {
    tw.input().FocusLost();
    tw.Step();
  }
  void PressPauseKey() {
    tw.input().KeyDown(Key::Pause);
    tw.Step();
    tw.input().KeyUp(Key::Pause);
  }
  const Sprite* PauseSprite() { return lm->ButtonPuse->GetComponent<Image>()->sprite; }
  // The screen point at the middle of the UI element at `path`.
  Vec2 MiddleOf(const std::string& path) {
    const UIRect::Rect r = tw->FindByPath(path)->GetComponent<UIRect>()->CanvasRect();
    return Vec2{r.x + r.w / 2, r.y + r.h / 2} * Canvas::Scale(tw.world());
  }
  // The player's own press and release at `screen`, a frame each.
  void PressAt(Vec2 screen) {
    tw.input().PointerDown(screen);
    tw.Step();
    tw.input().PointerUp(screen);
    tw.Step();
  }
  void PressKey(Key k) {
    tw.input().KeyDown(k);
    tw.Step();
    tw.input().KeyUp(k);
    tw.Step();
  }
  Animator& RunnerAnimator() { return *lm->player->GetComponent<Animator>(); }
  // A tap where a kick is fair, with the ball put at the foot.
  Vec2 FairKickTap() {
    const Vec3 foot = lm->foot->transform().position();
    lm->ball->transform().SetPosition(foot + Vec3{1.f, 0.f, 0.f});
    const Vec3 s = Camera::main(tw.world())->WorldToScreenPoint(foot + Vec3{12.f, 4.f, 0.f});
    return {s.x, s.y};
  }
  static constexpr const char* kPanel = "HUD/PanelPause";
  static constexpr const char* kResume = "HUD/PanelPause/ResumeButton";
};

// Paused by its button, the run shows it in the game's language and nothing
// the player does reaches the level: Space jumps neither now nor on resume, a
// power-up is not bought, a tap is no kick. P then resumes, with nothing owed.
TEST_F(AwayPauseTest, WhilePausedOnlyResumeActsAndNothingIsOwedOnResume) {
  for (const bool arabic : {false, true}) {
    SCOPED_TRACE(arabic ? "Arabic" : "English");
    Open("1", TestRecord().coins(200).arabic(arabic).text());
    tw.Run(1.f);  // running on the ground, both power-ups on offer
    ASSERT_TRUE(Shown(lm->SuperJumpButton));
    ASSERT_TRUE(Shown(lm->FireBallButton));
    PressAt(MiddleOf(kPause));
    ASSERT_EQ(tw->time().timeScale, 0.f);
    EXPECT_TRUE(Shown(tw->FindByPath(kPanel))) << "the level is dimmed under the pause screen";
    EXPECT_EQ(lm->TextPaused->text, Text(Words::PAUSED));
    EXPECT_EQ(lm->TextResume->text, Text(Words::RESUME));
    EXPECT_EQ(lm->TextResume->font, lm->font[arabic ? 0 : 1]);

    const float groundY = lm->player->transform().position().y;
    PressKey(Key::Space);
    EXPECT_TRUE(Runner().isJumb) << "Space is not taken as a jump";
    EXPECT_FALSE(RunnerAnimator().GetBool("Jump"));
    PressAt(MiddleOf(kSuperJump));
    PressAt(MiddleOf(kFireBall));
    EXPECT_FALSE(lm->SuperJumplUse);
    EXPECT_FALSE(lm->FireBallUse);
    EXPECT_EQ(lm->Coin, 200) << "neither power-up is bought";
    const Vec2 tap = FairKickTap();
    ASSERT_FALSE(OnButton(tw.world(), tap)) << "a tap beside the resume button";
    PressAt(tap);
    EXPECT_FALSE(RunnerAnimator().GetBool("Shoot")) << "a tap is no kick";
    EXPECT_FALSE(lm->foot->IsInvoking("FinishShoot"));

    PressKey(Key::Pause);
    EXPECT_EQ(tw->time().timeScale, 1.f);
    EXPECT_FALSE(Shown(tw->FindByPath(kPanel)));
    EXPECT_EQ(PauseSprite(), lm->ButtonPuseSprite[0]);
    float top = groundY;
    for (int f = 0; f < 60; ++f) {
      tw.Step();
      top = std::max(top, lm->player->transform().position().y);
      EXPECT_FALSE(RunnerAnimator().GetBool("Shoot"));
    }
    EXPECT_LT(top - groundY, 0.5f) << "no jump was kept for the resume";
    EXPECT_TRUE(Runner().isJumb);
  }
}

// The pause screen's own button and the pause button (or P) resume alike, and
// Back still gives the run up from the pause screen.
TEST_F(AwayPauseTest, TheResumeButtonThePauseButtonAndBackActWhilePaused) {
  struct Case {
    const char* how;
  } cases[] = {{"resume button"}, {"pause button"}, {"back"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Open("1", TestRecord().text());
    PressKey(Key::Pause);
    ASSERT_EQ(tw->time().timeScale, 0.f);
    const std::string how = c.how;
    if (how == "resume button") PressAt(MiddleOf(kResume));
    if (how == "pause button") PressAt(MiddleOf(kPause));
    if (how == "back") PressKey(Key::Escape);
    EXPECT_EQ(tw->time().timeScale, how == "back" ? 0.f : 1.f);
    EXPECT_EQ(Shown(lm->PanelLose), how == "back");
    EXPECT_EQ(Shown(tw->FindByPath(kPanel)), how == "back") << "the lose panel comes over the paused run";
  }
}

TEST_F(AwayPauseTest, ALostFocusPausesARunningGameAndItStaysPausedUntilThePlayerResumes) {
  Open("1", TestRecord().text());
  tw.Run(0.5f);
  LoseFocus();
  EXPECT_EQ(tw->time().timeScale, 0.f);
  EXPECT_EQ(PauseSprite(), lm->ButtonPuseSprite[1]) << "the pause button shows the paused state";
  const int score = lm->Score;
  tw.Run(2.f);  // the focus is back; nothing moves until the player says so
  EXPECT_EQ(lm->Score, score);
  EXPECT_EQ(tw->time().timeScale, 0.f);
  Click(kPause);
  EXPECT_EQ(tw->time().timeScale, 1.f);
  EXPECT_EQ(PauseSprite(), lm->ButtonPuseSprite[0]);
}

// A second loss of focus, or one while the player had paused, must not
// toggle the game back into play.
TEST_F(AwayPauseTest, ALostFocusNeverUnpauses) {
  Open("1", TestRecord().text());
  Click(kPause);
  LoseFocus();
  EXPECT_EQ(tw->time().timeScale, 0.f);
  LoseFocus();
  EXPECT_EQ(tw->time().timeScale, 0.f);
  EXPECT_EQ(PauseSprite(), lm->ButtonPuseSprite[1]);
}

TEST_F(AwayPauseTest, ThePauseKeyPressesThePauseButton) {
  Open("1", TestRecord().text());
  PressPauseKey();
  EXPECT_EQ(tw->time().timeScale, 0.f);
  EXPECT_EQ(PauseSprite(), lm->ButtonPuseSprite[1]);
  PressPauseKey();
  EXPECT_EQ(tw->time().timeScale, 1.f);
  EXPECT_EQ(PauseSprite(), lm->ButtonPuseSprite[0]);
}

}  // namespace
}  // namespace dd::test
