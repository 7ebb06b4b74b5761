#pragma once
// The keys of the game's language-dependent texts, passed to
// GameManager::GetText. Values are fixed: other numbers are not texts.
#include <cstdint>

namespace dd {

enum class Words : int32_t {
  HIGHSCORE = 0,
  COin = 1,  // has no text in either language
  JUMP = 2,
  SCORE = 3,
  NewHIGHSCORE = 4,
  SAVEME = 5,
  CoinsHelp = 6,
  DistanceHelp = 7,
  BAGHelp = 8,
  barrelHelp = 9,
  FINISHHelp = 10,
  winLeveNext = 11,
  winLevelSoon = 12,
  FREEGOLD = 13,
  SaveMeVideo = 14,
};

constexpr int32_t kWordCount = 15;

}  // namespace dd
