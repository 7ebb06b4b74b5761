#pragma once
// The main menu controller: one per menu scene. At start-up it fills every
// label and switch from the saved record, unlocks the level buttons, starts
// the menu music and the online services (the connectivity probe, the
// game-services sign-in with its score report, push notifications); every
// frame it takes a paid-out video reward and watches the Back key; it
// carries the click handlers of every menu button.
//
// Main thread only: start-up, the per-frame rule, the probe (resumed at the
// end of each frame), the clicks and the sign-in handler (which the
// game-services client calls on the main thread). It owns nothing that
// outlives its scene; a handler that arrives after the menu is gone is
// dropped.
#include <memory>
#include <string>
#include <vector>

#include "platform/game_services.h"
#include "platform/net.h"
#include "platform/push.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace dd {

class ShortNotice;

class MainMenuManager : public Component {
  DD_COMPONENT(MainMenuManager)
 public:
  // Tints of the sound and music switches.
  static Color On() { return Color(1.f, 1.f, 1.f, 1.f); }
  static Color Off() { return Color(1.f, 0.f, 0.f, 1.f); }
  static constexpr int kRewardCoins = 25;
  // How long the probe waits for its one ping before it calls the device offline.
  static constexpr float kProbeSeconds = 10.f;

  Text* TextScore = nullptr;
  Text* TextCoin = nullptr;
  Text* TextLanguage = nullptr;
  Text* TextFreeGold = nullptr;
  std::vector<const Font*> font;  // 0: Arabic, 1: English
  const Sprite* LockLevel = nullptr;
  const Sprite* unloclLevel = nullptr;
  GameObject* level_1 = nullptr;
  GameObject* level_2 = nullptr;
  GameObject* level_3 = nullptr;
  GameObject* level_4 = nullptr;
  GameObject* level_5 = nullptr;
  GameObject* SettingPanel = nullptr;
  GameObject* Canves = nullptr;
  GameObject* ScrollLevel = nullptr;
  GameObject* ButtonFreeGold = nullptr;
  bool thereIsConnection;
  std::string leaderboardCode;
  Image* imageMusic = nullptr;
  Image* imageSound = nullptr;
  // Tells the player that the free-gold video is not ready yet.
  ShortNotice* NoticeVideo = nullptr;

  MainMenuManager();

  // ---- button handlers (bound in the scene)
  void StartGameOnClick();
  void SelectLevelOnClick(GameObject* level);
  void ShowLevelOnClick();
  void SettingOnClick();
  void CloseSettingOnClick();
  void SoundOnClick();
  void MusicOnClick();
  void ChangeLanguageOnClick();
  void FreeGoldOnClick();
  void ExitGameOnClick();
  void ShowLeaderboardOnClick();
  // Reports the saved best score to the game's leaderboard.
  void ReportScore();

  // An opened notification changes nothing in the game.
  static void HandleNotificationOpened(const NotificationOpenedResult& result);

  // The five level buttons, level 1 first.
  std::vector<GameObject*> LevelButtons() const { return {level_1, level_2, level_3, level_4, level_5}; }
  // Whether the probe of this start-up is still waiting for its ping.
  bool probeRunning() const { return probeRunning_; }
  // The services this menu talks to (stand-ins doing nothing where the world has none).
  Network& net() const;
  GameServices& gameServices() const;
  PushClient& push() const;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  class CheckConnection;
  friend class CheckConnection;

  void levelProc();
  void SetLevelImage(GameObject* button, bool open);
  void SetLevelButton(GameObject* button, bool open);
  void SignIn();
  void OnSignedIn(bool success);
  void InitialisePush();
  void TakeReward();

  bool probeRunning_ = false;
  // False once this menu is gone, for handlers that arrive later.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace dd
