#pragma once
// Display names on the shared leaderboard: 1 to 24 characters of valid
// UTF-8 (Arabic as welcome as Latin), no control characters and none of the
// invisible marks that turn the direction of the text around, so a name is
// always one plain line on the board.
//
// The server refuses a name that breaks these rules (CheckDisplayName); the
// game makes one out of whatever it has (a desktop login name in any byte
// encoding, a typed name) with SanitiseDisplayName, which never fails. Pure
// functions: any thread.
#include <cstddef>
#include <string>

namespace dd::scores {

constexpr size_t kMaxNameChars = 24;
constexpr const char* kFallbackName = "Player";

// "" when `name` may be shown as it is; otherwise why not, in a few words.
std::string CheckDisplayName(const std::string& name);

// A name CheckDisplayName accepts: bytes that are no UTF-8 and characters
// that may not be shown are dropped, runs of spaces become one, the ends are
// trimmed and the rest cut to 24 characters. `fallback` when nothing is left.
std::string SanitiseDisplayName(const std::string& raw, const std::string& fallback = kFallbackName);

}  // namespace dd::scores
