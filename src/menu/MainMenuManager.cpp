#include "menu/MainMenuManager.h"

#include <algorithm>
#include <string>

#include "ads/AdsManager.h"
#include "build_settings.h"
#include "core/Coins.h"
#include "core/GameManager.h"
#include "core/ShortNotice.h"
#include "core/NumberLabel.h"
#include "core/SceneNames.h"
#include "core/SoundManager.h"
#include "platform/application.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/fields.h"

namespace dd {

namespace {
using scenes::kFirstLevel;
using scenes::kLastLevel;

// Both ends count. For a level outside them levelProc leaves the later buttons alone, while
// StartGameOnClick clamps it.
bool IsStoredLevel(int level) { return level >= kFirstLevel && level <= kLastLevel; }

// Asks GameManager again at each call instead of keeping a copy in the menu; TakeReward relies on
// this to show the new total after its save.
SaveGameData Saved() { return GameManager::instance->LoadGame(); }
}  // namespace

void MainMenuManager::Describe(ClassBuilder<MainMenuManager>& c) {
  c.NeedsInWorld<GameManager>().NeedsInWorld<SoundManager>().NeedsInWorld<AdsManager>()
      .Field("TextScore", &MainMenuManager::TextScore).Required()
      .Field("TextCoin", &MainMenuManager::TextCoin).Required()
      .Field("TextLanguage", &MainMenuManager::TextLanguage).Required()
      .Field("TextFreeGold", &MainMenuManager::TextFreeGold).Required()
      .Field("NoticeVideo", &MainMenuManager::NoticeVideo).Required()
      .Field("font", &MainMenuManager::font).Required(2)
      .Field("LockLevel", &MainMenuManager::LockLevel)
      .Field("unloclLevel", &MainMenuManager::unloclLevel)
      .Field("level_1", &MainMenuManager::level_1).Required().Carrying<Image>().Carrying<Button>()
      .Field("level_2", &MainMenuManager::level_2).Required().Carrying<Image>().Carrying<Button>()
      .Field("level_3", &MainMenuManager::level_3).Required().Carrying<Image>().Carrying<Button>()
      .Field("level_4", &MainMenuManager::level_4).Required().Carrying<Image>().Carrying<Button>()
      .Field("level_5", &MainMenuManager::level_5).Required().Carrying<Image>().Carrying<Button>()
      .Field("SettingPanel", &MainMenuManager::SettingPanel).Required()
      .Field("Canves", &MainMenuManager::Canves).Required()
      .Field("ScrollLevel", &MainMenuManager::ScrollLevel).Required()
      .Field("ButtonFreeGold", &MainMenuManager::ButtonFreeGold).Required()
      .Field("imageMusic", &MainMenuManager::imageMusic).Required()
      .Field("imageSound", &MainMenuManager::imageSound).Required()
      .Method("StartGameOnClick", &MainMenuManager::StartGameOnClick)
      .Method("SelectLevelOnClick", &MainMenuManager::SelectLevelOnClick)
      .Method("ShowLevelOnClick", &MainMenuManager::ShowLevelOnClick)
      .Method("SettingOnClick", &MainMenuManager::SettingOnClick)
      .Method("CloseSettingOnClick", &MainMenuManager::CloseSettingOnClick)
      .Method("SoundOnClick", &MainMenuManager::SoundOnClick)
      .Method("MusicOnClick", &MainMenuManager::MusicOnClick)
      .Method("ChangeLanguageOnClick", &MainMenuManager::ChangeLanguageOnClick)
      .Method("FreeGoldOnClick", &MainMenuManager::FreeGoldOnClick)
      .Method("ExitGameOnClick", &MainMenuManager::ExitGameOnClick)
      .Method("ShowLeaderboardOnClick", &MainMenuManager::ShowLeaderboardOnClick)
      .Method("ReportScore", &MainMenuManager::ReportScore);
}

// The connection flag and the leaderboard are the code's, never the scene's.
MainMenuManager::MainMenuManager() : thereIsConnection(true), leaderboardCode(build::kLeaderboardId) {}

// ---------------------------------------------------------------- the probe

// One ping, no retry: completed means online; more than ten seconds of scene
// time without a reply means offline. Resumed at the end of every frame.
class MainMenuManager::CheckConnection : public Routine {
 public:
  explicit CheckConnection(MainMenuManager& menu) : menu_(menu) {}

  // The first step, run at once: the start time and the request.
  void Begin(World& w) {
    startTime_ = static_cast<float>(w.time().timeSinceLevelLoad);
    ping_ = menu_.net().Ping(build::kProbeHost);
    step_ = Step::Waiting;
    // Must come before Check: a ping that is already done makes Finish clear the flag within the
    // same call, and setting it afterwards would leave the probe marked as running for good.
    menu_.probeRunning_ = true;
    Check(w);
  }

  // True asks for another turn at the end of the next frame; false ends the routine once Finish
  // has run.
  bool Resume(World& w) override {
    if (step_ == Step::Waiting) Check(w);
    return step_ == Step::Waiting;
  }

 private:
  enum class Step { NotStarted, Waiting, Finished };

  void Check(World& w) {
    const float elapsed = static_cast<float>(w.time().timeSinceLevelLoad) - startTime_;
    // The reply is tested before the time limit, so one that is first seen after the limit still
    // counts as online. At exactly 10 seconds without a reply the wait goes on.
    if (ping_->isDone())
      Finish(true, elapsed);
    else if (elapsed > kProbeSeconds)
      Finish(false, elapsed);
  }
  void Finish(bool connected, float elapsed) {
    menu_.thereIsConnection = connected;
    menu_.probeRunning_ = false;
    step_ = Step::Finished;
    // From here ping_ is null, so Check must not run again; the step test in Resume sees to that.
    ping_.reset();
    TraceEvent("probe", Json{{"thereIsConnection", connected}, {"seconds", elapsed}});
  }

  // A plain reference, so the routine must not be resumed once its menu has been destroyed.
  MainMenuManager& menu_;
  float startTime_ = 0.f;
  std::unique_ptr<PingRequest> ping_;
  Step step_ = Step::NotStarted;
};

// ---------------------------------------------------------------- start-up

void MainMenuManager::Start() {
  // The menu runs at normal speed, whatever scale was in force before it.
  world().time().timeScale = 1.f;

  auto probe = std::make_unique<CheckConnection>(*this);
  probe->Begin(world());
  // Begin may have finished the probe already. Then nothing is left to resume, and the object is
  // freed when Start returns.
  if (probeRunning_) StartRoutine(std::move(probe));

  levelProc();
  SignIn();

  const Font* chosen = font[Saved().isArabic ? 0 : 1];
  TextScore->font = chosen;
  TextFreeGold->font = chosen;

  imageSound->color = Saved().isSound ? On() : Off();
  imageMusic->color = Saved().isMusic ? On() : Off();

  TextScore->text = NumberLabel::Of(Words::HIGHSCORE, " : ", Saved().HighScore);
  TextCoin->text = std::to_string(Saved().coinCount);
  TextFreeGold->text = GameManager::instance->GetText(Words::FREEGOLD);

  SoundManager::instance->PlayMusic("Music1");

  // The caption names the language a click would switch to, not the one in use.
  TextLanguage->text = Saved().isArabic ? "English" : "Arabic";

  // The free coins come only once the training has been played.
  const bool trained = !Saved().isFirstTime;
  ButtonFreeGold->SetActive(trained);
  TextFreeGold->gameObject().SetActive(trained);

  InitialisePush();
}

// Level 1 opens with the finished training; levels 2 to 5 follow the stored
// level. A stored level the game never writes leaves 2 to 5 as the scene has them.
void MainMenuManager::levelProc() {
  const SaveGameData saved = Saved();
  // Level 1 depends on the training alone, so it is set before the stored level is checked.
  SetLevelImage(level_1, !saved.isFirstTime);
  SetLevelButton(level_1, !saved.isFirstTime);
  if (!IsStoredLevel(saved.level)) return;
  const std::vector<GameObject*> rest = {level_2, level_3, level_4, level_5};
  // Index 0 is level 2, hence the + 2. A stored level of 3 opens level_2 and level_3 (3 >= 2, 3 >=
  // 3) and locks level_4 and level_5.
  for (size_t i = 0; i < rest.size(); ++i) SetLevelImage(rest[i], saved.level >= static_cast<int>(i) + 2);
  for (size_t i = 0; i < rest.size(); ++i) SetLevelButton(rest[i], saved.level >= static_cast<int>(i) + 2);
}

void MainMenuManager::SetLevelImage(GameObject* button, bool open) {
  button->GetComponent<Image>()->sprite = open ? unloclLevel : LockLevel;
}

void MainMenuManager::SetLevelButton(GameObject* button, bool open) {
  // This is what holds a locked level shut: SelectLevelOnClick loads whatever object it is given
  // without looking at the record, and the sprite is only for show.
  button->GetComponent<Button>()->interactable = open;
}

// ---------------------------------------------------------------- online services

Network& MainMenuManager::net() const {
  static OfflineNetwork none;
  Network* n = world().services().net;
  return n ? *n : none;
}

GameServices& MainMenuManager::gameServices() const {
  static NoGameServices none;
  GameServices* g = world().services().gameServices;
  return g ? *g : none;
}

PushClient& MainMenuManager::push() const {
  static NoPushClient none;
  PushClient* p = world().services().push;
  return p ? *p : none;
}

// The probe has run only its first step here, which never clears the flag:
// the sign-in is asked for on every start-up.
void MainMenuManager::SignIn() {
  gameServices().Activate();
  // Elapsed time is 0 in the probe's first step, so its offline branch cannot have been taken yet.
  if (!thereIsConnection) return;
  std::weak_ptr<bool> alive = alive_;
  gameServices().SignIn([this, alive](bool success) {
    if (alive.lock()) OnSignedIn(success);
  });
}

void MainMenuManager::OnSignedIn(bool success) {
  if (success) ReportScore();
}

void MainMenuManager::ReportScore() {
  const int64_t best = Saved().HighScore;
  TraceEvent("score", Json{{"leaderboard", leaderboardCode}, {"score", best}});
  // The outcome is ignored: the best score stays in the saved record, and the next successful
  // sign-in reports it again.
  gameServices().ReportScore(best, leaderboardCode, [](bool) {});
}

void MainMenuManager::ShowLeaderboardOnClick() { gameServices().ShowLeaderboard(leaderboardCode); }

void MainMenuManager::InitialisePush() {
  push().StartInit(build::kPushAppId).HandleNotificationOpened(&MainMenuManager::HandleNotificationOpened).EndInit();
}

void MainMenuManager::HandleNotificationOpened(const NotificationOpenedResult&) {}

// ---------------------------------------------------------------- every frame

// The Back key closes an open panel (the settings, the level list) first,
// as its close button does, and quits only from the bare menu. The
// leaderboard's own screen takes the key before this sees it.
void MainMenuManager::Update() {
  TakeReward();
  if (!world().input().GetKeyDown(Key::Escape)) return;
  if (SettingPanel->activeInHierarchy() || ScrollLevel->activeInHierarchy())
    CloseSettingOnClick();
  else
    ExitGameOnClick();
}

// A paid-out video is worth 25 coins here; one payout, one grant.
void MainMenuManager::TakeReward() {
  if (!GameManager::instance->TakeReward()) return;
  // With 100 coins saved this stores 125. The save comes before the label, which is then filled
  // from the record.
  GameManager::instance->SaveGameWith(&SaveGameData::coinCount, SaturatedSum(Saved().coinCount, kRewardCoins));
  SoundManager::instance->PlaySound("Win");
  TextCoin->text = std::to_string(Saved().coinCount);
}

void MainMenuManager::OnDestroy() { *alive_ = false; }

// ---------------------------------------------------------------- buttons

// A stored level the game never writes starts the nearest level it has.
void MainMenuManager::StartGameOnClick() {
  // The load is asynchronous, so the canvas is hidden at once instead of staying on screen while
  // it runs.
  Canves->SetActive(false);
  const SaveGameData saved = Saved();
  // An unplayed training comes before the stored level, whatever its number.
  if (saved.isFirstTime)
    world().LoadSceneAsync(scenes::kTraining);
  else
    world().LoadSceneAsync(scenes::Level(std::clamp(saved.level, kFirstLevel, kLastLevel)));
  SoundManager::instance->PlaySound("Click");
  SoundManager::instance->stopAllMusic();
}

void MainMenuManager::SelectLevelOnClick(GameObject* level) {
  Canves->SetActive(false);
  SoundManager::instance->stopAllMusic();
  // The object's own name doubles as the scene name, so renaming the object bound to a level
  // button changes what it loads.
  world().LoadSceneAsync(level->name());
}

void MainMenuManager::ShowLevelOnClick() {
  SoundManager::instance->PlaySound("Click");
  ScrollLevel->SetActive(true);
}

void MainMenuManager::SettingOnClick() {
  SettingPanel->SetActive(true);
  SoundManager::instance->PlaySound("Click");
}

void MainMenuManager::CloseSettingOnClick() {
  SettingPanel->SetActive(false);
  // One close handler serves both panels, so the level list opened by ShowLevelOnClick is put away
  // here too.
  ScrollLevel->SetActive(false);
  SoundManager::instance->PlaySound("Click");
}

// The click comes first, so it is heard only while sound was on.
void MainMenuManager::SoundOnClick() {
  SoundManager::instance->PlaySound("Click");
  const bool on = !Saved().isSound;
  GameManager::instance->SaveGameWith(&SaveGameData::isSound, on);
  imageSound->color = on ? On() : Off();
}

// Music back on plays only the "Music" sound (heard while sound is on); the
// menu track waits for the next start-up of the menu.
void MainMenuManager::MusicOnClick() {
  SoundManager::instance->PlaySound("Click");
  const bool on = !Saved().isMusic;
  GameManager::instance->SaveGameWith(&SaveGameData::isMusic, on);
  if (on) {
    SoundManager::instance->PlaySound("Music");
  } else {
    SoundManager::instance->stopAllMusic();
  }
  imageMusic->color = on ? On() : Off();
}

// The menu is built again in the other language: fonts, captions and music
// all follow the saved record at start-up.
void MainMenuManager::ChangeLanguageOnClick() {
  SoundManager::instance->PlaySound("Click");
  // The reloaded menu starts its track again in its own Start, so the running one is ended first.
  SoundManager::instance->stopAllMusic();
  const bool arabic = !Saved().isArabic;
  // Must be saved before LoadScene, because the new menu takes its language from the record.
  GameManager::instance->SaveGameWith(&SaveGameData::isArabic, arabic);
  TextLanguage->text = arabic ? "English" : "Arabic";
  world().LoadScene(world().activeSceneName());
}

// A video that is not ready yet is asked for again, and the player is told
// so; the button stays for another try.
void MainMenuManager::FreeGoldOnClick() {
  SoundManager::instance->PlaySound("Click");
  const bool ready = AdsManager::instanceAD->RewardBasedVideoReady();
  AdsManager::instanceAD->ShowRewardBasedVideo();
  if (!ready)
    NoticeVideo->Show(GameManager::instance->GetText(Words::VideoNotReady), font[Saved().isArabic ? 0 : 1]);
}

void MainMenuManager::ExitGameOnClick() {
  world().app().Quit();
  SoundManager::instance->PlaySound("Click");
}

}  // namespace dd
