#include "level/LevelManager.h"

#include <cmath>
#include <string>

#include "ads/AdsManager.h"
#include "core/Coins.h"
#include "core/GameManager.h"
#include "core/ShortNotice.h"
#include "core/NumberLabel.h"
#include "core/SceneNames.h"
#include "core/Shown.h"
#include "core/SoundManager.h"
#include "level/runner/Foot.h"
#include "level/runner/Player.h"
#include "platform/fields.h"
#include "platform/input.h"

namespace dd {

namespace {
constexpr float kFirstCoinRow = 5.f;
constexpr int kVideoRefund = LevelManager::kSecondChancePrice;  // the video's second chance is free
constexpr float kPointsPerSecond = 5.f;
constexpr int kEnemyScoreLead = 70;   // points before the target when the enemy comes
constexpr int kCheerLead = 100;  // points before the target when the crowd cheers
}  // namespace

void LevelManager::Describe(ClassBuilder<LevelManager>& c) {
  c.NeedsInWorld<GameManager>().NeedsInWorld<SoundManager>().NeedsInWorld<AdsManager>()
      .Field("coinPrefab", &LevelManager::coinPrefab).Required()
      .Field("DustPrefab", &LevelManager::DustPrefab).Required()
      .Field("BlocklPrefabs", &LevelManager::BlocklPrefabs).Required()
      .Field("timeBlcok", &LevelManager::timeBlcok)
      .Field("timeCoin", &LevelManager::timeCoin)
      .Field("ButtonPuse", &LevelManager::ButtonPuse).Required().Carrying<Button>().Carrying<Image>()
      .Field("ButtonPuseSprite", &LevelManager::ButtonPuseSprite).Required(2)
      .Field("OnceVideo", &LevelManager::OnceVideo)
      .Field("TextScore", &LevelManager::TextScore).Required()
      .Field("foot", &LevelManager::foot).Required()
      .Field("Score", &LevelManager::Score)
      .Field("player", &LevelManager::player).Required().Carrying<Player>().Carrying<Animator>()
      .Field("ball", &LevelManager::ball).Required().Carrying<Rigidbody2D>()
      .Field("fireBall", &LevelManager::fireBall).Required().Carrying<Rigidbody2D>()
      .Field("TextCoin", &LevelManager::TextCoin).Required()
      .Field("TextM", &LevelManager::TextM).Required()
      .Field("TextHighScore", &LevelManager::TextHighScore).Required()
      .Field("TextJump", &LevelManager::TextJump).Required()
      .Field("TextScoreTarget", &LevelManager::TextScoreTarget).Required()
      .Field("TextSaveMe", &LevelManager::TextSaveMe).Required()
      .Field("TextWin", &LevelManager::TextWin).Required()
      .Field("TextFreeGold", &LevelManager::TextFreeGold).Required()
      .Field("slider", &LevelManager::slider).Required()
      .Field("imageSlider", &LevelManager::imageSlider).Required()
      .Field("BallDistance", &LevelManager::BallDistance)
      .Field("PanelLose", &LevelManager::PanelLose).Required()
      .Field("Coin", &LevelManager::Coin)
      .Field("font", &LevelManager::font).Required(2)
      .Field("time", &LevelManager::time)
      .Field("musics", &LevelManager::musics)
      .Field("isFirstTimeLose", &LevelManager::isFirstTimeLose)
      .Field("SaveMeButton", &LevelManager::SaveMeButton).Required()
      .Field("ButtonVideo", &LevelManager::ButtonVideo).Required().Carrying<Button>()
      .Field("TargetScore", &LevelManager::TargetScore)
      .Field("oldSpeed", &LevelManager::oldSpeed)
      .Field("IsSuperJump", &LevelManager::IsSuperJump)
      .Field("isEnemy", &LevelManager::isEnemy)
      .Field("FireBallButton", &LevelManager::FireBallButton).Required()
      .Field("SuperJumpButton", &LevelManager::SuperJumpButton).Required()
      .Field("FireBallUse", &LevelManager::FireBallUse)
      .Field("SuperJumplUse", &LevelManager::SuperJumplUse)
      .Field("isTrainning", &LevelManager::isTrainning)
      .Field("PanelWin", &LevelManager::PanelWin).Required()
      .Field("enemys", &LevelManager::enemys).Required()
      .Field("isMo", &LevelManager::isMo)
      .Field("camAnim", &LevelManager::camAnim).Required()
      .Field("music", &LevelManager::music)
      .Field("PanelPause", &LevelManager::PanelPause).Required()
      .Field("TextPaused", &LevelManager::TextPaused).Required()
      .Field("TextResume", &LevelManager::TextResume).Required()
      .Field("NoticeVideo", &LevelManager::NoticeVideo).Required()
      // Timer targets.
      .Method("GenerateCoin", &LevelManager::GenerateCoin)
      .Method("GenerateBlock", &LevelManager::GenerateBlock)
      .Method("GenerateDust", &LevelManager::GenerateDust)
      .Method("GenerateEnemy", &LevelManager::GenerateEnemy)
      .Method("RequestAds", &LevelManager::RequestAds)
      .Method("DelayToChangeFirstTimeLose", &LevelManager::DelayToChangeFirstTimeLose)
      // Outcomes and buttons.
      .Method("Lose", &LevelManager::Lose)
      .Method("SaveMeOnClick", &LevelManager::SaveMeOnClick)
      .Method("RestartGameOnclick", &LevelManager::RestartGameOnclick)
      .Method("BacktoMainMenu", &LevelManager::BacktoMainMenu)
      .Method("winOnClick", &LevelManager::winOnClick)
      .Method("FreeGoldOnClick", &LevelManager::FreeGoldOnClick)
      .Method("PuseGameOnClick", &LevelManager::PuseGameOnClick)
      .Method("FireBallOnClick", &LevelManager::FireBallOnClick)
      .Method("SuperJumpOnClick", &LevelManager::SuperJumpOnClick);
}

// The runner's own speed, to give back after a second chance.
void LevelManager::OnEnable() { oldSpeed = player->GetComponent<Player>()->speed; }

void LevelManager::Start() {
  world().time().timeScale = 1.f;
  for (const char* track : {"Music1", "Music2", "Music3", "Music4", "Music5"}) musics.push_back(track);
  if (world().activeSceneName() == scenes::kTraining) isTrainning = true;
  ButtonVideo->GetComponent<Button>()->AddListener([this] { FreeGoldOnClick(); });
  isFirstTimeLose = true;
  // On the very first launch (the training) nothing is spawned.
  if (!GameManager::instance->LoadGame().isFirstTime) StartSpawning();
  ButtonPuse->GetComponent<Button>()->AddListener([this] { PuseGameOnClick(); });
  PlayLevelMusic();
  Coin = GameManager::instance->LoadGame().coinCount;

  const Font* chosen = GameManager::instance->LoadGame().isArabic ? font[0] : font[1];
  for (Text* label : {TextScore, TextHighScore, TextJump, TextSaveMe, TextWin, TextFreeGold}) label->font = chosen;
  for (Text* label : {TextPaused, TextResume}) label->font = chosen;
  TextPaused->text = GameManager::instance->GetText(Words::PAUSED);
  TextResume->text = GameManager::instance->GetText(Words::RESUME);
  TextFreeGold->text = GameManager::instance->GetText(Words::SaveMeVideo);
  TextJump->text = GameManager::instance->GetText(Words::JUMP);
  TextSaveMe->text = GameManager::instance->GetText(Words::SAVEME);
  TextScoreTarget->text = std::to_string(TargetScore);
  // The gauge fills up to the distance that loses the run.
  slider->maxValue = kDistanceLoss;
}

// A level track: the level's own when it has one. The draw is made either
// way, so the level's other draws do not depend on its music.
void LevelManager::PlayLevelMusic() {
  const int r = world().random().Range(0, static_cast<int>(musics.size()));
  SoundManager::instance->PlayMusic(music.empty() ? musics[static_cast<size_t>(r)] : music);
}

// Coin rows and obstacles, at start-up and again after a second chance.
void LevelManager::StartSpawning() {
  InvokeRepeating("GenerateCoin", kFirstCoinRow, timeCoin);
  InvokeRepeating("GenerateBlock", kFirstBlock, timeBlcok);
}

void LevelManager::Update() {
  // A player called away (another window, a phone call) comes back to a
  // paused run, as if he had pressed pause himself; a run he had paused
  // already stays paused.
  if (world().input().focusLost() && world().time().timeScale != 0.f) PuseGameOnClick();

  // The Back key gives the run up, except once it is won.
  if (world().input().GetKeyDown(Key::Escape) && !Shown(PanelWin)) Lose();

  // At or above the target: a single long frame can carry the score past it,
  // and that run has still been won. The win raises the target and freezes
  // the score, so it comes once.
  if (Score >= TargetScore && !Shown(PanelWin)) PlayerWin();

  // A paid-out video is a free second chance: the second chance takes its
  // price and it is given back, and the record banks what the run now holds.
  if (GameManager::instance->TakeReward()) {
    SaveMeOnClick();
    Coin = SaturatedSum(Coin, kVideoRefund);
    GameManager::instance->SaveGameWith(&SaveGameData::coinCount, Coin);
  }

  BallDistance = PlanarDistance(player->transform().position(), ball->transform().position()) / kGaugeUnit;
  slider->SetValue(BallDistance);
  const int metres = static_cast<int>(std::ceil(BallDistance));
  metresShown_.Show(TextM->text, metres, false, [&] { return std::to_string(metres) + "M"; });

  if (BallDistance >= kDistanceLoss && isFirstTimeLose) {
    Lose();
    imageSlider->color = Color::Red();
    isFirstTimeLose = false;
  }

  SuperJumpButton->SetActive(!SuperJumplUse && Coin > kSuperJumpPrice);
  FireBallButton->SetActive(!FireBallUse && Coin > kFireBallPrice);
}

void LevelManager::LateUpdate() { ScoreProc(); }

// Five points a second of play; nothing counts behind an end panel, and a
// paused game (time scale 0) adds no time.
void LevelManager::ScoreProc() {
  coinShown_.Show(TextCoin->text, Coin, false, [&] { return std::to_string(Coin); });
  if (Shown(PanelLose) || Shown(PanelWin)) return;
  time += world().time().deltaTime;
  Score = static_cast<int>(std::ceil(time * kPointsPerSecond));
  const bool arabic = GameManager::instance->LoadGame().isArabic;
  scoreShown_.Show(TextScore->text, Score, arabic, [&] { return NumberLabel::Of(Words::SCORE, ": ", Score); });
}

void LevelManager::FixedUpdate() {
  if (Score == TargetScore - kEnemyScoreLead && isEnemy) {
    isEnemy = false;
    GenerateEnemy();
  }
  if (Score == TargetScore - kCheerLead && isMo) {
    isMo = false;
    SoundManager::instance->PlaySound("Dorrik");
  }
  Coin = PositiveCoins(Coin);
}

}  // namespace dd
