#include "training/TranningManager.h"

#include "core/GameManager.h"
#include "core/SceneNames.h"
#include "core/Shown.h"
#include "core/SoundManager.h"
#include "level/runner/Foot.h"
#include "level/runner/Player.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/physics2d.h"
#include "platform/ui.h"

namespace dd {

namespace {
constexpr float kStandStill = 0.f;
constexpr float kAfterShooting = 11.f;
constexpr float kAfterJumpOrWait = 15.f;
constexpr float kBallHeld = 100.f;  // angular drag that keeps the stopped ball from rolling
constexpr float kBallFree = 0.f;
constexpr float kPushPerSpeed = 55.f;
constexpr float kDistanceLesson = 7.f;  // seconds of game time
constexpr int kGiftCoins = 200;

void Show(GameObject* o, bool shown) { o->SetActive(shown); }
}  // namespace

void TranningManager::Describe(ClassBuilder<TranningManager>& c) {
  c.NeedsInWorld<GameManager>().NeedsInWorld<SoundManager>()
      .Field("player", &TranningManager::player).Required().Carrying<Player>()
      .Field("ball", &TranningManager::ball).Required().Carrying<Rigidbody2D>()
      .Field("foot", &TranningManager::foot).Required()
      .Field("JumpButton", &TranningManager::JumpButton).Required()
      .Field("ImageDistance", &TranningManager::ImageDistance).Required()
      .Field("ImageBarrel", &TranningManager::ImageBarrel).Required()
      .Field("PanelHelp", &TranningManager::PanelHelp).Required()
      .Field("PanelfinishHelp", &TranningManager::PanelfinishHelp).Required()
      .Field("TextHelp", &TranningManager::TextHelp).Required()
      .Field("TextHelpFinish", &TranningManager::TextHelpFinish).Required()
      .Field("font", &TranningManager::font).Required(2)
      .Method("JumpOnClick", &TranningManager::JumpOnClick)
      .Method("Play", &TranningManager::Play)
      .Method("finishDistance", &TranningManager::finishDistance)
      .Method("FinishHelp", &TranningManager::FinishHelp);
}

Player& TranningManager::Runner() const { return *player->GetComponent<Player>(); }
Rigidbody2D& TranningManager::BallBody() const { return *ball->GetComponent<Rigidbody2D>(); }

void TranningManager::Start() {
  const Font* chosen = GameManager::instance->LoadGame().isArabic ? font[0] : font[1];
  TextHelp->font = chosen;
  TextHelpFinish->font = chosen;
}

void TranningManager::Stop() {
  Runner().speed = kStandStill;
  BallBody().SetVelocity({0.f, 0.f});
  BallBody().SetAngularDrag(kBallHeld);
}

void TranningManager::ShowLesson(Words text) {
  Show(PanelHelp, true);
  TextHelp->text = GameManager::instance->GetText(text);
}

// Each area is known by its object's exact name; anything else passes by.
void TranningManager::OnTriggerEnter2D(Collider2D& other) {
  const std::string& name = other.gameObject().name();
  if (name == "Coins") {
    // The push uses the speed he had; it acts in the next physics step,
    // after the ball's velocity has been cleared below.
    BallBody().AddForce({Runner().speed * kPushPerSpeed, 0.f});
    Stop();
    Show(JumpButton, true);
    ShowLesson(Words::CoinsHelp);
  } else if (name == "Distance") {
    Stop();
    ShowLesson(Words::DistanceHelp);
    Show(ImageDistance, true);
    Invoke("finishDistance", kDistanceLesson);
  } else if (name == "Bag") {
    Stop();
    Show(JumpButton, true);
    ShowLesson(Words::BAGHelp);
  } else if (name == "barrel") {
    Stop();
    ShowLesson(Words::barrelHelp);
    foot->isReadytoShoot = true;
    Show(ImageBarrel, true);
  } else if (name == "finish") {
    FinishHelp();
  }
}

// The shooting lesson ends with the first tap while its picture is up; the
// same tap may kick the ball, which the lesson has made ready. A press on a
// button (pause, say) or on a panel is the UI's, not the lesson's tap.
void TranningManager::Update() {
  if (!world().input().GetMouseButtonDown(0) || !Shown(ImageBarrel)) return;
  if (PressedOnUi(world())) return;
  Show(ImageBarrel, false);
  BallBody().SetAngularDrag(kBallFree);
  Runner().speed = kAfterShooting;
  Show(PanelHelp, false);
  Show(ImageDistance, false);
  Show(JumpButton, true);
}

void TranningManager::JumpOnClick() {
  BallBody().SetAngularDrag(kBallFree);
  Runner().speed = kAfterJumpOrWait;
  Runner().JumpOnclick();
  Show(PanelHelp, false);
  Show(JumpButton, false);
}

void TranningManager::finishDistance() {
  BallBody().SetAngularDrag(kBallFree);
  Runner().speed = kAfterJumpOrWait;
  BallBody().AddForce({Runner().speed * kPushPerSpeed, 0.f});
  Show(PanelHelp, false);
  Show(ImageDistance, false);
}

// Training done: the best score starts again from 0 with a gift of coins, and
// the menu's first-launch path is over. The settings and the level stay.
void TranningManager::FinishHelp() {
  GameManager& gm = *GameManager::instance;
  SaveGameData record = gm.LoadGame();
  record.HighScore = 0;
  record.coinCount = kGiftCoins;
  record.isFirstTime = false;
  gm.SaveGame(record);
  TextHelpFinish->text = gm.GetText(Words::FINISHHelp);
  Show(PanelfinishHelp, true);
  world().time().timeScale = 0.f;
}

// The time scale stays 0 until level "1" starts up.
void TranningManager::Play() {
  SoundManager::instance->stopAllMusic();
  SoundManager::instance->PlaySound("Win");
  world().LoadSceneAsync(scenes::Level(scenes::kFirstLevel));
}

}  // namespace dd
