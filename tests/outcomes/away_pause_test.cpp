// The run pauses itself when the player is called away (the window loses
// the focus, the app goes to the background) and waits for him; the P key
// and a controller's Start press the pause button. Scene "1", fixed dt.
#include <string>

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
};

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
