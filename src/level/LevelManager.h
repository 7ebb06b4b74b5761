#pragma once
// The level controller: runs one level (or the training run) from the scene's
// load to its outcome. One lives in each level scene, on the object tagged
// "LevelManager", where the runner, the ball, the enemy and the barrels find it.
//
// The class is split by concern over three files: LevelManager.cpp (start-up
// and the per-frame, after-update and fixed-step rules), LevelManagerOutcomes.cpp
// (loss, win, second chance and the in-run buttons) and LevelManagerSpawner.cpp
// (coin rows, obstacles, dust and the enemy). Main thread only.
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace dd {

class Foot;
class ShortNotice;

class LevelManager : public Component {
  DD_COMPONENT(LevelManager)
 public:
  // Prices in the run's coins.
  static constexpr int kSecondChancePrice = 50;
  static constexpr int kFireBallPrice = 50;
  static constexpr int kSuperJumpPrice = 40;
  // Seconds from the start of a run, or from a second chance, to its first
  // obstacle; then one every `timeBlcok`.
  static constexpr float kFirstBlock = 8.f;
  // World units per metre of the distance gauge, and the metres between the
  // runner and the ball that lose the run.
  static constexpr float kGaugeUnit = 6.f;
  static constexpr float kDistanceLoss = 16.f;

  GameObject* coinPrefab = nullptr;
  GameObject* DustPrefab = nullptr;
  std::vector<GameObject*> BlocklPrefabs;
  float timeBlcok = 10.f;
  float timeCoin = 5.f;
  GameObject* ButtonPuse = nullptr;
  std::vector<const Sprite*> ButtonPuseSprite;
  bool OnceVideo = true;
  Text* TextScore = nullptr;
  Foot* foot = nullptr;
  int Score = 0;
  GameObject* player = nullptr;
  GameObject* ball = nullptr;
  GameObject* fireBall = nullptr;
  Text* TextCoin = nullptr;
  Text* TextM = nullptr;
  Text* TextHighScore = nullptr;
  Text* TextJump = nullptr;
  Text* TextScoreTarget = nullptr;
  Text* TextSaveMe = nullptr;
  Text* TextWin = nullptr;
  Text* TextFreeGold = nullptr;
  Slider* slider = nullptr;
  Image* imageSlider = nullptr;
  float BallDistance = 0.f;
  GameObject* PanelLose = nullptr;
  int Coin = 0;
  std::vector<const Font*> font;
  float time = 0.f;
  std::vector<std::string> musics;
  bool isFirstTimeLose = true;
  GameObject* SaveMeButton = nullptr;
  GameObject* ButtonVideo = nullptr;
  int TargetScore = 0;
  float oldSpeed = 0.f;
  bool IsSuperJump = false;
  bool isEnemy = true;
  GameObject* FireBallButton = nullptr;
  GameObject* SuperJumpButton = nullptr;
  bool FireBallUse = false;
  bool SuperJumplUse = false;
  bool isTrainning = false;
  GameObject* PanelWin = nullptr;
  std::vector<GameObject*> enemys;
  bool isMo = true;
  Animator* camAnim = nullptr;
  // The level's own track, one of `musics`; empty: a track drawn at random.
  std::string music;
  // The pause screen: it dims the level, stops every press and key but its
  // resume button's (and the Back key's), and says so in the game's language.
  GameObject* PanelPause = nullptr;
  Text* TextPaused = nullptr;
  Text* TextResume = nullptr;
  // Tells the player that the second chance's video is not ready yet.
  ShortNotice* NoticeVideo = nullptr;

  // ---- outcomes and in-run buttons (LevelManagerOutcomes.cpp)
  void Lose();
  void SaveMeOnClick();
  void RestartGameOnclick();
  void BacktoMainMenu();
  void winOnClick();
  void FreeGoldOnClick();
  void PuseGameOnClick();
  void FireBallOnClick();
  void SuperJumpOnClick();

 protected:
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;

 private:
  void ScoreProc();
  // What a number label was last given, and from what: it is composed again
  // only when its number or the language changed, or when something else
  // wrote over it.
  struct ShownNumber {
    bool given = false;
    int number = 0;
    bool arabic = false;
    std::string text;
    template <class Compose>
    void Show(std::string& label, int n, bool inArabic, Compose compose) {
      if (given && n == number && inArabic == arabic && label == text) return;
      text = compose();
      number = n;
      arabic = inArabic;
      given = true;
      label = text;
    }
  };
  ShownNumber coinShown_, scoreShown_, metresShown_;
  bool lost_ = false;  // the run's loss has been reported; a second chance clears it
  void PlayerWin();
  void DelayToChangeFirstTimeLose();
  void RequestAds();
  void StartSpawning();
  void PlayLevelMusic();

  // ---- spawner (LevelManagerSpawner.cpp)
  void GenerateCoin();
  void GenerateBlock();
  void GenerateDust();
  void GenerateEnemy();
};

}  // namespace dd
