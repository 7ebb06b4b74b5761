#pragma once
// The saved record a test seeds or expects, in the game's own stored text.
//
// Every member is set by its name, so no call can swap two numbers:
//   TestRecord().coins(30).level(3).arabic(true).text()
// A record starts as a player's who has been through the training: both
// sound switches on, English, level 1, no high score and no coins. A test
// names every member it depends on.
#include <cstdint>
#include <string>

#include "core/SaveGameData.h"

namespace dd::test {

class TestRecord {
 public:
  TestRecord() {
    r_.HighScore = 0;
    r_.coinCount = 0;
    r_.isMusic = true;
    r_.isSound = true;
    r_.isFirstTime = false;
    r_.isArabic = false;
    r_.level = 1;
  }

  TestRecord& highScore(int32_t v) { return Set(r_.HighScore, v); }
  TestRecord& coins(int32_t v) { return Set(r_.coinCount, v); }
  TestRecord& music(bool v) { return Set(r_.isMusic, v); }
  TestRecord& sound(bool v) { return Set(r_.isSound, v); }
  TestRecord& firstTime(bool v) { return Set(r_.isFirstTime, v); }
  TestRecord& arabic(bool v) { return Set(r_.isArabic, v); }
  TestRecord& level(int32_t v) { return Set(r_.level, v); }

  // The record as the game holds it.
  const SaveGameData& data() const { return r_; }
  // The record as the game stores it.
  std::string text() const { return r_.ToText(); }

 private:
  template <typename T>
  TestRecord& Set(T& member, T v) {
    member = v;
    return *this;
  }
  SaveGameData r_;
};

}  // namespace dd::test
