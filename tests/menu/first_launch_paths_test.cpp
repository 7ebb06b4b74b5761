// On a first launch the way into the levels is the training: from the menu
// no button and no key opens a level scene. Each button of the shipped menu
// is pressed (with its panel open), each game key too, and the run that
// follows must stay in the menu, go to the training or quit.
#include <string>
#include <vector>

#include "menu_fixture.h"

namespace dd::test {
namespace {

bool IsLevel(const std::string& scene) {
  return scene == "1" || scene == "2" || scene == "3" || scene == "4" || scene == "5";
}

class FirstLaunchPathsTest : public MenuFixture {
 protected:
  std::vector<std::string> ButtonPaths() {
    std::vector<std::string> paths;
    for (GameObject* o : tw->Objects())
      if (o->GetComponent<Button>()) paths.push_back(o->Path());
    return paths;
  }
  // The menu as a first launch shows it, with the level list and the
  // settings open so that their buttons can be pressed too.
  void OpenWithPanels() {
    Open("");
    Click("Canvas/ButtonLevels");
    Click("Canvas/ButtonSettings");
  }
  void ExpectNoLevelWithin(int frames, const std::string& what) {
    for (int f = 0; f < frames && !tw.app().quitRequested; ++f) {
      Step();
      ASSERT_FALSE(IsLevel(tw->activeSceneName())) << what << " opened level " << tw->activeSceneName();
    }
    for (const std::string& s : trace.scenes) EXPECT_FALSE(IsLevel(s)) << what << " loaded level " << s;
  }
};

TEST_F(FirstLaunchPathsTest, NoMenuButtonOrKeyOpensALevelBeforeTheTraining) {
  Open("");
  const std::vector<std::string> buttons = ButtonPaths();
  ASSERT_GE(buttons.size(), 10u);
  for (const std::string& path : buttons) {
    SCOPED_TRACE(path);
    OpenWithPanels();
    trace.Clear();
    if (!QueueClick(tw.world(), path)) continue;  // gone with a panel that closed
    ExpectNoLevelWithin(30, path);
  }
  for (const Key k : {Key::Escape, Key::Space, Key::Return, Key::Left, Key::Right, Key::Up, Key::Down, Key::Pause}) {
    SCOPED_TRACE(static_cast<int>(k));
    OpenWithPanels();
    trace.Clear();
    tw.input().KeyDown(k);
    Step();
    tw.input().KeyUp(k);
    ExpectNoLevelWithin(30, "a key");
  }
}

// The start button of a first launch leads to the training, and only the
// training's finish leads on to level "1", with the post-training record.
TEST_F(FirstLaunchPathsTest, TheStartButtonLeadsToTheTrainingNotALevel) {
  Open("");
  Click("Canvas/ButtonStart");
  Step(5);
  EXPECT_EQ(tw->activeSceneName(), "Trainning");
  EXPECT_TRUE(Saved().isFirstTime) << "the record stays a first launch's until the training is done";
}

}  // namespace
}  // namespace dd::test
