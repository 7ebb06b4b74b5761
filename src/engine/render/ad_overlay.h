#pragma once
// The full-screen overlay that stands for a shown ad in the desktop build:
// made of the world's own UI on a canvas above the game's, with a close
// button. An interstitial is a card with a caption; a rewarded video is a
// small pitch on which a ball rolls towards a goal while a bar fills and a
// caption counts down the seconds to the reward.
//
// The overlay only draws. Whether a video has earned its reward, and every
// event the ad sends, is the network's business (offline_ads.h). Main thread
// only; made, changed and removed from OfflineAds::Tick.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/math.h"

namespace dd {

class World;
class GameObject;
class Slider;
class Text;
class UIRect;
struct Font;
struct Sprite;

// The overlay's words. They are the game's, in the language it is played
// in (shaped already where it is Arabic); the overlay has none of its own.
struct AdOverlayTexts {
  std::string font;  // a font that has these words; empty: the art's
  std::string title;
  std::string card;  // the interstitial's caption ("\n" breaks lines)
  std::string close;
  std::string rewardEarned;
  // The video's countdown, given the whole seconds left; none: the bare number.
  std::function<std::string(int seconds)> secondsLeft;
};

// The names of the game's art the overlay borrows. An empty name, or one the
// assets do not have, gives a plain shape (or the renderer's default font).
struct AdOverlayArt {
  std::string font;  // every caption and the close button's label
  std::string ball;  // the video's rolling ball
  std::string goal;  // the goal it rolls into
  // The words, asked for on the main thread each time an ad is shown, so
  // they follow the game's language; none: an overlay without words.
  std::function<AdOverlayTexts()> texts;
};

// Where everything goes, in canvas units of the 1280x720 reference screen.
struct AdOverlayLayout {
  static constexpr int kSortingOrder = 1000;  // above every canvas of the game
  static constexpr Vec2 kShadeSize{4000, 2000};  // wider than any phone's view
  static constexpr Vec2 kTitleAt{0, -50};        // below the top edge
  static constexpr Vec2 kTitleSize{900, 70};
  static constexpr int kTitleFontSize = 52;
  static constexpr Vec2 kScreenAt{0, 10};  // the ad's own picture, at the centre
  static constexpr Vec2 kScreenSize{760, 340};
  static constexpr int kPitchBands = 4;  // lighter stripes of the pitch
  static constexpr float kCentreLineWidth = 6;
  static constexpr Vec2 kGoalAt{-10, -30};  // from the picture's right edge
  static constexpr Vec2 kGoalSize{120, 150};
  static constexpr float kBallStartX = 40;  // from the picture's left edge
  static constexpr float kBallY = -70;
  static constexpr float kBallSize = 56;
  static constexpr float kBallRunLength = kScreenSize.x - 110;  // from its start to the goal
  static constexpr Vec2 kCaptionAt{0, -30};  // from the picture's top edge
  static constexpr Vec2 kCaptionSize{700, 50};
  static constexpr Vec2 kCardCaptionSize{700, 200};
  static constexpr int kCaptionFontSize = 34;
  static constexpr float kProgressGap = 20;  // between the picture and the bar
  static constexpr float kProgressHeight = 22;
  static constexpr Vec2 kCloseAt{-30, -30};  // from the top right corner
  static constexpr Vec2 kCloseSize{170, 64};
  static constexpr int kCloseFontSize = 30;
};

class AdOverlay {
 public:
  enum class Kind { Card, Video };
  static constexpr const char* kRootName = "AdOverlay";  // its close button is "AdOverlay/Close"

  // Builds the overlay in `w`, kept across scene loads. `videoLength` is the
  // seconds the video's bar and countdown run for.
  AdOverlay(World& w, Kind kind, const AdOverlayArt& art, double videoLength);
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;

  // False once the world has taken the overlay away (a world being cleared).
  bool Alive(World& w) const;
  bool closeClicked() const { return *closeClicked_; }
  // The video has played for `seconds`: the bar, the ball and the countdown.
  void ShowPlayed(double seconds);
  // The video has earned its reward.
  void ShowRewardEarned();
  // Takes the overlay out of the world at the end of this frame.
  void Remove(World& w);

 private:
  void BuildVideo(World& w, GameObject& screen, const AdOverlayArt& art, const Font* font);
  void BuildCard(World& w, GameObject& screen, const Font* font);
  void BuildClose(World& w, GameObject& root, const Font* font);
  std::string SecondsLeft(double played) const;

  const double videoLength_;
  const AdOverlayTexts texts_;
  GameObject* root_ = nullptr;
  uint64_t rootId_ = 0;
  std::shared_ptr<std::atomic<bool>> closeClicked_ = std::make_shared<std::atomic<bool>>(false);
  Slider* progress_ = nullptr;
  Text* caption_ = nullptr;
  UIRect* ball_ = nullptr;
};

}  // namespace dd
