/*
 * Keeps the player's scores in a stored queue until a score server has dealt with them, and shows
 * the boards that server returns. The constructor loads the credentials and the queue and hands
 * both to a ScoresWorker; ReportScore and ShowLeaderboard give it more to do. Tick runs the
 * waiting completion handlers, then takes the worker's results and applies them: credentials are
 * saved, finished reports leave the queue, and an answered board opens the overlay. The destructor
 * gives the worker a limited time to finish and keeps what it achieved.
 */
#include "engine/services/remote_game_services.h"

#include <algorithm>
#include <random>
#include <utility>

#include "platform/json.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/stored_json.h"
#include "platform/valid_utf8.h"
#include "scores/display_name.h"

namespace dd {
namespace {

// What the screen says beyond the board, in the game's two languages (Arabic in logical order).
constexpr const char* kYourRankEnglish = "Your rank: ";
constexpr const char* kYourRankArabic = "ترتيبك: ";
constexpr const char* kUnreachableEnglish = "The leaderboard server cannot be reached";
constexpr const char* kUnreachableArabic = "تعذر الوصول إلى خادم لوحة الصدارة";
constexpr const char* kNotRankedEnglish = "You have no score on this board yet";
constexpr const char* kNotRankedArabic = "ليست لك نتيجة في هذه اللوحة بعد";

// Gives the reason a stored text is unusable, or "" when it is fine. LoadCredentials reads the
// three fields without testing them again, so a field it starts to use needs its check here.
std::string CredentialsProblem(const Json& v) {
  if (!v.is_object()) return "not a JSON object";
  const auto id = v.find("playerId"), token = v.find("token"), name = v.find("name");
  if (id == v.end() || !id->is_number_integer() || id->get<int64_t>() <= 0) return "no player id";
  if (token == v.end() || !token->is_string() || token->get<std::string>().size() > 200) return "no token";
  if (name == v.end() || !name->is_string()) return "no name";
  return "";
}

// One bad report condemns the whole stored list, so LoadQueue takes either every report or none.
std::string QueueProblem(const Json& v) {
  if (!v.is_object() || !v.contains("reports") || !v["reports"].is_array()) return "no list of reports";
  if (v["reports"].size() > RemoteGameServices::kMostQueued) return "more reports than the queue keeps";
  for (const Json& r : v["reports"]) {
    if (!r.is_object()) return "a report is not an object";
    const auto id = r.find("id"), board = r.find("board"), score = r.find("score");
    if (id == r.end() || !id->is_string() || !scores::ValidId(id->get<std::string>(), scores::kMaxReportIdChars))
      return "a report has no id";
    if (board == r.end() || !board->is_string() ||
        !scores::ValidId(board->get<std::string>(), scores::kMaxLeaderboardIdChars))
      return "a report has no leaderboard";
    // An unsigned value above INT64_MAX would turn negative when read as int64_t:
    // 9223372036854775808 would become the lowest score there is.
    if (score == r.end() || !score->is_number_integer() ||
        (score->is_number_unsigned() && score->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)))
      return "a report has no whole score";
  }
  return "";
}

// 128 random bits: no two reports of any player's games share an id.
std::string NewReportId() {
  static std::random_device device;
  static const char* digits = "0123456789abcdef";
  std::string id;
  // Each 32-bit word gives eight hex digits, lowest four bits first, so 0x1234abcd is written
  // "dcba4321" and the whole id has 32 characters.
  for (int i = 0; i < 4; ++i) {
    uint32_t word = device();
    for (int k = 0; k < 8; ++k, word >>= 4) id += digits[word & 15];
  }
  return id;
}

}  // namespace

// Gives "" for an address that can be used, else a sentence saying what is wrong with it.
std::string RemoteGameServices::CheckServerUrl(const std::string& url) {
  const bool http = url.rfind("http://", 0) == 0, https = url.rfind("https://", 0) == 0;
  if (!http && !https) return "the score server's address starts with http:// or https://";
  const size_t hostStart = http ? 7 : 8;
  if (url.size() <= hostStart || url.size() > 200) return "the score server's address has no host";
  // The cast matters where char is signed: bytes of 0x80 and above would be negative there and be
  // refused as control characters.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == '?' || c == '#' || c == '\\' || c == '"' || c == 0x7f)
      return "the score server's address holds a character it may not";
  if (url.back() == '/') return "the score server's address ends without a '/'";
  return "";
}

RemoteGameServices::RemoteGameServices(KeyValueStore& store, std::string serverUrl, const std::string& displayName,
                                       std::unique_ptr<ScoresTransport> transport)
    : store_(store), name_(scores::SanitiseDisplayName(displayName)) {
  LoadCredentials();
  LoadQueue();
  worker_ = std::make_unique<ScoresWorker>(std::move(serverUrl), std::move(transport));
  worker_->SetPlayer(credentials_, name_);
  // Reports left over from an earlier run go out again in their old order and under their stored
  // ids.
  for (const auto& r : queue_) worker_->Send(r);
}

RemoteGameServices::~RemoteGameServices() {
  // Finish comes before Take, so that whatever the worker completes in this time is among the
  // results taken. Reports still unfinished stay in the store and are sent at the next start.
  worker_->Finish(std::chrono::milliseconds(kQuitMillis));
  ScoresWorker::Results last = worker_->Take();
  // What the worker finished on its way out leaves the queue too.
  if (last.registered) {
    credentials_ = *last.registered;
    SaveCredentials();
  }
  ForgetReports(last.done);
}

void RemoteGameServices::LoadCredentials() {
  JsonRead r = ReadStoredJson(store_, kCredentialsKey, &CredentialsProblem);
  if (r.kind != JsonRead::Kind::Value) return;
  credentials_ = ScoresCredentials{r.value["playerId"].get<int64_t>(), r.value["token"].get<std::string>(),
                                   r.value["name"].get<std::string>()};
}

void RemoteGameServices::LoadQueue() {
  JsonRead r = ReadStoredJson(store_, kQueueKey, &QueueProblem);
  if (r.kind != JsonRead::Kind::Value) return;
  for (const Json& q : r.value["reports"])
    queue_.push_back(QueuedReport{q["id"].get<std::string>(), q["board"].get<std::string>(), q["score"].get<int64_t>()});
}

// Writes the whole queue each time. An empty queue is stored as an empty list, which QueueProblem
// accepts.
void RemoteGameServices::SaveQueue() {
  Json reports = Json::array();
  for (const auto& q : queue_) reports.push_back(Json{{"id", q.id}, {"board", q.board}, {"score", q.score}});
  store_.SetString(kQueueKey, JsonText(Json{{"reports", reports}}));
}

// The reports the server has, or refused for good, leave the kept queue.
void RemoteGameServices::ForgetReports(const std::vector<std::string>& done) {
  // Tick comes here every frame, mostly with nothing done; returning early spares a write to the
  // store.
  if (done.empty()) return;
  for (const auto& id : done)
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [&](const QueuedReport& q) { return q.id == id; }),
                 queue_.end());
  SaveQueue();
}

void RemoteGameServices::SaveCredentials() {
  // Cleared credentials remove the key, so the next start finds no player instead of an unusable
  // record.
  if (!credentials_.valid()) {
    store_.DeleteKey(kCredentialsKey);
    return;
  }
  store_.SetString(kCredentialsKey, JsonText(Json{{"playerId", credentials_.playerId},
                                                  {"token", credentials_.token},
                                                  {"name", credentials_.name}}));
}

void RemoteGameServices::SignIn(std::function<void(bool)> done) {
  const bool ok = active_;
  if (ok) signedIn_ = true;
  // The answer is settled now but given in the next Tick; an activation in between does not change
  // it.
  pending_.push_back([done = std::move(done), ok] {
    if (done) done(ok);
  });
}

void RemoteGameServices::ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) {
  bool ok = signedIn_ && score >= 0 && scores::ValidId(leaderboardId, scores::kMaxLeaderboardIdChars);
  if (ok) {
    // A queued report for the same board with an equal or higher score makes this one needless:
    // with 500 waiting, 300 and 500 add nothing, while 700 gets a report of its own.
    const bool covered = std::any_of(queue_.begin(), queue_.end(), [&](const QueuedReport& q) {
      return q.board == leaderboardId && q.score >= score;
    });
    if (!covered && queue_.size() < kMostQueued) {
      queue_.push_back(QueuedReport{NewReportId(), leaderboardId, score});
      SaveQueue();  // kept before it is sent: a kill from here on loses nothing
      worker_->Send(queue_.back());
    }
    ok = covered || queue_.size() <= kMostQueued;
  }
  pending_.push_back([done = std::move(done), ok] {
    if (done) done(ok);
  });
}

void RemoteGameServices::ShowLeaderboard(const std::string& leaderboardId) {
  // One board at a time: a request is ignored while another is awaited or the overlay object still
  // exists. Apply clears boardAsked_ when the answer comes.
  if (boardAsked_ || overlay_) return;
  boardShown_ = leaderboardId;
  boardAsked_ = true;
  worker_->AskBoard(leaderboardId);
}

void RemoteGameServices::Tick(World& world) {
  std::vector<std::function<void()>> due;
  // The list is swapped out first because a handler may call SignIn or ReportScore, which add to
  // pending_; growing the list being walked would break the loop. What they add waits for the next
  // Tick.
  due.swap(pending_);
  for (auto& f : due) f();
  if (overlay_ && !overlay_->open(world)) overlay_.reset();
  Apply(worker_->Take(), world);
}

// The order counts. A rejection is handled before a registration, so new credentials in the same
// results are not wiped, and a rename comes after both, so it lands on the credentials that
// remain.
void RemoteGameServices::Apply(ScoresWorker::Results results, World& world) {
  if (results.credentialsRejected) {
    Log("scores: the server no longer knows this player; registering again");
    credentials_ = ScoresCredentials{};
    SaveCredentials();
    // The worker must be told as well, since it was given the old credentials at the start.
    worker_->SetPlayer(credentials_, name_);
  }
  if (results.registered) {
    credentials_ = *results.registered;
    SaveCredentials();
  }
  if (results.renamed) {
    credentials_.name = *results.renamed;
    SaveCredentials();
  }
  ForgetReports(results.done);
  if (results.boardAnswered && boardAsked_) {
    boardAsked_ = false;
    OpenOverlay(world, results);
  }
}

void RemoteGameServices::OpenOverlay(World& world, const ScoresWorker::Results& results) {
  LeaderboardOverlay::Screen screen;
  screen.arabic = isArabic_ && isArabic_();
  // Reads screen.arabic when called, so the language has to be set before the first use.
  const auto say = [&](const char* english, const char* arabic) { return std::string(screen.arabic ? arabic : english); };
  if (!results.boardReached) {
    screen.note = say(kUnreachableEnglish, kUnreachableArabic);
  } else {
    // Rows are marked by player id, not by name, so two players with one name stay apart. Apply
    // has already stored any new registration, so a player registered in these same results is
    // recognised.
    for (const auto& r : results.board.top)
      screen.rows.push_back({static_cast<size_t>(r.rank), ValidUtf8(r.name), r.score, r.playerId == credentials_.playerId});
    // A rank of 12 gives "Your rank: 12". Without a rank the note says the player has no score,
    // but only when the board has rows; an empty board gets no note.
    if (results.board.me)
      screen.note = say(kYourRankEnglish, kYourRankArabic) + std::to_string(results.board.me->rank);
    else if (!results.board.top.empty())
      screen.note = say(kNotRankedEnglish, kNotRankedArabic);
  }
  Json rows = Json::array();
  for (const auto& r : screen.rows)
    rows.push_back(Json{{"rank", r.rank}, {"name", r.player}, {"score", r.score}, {"mine", r.mine}});
  // The trace is built from the finished screen, so it records the cleaned names and the note in
  // the language shown.
  TraceEvent("leaderboard", Json{{"reached", results.boardReached}, {"rows", rows}, {"note", screen.note}});
  overlay_ = std::make_unique<LeaderboardOverlay>(world, screen);
}

}  // namespace dd
