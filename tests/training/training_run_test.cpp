// Whole training runs: the training's autoplay answers every lesson in the
// order the track gives them and ends in level "1" with the post-training
// record; the same through the built `dribble` from a fresh data folder, in
// English and in Arabic, with the record checked as the finish wrote it.
#include <sys/wait.h>

#include <cstdlib>
#include <vector>

#include "support/files.h"
#include "robots/TrainingAutoPlayer.h"
#include "training_fixture.h"
#include "support/record.h"

namespace dd::test {
namespace {

struct Pace {
  float readTime;  // how long the player reads a lesson before answering
  float frame;     // seconds a frame
  ScreenSize screen = {1280, 720};
};

class TrainingRunTest : public TrainingFixture, public ::testing::WithParamInterface<Pace> {};

// The lessons come in the track's order and each is answered; the foot's
// kick comes in the shooting lesson, the only one that allows it. A quick
// or a slow player, on a fast or a slow phone of any shape, keeps the ball
// all the way; the tap on the shooting picture kicks on every screen.
TEST_P(TrainingRunTest, TheAutoplayTakesEveryLessonAndEntersLevelOne) {
  const Pace pace = GetParam();
  tw->screen() = pace.screen;
  Open();
  ASSERT_TRUE(TrainingAutoPlayer::AttachTo(tw.world()));
  ASSERT_TRUE(TrainingAutoPlayer::AttachTo(tw.world()));
  GameObject* runnerObject = coach->player;
  ASSERT_EQ(runnerObject->GetComponents<TrainingAutoPlayer>().size(), 1u);
  TrainingAutoPlayer* autoplay = runnerObject->GetComponent<TrainingAutoPlayer>();
  autoplay->readTime = pace.readTime;
  int jumps = 0, taps = 0;
  std::vector<std::string> lessons;
  std::string savedAtFinish;
  int shotsInLessons = 0;
  const int frames = static_cast<int>(80.f / pace.frame);
  for (int frame = 0; frame < frames && tw->activeSceneName() == "Trainning"; ++frame) {
    if (Shown(coach->PanelHelp) && (lessons.empty() || lessons.back() != coach->TextHelp->text))
      lessons.push_back(coach->TextHelp->text);
    if (Shown(coach->PanelfinishHelp) && savedAtFinish.empty()) savedAtFinish = tw.store().GetString("Data");
    EXPECT_FALSE(Shown(lm->PanelLose)) << "lost at frame " << frame << ", ball " << lm->BallDistance << " m away";
    if (Shown(lm->PanelLose)) break;
    const int before = trace.Count("Shot");
    jumps = autoplay->jumps;
    taps = autoplay->taps;
    tw.Step(1, pace.frame);
    if (trace.Count("Shot") > before) shotsInLessons += lessons.size() == 4;
  }
  EXPECT_EQ(jumps, 2) << "the coins and the bag";
  EXPECT_EQ(taps, 1) << "the shooting picture";
  EXPECT_EQ(tw->activeSceneName(), "1");
  const std::vector<std::string> expected = {Text(Words::CoinsHelp), Text(Words::DistanceHelp),
                                             Text(Words::BAGHelp), Text(Words::barrelHelp)};
  EXPECT_EQ(lessons, expected);
  EXPECT_EQ(savedAtFinish, TestRecord().coins(200).text());
  EXPECT_EQ(shotsInLessons, 1) << "the ball was kicked in the shooting lesson";
  EXPECT_EQ(trace.Count("Ex"), 1) << "and blew up the barrel it was aimed at";
}

INSTANTIATE_TEST_SUITE_P(Paces, TrainingRunTest,
                         ::testing::Values(Pace{1.5f, 1.f / 60.f}, Pace{0.2f, 1.f / 60.f}, Pace{4.f, 1.f / 60.f},
                                           Pace{0.5f, 1.f / 30.f}, Pace{1.f, 1.f / 120.f},
                                           Pace{1.5f, 1.f / 60.f, {2400, 1080}}, Pace{1.5f, 1.f / 60.f, {1024, 768}}));

// The built program, headless, from a first launch: the trace holds the
// record the finish wrote, and the run ends in level "1".
class DribbleTrainingTest : public ::testing::TestWithParam<const char*> {
 protected:
  TempDir dir;
};

TEST_P(DribbleTrainingTest, AFreshRecordGoesThroughTheTrainingIntoLevelOne) {
  const std::string lang = GetParam();
  const std::string cmd = std::string(DD_BINARY_DIR) + "/dribble --headless --scene Trainning --autoplay --seed 1" +
                          " --ads offline --frames 2400 --lang " + lang + " --data-dir " + dir.path() + "/data" +
                          " --trace " + dir.path() + "/trace.jsonl --summary >" + dir.path() + "/out 2>" +
                          dir.path() + "/err";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(dir.path() + "/err");
  std::vector<std::string> scenes, saves;
  for (const auto& line : NonEmptyLines(ReadFile(dir.path() + "/trace.jsonl"))) {
    const Json e = Json::parse(line, nullptr, false);
    if (e.value("kind", std::string()) == "scene") scenes.push_back(e.value("name", std::string()));
    if (e.value("kind", std::string()) == "save") saves.push_back(e.value("text", std::string()));
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"Trainning", "1"}));
  ASSERT_FALSE(saves.empty());
  EXPECT_EQ(saves.front(), TestRecord().coins(200).arabic(lang == "ar").text())
      << "the first save is the finish's";
  const auto out = NonEmptyLines(ReadFile(dir.path() + "/out"));
  ASSERT_FALSE(out.empty());
  const Json summary = Json::parse(out.back(), nullptr, false);
  EXPECT_EQ(summary["scene"], "1");
  EXPECT_EQ(summary["record"]["isFirstTime"], false);
}

INSTANTIATE_TEST_SUITE_P(Languages, DribbleTrainingTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace dd::test
