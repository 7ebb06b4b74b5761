#pragma once
// The score server's API, version 1, as both ends see it: the paths, the
// bodies and how each is read. Every reader is strict: an object with the
// named members of the named types, nothing deeper than the body needs and
// no larger than kMaxBodyBytes; anything else is refused with a reason.
//
//   GET   /v1/health                               -> {"status":"ok","store":"sqlite"}
//   POST  /v1/players          {"name"}            -> 201 {"playerId","token","name"}
//   PATCH /v1/players/me       {"name"}            -> {"playerId","name"}          (token)
//   POST  /v1/leaderboards/ID/reports {"reportId","score"} -> {"best","improved","duplicate"} (token)
//   GET   /v1/leaderboards/ID?limit=N&around=K     -> {"leaderboard","top","me","around"} (token optional)
// A token goes in "Authorization: Bearer <token>". Errors are
// {"error":{"code","message"}} with the matching status.
// Pure functions and plain values: any thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace dd::scores {

using Json = nlohmann::ordered_json;  // the game's own JSON type, so the client links one copy of the library

constexpr size_t kMaxBodyBytes = 4096;
constexpr size_t kMaxReportIdChars = 64;
constexpr size_t kMaxLeaderboardIdChars = 64;

std::string LeaderboardPath(const std::string& leaderboardId);         // /v1/leaderboards/ID
std::string ReportsPath(const std::string& leaderboardId);             // /v1/leaderboards/ID/reports

// Report ids and leaderboard ids: 1 to 64 of A-Z a-z 0-9 '-' '_' '.'.
bool ValidId(const std::string& id, size_t maxChars);

// Parses `text` as JSON no larger than `maxBytes` and no deeper than
// `maxDepth` (an object of plain values is depth 1). nullopt, with `error`
// set, for anything else; never throws.
std::optional<Json> ParseLimited(const std::string& text, size_t maxBytes, int maxDepth, std::string& error);

struct NameBody {
  std::string name;
};
struct Registration {
  int64_t playerId = 0;
  std::string token;
  std::string name;
};
struct ReportBody {
  std::string reportId;
  int64_t score = 0;
};
struct ReportAck {
  int64_t best = 0;
  bool improved = false;
  bool duplicate = false;
};
struct BoardRow {
  int64_t rank = 0;  // 1 + the number of players with a higher score
  int64_t playerId = 0;
  std::string name;
  int64_t score = 0;
};
struct BoardPage {
  std::string leaderboard;
  std::vector<BoardRow> top;     // best first; equal scores in the order they were reached
  std::optional<BoardRow> me;    // the asking player, when signed and on the board
  std::vector<BoardRow> around;  // the asking player's neighbours and the player, in board order
};
struct ApiError {
  std::string code;
  std::string message;
};

std::string ToText(const NameBody& v);
std::string ToText(const Registration& v);
std::string ToText(const ReportBody& v);
std::string ToText(const ReportAck& v);
std::string ToText(const BoardPage& v);
std::string ToText(const ApiError& v);

// Each reads a body of its kind; false with `error` set when it is not one.
bool FromText(const std::string& text, NameBody& out, std::string& error);
bool FromText(const std::string& text, Registration& out, std::string& error);
bool FromText(const std::string& text, ReportBody& out, std::string& error);
bool FromText(const std::string& text, ReportAck& out, std::string& error);
bool FromText(const std::string& text, BoardPage& out, std::string& error);
bool FromText(const std::string& text, ApiError& out, std::string& error);

}  // namespace dd::scores
