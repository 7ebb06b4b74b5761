/*
 * Judges the input of each request against the board rules and gives the store only what passed,
 * then wraps the store's result in an answer with its HTTP status. The first check that fails ends
 * the request through Refuse. Register and Authenticate are the two ends of signing in: one hands
 * out a token, the other turns it back into the player id that Rename, Report and Read take as
 * already proven. Apart from the rules, all state lives in the store.
 */
#include "server/leaderboards.h"

#include <algorithm>
#include <utility>

#include "scores/display_name.h"
#include "server/player_token.h"

namespace dd::server {
namespace {

// T appears only in the result, so callers must name it. The answer's `value` stays
// default-constructed and means nothing.
template <typename T>
Answer<T> Refuse(int status, const char* code, const std::string& message) {
  Answer<T> a;
  a.status = status;
  a.error = scores::ApiError{code, message};
  return a;
}

scores::BoardRow RowOf(const Standing& s) { return scores::BoardRow{s.rank, s.playerId, s.name, s.score}; }

}  // namespace

// The store is held by reference and must outlive this object; the rules are its own.
Leaderboards::Leaderboards(ScoreStore& store, BoardRules rules) : store_(store), rules_(std::move(rules)) {}

Answer<scores::Registration> Leaderboards::Register(const std::string& name) {
  const std::string why = scores::CheckDisplayName(name);
  if (!why.empty()) return Refuse<scores::Registration>(422, "bad_name", why);
  const std::string secret = PlayerToken::NewSecret();
  // Only the hash is stored. The clear secret leaves once, inside the token below, and cannot be
  // read back later.
  const int64_t id = store_.AddPlayer(name, PlayerToken::Hash(secret));
  Answer<scores::Registration> a;
  a.status = 201;
  a.value = scores::Registration{id, PlayerToken::Compose(id, secret), name};
  return a;
}

std::optional<int64_t> Leaderboards::Authenticate(const std::string& token) {
  const auto parts = PlayerToken::Split(token);
  if (!parts) return std::nullopt;
  const auto player = store_.FindPlayer(parts->playerId);
  // An unknown id costs the same hash and comparison as a known one.
  const std::string stored = player ? player->tokenHash : std::string(64, '0');
  // The 64 filler digits are as long as a real hash, so Matches gets past its length check.
  // `player` is still tested afterwards, so the filler alone signs nobody in.
  const bool good = PlayerToken::Matches(parts->secret, stored);
  if (!player || !good) return std::nullopt;
  return player->id;
}

Answer<scores::NameBody> Leaderboards::Rename(int64_t playerId, const std::string& name) {
  const std::string why = scores::CheckDisplayName(name);
  if (!why.empty()) return Refuse<scores::NameBody>(422, "bad_name", why);
  if (!store_.Rename(playerId, name)) return Refuse<scores::NameBody>(401, "unauthorized", "no such player");
  Answer<scores::NameBody> a;
  a.value.name = name;
  return a;
}

// Writes `status` only when it returns an error. The form is checked before the list, so the 404
// message repeats only a well-formed id.
std::optional<scores::ApiError> Leaderboards::CheckBoard(const std::string& leaderboard, int& status) const {
  if (!scores::ValidId(leaderboard, scores::kMaxLeaderboardIdChars)) {
    status = 400;
    return scores::ApiError{"bad_leaderboard", "a leaderboard id is 1 to 64 of A-Z a-z 0-9 - _ ."};
  }
  if (!rules_.boards.empty() && std::find(rules_.boards.begin(), rules_.boards.end(), leaderboard) == rules_.boards.end()) {
    status = 404;
    return scores::ApiError{"unknown_leaderboard", "there is no leaderboard " + leaderboard};
  }
  return std::nullopt;
}

Answer<scores::ReportAck> Leaderboards::Report(int64_t playerId, const std::string& leaderboard,
                                               const scores::ReportBody& body) {
  int status = 0;
  if (auto e = CheckBoard(leaderboard, status)) return Refuse<scores::ReportAck>(status, e->code.c_str(), e->message);
  if (!scores::ValidId(body.reportId, scores::kMaxReportIdChars))
    return Refuse<scores::ReportAck>(422, "bad_report_id", "a report id is 1 to 64 of A-Z a-z 0-9 - _ .");
  // Both ends are allowed: with the default maximum, 100000000 passes and 100000001 is refused.
  if (body.score < 0 || body.score > rules_.maxScore)
    return Refuse<scores::ReportAck>(422, "bad_score",
                                     "a score is a whole number from 0 to " + std::to_string(rules_.maxScore));
  // A repeat of the same report is no error: it answers 200 with `duplicate` set, so a client may
  // resend after a lost reply.
  const ReportResult r = store_.Report(playerId, leaderboard, body.score, body.reportId);
  if (r.conflict)
    return Refuse<scores::ReportAck>(409, "report_id_reused",
                                     "this report id was used before for another score or leaderboard");
  Answer<scores::ReportAck> a;
  a.value = scores::ReportAck{r.best, r.improved, r.duplicate};
  return a;
}

Answer<scores::BoardPage> Leaderboards::Read(const std::string& leaderboard, int limit, int around, int64_t playerId) {
  int status = 0;
  if (auto e = CheckBoard(leaderboard, status)) return Refuse<scores::BoardPage>(status, e->code.c_str(), e->message);
  if (limit < 0 || limit > rules_.maxTop)
    return Refuse<scores::BoardPage>(400, "bad_limit", "limit is from 0 to " + std::to_string(rules_.maxTop));
  if (around < 0 || around > rules_.maxAround)
    return Refuse<scores::BoardPage>(400, "bad_around", "around is from 0 to " + std::to_string(rules_.maxAround));
  const BoardView view = store_.View(leaderboard, limit, playerId, around);
  Answer<scores::BoardPage> a;
  a.value.leaderboard = leaderboard;
  for (const auto& s : view.top) a.value.top.push_back(RowOf(s));
  // `me` stays unset when the view holds no row for this player.
  if (view.me) a.value.me = RowOf(*view.me);
  for (const auto& s : view.around) a.value.around.push_back(RowOf(s));
  return a;
}

}  // namespace dd::server
