#include "engine/services/local_game_services.h"

#include "engine/services/leaderboard_overlay.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/arabic.h"
#include "platform/input.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/stored_json.h"
#include "platform/ui.h"
#include "platform/valid_utf8.h"

namespace dd {
namespace {

// The shape of the stored leaderboards: an object of boards, each a list of
// {"player": name, "score": whole number}. The game only ever writes 64-bit
// scores, so a larger one (18446744073709551615 would read as -1) is no score
// of its: the text is damaged, not clamped into a score nobody made.
std::string BoardsProblem(const Json& boards) {
  if (!boards.is_object()) return "not a JSON object";
  for (const auto& [id, board] : boards.items()) {
    if (!board.is_array()) return "a board is not a list";
    for (const Json& e : board) {
      if (!e.is_object()) return "an entry is not an object";
      const auto player = e.find("player");
      const auto score = e.find("score");
      if (player == e.end() || !player->is_string()) return "an entry has no player name";
      if (score == e.end() || !score->is_number_integer()) return "an entry has no whole score";
      if (score->is_number_unsigned() && score->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
        return "a score is beyond 64 bits";
    }
  }
  return "";
}

// Reads the stored leaderboards; a damaged text is kept aside and the
// leaderboards start empty.
Json ReadBoards(KeyValueStore& store) {
  JsonRead r = ReadStoredJson(store, LocalGameServices::kStoreKey, &BoardsProblem);
  if (r.kind != JsonRead::Kind::Value) return Json::object();
  return std::move(r.value);
}

}  // namespace

LocalGameServices::LocalGameServices(KeyValueStore& store, std::string playerName)
    : store_(store), player_(playerName.empty() ? "Player" : ValidUtf8(playerName)) {}

LocalGameServices::~LocalGameServices() = default;

std::string LocalGameServices::DesktopPlayerName() {
  if (const char* user = std::getenv("USER"); user && *user) return ValidUtf8(user);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name) return ValidUtf8(pw->pw_name);
  return "Player";
}

void LocalGameServices::SignIn(std::function<void(bool)> done) {
  const bool ok = active_;
  if (ok) signedIn_ = true;
  pending_.push_back([done = std::move(done), ok] {
    if (done) done(ok);
  });
}

void LocalGameServices::ReportScore(int64_t score, const std::string& leaderboardId,
                                    std::function<void(bool)> done) {
  const bool ok = signedIn_;
  if (ok) Submit(score, leaderboardId);
  pending_.push_back([done = std::move(done), ok] {
    if (done) done(ok);
  });
}

// Keeps the player's best: a lower score than the one on the board changes nothing.
void LocalGameServices::Submit(int64_t score, const std::string& leaderboardId) {
  Json boards = ReadBoards(store_);
  Json& board = boards[leaderboardId];
  if (!board.is_array()) board = Json::array();
  auto mine = std::find_if(board.begin(), board.end(), [&](const Json& e) { return e["player"] == player_; });
  if (mine != board.end() && (*mine)["score"].get<int64_t>() >= score) return;
  if (mine != board.end()) board.erase(mine);
  // Best first; a new score goes below those it only equals.
  auto at = std::find_if(board.begin(), board.end(), [&](const Json& e) { return e["score"].get<int64_t>() < score; });
  board.insert(at, Json{{"player", player_}, {"score", score}});
  store_.SetString(kStoreKey, JsonText(boards));
}

std::vector<LocalGameServices::Entry> LocalGameServices::Scores(const std::string& leaderboardId) {
  const Json boards = ReadBoards(store_);
  std::vector<Entry> out;
  if (!boards.contains(leaderboardId)) return out;
  for (const Json& e : boards[leaderboardId]) out.push_back({e["player"].get<std::string>(), e["score"].get<int64_t>()});
  return out;
}

void LocalGameServices::ShowLeaderboard(const std::string& leaderboardId) {
  showAsked_ = leaderboardId;
  showPending_ = true;
}

void LocalGameServices::Tick(World& world) {
  std::vector<std::function<void()>> due;
  due.swap(pending_);
  for (auto& f : due) f();  // may ask again: that waits for the next Tick

  if (overlay_ && !overlay_->open(world)) overlay_.reset();
  if (showPending_ && !overlay_) {
    showPending_ = false;
    OpenOverlay(world, showAsked_);
  }
}

void LocalGameServices::OpenOverlay(World& w, const std::string& leaderboardId) {
  LeaderboardOverlay::Screen screen;
  screen.arabic = isArabic_ && isArabic_();
  const std::vector<Entry> scores = Scores(leaderboardId);
  for (size_t i = 0; i < scores.size() && i < kRowsShown; ++i)
    screen.rows.push_back({i + 1, scores[i].player, scores[i].score, scores[i].player == player_});
  overlay_ = std::make_unique<LeaderboardOverlay>(w, screen);
}

}  // namespace dd
