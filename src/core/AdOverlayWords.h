#pragma once
// The words of the full-screen ad the desktop build shows in place of a
// network's ad: its title, the interstitial's card, the close button, the
// video's countdown and its reward line. They are the game's own texts, in
// the saved language: English as written, Arabic shaped as every other text
// of the game is (GameManager::GetText), a countdown's number on the left of
// its caption as in the game's other caption-and-number labels (NumberLabel).
//
// Main thread only: Now reads the saved language through the game manager.
#include <string>

namespace dd {

struct AdOverlayWords {
  bool arabic = false;
  std::string title;
  std::string card;  // two lines
  std::string close;
  std::string rewardEarned;

  // The countdown line while a video plays: "Your reward in 3 s".
  std::string SecondsLeft(int seconds) const;

  // The words in the saved language; English while there is no game manager.
  static AdOverlayWords Now();
  static AdOverlayWords In(bool arabic);

 private:
  std::string countdown_;      // before the number in English, to its right in Arabic
  std::string countdownUnit_;  // after it in English, to its left in Arabic
};

}  // namespace dd
