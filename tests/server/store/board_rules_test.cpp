// The leaderboards' rules as a player meets them, one table run on SQLite
// and on PostgreSQL: the best score kept, equal scores sharing a rank,
// retried reports counted once, bad names, scores and ids refused.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/leaderboards.h"
#include "server/support/test_stores.h"

namespace dd::test {
namespace {

using server::Leaderboards;

// Set as the highest score in SetUp; the table tries this value and the one above it.
constexpr int64_t kMax = 1000000;

// Each test runs once per backend, with a store opened anew in SetUp.
class BoardRules : public ::testing::TestWithParam<Backend> {
 protected:
  // Done here and not in a constructor because GTEST_SKIP and ASSERT return from the function. The
  // skip comes first: a backend that isn't available is passed over, while a missing store without
  // a reason is a failure.
  void SetUp() override {
    std::string skip;
    store_ = OpenTestStore(GetParam(), skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_TRUE(store_);
    server::BoardRules rules;
    rules.maxScore = kMax;
    boards_ = std::make_unique<Leaderboards>(*store_, rules);
  }

  // The player of that name in this test, registered the first time it is named.
  int64_t Player(const std::string& name) {
    // Names are not unique in the store: registering "ana" twice makes two players. This map is
    // what ties a name to one id within a case.
    auto it = players_.find(name);
    if (it != players_.end()) return it->second;
    const auto a = boards_->Register(name);
    EXPECT_EQ(a.status, 201) << name << ": " << a.error.message;
    return players_[name] = a.value.playerId;
  }

  // Declared before boards_, which works on it, so that it is destroyed after it.
  std::unique_ptr<server::ScoreStore> store_;
  std::unique_ptr<Leaderboards> boards_;
  std::map<std::string, int64_t> players_;
};

// With best left at -1, improved and duplicate aren't looked at either, so a step that cares about
// them must give best too.
struct Step {
  const char* player;
  int64_t score;
  std::string reportId;
  int status;
  int64_t best = -1;  // what the answer says the best is now (-1: not looked at)
  bool improved = false;
  bool duplicate = false;
};

struct Row {
  int64_t rank;
  const char* player;
  int64_t score;
};

struct Case {
  const char* what;
  std::vector<Step> steps;
  std::vector<Row> board;
};

TEST_P(BoardRules, ReportsMakeTheBoardAPlayerExpects) {
  // A rank is one more than the number of players with a higher score: behind 100, 90, 90, 90 the
  // 80 stands at rank 5. Equal scores are listed by who reached them first, so in the last case
  // ben's 95 stands above ana's, although she was first at 90. A late retry answers with the
  // present best, 90, and not with its own 40. Report ids may have 64 characters, not 65.
  const Case cases[] = {
      {"the best score is kept",
       {{"ana", 50, "r1", 200, 50, true}, {"ana", 80, "r2", 200, 80, true}, {"ana", 30, "r3", 200, 80, false}},
       {{1, "ana", 80}}},
      {"equal scores share a rank, the first to reach one is listed first, the next rank is skipped",
       {{"ana", 100, "a", 200}, {"ben", 90, "b", 200}, {"cem", 90, "c", 200}, {"dia", 80, "d", 200},
        {"eli", 90, "e", 200}},
       {{1, "ana", 100}, {2, "ben", 90}, {2, "cem", 90}, {2, "eli", 90}, {5, "dia", 80}}},
      {"a retried report counts once; another player's same id is his own",
       {{"ana", 70, "same", 200, 70, true}, {"ana", 70, "same", 200, 70, false, true},
        {"ben", 60, "same", 200, 60, true}},
       {{1, "ana", 70}, {2, "ben", 60}}},
      {"a retried report that came too late to raise the best is still a duplicate",
       {{"ana", 40, "first", 200, 40, true}, {"ana", 90, "second", 200, 90, true},
        {"ana", 40, "first", 200, 90, false, true}},
       {{1, "ana", 90}}},
      {"an id used again for another score is refused and changes nothing",
       {{"ana", 70, "r1", 200}, {"ana", 95, "r1", 409}}, {{1, "ana", 70}}},
      {"scores outside 0 to the bound are refused; the bound itself is taken",
       {{"ana", -1, "neg", 422}, {"ana", kMax + 1, "big", 422}, {"ben", 0, "zero", 200, 0, true},
        {"ana", kMax, "max", 200, kMax, true}},
       {{1, "ana", kMax}, {2, "ben", 0}}},
      {"malformed report ids are refused",
       {{"ana", 10, "", 422}, {"ana", 10, "has space", 422}, {"ana", 10, std::string(65, 'x'), 422},
        {"ana", 10, "semi;colon", 422}, {"ana", 10, std::string(64, 'x'), 200}},
       {{1, "ana", 10}}},
      {"raising a tied score moves a player ahead, reaching it again ties once more",
       {{"ana", 90, "a1", 200}, {"ben", 90, "b1", 200}, {"ben", 95, "b2", 200, 95, true},
        {"ana", 95, "a2", 200, 95, true}},
       {{1, "ben", 95}, {1, "ana", 95}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one store. Forgetting the players and taking a new board name lets each case
    // use "ana" and "r1" again without meeting earlier reports.
    players_.clear();
    const std::string board = UniqueBoard("rules");
    for (const Step& s : c.steps) {
      const auto a = boards_->Report(Player(s.player), board, scores::ReportBody{s.reportId, s.score});
      // ASSERT, because the later steps and the final board make no sense once one step went
      // another way.
      ASSERT_EQ(a.status, s.status) << s.player << " " << s.score << " " << s.reportId << ": " << a.error.message;
      // A refused report has no value to compare, only an error that must carry a code; that it
      // changed nothing shows in the board read after the steps.
      if (!a.ok()) {
        EXPECT_FALSE(a.error.code.empty());
        continue;
      }
      if (s.best >= 0) {
        EXPECT_EQ(a.value.best, s.best) << s.reportId;
        EXPECT_EQ(a.value.improved, s.improved) << s.reportId;
        EXPECT_EQ(a.value.duplicate, s.duplicate) << s.reportId;
      }
    }
    // Up to ten rows, no neighbours, and player id 0 for a reader who isn't signed in.
    const auto page = boards_->Read(board, 10, 0, 0);
    ASSERT_TRUE(page.ok()) << page.error.message;
    ASSERT_EQ(page.value.top.size(), c.board.size());
    for (size_t i = 0; i < c.board.size(); ++i) {
      EXPECT_EQ(page.value.top[i].rank, c.board[i].rank) << "row " << i;
      EXPECT_EQ(page.value.top[i].name, c.board[i].player) << "row " << i;
      EXPECT_EQ(page.value.top[i].score, c.board[i].score) << "row " << i;
      // The id tells this case's players from those of the same name registered by earlier cases.
      EXPECT_EQ(page.value.top[i].playerId, players_[c.board[i].player]) << "row " << i;
    }
  }
}

TEST_P(BoardRules, NamesAreCheckedBeforeAnyoneIsRegistered) {
  struct Name {
    std::string name;
    bool taken;
  };
  // Length is counted in characters and not in bytes: 24 Arabic letters take 48 bytes and pass, 25
  // ASCII letters don't. Spaces are fine inside a name but not at its ends. The NUL case gives its
  // length, 6, because the string would otherwise end at "nul", a good name.
  const Name names[] = {
      {"Sami", true},
      {u8"\u0644\u0627\u0639\u0628 \u0633\u0631\u064a\u0639", true},  // Arabic, with a space inside
      {u8"Zo\u00eb 9", true},
      {std::string(24, 'a'), true},
      {u8"\u0639\u0639\u0639\u0639\u0639\u0639\u0639\u0639\u0639\u0639\u0639\u0639"
       u8"\u0639\u0639\u0639\u0639\u0639\u0639\u0639\u0639\u0639\u0639\u0639\u0639", true},  // 24 two-byte letters
      {"", false},
      {" ", false},
      {" lead", false},
      {"trail ", false},
      {std::string(25, 'a'), false},
      {"tab\there", false},
      {"new\nline", false},
      {std::string("nul\0in", 6), false},
      {"del\x7f", false},
      {"\xc2\x85next-line", false},            // C1 control
      {"bad\xff", false},                      // not UTF-8
      {"\xc0\xaf", false},                     // overlong '/'
      {"\xed\xa0\x80", false},                 // a surrogate
      {u8"evil\u202eemag", false},             // turns the text around
      {u8"a\u2066b", false},                   // direction isolate
  };
  for (const Name& n : names) {
    const auto a = boards_->Register(n.name);
    if (n.taken) {
      EXPECT_EQ(a.status, 201) << "'" << n.name << "': " << a.error.message;
      // Read back from the store itself, to show that the name was kept as given and not trimmed
      // or rewritten.
      const auto found = store_->FindPlayer(a.value.playerId);
      ASSERT_TRUE(found) << n.name;
      EXPECT_EQ(found->name, n.name);
    } else {
      EXPECT_EQ(a.status, 422) << "'" << n.name << "' was taken";
      EXPECT_EQ(a.error.code, "bad_name");
      // A refused registration hands out no id; it stays 0.
      EXPECT_EQ(a.value.playerId, 0);
    }
  }
  // Renaming goes through the same check, and a refused name leaves the old one in place.
  const int64_t id = Player("before");
  EXPECT_EQ(boards_->Rename(id, "bad\x01").status, 422);
  EXPECT_EQ(store_->FindPlayer(id)->name, "before");
  EXPECT_EQ(boards_->Rename(id, u8"\u0628\u0639\u062f").status, 200);
  EXPECT_EQ(store_->FindPlayer(id)->name, u8"\u0628\u0639\u062f");
}

TEST_P(BoardRules, TokensSignInOnlyTheirOwnPlayer) {
  // Registered directly, because Player keeps only the id and drops the token.
  const auto ana = boards_->Register("ana");
  const auto ben = boards_->Register("ben");
  ASSERT_EQ(ana.status, 201);
  ASSERT_EQ(ben.status, 201);
  EXPECT_NE(ana.value.token, ben.value.token);
  EXPECT_EQ(boards_->Authenticate(ana.value.token), ana.value.playerId);
  EXPECT_EQ(boards_->Authenticate(ben.value.token), ben.value.playerId);
  // The store keeps no token: what it has does not sign anyone in.
  const auto stored = store_->FindPlayer(ana.value.playerId);
  ASSERT_TRUE(stored);
  // The part of the token after the dot is the secret; the store must hold something other than
  // that.
  EXPECT_NE(stored->tokenHash, ana.value.token.substr(ana.value.token.find('.') + 1));
  const std::string secret = ana.value.token.substr(ana.value.token.find('.') + 1);
  std::string flipped = ana.value.token;
  // Swaps the last character for one that surely differs, so only the secret is wrong.
  flipped.back() = flipped.back() == '0' ? '1' : '0';
  // Each is a near miss: a real secret under another id, an id nobody has, a character too many,
  // no id, a negative id. The stored hash in place of the secret must fail too, or reading the
  // store would be enough to sign in.
  const std::string bad[] = {
      "",
      flipped,
      std::to_string(ben.value.playerId) + "." + secret,  // ana's secret under ben's id
      std::to_string(ana.value.playerId) + "." + stored->tokenHash,
      "999999999." + secret,
      ana.value.token + "0",
      secret,
      "-" + ana.value.token,
      std::to_string(ana.value.playerId) + "." + std::string(64, 'G'),
  };
  for (const auto& t : bad) EXPECT_FALSE(boards_->Authenticate(t)) << "'" << t << "'";
}

TEST_P(BoardRules, APlayerSeesHisRankAndNeighboursAmongEqualScores) {
  const std::string board = UniqueBoard("around");
  // Scores 100 90 90 90 80 70 60: "p4" is third of the three 90s (rank 2).
  const std::vector<std::pair<std::string, int64_t>> entries = {
      {"p1", 100}, {"p2", 90}, {"p3", 90}, {"p4", 90}, {"p5", 80}, {"p6", 70}, {"p7", 60}};
  // Reported in list order, which settles the order of the three 90s: p2, p3, p4.
  for (const auto& e : entries) ASSERT_TRUE(boards_->Report(Player(e.first), board, {"r-" + e.first, e.second}).ok());
  struct Ask {
    const char* who;
    int each;
    int64_t rank;
    std::vector<std::pair<const char*, int64_t>> around;  // name, rank
  };
  // The window counts rows and not ranks: p4 with 2 on each side gets p2 and p3 above, p5 and p6
  // below. At the ends it is cut short and not filled up from the other side, so p2 gets four rows
  // and p7 nothing below. A window of 0 is empty, without even the player's own row.
  const Ask asks[] = {
      {"p4", 2, 2, {{"p2", 2}, {"p3", 2}, {"p4", 2}, {"p5", 5}, {"p6", 6}}},
      {"p2", 2, 2, {{"p1", 1}, {"p2", 2}, {"p3", 2}, {"p4", 2}}},
      {"p1", 1, 1, {{"p1", 1}, {"p2", 2}}},
      {"p7", 3, 7, {{"p4", 2}, {"p5", 5}, {"p6", 6}, {"p7", 7}}},
      {"p5", 0, 5, {}},
  };
  for (const Ask& a : asks) {
    SCOPED_TRACE(a.who);
    // The top is held to three rows, so p7's neighbours must come from outside it.
    const auto page = boards_->Read(board, 3, a.each, Player(a.who));
    ASSERT_TRUE(page.ok()) << page.error.message;
    ASSERT_EQ(page.value.top.size(), 3u);
    // The player's own row is given whatever the window, also for p5, who asks for no neighbours.
    ASSERT_TRUE(page.value.me);
    EXPECT_EQ(page.value.me->name, a.who);
    EXPECT_EQ(page.value.me->rank, a.rank);
    ASSERT_EQ(page.value.around.size(), a.around.size());
    for (size_t i = 0; i < a.around.size(); ++i) {
      EXPECT_EQ(page.value.around[i].name, a.around[i].first) << i;
      EXPECT_EQ(page.value.around[i].rank, a.around[i].second) << i;
    }
  }
  // Someone with no score on the board has no place on it.
  const auto none = boards_->Read(board, 10, 2, Player("newcomer"));
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none.value.me);
  EXPECT_TRUE(none.value.around.empty());
  EXPECT_EQ(none.value.top.size(), entries.size());
}

TEST_P(BoardRules, BoardsAndReadSizesOutsideTheRulesAreRefused) {
  server::BoardRules rules;
  rules.boards = {"main-board"};
  // A second set of rules over the same store: the fixture's own boards_ names no boards and takes
  // any well-formed one.
  Leaderboards only(*store_, rules);
  const int64_t ana = only.Register("ana").value.playerId;
  // A well-formed name that isn't on the list is 404; one that can't be a board name at all, like
  // the path below, is 400.
  EXPECT_EQ(only.Report(ana, "other-board", {"r", 5}).status, 404);
  EXPECT_EQ(only.Report(ana, "../etc", {"r", 5}).status, 400);
  EXPECT_EQ(only.Read("other-board", 10, 2, 0).status, 404);
  // One past the limit is refused and the limit itself is taken in the last line. Both come from
  // the rules, so the test holds if the defaults change.
  EXPECT_EQ(only.Read("main-board", rules.maxTop + 1, 2, 0).status, 400);
  EXPECT_EQ(only.Read("main-board", 10, rules.maxAround + 1, 0).status, 400);
  EXPECT_EQ(only.Read("main-board", -1, 2, 0).status, 400);
  EXPECT_TRUE(only.Read("main-board", rules.maxTop, rules.maxAround, ana).ok());
}

// The generator puts the backend's name in the test's name, so a failure tells which store it came
// from. Googletest takes only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Backends, BoardRules, ::testing::Values(Backend::kSqlite, Backend::kPostgres),
                         [](const auto& info) { return std::string(BackendName(info.param)); });

}  // namespace
}  // namespace dd::test
