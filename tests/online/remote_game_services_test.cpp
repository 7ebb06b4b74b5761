// The shared leaderboard's client against a real dribble-scores on
// 127.0.0.1: sign-in and a report landing among seeded players, the screen
// showing the top and the player's rank (or that the server cannot be
// reached), a report made offline landing once the server is up, and one
// made while the server was killed landing once after its restart. And the
// worker against a transport that fails on purpose, under ThreadSanitizer.
// Each runs twice: the worker on a thread of its own (the desktop) and on
// the frames with a transport whose replies come later (the page's way).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <atomic>
#include <chrono>
#include <httplib.h>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "engine/services/curl_transport.h"
#include "engine/services/remote_game_services.h"
#include "platform/json.h"
#include "platform/ui.h"
#include "scores/api.h"
#include "server/support/server_process.h"
#include "server/support/test_stores.h"
#include "support/files.h"
#include "support/test_world.h"

namespace dd {
namespace {

constexpr const char* kGameBoard = "DDLBEQWC7JRCDPAE9N";
using Clock = std::chrono::steady_clock;

std::vector<std::string> ServerArgs(const test::ScratchDir& dir, int port = 0) {
  std::vector<std::string> a = {"--sqlite", dir / "scores.db", "--rate-address", "0", "--rate-player", "0",
                                "--rate-register", "0"};
  if (port > 0) a.insert(a.end(), {"--port", std::to_string(port)});
  return a;
}

std::string Url(int port) { return "http://127.0.0.1:" + std::to_string(port); }

// A port on 127.0.0.1 that a server held a moment ago and nobody listens on now.
void PortNobodyListensOn(const test::ScratchDir& dir, int& port) {
  test::ServerProcess gone(ServerArgs(dir), dir / "server.log");
  std::string error;
  ASSERT_TRUE(gone.Start(error)) << error;
  port = gone.port();
}

// Frames as a player's game runs them, 60 a second, until `done` or 10 s.
bool RunUntil(test::TestWorld& tw, RemoteGameServices& s, const std::function<bool()>& done) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    tw.Step();
    s.Tick(tw.world());
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  return false;
}

UIRect::Rect Box(test::TestWorld& tw, const std::string& path) {
  GameObject* o = tw->FindByPath(std::string(LeaderboardOverlay::kName) + "/" + path);
  return o && o->GetComponent<UIRect>() ? o->GetComponent<UIRect>()->CanvasRect() : UIRect::Rect{0, 0, 0, 0};
}

// A full board as the player sees it: the panel on the screen, and its
// title, rows, note and button inside it, each below the one before, none
// over another.
void ExpectBoardLaidOut(test::TestWorld& tw) {
  const UIRect::Rect panel = Box(tw, "Panel");
  EXPECT_GE(panel.y, 0.f);
  EXPECT_LE(panel.y + panel.h, kReferenceHeight);
  std::vector<std::string> parts = {"Title", "Header"};
  for (int i = 1; i <= 10; ++i) parts.push_back("Row" + std::to_string(i));
  parts.insert(parts.end(), {"Note", "Close"});
  float above = panel.y + panel.h;
  for (const std::string& part : parts) {
    const UIRect::Rect b = Box(tw, "Panel/" + part);
    EXPECT_GT(b.h, 0.f) << part;
    EXPECT_LE(b.y + b.h, above + 0.01f) << part << " reaches over what is above it";
    EXPECT_GE(b.y, panel.y) << part << " hangs out of the panel";
    above = b.y;
  }
}

std::string Label(test::TestWorld& tw, const std::string& path) {
  GameObject* o = tw->FindByPath(std::string(LeaderboardOverlay::kName) + "/Panel/" + path);
  return o && o->GetComponent<Text>() ? o->GetComponent<Text>()->text : std::string("(none)");
}

// Seeds players straight through the API, as other players' games would.
void Seed(int port, const std::vector<std::pair<std::string, int64_t>>& players) {
  httplib::Client c("127.0.0.1", port);
  for (const auto& p : players) {
    const auto r = c.Post("/v1/players", scores::ToText(scores::NameBody{p.first}), "application/json");
    ASSERT_TRUE(r && r->status == 201);
    scores::Registration reg;
    std::string why;
    ASSERT_TRUE(scores::FromText(r->body, reg, why));
    const auto rep = c.Post(scores::ReportsPath(kGameBoard).c_str(), {{"Authorization", "Bearer " + reg.token}},
                            scores::ToText(scores::ReportBody{"seed", p.second}), "application/json");
    ASSERT_TRUE(rep && rep->status == 200);
  }
}

scores::BoardPage Board(int port) {
  httplib::Client c("127.0.0.1", port);
  const auto r = c.Get((scores::LeaderboardPath(kGameBoard) + "?limit=100").c_str());
  scores::BoardPage page;
  std::string why;
  EXPECT_TRUE(r && scores::FromText(r->body, page, why)) << why;
  return page;
}

// The browser's way on the desktop: the request goes out on a thread of its
// own and its reply is picked up by a later Poll, as fetch's is between two
// frames; the client must call it from the frame's thread alone.
class DeferredTransport : public ScoresTransport {
 public:
  explicit DeferredTransport(std::unique_ptr<ScoresTransport> inner) : inner_(std::move(inner)) {}
  ~DeferredTransport() override {
    if (thread_.joinable()) thread_.join();
  }
  bool waits() const override { return false; }
  void Start(const Request& r) override {
    EXPECT_EQ(std::this_thread::get_id(), frames_) << "a request started off the frame's thread";
    EXPECT_FALSE(thread_.joinable()) << "a request started while another was on its way";
    if (thread_.joinable()) thread_.join();
    thread_ = std::thread([this, r] {
      inner_->Start(r);
      auto reply = inner_->Poll();
      std::lock_guard<std::mutex> lock(mutex_);
      reply_ = reply.value_or(Reply{});
    });
  }
  std::optional<Reply> Poll() override {
    EXPECT_EQ(std::this_thread::get_id(), frames_) << "a reply picked up off the frame's thread";
    std::optional<Reply> out;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      out = std::exchange(reply_, std::nullopt);
    }
    if (out) thread_.join();
    return out;
  }

 private:
  const std::thread::id frames_ = std::this_thread::get_id();
  std::unique_ptr<ScoresTransport> inner_;
  std::thread thread_;
  std::mutex mutex_;
  std::optional<Reply> reply_;
};

// How the client's worker runs: on a thread of its own with a transport
// that waits (the desktop), or on the frames with one that does not (the page).
enum class Way { WorkerThread, Frames };

std::string WayName(const ::testing::TestParamInfo<Way>& info) {
  return info.param == Way::Frames ? "Frames" : "WorkerThread";
}

std::unique_ptr<ScoresTransport> Over(Way way, std::unique_ptr<ScoresTransport> waiting) {
  if (way == Way::Frames) return std::make_unique<DeferredTransport>(std::move(waiting));
  return waiting;
}

class RemoteGameServicesTest : public ::testing::TestWithParam<Way> {
 protected:
  std::unique_ptr<RemoteGameServices> Client(int port, const std::string& name = "Sami") {
    auto s = std::make_unique<RemoteGameServices>(tw.store(), Url(port), name,
                                                  Over(GetParam(), std::make_unique<CurlTransport>()));
    s->Activate();
    s->SignIn(nullptr);
    return s;
  }
  test::LogCapture log;
  test::TestWorld tw;
  test::ScratchDir dir;
};

INSTANTIATE_TEST_SUITE_P(Ways, RemoteGameServicesTest, ::testing::Values(Way::WorkerThread, Way::Frames), WayName);

TEST_P(RemoteGameServicesTest, AReportLandsAmongSeededPlayersAndTheScreenShowsTheRank) {
  test::ServerProcess server(ServerArgs(dir), dir / "server.log");
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  std::vector<std::pair<std::string, int64_t>> seeded;
  for (int i = 0; i < 12; ++i) seeded.push_back({"seed" + std::to_string(i), 1000 - 50 * i});  // 1000 ... 450
  Seed(server.port(), seeded);

  auto s = Client(server.port());
  s->ReportScore(720, kGameBoard, nullptr);
  ASSERT_TRUE(RunUntil(tw, *s, [&] { return s->registered() && s->queued().empty(); }));
  EXPECT_TRUE(tw.store().HasKey(RemoteGameServices::kCredentialsKey));
  // 720 is below 1000 ... 750 (six players): rank 7.
  s->ShowLeaderboard(kGameBoard);
  ASSERT_TRUE(RunUntil(tw, *s, [&] { return s->overlayShown(); }));
  EXPECT_EQ(Label(tw, "Row1/Rank") + " " + Label(tw, "Row1/Player") + " " + Label(tw, "Row1/Score"), "1 seed0 1000");
  EXPECT_EQ(Label(tw, "Row7/Rank") + " " + Label(tw, "Row7/Player") + " " + Label(tw, "Row7/Score"), "7 Sami 720");
  EXPECT_EQ(Label(tw, "Row10/Player"), "seed8");
  EXPECT_EQ(Label(tw, "Row11/Player"), "(none)");
  EXPECT_EQ(Label(tw, "Note"), "Your rank: 7");
  ExpectBoardLaidOut(tw);

  // A new client on the same data signs in as the same player: no second registration.
  s.reset();
  auto again = Client(server.port());
  again->ReportScore(990, kGameBoard, nullptr);
  ASSERT_TRUE(RunUntil(tw, *again, [&] { return again->queued().empty(); }));
  const auto page = Board(server.port());
  ASSERT_EQ(page.top.size(), 13u);
  EXPECT_EQ(page.top[1].name, "Sami");
  EXPECT_EQ(page.top[1].score, 990);
}

TEST_P(RemoteGameServicesTest, TheScreenSaysSoWhenTheServerCannotBeReached) {
  int port = 0;
  ASSERT_NO_FATAL_FAILURE(PortNobodyListensOn(dir, port));
  for (const bool arabic : {false, true}) {
    auto s = Client(port);
    s->SetLanguage([arabic] { return arabic; });
    s->ShowLeaderboard(kGameBoard);
    ASSERT_TRUE(RunUntil(tw, *s, [&] { return s->overlayShown(); }));
    EXPECT_EQ(Label(tw, "Row1/Player"), "(none)");
    EXPECT_EQ(Label(tw, "Note") == "The leaderboard server cannot be reached", !arabic) << Label(tw, "Note");
    EXPECT_NE(Label(tw, "Note"), "(none)");
    tw->Destroy(*tw->FindByPath(LeaderboardOverlay::kName));
    s->Tick(tw.world());
  }
}

TEST_P(RemoteGameServicesTest, AReportMadeOfflineLandsOnceTheServerIsUp) {
  int port = 0;
  ASSERT_NO_FATAL_FAILURE(PortNobodyListensOn(dir, port));
  {
    // A run with no server: the score waits in the queue, kept on the disk.
    auto offline = Client(port);
    offline->ReportScore(333, kGameBoard, nullptr);
    for (int i = 0; i < 5; ++i) offline->Tick(tw.world());
    EXPECT_EQ(offline->queued().size(), 1u);
  }
  ASSERT_TRUE(tw.store().HasKey(RemoteGameServices::kQueueKey));
  EXPECT_NE(tw.store().GetString(RemoteGameServices::kQueueKey).find("333"), std::string::npos);

  test::ServerProcess server(ServerArgs(dir, port), dir / "server.log");
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  auto online = Client(port);
  ASSERT_TRUE(RunUntil(tw, *online, [&] { return online->queued().empty(); }));
  const auto page = Board(port);
  ASSERT_EQ(page.top.size(), 1u);
  EXPECT_EQ(page.top[0].name, "Sami");
  EXPECT_EQ(page.top[0].score, 333);
}

TEST_P(RemoteGameServicesTest, AReportMadeWhileTheServerWasKilledLandsOnceAfterItsRestart) {
  auto server = std::make_unique<test::ServerProcess>(ServerArgs(dir), dir / "server.log");
  std::string error;
  ASSERT_TRUE(server->Start(error)) << error;
  const int port = server->port();
  auto s = Client(port);
  s->ReportScore(100, kGameBoard, nullptr);
  ASSERT_TRUE(RunUntil(tw, *s, [&] { return s->queued().empty(); }));
  s->ReportScore(250, kGameBoard, nullptr);
  EXPECT_EQ(server->Stop(SIGKILL), 128 + SIGKILL);
  for (int i = 0; i < 30; ++i) {
    tw.Step();
    s->Tick(tw.world());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(s->queued().size(), 1u) << "nobody acknowledged it";
  server = std::make_unique<test::ServerProcess>(ServerArgs(dir, port), dir / "server.log");
  ASSERT_TRUE(server->Start(error)) << error;
  ASSERT_TRUE(RunUntil(tw, *s, [&] { return s->queued().empty(); }));
  const auto page = Board(port);
  ASSERT_EQ(page.top.size(), 1u);
  EXPECT_EQ(page.top[0].score, 250);
}

// A transport that answers as a flaky network would: no answer, then a 503,
// then the real acknowledgement; it keeps every report body it was given
// and when it was given it.
class FlakyTransport : public WaitingTransport {
 public:
  struct Sent {
    std::string body;
    Clock::time_point at;
  };
  explicit FlakyTransport(std::shared_ptr<std::vector<Sent>> sent) : sent_(std::move(sent)) {}
  Reply Send(const std::string& method, const std::string& url, const std::string& body, const std::string&) override {
    if (url.find("/v1/players") != std::string::npos && method == "POST")
      return {true, 201, R"({"playerId":7,"token":"7.)" + std::string(64, 'a') + R"(","name":"Sami"})"};
    std::lock_guard<std::mutex> lock(mutex_);
    sent_->push_back({body, Clock::now()});
    const size_t n = sent_->size();
    if (n == 1) return {false, 0, ""};
    if (n == 2) return {true, 503, R"({"error":{"code":"store_unavailable","message":"later"}})"};
    return {true, 200, R"({"best":1,"improved":true,"duplicate":false})"};
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<std::vector<Sent>> sent_;
};

// The worker's thread is under ThreadSanitizer in this one.
TEST_P(RemoteGameServicesTest, RetriesAReportWithItsOwnIdAfterABackoffOnThreadOrFrames) {
  auto sent = std::make_shared<std::vector<FlakyTransport::Sent>>();
  RemoteGameServices s(tw.store(), "http://127.0.0.1:9", "Sami", Over(GetParam(), std::make_unique<FlakyTransport>(sent)));
  s.Activate();
  s.SignIn(nullptr);
  s.ReportScore(64, kGameBoard, nullptr);
  ASSERT_TRUE(RunUntil(tw, s, [&] { return s.queued().empty(); }));
  ASSERT_EQ(sent->size(), 3u);
  EXPECT_EQ((*sent)[0].body, (*sent)[2].body) << "a retry is the same report, id and all";
  EXPECT_NE((*sent)[0].body.find("\"score\":64"), std::string::npos);
  // Half a second after no answer, a second after the 503.
  EXPECT_GE((*sent)[1].at - (*sent)[0].at, std::chrono::milliseconds(500));
  EXPECT_GE((*sent)[2].at - (*sent)[1].at, std::chrono::milliseconds(1000));
  EXPECT_EQ(tw.store().GetString(RemoteGameServices::kQueueKey), R"({"reports":[]})");
}

TEST_P(RemoteGameServicesTest, DamagedCredentialsAndQueueAreSetAsideAndThePlayerStartsAfresh) {
  tw.store().SetString(RemoteGameServices::kCredentialsKey, R"({"playerId":"seven","token":5})");
  tw.store().SetString(RemoteGameServices::kQueueKey, std::string(100000, '['));
  auto sent = std::make_shared<std::vector<FlakyTransport::Sent>>();
  RemoteGameServices s(tw.store(), "http://127.0.0.1:9", std::string("bad\xff\x01name"),
                       Over(GetParam(), std::make_unique<FlakyTransport>(sent)));
  EXPECT_FALSE(s.registered());
  EXPECT_TRUE(s.queued().empty());
  EXPECT_FALSE(tw.store().HasKey(RemoteGameServices::kQueueKey));
  s.Activate();
  s.SignIn(nullptr);
  ASSERT_TRUE(RunUntil(tw, s, [&] { return s.registered(); }));
}

}  // namespace
}  // namespace dd

namespace dd {
namespace {

// The game started headless on the menu with `data` as its folder, against a
// server that is not there; its output is thrown away.
pid_t StartOfflineGame(const std::string& data) {
  const std::string game = std::string(DD_BINARY_DIR) + "/dribble";
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(game.c_str(), game.c_str(), "--headless", "--scene", "MainMenu", "--frames", "100000", "--data-dir",
          data.c_str(), "--scores-url", "http://127.0.0.1:9", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

void KillAndReap(pid_t pid, int* status) {
  kill(pid, SIGKILL);
  waitpid(pid, status, 0);
}

// How long the game takes, on this machine as loaded as it is now, from its
// start to its first queue on the disk: a game left alone until the file is
// there (at most 30 s).
std::chrono::microseconds TimeToFirstQueue(const std::string& data) {
  std::filesystem::create_directories(data);
  const auto start = Clock::now();
  const pid_t pid = StartOfflineGame(data);
  if (pid < 0) return std::chrono::microseconds(0);
  while (!std::filesystem::exists(data + "/ScoreQueue") && Clock::now() - start < std::chrono::seconds(30))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  int status = 0;
  KillAndReap(pid, &status);
  return std::filesystem::exists(data + "/ScoreQueue") ? took : std::chrono::microseconds(0);
}

// The real game, killed at any moment of its start while it writes its
// queue of reports to a server that is not there: whatever moment the kill
// lands on, the queue on the disk is whole (the old one or the new one).
// The kills are spread over twice the time the game takes to write its first
// queue here and now, so a slow or busy machine moves them with the game.
TEST(RemoteGameServicesKill, TheQueueIsWholeWhereverAKillLands) {
  test::ScratchDir dir;
  const std::string data = dir / "data";
  const auto firstQueue = TimeToFirstQueue(dir / "timing");
  ASSERT_GT(firstQueue.count(), 0) << "a game left alone wrote no queue within 30 s";
  std::mt19937 random(2506);
  int kills = 0, queued = 0;
  for (int run = 0; run < 25; ++run) {
    std::filesystem::create_directories(data);
    std::ofstream(data + "/Data") << R"({"HighScore":)" << 100 + run
                                  << R"(,"Coin":0,"isSound":false,"isMusic":false,"isFirstTime":false,"isArabic":false,"LevelUnlocked":1})";
    const pid_t pid = StartOfflineGame(data);
    ASSERT_GE(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (2 * firstQueue.count())));
    int status = 0;
    KillAndReap(pid, &status);
    kills += WIFSIGNALED(status) ? 1 : 0;
    if (!std::filesystem::exists(data + "/ScoreQueue")) continue;
    ++queued;
    std::ifstream in(data + "/ScoreQueue");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto queue = Json::parse(text, nullptr, false);
    ASSERT_TRUE(queue.is_object() && queue["reports"].is_array()) << "run " << run << ": '" << text << "'";
    EXPECT_FALSE(queue["reports"].empty()) << "run " << run;
    for (const auto& r : queue["reports"]) EXPECT_TRUE(r["score"].is_number_integer()) << text;
  }
  EXPECT_GE(kills, 20) << "the game ended by itself before most kills";
  EXPECT_GE(queued, 3) << "too few runs got as far as the queue: the kills test nothing";
  EXPECT_FALSE(std::filesystem::exists(data + "/ScoreQueue.damaged")) << "a kill left a damaged queue";
}

}  // namespace
}  // namespace dd
