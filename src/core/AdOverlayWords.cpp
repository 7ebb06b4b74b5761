#include "core/AdOverlayWords.h"

#include "core/GameManager.h"
#include "platform/arabic.h"

namespace dd {

namespace {

struct AdWordsTable {
  const char* title;
  const char* cardTop;
  const char* cardBottom;
  const char* close;
  const char* rewardEarned;
  const char* countdown;
  const char* countdownUnit;
};

constexpr AdWordsTable kEnglishAdWords{"Advertisement", "Test advertisement", "Close it to get back to the game",
                                      "Close", "Reward earned", "Your reward in", "s"};
// In logical order, before shaping.
constexpr AdWordsTable kArabicAdWords{"إعلان", "إعلان تجريبي", "أغلقه لتعود إلى اللعبة", "إغلاق",
                                     "حصلت على المكافأة", "مكافأتك بعد", "ثوان"};

std::string Shape(const char* line) { return ShapeArabic(line, ArabicShapeOptions{false, true}); }

}  // namespace

AdOverlayWords AdOverlayWords::In(bool arabic) {
  AdOverlayWords w;
  w.arabic = arabic;
  if (!arabic) {
    w.title = kEnglishAdWords.title;
    w.card = std::string(kEnglishAdWords.cardTop) + "\n" + kEnglishAdWords.cardBottom;
    w.close = kEnglishAdWords.close;
    w.rewardEarned = kEnglishAdWords.rewardEarned;
    w.countdown_ = kEnglishAdWords.countdown;
    w.countdownUnit_ = kEnglishAdWords.countdownUnit;
    return w;
  }
  w.title = Shape(kArabicAdWords.title);
  // Each line is shaped on its own, so the card reads top to bottom.
  w.card = Shape(kArabicAdWords.cardTop) + "\n" + Shape(kArabicAdWords.cardBottom);
  w.close = Shape(kArabicAdWords.close);
  w.rewardEarned = Shape(kArabicAdWords.rewardEarned);
  w.countdown_ = Shape(kArabicAdWords.countdown);
  w.countdownUnit_ = Shape(kArabicAdWords.countdownUnit);
  return w;
}

AdOverlayWords AdOverlayWords::Now() {
  return In(GameManager::instance != nullptr && GameManager::instance->LoadGame().isArabic);
}

// Shaped Arabic is drawn from left to right, so its reader, who starts at
// the right, meets the caption, then the number, then the unit.
std::string AdOverlayWords::SecondsLeft(int seconds) const {
  const std::string number = std::to_string(seconds);
  if (arabic) return countdownUnit_ + " " + number + " " + countdown_;
  return countdown_ + " " + number + " " + countdownUnit_;
}

}  // namespace dd
