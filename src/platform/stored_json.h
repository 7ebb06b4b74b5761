#pragma once
// The careful way to read and write the JSON files the game keeps beside its
// record: the leaderboard, the settings, the credentials, the report queue.
// A file edited by hand, cut short or made to hurt must never crash the game
// or keep it from starting, and must never be lost.
//
//   JsonRead r = ReadStoredJson(store, "Leaderboard", [](const Json& v) {
//     return v.is_object() ? "" : "not a JSON object";  // the file's own shape
//   });
//   if (r.kind == JsonRead::Kind::Value) Use(std::move(r.value));  // move: a copy walks it all
//
// - ParseJsonCarefully parses text with limits (JsonLimits): its size, its
//   nesting depth (counted in one pass before the parser sees it, so a
//   thousand '[' cost nothing), the members of one object (the game's JSON
//   keeps member order, which makes each added member cost as many as came
//   before), a NUL byte, a repeated member. Anything past them is damaged.
//   A UTF-8 byte-order mark in front is read past, as the parser does.
//   Strings in a value are valid UTF-8 (the parser refuses anything else).
// - ReadStoredJson reads a key of a store: an absent or empty key is Absent;
//   a damaged text (bad JSON, past a limit, or refused by `check`) is set
//   aside at once, before the caller does anything else: kept beside the
//   key ("<key>.damaged", then ".damaged.1", ... in the file store) and the
//   key removed, so the next launch starts clean and nothing is lost. One
//   log line says so. A file outside the data folder is read the same way
//   through a FileStore of its own folder, its file name as the key.
// - JsonText writes a value compactly and never throws: a string that is not
//   valid UTF-8 (a name from the system, say) is written with U+FFFD in place
//   of each bad byte. Use it for every text that leaves the game.
// Main thread for ReadStoredJson (the store's rule); the rest on any thread.
#include <cstddef>
#include <functional>
#include <string>

#include "json.h"

namespace dd {

class KeyValueStore;

struct JsonLimits {
  size_t maxBytes = 1 << 20;  // the file store's own cap
  int maxDepth = 16;          // objects and arrays inside one another
  size_t maxMembers = 1000;   // members of one object
  // A member named twice is damaged; when allowed, the last one is kept and
  // `JsonRead::repeated` names it.
  bool allowRepeatedMembers = false;
};

struct JsonRead {
  enum class Kind {
    Absent,   // no text: nothing kept yet
    Value,    // `value` holds what was read
    Damaged,  // `problem` says why, in one line; nothing in `value`
  };
  Kind kind = Kind::Absent;
  Json value;
  std::string problem;
  std::string repeated;  // the first member named twice (allowRepeatedMembers only)
};

// Never throws; `text` of only whitespace (or nothing) is Absent.
JsonRead ParseJsonCarefully(const std::string& text, const JsonLimits& limits = {});

// "" when `value` has the file's shape, otherwise why not (one line).
using JsonCheck = std::function<std::string(const Json& value)>;

// Reads `key` of `store` (see above). `check` may be empty.
JsonRead ReadStoredJson(KeyValueStore& store, const std::string& key, const JsonCheck& check = {},
                        const JsonLimits& limits = {});

// Compact text of `value`, bad UTF-8 replaced; never throws.
std::string JsonText(const Json& value);

}  // namespace dd
