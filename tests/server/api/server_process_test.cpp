// The real dribble-scores on 127.0.0.1: its own errors in the API's shape,
// an access log without secrets, and no acknowledged report lost when it
// is stopped (SIGTERM) or killed (SIGKILL) in the middle of a stream of reports.
#include <signal.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <httplib.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "scores/api.h"
#include "server/sqlite_store.h"
#include "server/support/server_process.h"
#include "server/support/test_stores.h"

namespace dd::test {
namespace {

constexpr const char* kProcessBoard = "main";

// Extra flags follow the shared ones, so a test can repeat a flag, as the closed server below does
// with --sqlite to name a file of its own.
std::vector<std::string> Args(const ScratchDir& dir, std::vector<std::string> more = {}) {
  std::vector<std::string> a = {"--sqlite", dir / "scores.db", "--leaderboard", kProcessBoard};
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

// The stream of reports needs this: its eight clients share one address, and a single 429 would
// count as a failure there.
const std::vector<std::string> kNoLimits = {"--rate-address", "0", "--rate-player", "0", "--rate-register", "0"};

// A file that can't be opened reads as an empty string, so a caller that looks for the absence of
// something must also check that the log has content.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The result is false when no answer came, and the order of the && chain keeps it from being
// dereferenced then.
scores::Registration Register(httplib::Client& c, const std::string& name) {
  scores::Registration reg;
  const auto r = c.Post("/v1/players", scores::ToText(scores::NameBody{name}), "application/json");
  std::string why;
  EXPECT_TRUE(r && r->status == 201 && scores::FromText(r->body, reg, why)) << (r ? r->body : "no answer");
  return reg;
}

httplib::Headers Bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

TEST(ScoresProcess, AnswersItsOwnErrorsAsJsonAndLogsNoSecret) {
  ScratchDir dir;
  ServerProcess server(Args(dir), dir / "server.log");
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  httplib::Client c("127.0.0.1", server.port());
  // A server that hangs fails the test after ten seconds instead of blocking it.
  c.set_read_timeout(10, 0);
  const auto health = c.Get("/v1/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  EXPECT_NE(health->body.find("\"sqlite\""), std::string::npos);
  const auto ana = Register(c, "ana");
  // Without a token there would be no secret to look for in the log further down.
  ASSERT_FALSE(ana.token.empty());
  ASSERT_EQ(c.Post(scores::ReportsPath(kProcessBoard).c_str(), Bearer(ana.token), R"({"reportId":"r1","score":77})",
                   "application/json")->status, 200);

  struct Bad {
    const char* what;
    std::string body;
    int status;
    const char* code;
  };
  // The first body is 65536 spaces, which is no JSON either; 413 and not 400 shows that size is
  // judged before the content. The brackets stay under the size limit and must be turned down by
  // the parser without bringing the process down.
  const Bad bads[] = {
      {"a body past the size limit", std::string(64 * 1024, ' '), 413, "body_too_large"},
      {"malformed JSON", "{\"reportId\":", 400, "bad_body"},
      {"a flood of brackets", std::string(4000, '['), 400, "bad_body"},
  };
  for (const Bad& b : bads) {
    const auto r = c.Post(scores::ReportsPath(kProcessBoard).c_str(), Bearer(ana.token), b.body, "application/json");
    // No answer at all would mean the connection was dropped, so stop before reading the result.
    ASSERT_TRUE(r) << b.what;
    EXPECT_EQ(r->status, b.status) << b.what;
    scores::ApiError e;
    std::string why;
    EXPECT_TRUE(scores::FromText(r->body, e, why)) << b.what << ": " << r->body;
    EXPECT_EQ(e.code, b.code) << b.what;
  }
  const auto board = c.Get(scores::LeaderboardPath(kProcessBoard).c_str(), Bearer(ana.token));
  ASSERT_TRUE(board);
  scores::BoardPage page;
  std::string why;
  ASSERT_TRUE(scores::FromText(board->body, page, why)) << why;
  ASSERT_EQ(page.top.size(), 1u);
  EXPECT_EQ(page.top[0].score, 77);

  // Stopped before the log is read, so that the process has ended and its last lines are in the
  // file. A SIGTERM must end in a clean exit with code 0.
  EXPECT_EQ(server.Stop(SIGTERM), 0);
  const std::string log = ReadAll(dir / "server.log");
  // A token is the player id, a dot and the secret. Only the part after the dot is searched for,
  // since an id is a plain number that may turn up in the log by chance.
  const std::string secret = ana.token.substr(ana.token.find('.') + 1);
  EXPECT_EQ(log.find(secret), std::string::npos) << "the token reached the log";
  int requests = 0;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    // Each line whole: the server's own messages never cut into a request's line.
    if (line.rfind("{", 0) != 0) {
      // A line that isn't JSON must be one of the server's own messages, with no brace in it that
      // would betray a request's line mixed in.
      EXPECT_TRUE(line.rfind("dribble-scores: ", 0) == 0 && line.find('{') == std::string::npos) << line;
      continue;
    }
    // With exceptions off, broken text gives a discarded value, which is not an object, so the
    // next line reports it with the text.
    const auto j = scores::Json::parse(line, nullptr, false);
    ASSERT_TRUE(j.is_object()) << line;
    EXPECT_TRUE(j.contains("status") && j.contains("path") && j.contains("address") && j.contains("ms")) << line;
    ++requests;
  }
  // Health, registration, the good report, three bad ones and the board make seven. This also
  // keeps an empty log from passing the search for the secret.
  EXPECT_GE(requests, 7);
}

// The game's page on another origin calls the API from a browser: the
// preflight and the answers carry that origin back for an allowed page only,
// never "*"; without --allow-origin no answer carries any, and an origin
// that is no page's origin is refused at the start.
TEST(ScoresProcess, OnlyAnAllowedPageOriginMayCallFromABrowser) {
  constexpr const char* kPage = "http://127.0.0.1:8080";
  ScratchDir dir;
  {
    // In its own scope, so this process object is gone before the next server is started on the
    // same database file.
    ServerProcess bad(Args(dir, {"--allow-origin", "*"}), dir / "bad.log");
    std::string error;
    EXPECT_FALSE(bad.Start(error, 5)) << "a wildcard was taken as a page origin";
  }
  ServerProcess server(Args(dir, {"--allow-origin", kPage, "--allow-origin", "https://play.example.org"}),
                       dir / "server.log");
  ServerProcess closed(Args(dir, {"--sqlite", dir / "closed.db"}), dir / "closed.log");
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  ASSERT_TRUE(closed.Start(error)) << error;
  // What a browser asks before it sends a JSON POST with an Authorization header to another
  // origin.
  const httplib::Headers preflight = {{"Access-Control-Request-Method", "POST"},
                                      {"Access-Control-Request-Headers", "authorization, content-type"}};
  struct Case {
    const char* what;
    ServerProcess* to;
    const char* origin;
    bool asks;   // a preflight (OPTIONS) rather than a read of the board
    int status;
    const char* allowOrigin;  // "" for none
  };
  // A foreign page's read still gets 200: under CORS it is the browser that withholds an answer
  // lacking the header. Port 8081 against 8080 is enough to make another origin. With no origin
  // allowed, OPTIONS is just a method the API doesn't have, hence 405 and not 403.
  const Case cases[] = {
      {"the allowed page's preflight", &server, kPage, true, 204, kPage},
      {"the allowed page's read", &server, kPage, false, 200, kPage},
      {"the second allowed page's read", &server, "https://play.example.org", false, 200, "https://play.example.org"},
      {"another page's preflight", &server, "http://127.0.0.1:8081", true, 403, ""},
      {"another page's read", &server, "https://evil.example", false, 200, ""},
      {"a page's read from a server that allows none", &closed, kPage, false, 200, ""},
      {"a page's preflight to a server that allows none", &closed, kPage, true, 405, ""},
  };
  for (const Case& c : cases) {
    httplib::Client client("127.0.0.1", c.to->port());
    httplib::Headers headers = c.asks ? preflight : httplib::Headers{};
    headers.emplace("Origin", c.origin);
    const std::string path = scores::LeaderboardPath(kProcessBoard);
    const auto r = c.asks ? client.Options(path.c_str(), headers) : client.Get(path.c_str(), headers);
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
    // A missing header reads as "", so the empty expectation proves that none was sent.
    EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), c.allowOrigin) << c.what;
    if (c.asks && c.status == 204) {
      EXPECT_NE(r->get_header_value("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
      EXPECT_NE(r->get_header_value("Access-Control-Allow-Methods").find("POST"), std::string::npos);
      EXPECT_EQ(r->get_header_value("Access-Control-Allow-Credentials"), "") << "no cookies are ever asked for";
    }
  }
}

// Each client reports ever higher scores until the server stops answering;
// whatever it acknowledged must be on the board afterwards.
TEST(ScoresProcess, NoAcknowledgedReportIsLostWhenTheServerStopsOrIsKilled) {
  // Each signal gets its own directory and database, so the second round can't pass on scores left
  // by the first.
  for (const int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGKILL");
    ScratchDir dir;
    ServerProcess server(Args(dir, kNoLimits), dir / "server.log");
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    constexpr int kClients = 8;
    // High enough that clients are still sending when the signal falls after about 200
    // acknowledgements: eight clients could send 24000.
    constexpr int kMostReports = 3000;
    std::vector<scores::Registration> players;
    {
      httplib::Client c("127.0.0.1", server.port());
      for (int i = 0; i < kClients; ++i) players.push_back(Register(c, "p" + std::to_string(i)));
    }
    // Each thread writes only its own element and the vectors never grow, so no lock is needed.
    // The main thread reads them after the joins.
    std::vector<int64_t> acked(kClients, 0), sent(kClients, 0);
    std::atomic<int> totalAcked{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
      // The index is captured by value, because the loop variable moves on while the thread runs.
      clients.emplace_back([&, i] {
        httplib::Client c("127.0.0.1", server.port());
        c.set_connection_timeout(2, 0);
        c.set_read_timeout(5, 0);
        for (int n = 1; n <= kMostReports; ++n) {
          // Noted before sending, since a report may be stored and its answer lost. If 57 is
          // stored but never answered, acked is 56 and sent 57, and a score of 57 is within both
          // bounds.
          sent[i] = n;
          // The number is both id and score, so each report is new and raises the best; the final
          // score tells the last report stored.
          const std::string body = scores::ToText(scores::ReportBody{"r" + std::to_string(n), n});
          const auto r = c.Post(scores::ReportsPath(kProcessBoard).c_str(), Bearer(players[i].token), body, "application/json");
          // No answer means the server is gone, which is the expected end of the stream.
          if (!r) break;
          if (r->status != 200) {
            ADD_FAILURE() << "status " << r->status << ": " << r->body;
            break;
          }
          acked[i] = n;
          ++totalAcked;
        }
      });
    }
    // A server that acknowledges too little ends the wait after 20 seconds, and the count is
    // checked after the joins.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (totalAcked < 200 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const int status = server.Stop(signal);
    // Must come before any ASSERT: returning with a thread still joinable would terminate the
    // whole test program.
    for (auto& t : clients) t.join();
    // A process killed by a signal is reported as 128 plus its number, so 137 for SIGKILL.
    EXPECT_EQ(status, signal == SIGTERM ? 0 : 128 + SIGKILL);
    ASSERT_GE(totalAcked.load(), 200);

    // Back up on the same file: every acknowledged score is there, nothing unsent is.
    ServerProcess again(Args(dir, kNoLimits), dir / "server.log");
    ASSERT_TRUE(again.Start(error)) << error;
    httplib::Client c("127.0.0.1", again.port());
    for (int i = 0; i < kClients; ++i) {
      // Asks for no rows and no neighbours; the player's own row is all that is needed.
      const auto r = c.Get((scores::LeaderboardPath(kProcessBoard) + "?limit=0&around=0").c_str(), Bearer(players[i].token));
      ASSERT_TRUE(r);
      scores::BoardPage page;
      std::string why;
      ASSERT_TRUE(scores::FromText(r->body, page, why)) << why;
      ASSERT_TRUE(page.me) << "player " << i << " lost every report";
      EXPECT_GE(page.me->score, acked[i]) << "player " << i;
      EXPECT_LE(page.me->score, sent[i]) << "player " << i;
    }
  }
}

}  // namespace
}  // namespace dd::test
