// The menu's online services with scripted clients: the connectivity probe,
// the sign-in and its score report, the leaderboard button and the push
// notifications, over repeated start-ups of the menu.
#include "build_settings.h"
#include "menu_fixture.h"

namespace dd::test {
namespace {

using MenuOnlineTest = MenuFixture;

// Nothing answers the ping here, so the probe has to end by its own time limit.
TEST_F(MenuOnlineTest, OfflineTheProbeGivesUpAfterALittleMoreThanTenSecondsAndNothingElseChanges) {
  TestRecord r = TestRecord().coins(200);
  r.highScore(30);
  Open(r);
  ASSERT_EQ(net.requests().size(), 1u);
  EXPECT_EQ(net.requests()[0]->host, build::kProbeHost);
  EXPECT_EQ(games.activations, 1);
  EXPECT_EQ(games.signInsAsked(), 1) << "the sign-in is asked for at start-up, before the probe knows";
  // The flag holds true while the probe is still waiting, so true does not yet mean that an answer
  // came.
  EXPECT_TRUE(menu->thereIsConnection);

  // The clock is read after Open has run the first frame. The loop's bound of 12 seconds ends a
  // probe that hangs, and the window from 10.0 to 10.1 then leaves about six frames of 1/60 second
  // for the give-up.
  const double start = tw->time().timeSinceLevelLoad;
  while (menu->probeRunning() && tw->time().timeSinceLevelLoad < 12.0) Step();
  const double waited = tw->time().timeSinceLevelLoad - start;
  EXPECT_GT(waited, 10.0);
  EXPECT_LT(waited, 10.1);
  EXPECT_FALSE(menu->thereIsConnection);
  ASSERT_EQ(trace.probes.size(), 1u);
  EXPECT_EQ(trace.probes[0]["thereIsConnection"], false);
  EXPECT_EQ(net.requests().size(), 1u) << "one request, no retry";
  EXPECT_EQ(games.signInsAsked(), 1);
  EXPECT_TRUE(games.reports.empty());
  EXPECT_EQ(tw.store().GetString("Data"), r.text());
  const int polls = net.requests()[0]->polls;
  Step(30);
  EXPECT_EQ(net.requests()[0]->polls, polls) << "a finished probe asks no more";
}

// CompleteAll answers between frames, so one more step gives the menu a frame in which to notice
// it.
TEST_F(MenuOnlineTest, APingThatCompletesInTheFirstFramesLeavesTheDeviceOnline) {
  Open(TestRecord().coins(200));
  EXPECT_EQ(games.signInsAsked(), 1);
  Step(2);
  net.CompleteAll();
  Step();
  EXPECT_FALSE(menu->probeRunning());
  EXPECT_TRUE(menu->thereIsConnection);
  ASSERT_EQ(trace.probes.size(), 1u);
  EXPECT_EQ(trace.probes[0]["thereIsConnection"], true);
}

TEST_F(MenuOnlineTest, ASignedInPlayerHasTheBestScoreReportedOncePerStartUp) {
  TestRecord r = TestRecord().coins(200);
  r.highScore(150);
  Open(r);
  EXPECT_TRUE(games.reports.empty()) << "nothing before the sign-in answers";
  // The report is expected with no frame in between: it is made while the sign-in's answer is
  // being delivered.
  games.AnswerSignIns(true);
  ASSERT_EQ(games.reports.size(), 1u);
  EXPECT_EQ(games.reports[0].score, 150);
  EXPECT_EQ(games.reports[0].leaderboard, menu->leaderboardCode);
  EXPECT_EQ(menu->leaderboardCode, build::kLeaderboardId);
  EXPECT_EQ(menu->leaderboardCode.size(), 18u);
  Step(10);
  EXPECT_EQ(games.reports.size(), 1u);
  ASSERT_EQ(trace.scores.size(), 1u);
  EXPECT_EQ(trace.scores[0]["score"], 150);

  // The language switch rebuilds the menu, which signs in and reports again.
  Click("Canvas/ButtonSettings");
  Click("Canvas/SettingPanel/Box/ButtonLanguage");
  // The click's frame replaces the menu, so the fixture's pointer must be looked up again before
  // it is used. The counts run on over both menus: 2 means one activation and one sign-in from
  // each.
  Find();
  Step();  // the rebuilt menu starts up
  EXPECT_EQ(games.activations, 2);
  EXPECT_EQ(games.signInsAsked(), 2);
  games.AnswerSignIns(true);
  ASSERT_EQ(games.reports.size(), 2u);
  EXPECT_EQ(games.reports[1].score, 150);
}

TEST_F(MenuOnlineTest, AFailedSignInReportsNothingAndTheLeaderboardButtonStillAsks) {
  Open(TestRecord().coins(200));
  games.AnswerSignIns(false);
  Step(5);
  EXPECT_TRUE(games.reports.empty());
  // Clearing here makes the count of click sounds below cover this press alone.
  trace.Clear();
  Click("Canvas/ButtonLeaderboard");
  EXPECT_EQ(games.shows, std::vector<std::string>{build::kLeaderboardId});
  EXPECT_EQ(trace.Count("Click"), 0);
}

TEST_F(MenuOnlineTest, LeavingTheMenuStopsItsProbeAndTheNextMenuStartsANewOne) {
  Open(TestRecord().coins(200));
  tw.Run(3.f, kDt);
  ASSERT_TRUE(menu->probeRunning());
  // Three seconds is well inside the probe's ten, so it is cut off while waiting. The seeded
  // record matters too: on a fresh one this button leads to the training, not to level "1".
  Click("Canvas/ButtonStart");
  ASSERT_EQ(tw->activeSceneName(), "1");
  const int polls = net.requests()[0]->polls;
  Step(30);
  EXPECT_EQ(net.requests()[0]->polls, polls) << "the probe went with its menu";
  EXPECT_TRUE(net.requests()[0]->dropped);
  EXPECT_TRUE(trace.probes.empty()) << "it never finished";

  // A sign-in answered once its menu is gone changes nothing.
  games.AnswerSignIns(true);
  EXPECT_TRUE(games.reports.empty());

  tw->LoadSceneNow("MainMenu");
  Find();
  Step();
  ASSERT_EQ(net.requests().size(), 2u);
  EXPECT_TRUE(menu->probeRunning());
  tw.Run(10.2f, kDt);
  // The first probe left no entry, so this single one belongs to the second menu, whose wait ran
  // past ten seconds within the 10.2.
  ASSERT_EQ(trace.probes.size(), 1u);
  EXPECT_EQ(trace.probes[0]["thereIsConnection"], false);
}

TEST_F(MenuOnlineTest, EveryStartUpInitialisesThePushClientWithTheGamesIdentifier) {
  Open(TestRecord().coins(200));
  ASSERT_EQ(push.starts.size(), 1u);
  const auto& s = push.starts[0];
  EXPECT_EQ(s.appId, build::kPushAppId);
  EXPECT_TRUE(s.senderNumber.empty());
  EXPECT_TRUE(s.openedHandler);
  EXPECT_TRUE(s.ended);
  // A GUID in text: 8-4-4-4-12 hexadecimal digits.
  ASSERT_EQ(s.appId.size(), 36u);
  for (size_t i = 0; i < s.appId.size(); ++i) {
    // Digits fill 0 to 7, a dash sits at 8, digits fill 9 to 12, and so on; the last twelve run
    // from 24 to 35, which makes 36 characters.
    if (i == 8 || i == 13 || i == 18 || i == 23)
      EXPECT_EQ(s.appId[i], '-');
    else
      EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(s.appId[i]))) << s.appId;
  }
  // An opened notification changes nothing.
  const std::string before = tw.store().GetString("Data");
  push.lastHandler(NotificationOpenedResult{"n1", "Hello", "Come back"});
  Step();
  EXPECT_EQ(tw.store().GetString("Data"), before);

  tw->LoadSceneNow("MainMenu");
  Step();
  EXPECT_EQ(push.starts.size(), 2u);
}

// The text is compared whole, so key order counts as well. The connection reads true because the
// probe is still unanswered after one frame, and a record at level 2 opens the first two of five
// levels.
TEST_F(MenuOnlineTest, TheSummaryTellsTheMenusState) {
  Open(TestRecord().coins(200).level(2));
  games.AnswerSignIns(true);
  const Json s = MenuSummary(tw.world());
  EXPECT_EQ(s.dump(), R"({"thereIsConnection":true,"signedIn":true,"levels":[true,true,false,false,false]})");
}

}  // namespace
}  // namespace dd::test
