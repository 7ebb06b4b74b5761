#include "app/GameHooks.h"

#include <memory>

#include "app/GameApp.h"
#include "core/AdOverlayWords.h"
#include "core/GameManager.h"
#include "engine/services/offline_ads.h"
#include "robots/AutoPlayer.h"
#include "level/level_registration.h"
#include "robots/MenuAutoPlayer.h"
#include "menu/menu_registration.h"
#include "robots/TrainingAutoPlayer.h"

namespace dd {

void InstallGameHooks(const AppOptions& options, AppHooks& hooks) {
  // The app owns the network it makes; the frame hook below only runs while
  // the app (and so the network) is alive.
  auto network = std::make_shared<OfflineAds*>(nullptr);
  hooks.adNetwork = [network](AdNetworkChoice choice) {
    // The overlay borrows the game's own font, ball and goal, and speaks the
    // game's words in the language it is played in.
    AdOverlayArt art{"DejaVuSans", "ball", "goal", {}};
    art.texts = [] {
      AdOverlayWords words = AdOverlayWords::Now();
      AdOverlayTexts t;
      t.font = words.arabic ? "NotoSansArabic-Regular" : "";
      t.title = words.title;
      t.card = words.card;
      t.close = words.close;
      t.rewardEarned = words.rewardEarned;
      t.secondsLeft = [words](int seconds) { return words.SecondsLeft(seconds); };
      return t;
    };
    auto made = std::make_unique<OfflineAds>(
        choice == AdNetworkChoice::Fail ? OfflineAds::Mode::Fail : OfflineAds::Mode::Fill, art);
    *network = made.get();
    return std::unique_ptr<AdsSdk>(std::move(made));
  };
  // The network's clock and its overlay move once per frame, after the frame.
  hooks.afterFrame.push_back([network](World& w) {
    if (*network) (*network)->Tick(w);
  });
  // Every scene's runner is played by the built-in autoplay; the training
  // has its own, which answers the lessons; in the menu the start button is
  // pressed.
  if (options.autoplay)
    hooks.sceneLoaded.push_back([](World& w) {
      if (!TrainingAutoPlayer::AttachTo(w)) AutoPlayer::AttachTo(w);
      MenuAutoPlayer::AttachTo(w);
    });
  hooks.levelReport = [](World& w) { return LevelSummary(w); };
  hooks.menuReport = [](World& w) { return MenuSummary(w); };
  hooks.gameInArabic = [] { return GameManager::instance && GameManager::instance->LoadGame().isArabic; };
}

}  // namespace dd
