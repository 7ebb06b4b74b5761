// The API as a client meets it: every malformed, unsigned or oversized
// request gets its status and a JSON error, and leaves the board as it was;
// floods are turned away per address and per player.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scores/api.h"
#include "server/score_api.h"
#include "server/sqlite_store.h"

namespace dd::test {
namespace {

using server::ApiReply;
using server::ApiRequest;

// The only board the fixture's rules name, so a report to "other" meets the unknown_leaderboard
// answer.
constexpr const char* kBoard = "main";

// A rate of zero turns a limit off. The table of bad requests needs this: it sends 25 requests
// from one address and none may come back as 429.
server::RequestLimits NoApiLimits() {
  server::RequestLimits l;
  l.perAddress = l.perPlayer = l.registrations = 0;
  return l;
}

// Calls the API in process, with no socket between: Call builds the request a client would have
// sent and hands it straight to Handle. Googletest makes a new fixture for each test, so no player
// or score passes from one test to the next.
class ScoreApiTest : public ::testing::Test {
 protected:
  // The limits are a parameter so that a derived fixture can run the same helpers against a
  // throttled API.
  explicit ScoreApiTest(server::RequestLimits limits = NoApiLimits()) {
    rules_.boards = {kBoard};
    // The bound is inclusive: the table below sends 5001, the first score that is too high.
    rules_.maxScore = 5000;
    boards_ = std::make_unique<server::Leaderboards>(store_, rules_);
    api_ = std::make_unique<server::ScoreApi>(*boards_, limits);
  }

  // The default address is shared by calls that name none, so under limits they would all draw on
  // one allowance. The query is split here by hand and nothing is percent-decoded, so tests must
  // pass plain values.
  ApiReply Call(const std::string& method, const std::string& path, const std::string& body = "",
                const std::string& token = "", const std::string& address = "10.0.0.1") {
    ApiRequest r;
    r.method = method;
    const size_t q = path.find('?');
    r.path = path.substr(0, q);
    if (q != std::string::npos) {
      std::string rest = path.substr(q + 1);
      // Takes one pair off the front each time round. For "limit=5&around=2" the first pass stores
      // limit and leaves "around=2"; the second finds no '&', takes the whole rest and empties it,
      // which ends the loop.
      while (!rest.empty()) {
        const size_t amp = rest.find('&');
        const std::string pair = rest.substr(0, amp);
        const size_t eq = pair.find('=');
        // A pair without '=' becomes a key with an empty value, since substr with npos takes the
        // whole pair.
        r.query[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
        rest = amp == std::string::npos ? "" : rest.substr(amp + 1);
      }
    }
    r.body = body;
    // An empty token sends no authorization at all, not a bare "Bearer ", so the "no token" cases
    // test a missing header.
    r.authorization = token.empty() ? "" : "Bearer " + token;
    r.address = address;
    return api_->Handle(r);
  }

  // Checks with EXPECT because ASSERT can't be used in a function that returns a value. After a
  // failure the caller goes on with whatever was parsed, perhaps an empty token.
  scores::Registration Register(const std::string& name, const std::string& address = "10.0.0.1") {
    const ApiReply r = Call("POST", "/v1/players", scores::ToText(scores::NameBody{name}), "", address);
    EXPECT_EQ(r.status, 201) << r.body;
    scores::Registration reg;
    std::string why;
    EXPECT_TRUE(scores::FromText(r.body, reg, why)) << why;
    return reg;
  }

  // Gives the code only when the body parses as an error with a message for the reader. Otherwise
  // the returned text matches no code, so the caller's comparison fails and prints the body.
  std::string ErrorCode(const ApiReply& r) {
    scores::ApiError e;
    std::string why;
    return scores::FromText(r.body, e, why) && !e.message.empty() ? e.code : "(no JSON error: " + r.body + ")";
  }

  // With a token the page also holds the caller's own row in me; without one, me stays empty.
  scores::BoardPage Board(const std::string& token = "") {
    const ApiReply r = Call("GET", scores::LeaderboardPath(kBoard), "", token);
    EXPECT_EQ(r.status, 200) << r.body;
    scores::BoardPage page;
    std::string why;
    EXPECT_TRUE(scores::FromText(r.body, page, why)) << why;
    return page;
  }

  // An in-memory database that lives as long as the fixture. Members are destroyed in reverse
  // order, so api_ and boards_ go before the store they were built on; keep this order.
  server::SqliteStore store_{":memory:"};
  server::BoardRules rules_;
  std::unique_ptr<server::Leaderboards> boards_;
  std::unique_ptr<server::ScoreApi> api_;
};

TEST_F(ScoreApiTest, BadRequestsGetTheirErrorAndLeaveTheBoardIntact) {
  const auto ana = Register("ana");
  const std::string reports = scores::ReportsPath(kBoard);
  // The one good report. Its id r1 is used again in the table with another score, and its 300 is
  // what the board must still show at the end.
  ASSERT_EQ(Call("POST", reports, R"({"reportId":"r1","score":300})", ana.token).status, 200);
  // Changes only the last character, so the token keeps its form and its player id and must be
  // refused for its secret alone.
  const std::string wrongToken = ana.token.substr(0, ana.token.size() - 1) + (ana.token.back() == 'a' ? "b" : "a");
  struct Bad {
    const char* what;
    std::string method, path, body, token;
    int status;
    const char* code;
  };
  // Most refused reports carry 900, under the bound and above 300, so one that slipped through
  // would show as a new best. A body of the wrong shape gets 400; a well-formed body whose value
  // breaks a rule gets 422. The name with an escaped NUL is valid JSON and so falls in the second
  // group.
  const Bad bads[] = {
      {"unknown path", "GET", "/v2/players", "", "", 404, "not_found"},
      {"path below a board", "GET", "/v1/leaderboards/main/x/y", "", "", 404, "not_found"},
      {"wrong method", "DELETE", "/v1/players", "", "", 405, "method_not_allowed"},
      {"not JSON", "POST", "/v1/players", "{name:", "", 400, "bad_body"},
      {"not an object", "POST", "/v1/players", "[\"ana\"]", "", 400, "bad_body"},
      {"name of the wrong type", "POST", "/v1/players", R"({"name":7})", "", 400, "bad_body"},
      {"unknown member", "POST", "/v1/players", R"({"name":"x","admin":true})", "", 400, "bad_body"},
      {"nested too deeply", "POST", "/v1/players", std::string(500, '[') + std::string(500, ']'), "", 400, "bad_body"},
      {"bad name", "POST", "/v1/players", R"({"name":"a\u0000b"})", "", 422, "bad_name"},
      {"no token", "POST", reports, R"({"reportId":"r2","score":900})", "", 401, "unauthorized"},
      {"wrong token", "POST", reports, R"({"reportId":"r2","score":900})", wrongToken, 401, "unauthorized"},
      {"malformed token", "POST", reports, R"({"reportId":"r2","score":900})", "x.y", 401, "unauthorized"},
      {"fractional score", "POST", reports, R"({"reportId":"r2","score":900.5})", ana.token, 400, "bad_body"},
      {"score as text", "POST", reports, R"({"reportId":"r2","score":"900"})", ana.token, 400, "bad_body"},
      {"score past 64 bits", "POST", reports, R"({"reportId":"r2","score":99999999999999999999})", ana.token, 400,
       "bad_body"},
      {"score past the bound", "POST", reports, R"({"reportId":"r2","score":5001})", ana.token, 422, "bad_score"},
      {"negative score", "POST", reports, R"({"reportId":"r2","score":-5})", ana.token, 422, "bad_score"},
      {"no report id", "POST", reports, R"({"score":900})", ana.token, 400, "bad_body"},
      {"report id reused", "POST", reports, R"({"reportId":"r1","score":900})", ana.token, 409, "report_id_reused"},
      {"unknown leaderboard", "POST", scores::ReportsPath("other"), R"({"reportId":"r2","score":900})", ana.token, 404,
       "unknown_leaderboard"},
      {"leaderboard read with a wrong token", "GET", scores::LeaderboardPath(kBoard), "", wrongToken, 401,
       "unauthorized"},
      {"limit not a number", "GET", scores::LeaderboardPath(kBoard) + "?limit=ten", "", "", 400, "bad_query"},
      {"limit too large", "GET", scores::LeaderboardPath(kBoard) + "?limit=1000", "", "", 400, "bad_limit"},
      {"rename without a token", "PATCH", "/v1/players/me", R"({"name":"eve"})", "", 401, "unauthorized"},
      {"rename to a bad name", "PATCH", "/v1/players/me", R"({"name":""})", ana.token, 422, "bad_name"},
  };
  for (const Bad& b : bads) {
    const ApiReply r = Call(b.method, b.path, b.body, b.token);
    EXPECT_EQ(r.status, b.status) << b.what << ": " << r.body;
    EXPECT_EQ(ErrorCode(r), b.code) << b.what;
  }
  // Reading with ana's token also shows that the failed sign-ins and renames left her account as
  // it was.
  const auto page = Board(ana.token);
  ASSERT_EQ(page.top.size(), 1u);
  EXPECT_EQ(page.top[0].name, "ana");
  EXPECT_EQ(page.top[0].score, 300);
  // ASSERT, because the next line dereferences me.
  ASSERT_TRUE(page.me);
  EXPECT_EQ(page.me->rank, 1);
}

TEST_F(ScoreApiTest, ASignedPlayerReportsReadsAndRenames) {
  // A name outside ASCII has to survive the trip through JSON. The u8 literal converts to
  // std::string only before C++20, where its type becomes char8_t.
  const auto ana = Register(u8"\u0633\u0627\u0645\u064a");
  const auto ben = Register("ben");
  EXPECT_EQ(Call("GET", "/v1/health").status, 200);
  const ApiReply first = Call("POST", scores::ReportsPath(kBoard), R"({"reportId":"a-1","score":40})", ana.token);
  ASSERT_EQ(first.status, 200) << first.body;
  scores::ReportAck ack;
  std::string why;
  ASSERT_TRUE(scores::FromText(first.body, ack, why)) << why;
  EXPECT_EQ(ack.best, 40);
  EXPECT_TRUE(ack.improved);
  // The same id with the same score is a retry: it is acknowledged as a duplicate, where another
  // score under that id would be a 409.
  const ApiReply again = Call("POST", scores::ReportsPath(kBoard), R"({"reportId":"a-1","score":40})", ana.token);
  ASSERT_TRUE(scores::FromText(again.body, ack, why)) << why;
  EXPECT_TRUE(ack.duplicate);
  ASSERT_EQ(Call("POST", scores::ReportsPath(kBoard), R"({"reportId":"b-1","score":70})", ben.token).status, 200);
  // Renamed after the report was stored, so the board must show the player's present name, not the
  // one held when the score came in.
  ASSERT_EQ(Call("PATCH", "/v1/players/me", R"({"name":"Sami"})", ana.token).status, 200);
  const auto page = Board(ana.token);
  ASSERT_EQ(page.top.size(), 2u);
  EXPECT_EQ(page.top[0].name, "ben");
  EXPECT_EQ(page.top[1].name, "Sami");
  ASSERT_TRUE(page.me);
  EXPECT_EQ(page.me->rank, 2);
  EXPECT_EQ(page.me->playerId, ana.playerId);
  ASSERT_EQ(page.around.size(), 2u);
  EXPECT_FALSE(Board().me);
}

class ScoreApiLimits : public ScoreApiTest {
 protected:
  // Static because it is called while the base class is still being constructed, before there is
  // an object to call it on.
  static server::RequestLimits Tight() {
    server::RequestLimits l;
    // With rates this close to zero the bursts are in effect the whole allowance: six requests per
    // address, two reports per player, two registrations per address.
    l.perAddress = 0.01, l.addressBurst = 6;
    l.perPlayer = 0.01, l.playerBurst = 2;
    l.registrations = 0.01, l.registrationBurst = 2;
    return l;
  }
  ScoreApiLimits() : ScoreApiTest(Tight()) {}
};

TEST_F(ScoreApiLimits, FloodsAreTurnedAwayPerAddressAndPerPlayer) {
  const auto ana = Register("ana", "10.0.0.1");
  const auto ben = Register("ben", "10.0.0.1");
  // A third registration from that address is one too many; another address may.
  const ApiReply third = Call("POST", "/v1/players", R"({"name":"cem"})", "", "10.0.0.1");
  // Only the third request of six from this address, so the refusal comes from the registration
  // limit and not from the address limit.
  EXPECT_EQ(third.status, 429);
  EXPECT_EQ(ErrorCode(third), "rate_limited");
  EXPECT_EQ(Register("cem", "10.0.0.2").name, "cem");
  // Ana's two reports use her burst; her third waits, Ben's does not.
  const std::string reports = scores::ReportsPath(kBoard);
  // A new address, so the registrations above have used none of its six requests.
  EXPECT_EQ(Call("POST", reports, R"({"reportId":"1","score":10})", ana.token, "10.0.0.3").status, 200);
  EXPECT_EQ(Call("POST", reports, R"({"reportId":"2","score":20})", ana.token, "10.0.0.3").status, 200);
  const ApiReply flood = Call("POST", reports, R"({"reportId":"3","score":30})", ana.token, "10.0.0.3");
  EXPECT_EQ(flood.status, 429);
  bool retryAfter = false;
  // The value is parsed only once the name matches. It must be a whole number of at least 1, so
  // that a client never gets told to retry at once.
  for (const auto& h : flood.headers) retryAfter = retryAfter || (h.first == "Retry-After" && std::stoi(h.second) >= 1);
  EXPECT_TRUE(retryAfter);
  // Ben may use id "1" although Ana has used it: report ids count per player.
  EXPECT_EQ(Call("POST", reports, R"({"reportId":"1","score":15})", ben.token, "10.0.0.3").status, 200);
  // The address has made four requests: two more of any kind, and the seventh waits.
  EXPECT_EQ(Call("GET", "/v1/health", "", "", "10.0.0.3").status, 200);
  EXPECT_EQ(Call("GET", "/v1/health", "", "", "10.0.0.3").status, 200);
  // Ana's refused report counts against the address too: her three, Ben's one and two health
  // checks make six.
  EXPECT_EQ(Call("GET", "/v1/health", "", "", "10.0.0.3").status, 429);
  // What the flood was refused changed nothing.
  const ApiReply read = Call("GET", scores::LeaderboardPath(kBoard), "", "", "10.0.0.9");
  scores::BoardPage page;
  std::string why;
  ASSERT_TRUE(scores::FromText(read.body, page, why)) << why;
  // Cem registered but reported nothing, so the board has two rows.
  ASSERT_EQ(page.top.size(), 2u);
  EXPECT_EQ(page.top[0].score, 20);
  EXPECT_EQ(page.top[1].score, 15);
}

// A store that has lost its data's connection answers 503, not a crash or a 500.
class LostStore : public server::SqliteStore {
 public:
  LostStore() : SqliteStore(":memory:") {}
  // Only reporting fails; registration still works on the real store, which lets the test get a
  // valid token and reach this throw.
  server::ReportResult Report(int64_t, const std::string&, int64_t, const std::string&) override {
    throw server::StoreUnavailable("connection lost");
  }
  bool Healthy() override { return false; }
};

TEST(ScoreApiStore, AStoreThatCannotBeReachedIsAnsweredWith503) {
  LostStore store;
  server::Leaderboards boards(store, server::BoardRules{});
  server::RequestLimits none;
  none.perAddress = none.perPlayer = none.registrations = 0;
  server::ScoreApi api(boards, none);
  const auto reg = boards.Register("ana");
  // Filled by position: method, path, query, authorization, address, body. Several neighbours are
  // strings, so reordering the fields of ApiRequest would still compile and send the wrong
  // request.
  ApiRequest report{"POST", scores::ReportsPath("any"), {}, "Bearer " + reg.value.token, "1.2.3.4",
                    R"({"reportId":"r","score":5})"};
  const ApiReply r = api.Handle(report);
  EXPECT_EQ(r.status, 503);
  EXPECT_EQ(r.body.find("connection lost"), std::string::npos);  // the store's own words stay inside
  // Health takes its answer from the store's Healthy, so it turns to 503 as well.
  EXPECT_EQ(api.Handle(ApiRequest{"GET", "/v1/health", {}, "", "1.2.3.4", ""}).status, 503);
}

}  // namespace
}  // namespace dd::test
