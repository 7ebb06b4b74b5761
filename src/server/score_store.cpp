/*
 * Builds a BoardView from a single BoardSnapshot, so the top, the player's place and the
 * neighbours agree with each other. Ranks are computed here from row order and counts. Top, Place
 * and Around call View with zeros for the parts they do not need.
 */
#include "server/score_store.h"

#include <algorithm>
#include <map>

namespace dd::server {
namespace {

Standing Ranked(const BoardSnapshot::Row& r, int64_t rank) { return Standing{rank, r.playerId, r.name, r.score}; }

// Ranks of rows next to a player of known rank, from counts over the short
// stretch between them instead of over the whole board above them.
std::vector<Standing> Neighbourhood(BoardSnapshot& board, const BoardSnapshot::Row& me, int64_t myRank, int each) {
  std::map<int64_t, int64_t> rankOf{{me.score, myRank}};
  const auto rank = [&](int64_t score) {
    auto it = rankOf.find(score);
    if (it != rankOf.end()) return it->second;
    // With 100, 90, 90, 80 and me at 80, rank 4, two players lie above 80 and at most 90, so 90
    // ranks 4 - 2 = 2. rankOf keeps the result, so tied neighbours cost one count.
    const int64_t r = score > me.score ? myRank - board.CountBetween(me.score, score)
                                       : myRank + board.CountBetween(score, me.score);
    rankOf.emplace(score, r);
    return r;
  };
  std::vector<BoardSnapshot::Row> before = board.Before(me, each);
  // Before gives the nearest row first; the output runs in board order.
  std::reverse(before.begin(), before.end());
  std::vector<Standing> out;
  for (const auto& r : before) out.push_back(Ranked(r, rank(r.score)));
  out.push_back(Ranked(me, myRank));
  for (const auto& r : board.After(me, each)) out.push_back(Ranked(r, rank(r.score)));
  return out;
}

}  // namespace

BoardView ScoreStore::View(const std::string& leaderboard, int limit, int64_t playerId, int each) {
  BoardView view;
  auto board = OpenBoard(leaderboard);
  int64_t rank = 0;
  int64_t position = 0;
  int64_t lastScore = 0;
  for (const auto& r : board->Best(limit)) {
    ++position;
    // Without the test for position 1, a best score of 0 would equal lastScore's initial value and
    // get rank 0.
    if (position == 1 || r.score != lastScore) rank = position;
    lastScore = r.score;
    view.top.push_back(Ranked(r, rank));
  }
  if (playerId <= 0) return view;
  const auto mine = board->Of(playerId);
  if (!mine) return view;
  const int64_t myRank = 1 + board->CountAbove(mine->score);
  view.me = Ranked(*mine, myRank);
  if (each > 0) view.around = Neighbourhood(*board, *mine, myRank, each);
  return view;
}

std::vector<Standing> ScoreStore::Top(const std::string& leaderboard, int limit) {
  return View(leaderboard, limit, 0, 0).top;
}

std::optional<Standing> ScoreStore::Place(const std::string& leaderboard, int64_t playerId) {
  return View(leaderboard, 0, playerId, 0).me;
}

std::vector<Standing> ScoreStore::Around(const std::string& leaderboard, int64_t playerId, int each) {
  return View(leaderboard, 0, playerId, each).around;
}

}  // namespace dd::server
