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
  struct Parsed {
    Reading reading = Reading::NoRecord;
    std::string problem;  // one line, only for Damaged
  };
  // Reads stored text into `into` (left as built unless a record is read).
  static Parsed FromText(const std::string& text, SaveGameData& into);

  bool operator==(const SaveGameData& o) const;
  bool operator!=(const SaveGameData& o) const { return !(*this == o); }
};

}  // namespace dd
