// The level controller's outcomes and in-run buttons: the loss, the win, the
// second chance, the scene changes, the video, the pause toggle and the two
// power-ups. Lose, PlayerWin and SaveMeOnClick are the only places where the
// run's coins reach the saved record.
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "core/Coins.h"
#include "core/GameManager.h"
#include "core/NumberLabel.h"
#include "core/SceneNames.h"
#include "core/ShortNotice.h"
#include "core/Shown.h"
#include "core/SoundManager.h"
#include "level/runner/Foot.h"
#include "level/LevelManager.h"
#include "level/runner/Player.h"
#include "platform/physics2d.h"

namespace dd {

namespace {

constexpr float kSecondChanceLead = 25.f;  // how far ahead of the runner the ball comes back
using scenes::kLastLevel;

void SetShown(GameObject* o, bool shown) { o->SetActive(shown); }

// The level a win unlocks: the stored one plus one, never above the last
// level (always the last after scene "5") and never below the first, worked
// out so that no stored number can overflow it.
int NextLevel(int stored, const std::string& scene) {
  if (scene == scenes::Level(kLastLevel) || stored >= kLastLevel) return kLastLevel;
  return stored < 1 ? 1 : stored + 1;
}

// Banks the run: the high score when beaten, the run's coins and `level`,
// keeping the player's switches as stored; then writes the end panels'
// high-score line with the high score read back after the save.
void SaveOutcome(LevelManager& lm, int level) {
  GameManager& gm = *GameManager::instance;
  SaveGameData record = gm.LoadGame();
  const bool beaten = record.HighScore < lm.Score;
  if (beaten) record.HighScore = lm.Score;
  record.coinCount = lm.Coin;
  record.level = level;
  gm.SaveGame(record);
  lm.TextHighScore->text =
      NumberLabel::Of(beaten ? Words::NewHIGHSCORE : Words::HIGHSCORE, " : ", gm.LoadGame().HighScore);
}

}  // namespace

void LevelManager::Lose() {
  // A run is lost once: a barrel falling after the stack the ball blew up, a
  // runner caught by two barrels, the Back key pressed again on the panel or
  // under its advert all report the loss already on show, and another save,
  // advert or offer would only undo the player. A second chance opens the
  // run again.
  if (lost_) return;
  lost_ = true;
  // In the training, a loss behind its win panel only keeps the adverts going.
  if (!(Shown(PanelWin) && isTrainning)) {
    SaveOutcome(*this, GameManager::instance->LoadGame().level);
    SetShown(PanelLose, true);
    if (Coin >= kSecondChancePrice) {
      SetShown(SaveMeButton, true);
      SetShown(ButtonVideo, false);
    } else {
      SetShown(SaveMeButton, false);
      // The free second chance by video is offered once per scene load.
      if (OnceVideo) {
        OnceVideo = false;
        SetShown(ButtonVideo, true);
      } else {
        SetShown(ButtonVideo, false);
      }
    }
    SoundManager::instance->stopAllMusic();
    CancelInvoke("GenerateBlock");
    CancelInvoke("GenerateCoin");
    player->GetComponent<Player>()->speed = 0.f;
    // The runner now stands still and the ball rolls on: left armed, the
    // stall or the distance would report this same loss again a moment
    // later and take the video offer off the panel. A second chance arms
    // them again a second after the run resumes.
    isFirstTimeLose = false;
  }
  Invoke("RequestAds", 1.f);
  AdsManager::instanceAD->ShowInterstitial();
}

void LevelManager::PlayerWin() {
  player->GetComponent<Player>()->speed = 0.f;
  SetShown(PanelWin, true);
  SetShown(PanelLose, false);
  SoundManager::instance->PlaySound("Win");
  ball->GetComponent<Rigidbody2D>()->SetVelocity({0.f, 0.f});

  GameManager& gm = *GameManager::instance;
  const std::string& scene = world().activeSceneName();
  const bool moreToCome = scene == "1" || scene == "2" || scene == "3" || scene == "4";
  TextWin->text = gm.GetText(moreToCome ? Words::winLeveNext : Words::winLevelSoon);

  SaveOutcome(*this, NextLevel(gm.LoadGame().level, scene));

  // The score stands frozen on the old target; this keeps the win from firing again.
  TargetScore += 1;
}

void LevelManager::SaveMeOnClick() {
  lost_ = false;
  SoundManager::instance->PlaySound("Click");
  Vec3 runner = player->transform().position();
  ball->transform().SetPosition({runner.x + kSecondChanceLead, runner.y, runner.z});
  imageSlider->color = Color::Green();

  GameManager& gm = *GameManager::instance;
  Coin = SaturatedSum(Coin, -kSecondChancePrice);
  gm.SaveGameWith(&SaveGameData::coinCount, Coin);

  SetShown(PanelLose, false);
  PlayLevelMusic();

  // The spawner hangs the obstacles and the enemy under the controller: clear them all.
  const std::vector<Transform*> spawned = transform().children();
  for (Transform* child : spawned) world().Destroy(child->gameObject());

  // Spawning comes back as at start-up; the first-launch training has none.
  if (!gm.LoadGame().isFirstTime) StartSpawning();
  player->GetComponent<Player>()->speed = oldSpeed;
  player->GetComponent<Animator>()->speed = 1.f;
  Invoke("DelayToChangeFirstTimeLose", 1.f);
}

void LevelManager::DelayToChangeFirstTimeLose() { isFirstTimeLose = true; }

void LevelManager::RestartGameOnclick() {
  world().LoadSceneAsync(world().activeSceneName());
  SetShown(PanelLose, false);
  SoundManager::instance->PlaySound("Click");
}

void LevelManager::BacktoMainMenu() {
  world().LoadSceneAsync(scenes::kMainMenu);
  SoundManager::instance->PlaySound("Click");
}

void LevelManager::winOnClick() {
  SoundManager::instance->stopAllMusic();
  world().LoadSceneAsync(scenes::Level(GameManager::instance->LoadGame().level));
  world().time().timeScale = 1.f;
}

// A video that is not ready yet is asked for again, and the player is told
// so; the button stays on the panel for another try.
void LevelManager::FreeGoldOnClick() {
  SoundManager::instance->PlaySound("Click");
  const bool ready = AdsManager::instanceAD->RewardBasedVideoReady();
  AdsManager::instanceAD->ShowRewardBasedVideo();
  if (!ready) {
    GameManager& gm = *GameManager::instance;
    NoticeVideo->Show(gm.GetText(Words::VideoNotReady), font[gm.LoadGame().isArabic ? 0 : 1]);
  }
}

void LevelManager::RequestAds() { AdsManager::instanceAD->RequestInterstitial(); }

// A paused run shows it: the pause screen dims the level and takes every
// press and key (a tap, Space, a power-up) but its resume button's and the
// Back key's.
void LevelManager::PuseGameOnClick() {
  float& scale = world().time().timeScale;
  Image* image = ButtonPuse->GetComponent<Image>();
  if (scale == 0.f) {
    scale = 1.f;
    image->sprite = ButtonPuseSprite[0];
  } else {
    scale = 0.f;
    image->sprite = ButtonPuseSprite[1];
  }
  SetShown(PanelPause, scale == 0.f);
}

void LevelManager::FireBallOnClick() {
  SoundManager::instance->PlaySound("PowerUp");
  SetShown(ball, false);
  SetShown(fireBall, true);
  fireBall->transform().SetPosition(ball->transform().position());
  ball = fireBall;
  Player* runner = player->GetComponent<Player>();
  runner->Ball = fireBall;
  foot->ball = fireBall;
  fireBall->GetComponent<Rigidbody2D>()->AddForce({runner->speed * 80.f, 0.f});
  SetShown(FireBallButton, false);
  Coin = SaturatedSum(Coin, -kFireBallPrice);
  FireBallUse = true;
}

void LevelManager::SuperJumpOnClick() {
  SoundManager::instance->PlaySound("PowerUp");
  IsSuperJump = true;
  SetShown(SuperJumpButton, false);
  Coin = SaturatedSum(Coin, -kSuperJumpPrice);
  SuperJumplUse = true;
}

}  // namespace dd
