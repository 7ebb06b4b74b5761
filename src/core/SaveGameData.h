#pragma once
// The saved record: everything the game remembers between launches.
//
// A plain value. The game manager hands out a fresh copy on every load and
// builds a new one for every save; a copy belongs to whoever holds it and
// changing it changes nothing stored.
#include <cstdint>
#include <string>

namespace dd {

class SaveGameData {
 public:
  // A newly built record has every number 0 and every switch off; the
  // first-run settings are the game manager's business.
  int32_t HighScore = 0;
  int32_t coinCount = 0;
  bool isMusic = false;
  bool isSound = false;
  bool isFirstTime = false;
  bool isArabic = false;
  int32_t level = 0;

  // The stored form: one compact JSON object, the seven members in the order
  // above, e.g. {"HighScore":0,"coinCount":0,"isMusic":true,...,"level":1}.
  std::string ToText() const;

  // What reading stored text gave.
  enum class Reading {
    Record,    // a record; members the text lacks keep their built values
    NoRecord,  // empty text or the JSON literal null: the player has no record yet
    Damaged,   // text no record can be read from; `problem` says why
  };
  // The seven members, one bit each, in the order above.
  enum Member : unsigned {
    kHighScore = 1u << 0,
    kCoinCount = 1u << 1,
    kIsMusic = 1u << 2,
    kIsSound = 1u << 3,
    kIsFirstTime = 1u << 4,
    kIsArabic = 1u << 5,
    kLevel = 1u << 6,
  };
  struct Parsed {
    Reading reading = Reading::NoRecord;
    std::string problem;  // one line, only for Damaged
    unsigned members = 0;  // the members read from the text, valid ones only
  };
  // Reads stored text into `into`: every member listed in `members` was read
  // from the text, the others are left as `into` had them. A damaged object
  // still gives its valid members.
  static Parsed FromText(const std::string& text, SaveGameData& into);
  // Copies the members listed in `members` from `from`.
  void CopyMembers(const SaveGameData& from, unsigned members);

  bool operator==(const SaveGameData& o) const;
  bool operator!=(const SaveGameData& o) const { return !(*this == o); }
};

}  // namespace dd
