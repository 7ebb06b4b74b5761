// The leaderboard button over the desktop game-services client: the menu's
// best score reaches the board, the board's screen shows it, and the Back
// key closes that screen without quitting the game.
#include "build_settings.h"
#include "engine/services/local_game_services.h"
#include "menu_fixture.h"

namespace dd::test {
namespace {

TEST(MenuLeaderboardTest, TheBestScoreShowsOnTheBoardAndTheBackKeyOnlyClosesIt) {
  RegisterCoreComponents();
  RegisterAdsComponents();
  RegisterMenuComponents();
  SetLogSink([](const std::string&) {});
  MemoryStore boardStore;
  LocalGameServices games(boardStore, "ana");
  TestWorldOptions o;
  o.gameServices = &games;
  TestWorld tw(o);
  auto frame = [&] {
    tw.Step();
    games.Tick(tw.world());
  };
  TestRecord r = TestRecord().coins(200);
  r.highScore(150);
  tw.store().SetString("Data", r.text());
  tw->LoadSceneNow("MainMenu");
  frame();  // start-up asks for the sign-in
  frame();  // signed in: the score goes to the board
  ASSERT_EQ(games.Scores(build::kLeaderboardId).size(), 1u);
  EXPECT_EQ(games.Scores(build::kLeaderboardId)[0].score, 150);

  ASSERT_TRUE(QueueClick(tw.world(), "Canvas/ButtonLeaderboard"));
  frame();
  ASSERT_TRUE(games.overlayShown());
  GameObject* row = tw->FindByPath(std::string(LocalGameServices::kOverlayName) + "/Panel/Row1/Score");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetComponent<Text>()->text, "150");

  tw.input().KeyDown(Key::Escape);
  frame();
  EXPECT_FALSE(games.overlayShown());
  EXPECT_FALSE(tw.app().quitRequested) << "the Back key was the board's";
  tw.input().KeyUp(Key::Escape);
  tw.input().KeyDown(Key::Escape);
  frame();
  EXPECT_TRUE(tw.app().quitRequested) << "with the board closed, Back quits";
  SetLogSink(nullptr);
}

}  // namespace
}  // namespace dd::test
