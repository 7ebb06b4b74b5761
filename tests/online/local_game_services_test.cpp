// The desktop game-services client: sign-in, the leaderboard file and the
// leaderboard screen; and the desktop push client.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/storage/file_store.h"
#include "engine/storage/memory_store.h"
#include "platform/stored_json.h"
#include "engine/services/local_game_services.h"
#include "engine/services/local_push.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "support/files.h"
#include "support/test_world.h"

namespace dd {
namespace {

// Runs the desktop client over a memory or file store and reads back what it answers, stores and
// draws. A score is taken only after Activate, SignIn and a Tick, in that order; the sign-in
// answer and the leaderboard screen also wait for a Tick. Boards live as JSON under one store key,
// so a second client over the same store stands for a new launch of the game. The last test is
// separate and covers the push client's start.
constexpr const char* kBoard = "DDLBEQWC7JRCDPAE9N";
using Entries = std::vector<std::pair<std::string, int64_t>>;

// Flattens a board into player and score pairs, so that one comparison checks rows, values and
// order together.
Entries Of(LocalGameServices& s, const std::string& board = kBoard) {
  Entries out;
  for (const auto& e : s.Scores(board)) out.push_back({e.player, e.score});
  return out;
}

// Gives each test its own world, whose memory store holds the boards unless the test brings
// another store. SignedIn() keeps the order the client needs: without Activate the sign-in is
// refused, and before the Tick it has no answer yet.
class LocalGameServicesTest : public ::testing::Test {
 protected:
  // Signs the player in and lets the client answer.
  void SignedIn(LocalGameServices& s) {
    s.Activate();
    s.SignIn(nullptr);
    s.Tick(tw.world());
  }
  // Declared before the world, so it is destroyed after it and still captures what the world logs
  // while closing.
  test::LogCapture log;
  test::TestWorld tw;
};

TEST_F(LocalGameServicesTest, SignInSucceedsForTheLocalPlayerOnALaterTick) {
  LocalGameServices s(tw.store(), "");
  s.Activate();
  int calls = 0;
  bool result = false;
  s.SignIn([&](bool ok) {
    ++calls;
    result = ok;
  });
  EXPECT_EQ(calls, 0) << "never inside the call";
  s.Tick(tw.world());
  // A second tick shows that the answer is given once and not repeated.
  s.Tick(tw.world());
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(result);
  EXPECT_TRUE(s.signedIn());
  EXPECT_FALSE(LocalGameServices::DesktopPlayerName().empty());
}

TEST_F(LocalGameServicesTest, WithoutActivationOrSignInNothingIsTaken) {
  LocalGameServices s(tw.store(), "ana");
  // Both flags start as true, so a false below proves that the callback ran and refused.
  bool signedIn = true;
  s.SignIn([&](bool ok) { signedIn = ok; });
  bool reported = true;
  s.ReportScore(50, kBoard, [&](bool ok) { reported = ok; });
  s.Tick(tw.world());
  EXPECT_FALSE(signedIn);
  EXPECT_FALSE(reported);
  EXPECT_FALSE(tw.store().HasKey(LocalGameServices::kStoreKey));
}

TEST_F(LocalGameServicesTest, TheBoardKeepsEachPlayersBestAndSortsBestFirst) {
  struct Report {
    const char* player;
    int64_t score;
  };
  // Ana's 100 is below her 150 and changes nothing, and her second 150 adds no row. Ben's 200
  // replaces his 90 and puts him first. Cleo ties with ana and stands after her.
  const Report reports[] = {{"ana", 150}, {"ben", 90}, {"ana", 100}, {"ben", 200}, {"cleo", 150}, {"ana", 150}};
  for (const Report& r : reports) {
    LocalGameServices s(tw.store(), r.player);  // a new launch each time: the board is read back
    SignedIn(s);
    bool ok = false;
    s.ReportScore(r.score, kBoard, [&](bool taken) { ok = taken; });
    s.Tick(tw.world());
    // A report below the player's best is still answered with true; it just leaves the row as it
    // was.
    EXPECT_TRUE(ok);
  }
  LocalGameServices reader(tw.store(), "ana");
  EXPECT_EQ(Of(reader), (Entries{{"ben", 200}, {"ana", 150}, {"cleo", 150}}));
  EXPECT_TRUE(Of(reader, "another-board").empty());
}

TEST_F(LocalGameServicesTest, TheBoardIsAFileInTheDataFolderAndADamagedOneIsKeptAside) {
  test::TempDir dir;
  {
    FileStore store(dir.path());
    LocalGameServices s(store, "ana");
    SignedIn(s);
    s.ReportScore(150, kBoard, nullptr);
  }
  const std::string file = dir.path() + "/" + LocalGameServices::kStoreKey;
  EXPECT_EQ(test::ReadFile(file), R"({"DDLBEQWC7JRCDPAE9N":[{"player":"ana","score":150}]})");

  // The score is text instead of a number. One such row makes the whole file count as damaged.
  const std::string damaged = R"({"DDLBEQWC7JRCDPAE9N":[{"player":"ana","score":"lots"}]})";
  for (const std::string& text : {damaged, std::string("{not json")}) {
    SCOPED_TRACE(text);
    dir.Write(LocalGameServices::kStoreKey, text);
    FileStore store(dir.path());
    LocalGameServices s(store, "ben");
    // Scores can be read before any sign-in, and this first read already meets the damaged text.
    EXPECT_TRUE(Of(s).empty());
    SignedIn(s);
    s.ReportScore(70, kBoard, nullptr);
    EXPECT_EQ(Of(s), (Entries{{"ben", 70}}));
  }
  // The first damaged text keeps the plain name. The second finds that name taken and goes to
  // ".damaged.1", so neither overwrites the other.
  EXPECT_EQ(test::ReadFile(dir.path() + "/Leaderboard.damaged"), damaged);
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/Leaderboard.damaged.1"));
}

// Texts that only a damaged or hostile file holds: each is kept aside whole,
// the board starts afresh, and the player's new score is taken.
TEST_F(LocalGameServicesTest, BoardsNoGameWroteAreKeptAsideNotReadNorShown) {
  // Ten thousand nested arrays: a parser that calls itself for each level could run out of stack.
  const std::string tooDeep = "{\"a\":" + std::string(10000, '[') + std::string(10000, ']') + "}";
  // This is 2^64 - 1, which becomes -1 when forced into a signed 64-bit score.
  const std::string beyond64Bits = R"({"DDLBEQWC7JRCDPAE9N":[{"player":"ana","score":18446744073709551615}]})";
  const std::string notWhole = R"({"DDLBEQWC7JRCDPAE9N":[{"player":"ana","score":1.5}]})";
  // With two "score" keys the result would depend on which one a parser keeps, 5 or 900, so the
  // text is refused.
  const std::string repeated = R"({"DDLBEQWC7JRCDPAE9N":[{"player":"ana","score":5,"score":900}]})";
  for (const std::string& text : {tooDeep, beyond64Bits, notWhole, repeated}) {
    SCOPED_TRACE(text.substr(0, 80));
    // A new folder for each text, so that each one is set aside under the plain name without a
    // number.
    test::TempDir dir;
    dir.Write(LocalGameServices::kStoreKey, text);
    FileStore store(dir.path());
    LocalGameServices s(store, "ben");
    EXPECT_TRUE(Of(s).empty()) << "no score of 18446744073709551615 shown as -1";
    EXPECT_EQ(test::ReadFile(dir.path() + "/Leaderboard.damaged"), text);
    SignedIn(s);
    s.ReportScore(70, kBoard, nullptr);
    EXPECT_EQ(Of(s), (Entries{{"ben", 70}}));
  }
  // The largest score the game can hold is a score.
  tw.store().SetString(LocalGameServices::kStoreKey,
                       R"({"DDLBEQWC7JRCDPAE9N":[{"player":"ana","score":9223372036854775807}]})");
  LocalGameServices s(tw.store(), "ben");
  EXPECT_EQ(Of(s), (Entries{{"ana", INT64_MAX}}));
}

// A name the system gives in another encoding is shown with U+FFFD for what
// cannot be read, and the board that holds it is written and read back.
TEST_F(LocalGameServicesTest, ANameThatIsNotUtf8IsShownAndStoredWithReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  // Each byte that cannot be read gives one replacement: FF FE becomes two. E9 would begin a
  // longer sequence that never comes, so "Jos" is kept and one replacement follows.
  for (const auto& [name, shown] : {std::pair<std::string, std::string>{"\xFF\xFE", fffd + fffd},
                                    {"Jos\xE9", "Jos" + fffd}}) {
    MemoryStore store;
    LocalGameServices s(store, name);
    SignedIn(s);
    s.ReportScore(40, kBoard, nullptr);
    s.ReportScore(50, kBoard, nullptr);  // the same player again, not a second row
    // The second report has to find the row by the replaced name; compared by the raw bytes it
    // would add a row beside the 40.
    EXPECT_EQ(Of(s), (Entries{{shown, 50}}));
    EXPECT_EQ(ParseJsonCarefully(store.GetString(LocalGameServices::kStoreKey)).kind, JsonRead::Kind::Value);
  }
}

TEST_F(LocalGameServicesTest, TheScreenListsRankPlayerAndScoreAndClosesWithTheBackKey) {
  tw.store().SetString(LocalGameServices::kStoreKey,
                       R"({"DDLBEQWC7JRCDPAE9N":[{"player":"ben","score":200},{"player":"ana","score":150}]})");
  LocalGameServices s(tw.store(), "ana");
  s.ShowLeaderboard(kBoard);
  EXPECT_FALSE(s.overlayShown()) << "the screen comes up after the frame";
  s.Tick(tw.world());
  ASSERT_TRUE(s.overlayShown());
  // Gives "(none)" for a missing object, so that an absent row can be checked like any other text.
  auto label = [&](const std::string& path) {
    GameObject* o = tw->FindByPath(std::string(LocalGameServices::kOverlayName) + "/Panel/" + path);
    return o ? o->GetComponent<Text>()->text : std::string("(none)");
  };
  EXPECT_EQ(label("Title"), "Leaderboard");
  EXPECT_EQ(label("Row1/Rank") + " " + label("Row1/Player") + " " + label("Row1/Score"), "1 ben 200");
  EXPECT_EQ(label("Row2/Rank") + " " + label("Row2/Player") + " " + label("Row2/Score"), "2 ana 150");
  EXPECT_EQ(label("Row3/Rank"), "(none)");

  // The Back key closes the screen (that the menu beneath does not see it is
  // a menu test).
  tw.input().KeyDown(Key::Escape);
  // The frame runs first and the client ticks after it; the screen is put up and taken down in
  // that tick.
  tw.Step();
  s.Tick(tw.world());
  EXPECT_FALSE(s.overlayShown());
  EXPECT_EQ(tw->FindByPath(LocalGameServices::kOverlayName), nullptr);
}

TEST_F(LocalGameServicesTest, TheScreenSpeaksTheGamesLanguage) {
  LocalGameServices s(tw.store(), "ana");
  // The language is given as a function; true stands for Arabic.
  s.SetLanguage([] { return true; });
  s.ShowLeaderboard(kBoard);
  s.Tick(tw.world());
  GameObject* title = tw->FindByPath(std::string(LocalGameServices::kOverlayName) + "/Panel/Title");
  ASSERT_NE(title, nullptr);
  const auto cps = test::CodePoints(title->GetComponent<Text>()->text);
  ASSERT_FALSE(cps.empty());
  // Letters may be plain Arabic (0600 to 06FF) or already shaped presentation forms (FE70 to
  // FEFF); besides them only spaces may appear.
  for (uint32_t cp : cps) EXPECT_TRUE(cp == ' ' || (cp >= 0xFE70 && cp <= 0xFEFF) || (cp >= 0x0600 && cp <= 0x06FF)) << cp;
  EXPECT_NE(tw->FindByPath(std::string(LocalGameServices::kOverlayName) + "/Panel/Empty"), nullptr)
      << "an empty board says so";
  // Its close button works by pointer too.
  ASSERT_TRUE(QueueClick(tw.world(), std::string(LocalGameServices::kOverlayName) + "/Panel/Close"));
  // The queued click is handled in this frame, and the tick after it removes the screen.
  tw.Step();
  s.Tick(tw.world());
  EXPECT_FALSE(s.overlayShown());
}

TEST(LocalPush, StartingWritesOneLineAndKeepsTheHandler) {
  test::LogCapture log;
  LocalPush push;
  // The handler is only handed over here; the test checks that it is kept, not that it is called.
  push.StartInit("9b96bf6f-a6c7-435e-b4fe-4fe115201cb6").HandleNotificationOpened([](const auto&) {}).EndInit();
  EXPECT_EQ(push.starts(), 1);
  EXPECT_TRUE(push.hasOpenedHandler());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("9b96bf6f-a6c7-435e-b4fe-4fe115201cb6"), std::string::npos);
}

}  // namespace
}  // namespace dd
