/*
 * Turns the score API's bodies into JSON text and back, and builds its paths. Each FromText goes
 * through ObjectOf, which limits size and depth before it hands out a JSON object, then takes the
 * members out with the Get and row helpers; the first that fails sets the error and ends the
 * chain. The output may by then hold some of the new values, so it counts only when the result is
 * true. Each ToText builds a JSON value and writes it with Dump.
 */
#include "scores/api.h"

#include <exception>
#include <stdexcept>

// The browser build lets only the functions named in cmake/web/catching.json
// catch (as platform/catching.h's DD_CATCHES, which this library, shared with
// the server, does not include): kept out of line so the name stays.
#if defined(DD_BROWSER)
#define DD_SCORES_CATCHES [[gnu::noinline]]
#else
#define DD_SCORES_CATCHES
#endif

namespace dd::scores {
namespace {

// Thrown by the depth check inside the parser's callback to stop the parse.
struct TooDeep : std::runtime_error {
  TooDeep() : std::runtime_error("nested too deeply") {}
};

// The parse of a whole body: the reply bodies hold rows (depth 3 at most).
constexpr int kBodyDepth = 3;

// Returns false in every case, so a reader can refuse and give its reason in one return statement.
bool Fail(std::string& error, const std::string& why) {
  error = why;
  return false;
}

std::optional<Json> ObjectOf(const std::string& text, std::string& error) {
  auto j = ParseLimited(text, kMaxBodyBytes * 64, kBodyDepth, error);
  // An empty optional passes through with the parser's error; a parsed JSON null is a value and is
  // refused here as not an object.
  if (j && !j->is_object()) {
    error = "the body is not a JSON object";
    return std::nullopt;
  }
  return j;
}

bool GetString(const Json& o, const char* key, std::string& out, std::string& error) {
  const auto it = o.find(key);
  if (it == o.end() || !it->is_string()) return Fail(error, std::string("\"") + key + "\" must be a string");
  out = it->get<std::string>();
  return true;
}

bool GetInt(const Json& o, const char* key, int64_t& out, std::string& error) {
  const auto it = o.find(key);
  // Holds for signed and unsigned values alike, but not for 5.0, which parses as a float.
  if (it == o.end() || !(it->is_number_integer())) return Fail(error, std::string("\"") + key + "\" must be an integer");
  // Whole numbers without a minus sign are parsed as unsigned, so 9223372036854775808 gets this
  // far and would turn negative as an int64_t.
  if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
    return Fail(error, std::string("\"") + key + "\" is out of range");
  out = it->get<int64_t>();
  return true;
}

bool GetBool(const Json& o, const char* key, bool& out, std::string& error) {
  const auto it = o.find(key);
  if (it == o.end() || !it->is_boolean()) return Fail(error, std::string("\"") + key + "\" must be true or false");
  out = it->get<bool>();
  return true;
}

// Members a body of one kind may hold; any other is a mistake of the sender.
bool OnlyKeys(const Json& o, std::initializer_list<const char*> keys, std::string& error) {
  // The two request bodies are checked this way; the reply readers let extra members pass, so a
  // reply can gain one without being refused.
  for (auto it = o.begin(); it != o.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    if (!known) return Fail(error, "unknown member \"" + it.key() + "\"");
  }
  return true;
}

Json RowJson(const BoardRow& r) {
  return Json{{"rank", r.rank}, {"playerId", r.playerId}, {"name", r.name}, {"score", r.score}};
}

bool RowFrom(const Json& j, BoardRow& r, std::string& error) {
  if (!j.is_object()) return Fail(error, "a row is not an object");
  return GetInt(j, "rank", r.rank, error) && GetInt(j, "playerId", r.playerId, error) &&
         GetString(j, "name", r.name, error) && GetInt(j, "score", r.score, error);
}

bool RowsFrom(const Json& o, const char* key, std::vector<BoardRow>& rows, std::string& error) {
  const auto it = o.find(key);
  if (it == o.end() || !it->is_array()) return Fail(error, std::string("\"") + key + "\" must be an array");
  // A reused list must not keep its old rows. When a row is refused, the ones before it stay in
  // the list.
  rows.clear();
  for (const Json& j : *it) {
    BoardRow r;
    if (!RowFrom(j, r, error)) return false;
    rows.push_back(std::move(r));
  }
  return true;
}

// Compact text on one line. The replace handler writes U+FFFD for bytes that are not valid UTF-8,
// say in a name, where the default handler would throw.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

// The id goes into the path as it is, without escaping; the characters ValidId allows need none.
std::string LeaderboardPath(const std::string& id) { return "/v1/leaderboards/" + id; }
std::string ReportsPath(const std::string& id) { return LeaderboardPath(id) + "/reports"; }

bool ValidId(const std::string& id, size_t maxChars) {
  if (id.empty() || id.size() > maxChars) return false;
  for (char c : id) {
    // Written-out ranges do not depend on the locale, and the bytes of non-ASCII characters fail
    // them.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

DD_SCORES_CATCHES std::optional<Json> ParseLimited(const std::string& text, size_t maxBytes, int maxDepth, std::string& error) {
  // Tested first so that an oversized text costs no parsing.
  if (text.size() > maxBytes) {
    error = "the body is larger than " + std::to_string(maxBytes) + " bytes";
    return std::nullopt;
  }
  // The check throws because returning false would only drop the value and let the parse run on to
  // the end.
  const auto depthCheck = [maxDepth](int depth, Json::parse_event_t event, Json&) {
    // The library passes 0 as the depth of the outermost object or array. With maxDepth 3, a page
    // (0), its "top" array (1) and a row (2) pass, while a list inside a row (3) is refused.
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= maxDepth)
      throw TooDeep();
    return true;
  };
  try {
    Json j = Json::parse(text, depthCheck, /*allow_exceptions=*/true);
    return j;
  } catch (const TooDeep&) {
    error = "the body is nested more than " + std::to_string(maxDepth) + " deep";
  } catch (const Json::exception&) {
    error = "the body is not valid JSON";
  }
  return std::nullopt;
}

std::string ToText(const NameBody& v) { return Dump(Json{{"name", v.name}}); }
std::string ToText(const Registration& v) {
  return Dump(Json{{"playerId", v.playerId}, {"token", v.token}, {"name", v.name}});
}
std::string ToText(const ReportBody& v) { return Dump(Json{{"reportId", v.reportId}, {"score", v.score}}); }
std::string ToText(const ReportAck& v) {
  return Dump(Json{{"best", v.best}, {"improved", v.improved}, {"duplicate", v.duplicate}});
}
std::string ToText(const BoardPage& v) {
  // Made arrays from the start: an empty list is then written as [], where a default Json would be
  // written as null and RowsFrom would refuse it.
  Json top = Json::array(), around = Json::array();
  for (const auto& r : v.top) top.push_back(RowJson(r));
  for (const auto& r : v.around) around.push_back(RowJson(r));
  return Dump(Json{{"leaderboard", v.leaderboard},
                   {"top", top},
                   {"me", v.me ? RowJson(*v.me) : Json(nullptr)},
                   {"around", around}});
}
// A braced list of pairs that each start with a string becomes an object, so "code" and "message"
// end up in an object under "error".
std::string ToText(const ApiError& v) { return Dump(Json{{"error", {{"code", v.code}, {"message", v.message}}}}); }

bool FromText(const std::string& text, NameBody& out, std::string& error) {
  const auto o = ObjectOf(text, error);
  return o && OnlyKeys(*o, {"name"}, error) && GetString(*o, "name", out.name, error);
}

bool FromText(const std::string& text, Registration& out, std::string& error) {
  const auto o = ObjectOf(text, error);
  return o && GetInt(*o, "playerId", out.playerId, error) && GetString(*o, "token", out.token, error) &&
         GetString(*o, "name", out.name, error);
}

bool FromText(const std::string& text, ReportBody& out, std::string& error) {
  const auto o = ObjectOf(text, error);
  return o && OnlyKeys(*o, {"reportId", "score"}, error) && GetString(*o, "reportId", out.reportId, error) &&
         GetInt(*o, "score", out.score, error);
}

bool FromText(const std::string& text, ReportAck& out, std::string& error) {
  const auto o = ObjectOf(text, error);
  return o && GetInt(*o, "best", out.best, error) && GetBool(*o, "improved", out.improved, error) &&
         GetBool(*o, "duplicate", out.duplicate, error);
}

bool FromText(const std::string& text, BoardPage& out, std::string& error) {
  const auto o = ObjectOf(text, error);
  if (!o || !GetString(*o, "leaderboard", out.leaderboard, error) || !RowsFrom(*o, "top", out.top, error) ||
      !RowsFrom(*o, "around", out.around, error))
    return false;
  // A null "me" returns early below, so a page used before would otherwise keep its old row.
  out.me.reset();
  const auto me = o->find("me");
  // Missing and null differ: null is what ToText writes when there is no such row, while a missing
  // member is refused.
  if (me == o->end()) return Fail(error, "\"me\" is missing");
  if (me->is_null()) return true;
  BoardRow r;
  if (!RowFrom(*me, r, error)) return false;
  out.me = r;
  return true;
}

bool FromText(const std::string& text, ApiError& out, std::string& error) {
  const auto o = ObjectOf(text, error);
  if (!o) return false;
  const auto e = o->find("error");
  if (e == o->end() || !e->is_object()) return Fail(error, "\"error\" must be an object");
  return GetString(*e, "code", out.code, error) && GetString(*e, "message", out.message, error);
}

}  // namespace dd::scores
