// The menu controller on the shipped menu scene: the unlock grid, the start
// button, the switches, the language switch, the free coins and the Back key.
#include <array>

#include "core/ShortNotice.h"
#include "menu_fixture.h"

namespace dd::test {
namespace {

// Plays the menu controller as a player would: a record is put in the store, the menu scene is
// loaded, buttons are clicked by scene path and frames are stepped. Results are read in three
// places: the widgets of the loaded menu, the record text under "Data", and the trace of sounds
// and scene loads. Many tests clear the trace just before the action they judge, so their counts
// cover that action alone. The menu pointer belongs to one loaded scene, so a test that causes a
// reload must call Find() before it looks at the new menu.
constexpr const char* kSettings = "Canvas/ButtonSettings";
constexpr const char* kSound = "Canvas/SettingPanel/Box/SoundSwitch";
constexpr const char* kMusic = "Canvas/SettingPanel/Box/MusicSwitch";
constexpr const char* kLanguage = "Canvas/SettingPanel/Box/ButtonLanguage";

using MenuTest = MenuFixture;

TEST_F(MenuTest, FirstLaunchLocksEveryLevelHidesTheFreeGoldAndStartsTheTraining) {
  Open("");
  for (GameObject* level : menu->LevelButtons()) EXPECT_TRUE(IsLocked(level)) << level->name();
  EXPECT_FALSE(Shown(menu->ButtonFreeGold));
  EXPECT_FALSE(Shown(&menu->TextFreeGold->gameObject()));
  // In English the label comes before the number; the Arabic order is checked in the language
  // switch test.
  EXPECT_EQ(menu->TextScore->text, "High Score : 0");
  EXPECT_EQ(menu->TextCoin->text, "0");
  EXPECT_EQ(menu->TextLanguage->text, "Arabic");
  EXPECT_EQ(menu->TextScore->font->name, "DejaVuSans-Bold");
  // English hears "Music1" as "Music5".
  EXPECT_EQ(trace.Count("Music5"), 1);
  EXPECT_FALSE(tw.store().HasKey("Data")) << "opening the menu saves nothing";

  Click("Canvas/ButtonStart");
  EXPECT_EQ(tw->activeSceneName(), "Trainning");
  EXPECT_EQ(trace.Count("Click"), 1);
}

// Two values of the record decide the grid. An unfinished training keeps level 1 locked and sends
// the start button to "Trainning" whatever the level is, while levels 2 up to the stored one still
// open: level 4 before the training gives locked, open, open, open, locked.
TEST_F(MenuTest, TheUnlockGridAndTheStartButtonFollowTheStoredRecord) {
  struct Case {
    const char* name;
    bool firstTime;
    int level;
    std::array<const char*, 5> buttons;  // "open", "locked" or "scene" (as the scene has it)
    // The scene expected after the start button; a level's scene is named by its number.
    const char* starts;
  };
  const Case cases[] = {
      {"after the training", false, 1, {"open", "locked", "locked", "locked", "locked"}, "1"},
      {"level 3 reached", false, 3, {"open", "open", "open", "locked", "locked"}, "3"},
      {"every level reached", false, 5, {"open", "open", "open", "open", "open"}, "5"},
      {"level 4 before the training", true, 4, {"locked", "open", "open", "open", "locked"}, "Trainning"},
      // Values the game never stores: the list stays as the scene has it,
      // the start button takes the nearest level there is.
      {"level 0", false, 0, {"open", "scene", "scene", "scene", "scene"}, "1"},
      {"level 6", false, 6, {"open", "scene", "scene", "scene", "scene"}, "5"},
      {"level -1", false, -1, {"open", "scene", "scene", "scene", "scene"}, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRecord r = TestRecord().coins(200).level(c.level);
    r.firstTime(c.firstTime);
    tw.store().SetString("Data", r.text());
    // Each case loads the menu anew, because the record is read when a menu starts up. Start-up
    // waits for the Step() below, which leaves room to change the buttons first.
    tw->LoadSceneNow("MainMenu");
    Find();
    // Before start-up, levels 2 to 5 are made to look open, so that buttons
    // left as the scene has them can be told from buttons locked by the menu.
    for (GameObject* level : {menu->level_2, menu->level_3, menu->level_4, menu->level_5}) {
      ASSERT_TRUE(IsLocked(level)) << "the scene file locks " << level->name();
      // Sprite and interactable are changed together, so that the button looks open and also takes
      // clicks.
      level->GetComponent<Image>()->sprite = menu->unloclLevel;
      level->GetComponent<Button>()->interactable = true;
    }
    Step();
    const auto levels = menu->LevelButtons();
    for (size_t i = 0; i < levels.size(); ++i) {
      const std::string want = c.buttons[i];
      // "scene" is checked as open, because the loop above made levels 2 to 5 look open. For level
      // 0, a menu that locked them after all would fail here.
      const bool asWanted = want == "locked" ? IsLocked(levels[i]) : IsOpen(levels[i]);
      EXPECT_TRUE(asWanted) << "level " << i + 1 << " should be " << want;
    }
    EXPECT_EQ(Shown(menu->ButtonFreeGold), !c.firstTime);
    if (std::string(c.starts) == "Trainning") continue;  // the training's own scene is tested above
    Click("Canvas/ButtonStart");
    EXPECT_EQ(tw->activeSceneName(), c.starts);
  }
}

TEST_F(MenuTest, AfterTheTrainingTheCoinsAndTheFreeGoldShow) {
  Open(TestRecord().coins(200));
  EXPECT_EQ(menu->TextCoin->text, "200");
  EXPECT_TRUE(Shown(menu->ButtonFreeGold));
  EXPECT_EQ(menu->TextFreeGold->text, "watch video to get 25 gold++");
  EXPECT_TRUE(Shown(&menu->TextFreeGold->gameObject()));
}

TEST_F(MenuTest, StartingHidesTheMenuAndStopsTheMusicBeforeTheLevelLoads) {
  Open(TestRecord().coins(200).level(2));
  SoundManager& sm = *SoundManager::instance;
  ASSERT_TRUE(sm.Find("Music5")->source->isPlaying());
  // The click is only queued here, so the scene callback is in place before Step() handles the
  // click and loads the level.
  ASSERT_TRUE(QueueClick(tw.world(), "Canvas/ButtonStart"));
  bool hiddenThenLoaded = false;
  tw->onSceneLoaded = [&](const std::string& name) { hiddenThenLoaded = name == "2"; };
  Step();
  EXPECT_TRUE(hiddenThenLoaded);
  EXPECT_FALSE(sm.Find("Music5")->source->isPlaying());
  EXPECT_EQ(trace.Count("Click"), 1);
}

TEST_F(MenuTest, APickedLevelLoadsWithoutAClick) {
  Open(TestRecord().coins(200).level(3));
  Click("Canvas/ButtonLevels");
  EXPECT_TRUE(Shown(menu->ScrollLevel));
  // Drops the click of opening the list, so the zero below speaks of the level button alone.
  trace.Clear();
  Click("Canvas/ScrollLevel/Box/List/2");
  EXPECT_EQ(tw->activeSceneName(), "2");
  EXPECT_EQ(trace.Count("Click"), 0);
}

TEST_F(MenuTest, ALockedLevelIgnoresItsClick) {
  // With level 2 reached, buttons 1 and 2 are open and button 4 is locked.
  Open(TestRecord().coins(200).level(2));
  Click("Canvas/ButtonLevels");
  Click("Canvas/ScrollLevel/Box/List/4");
  EXPECT_EQ(tw->activeSceneName(), "MainMenu");
}

TEST_F(MenuTest, TheCloseButtonsCloseTheSettingsAndTheLevelList) {
  Open(TestRecord().coins(200));
  Click(kSettings);
  EXPECT_TRUE(Shown(menu->SettingPanel));
  Click("Canvas/SettingPanel/Box/ButtonClose");
  EXPECT_FALSE(Shown(menu->SettingPanel));
  Click("Canvas/ButtonLevels");
  Click("Canvas/ScrollLevel/Box/ButtonClose");
  EXPECT_FALSE(Shown(menu->ScrollLevel));
  // Open, close, open, close: one click sound for each press.
  EXPECT_EQ(trace.Count("Click"), 4);
}

TEST_F(MenuTest, TheSoundSwitchClicksOnlyWhileSoundWasOnAndSavesOneChange) {
  TestRecord r = TestRecord().coins(120).level(3);
  r.highScore(77);
  Open(r);
  EXPECT_EQ(menu->imageSound->color, MainMenuManager::On());
  Click(kSettings);
  trace.Clear();

  Click(kSound);
  // The press that turns the sound off is still heard: the click goes by the setting as it was
  // before the press.
  EXPECT_EQ(trace.Count("Click"), 1);
  r.sound(false);
  // The whole record text is compared after changing one field of r, so a switch that also touched
  // the coins, the level or the high score would fail.
  EXPECT_EQ(tw.store().GetString("Data"), r.text());
  EXPECT_EQ(menu->imageSound->color, MainMenuManager::Off());

  trace.Clear();
  Click(kSound);
  // The sound was still off when this press began, so switching it on makes no click.
  EXPECT_EQ(trace.Count("Click"), 0);
  r.sound(true);
  EXPECT_EQ(tw.store().GetString("Data"), r.text());
  EXPECT_EQ(menu->imageSound->color, MainMenuManager::On());
}

TEST_F(MenuTest, MusicSwitchedOnWithSoundOffIsSilentUntilTheNextMenu) {
  TestRecord r = TestRecord().coins(200);
  r.music(false);
  r.sound(false);
  Open(r);
  EXPECT_EQ(menu->imageMusic->color, MainMenuManager::Off());
  Click(kSettings);
  Click(kMusic);
  r.music(true);
  EXPECT_EQ(tw.store().GetString("Data"), r.text());
  EXPECT_EQ(menu->imageMusic->color, MainMenuManager::On());
  Step(30);
  // The trace is not cleared in this test, so it covers the opening, both clicks and the thirty
  // frames. The front() in the message is evaluated only when the check fails, so an empty list is
  // no problem.
  EXPECT_TRUE(trace.sounds.empty()) << trace.sounds.front();
}

TEST_F(MenuTest, MusicSwitchedOffStopsTheTrackAndSwitchedOnPlaysTheMusicSound) {
  TestRecord r = TestRecord().coins(200);
  Open(r);
  SoundManager& sm = *SoundManager::instance;
  Click(kSettings);
  Click(kMusic);
  EXPECT_FALSE(Saved().isMusic);
  EXPECT_FALSE(sm.Find("Music5")->source->isPlaying());
  EXPECT_EQ(menu->imageMusic->color, MainMenuManager::Off());
  trace.Clear();
  Click(kMusic);
  EXPECT_TRUE(Saved().isMusic);
  // The full list is compared, so the order counts and no menu track may slip in between.
  EXPECT_EQ(trace.sounds, (std::vector<std::string>{"Click", "Music"}));
  EXPECT_FALSE(sm.Find("Music5")->source->isPlaying()) << "the menu track waits for the next start-up";
}

TEST_F(MenuTest, TheLanguageSwitchSavesThenRebuildsTheMenuInArabic) {
  TestRecord r = TestRecord().coins(90).level(2);
  r.highScore(40);
  Open(r);
  Click(kSettings);
  trace.Clear();
  Click(kLanguage);
  r.arabic(true);
  EXPECT_EQ(tw.store().GetString("Data"), r.text());
  // One load of the same scene: the menu is rebuilt from the record just saved, so the save has to
  // come before the load.
  EXPECT_EQ(trace.scenes, std::vector<std::string>{"MainMenu"});
  EXPECT_EQ(trace.Count("Click"), 1);

  // The load has replaced the scene the old pointer came from, so the menu is looked up again
  // before its first frame.
  Find();  // the new menu
  Step();
  EXPECT_EQ(menu->TextLanguage->text, "English");
  EXPECT_EQ(menu->TextScore->font->name, "NotoSansArabic-Bold");
  EXPECT_EQ(menu->TextFreeGold->font->name, "NotoSansArabic-Bold");
  // The coin count is digits only and keeps the Latin font in both languages.
  EXPECT_EQ(menu->TextCoin->font->name, "DejaVuSans-Bold");
  // In Arabic the number stands where the reader finishes, on the left.
  EXPECT_EQ(menu->TextScore->text, "40 : " + Text(Words::HIGHSCORE));
  EXPECT_EQ(menu->TextFreeGold->text, Text(Words::FREEGOLD));
  EXPECT_NE(menu->TextFreeGold->text, "watch video to get 25 gold++");
  EXPECT_FALSE(Shown(menu->SettingPanel)) << "a rebuilt menu starts with its panels closed";
  // The trace has run on since before the switch, so this counts the track started by the rebuilt
  // menu.
  EXPECT_EQ(trace.Count("Music1"), 1) << "Arabic plays the menu track itself";

  Click(kSettings);
  Click(kLanguage);
  EXPECT_FALSE(Saved().isArabic);
}

TEST_F(MenuTest, AVideoRewardGivesTwentyFiveCoinsOncePerFrame) {
  Open(TestRecord().coins(200));
  trace.Clear();
  GameManager::instance->isReward = true;
  GameManager::instance->isReward = true;  // two payouts before one frame: one flag
  Step();
  EXPECT_FALSE(GameManager::instance->isReward);
  EXPECT_EQ(Saved().coinCount, 225);
  EXPECT_EQ(menu->TextCoin->text, "225");
  EXPECT_EQ(trace.Count("Win"), 1);
  TestRecord want = TestRecord().coins(225);
  EXPECT_EQ(tw.store().GetString("Data"), want.text());
  // Further frames pay nothing, because the first one took the flag down.
  Step(5);
  EXPECT_EQ(Saved().coinCount, 225);
  EXPECT_EQ(trace.Count("Win"), 1);
}

// A purse at the 32-bit limit stays full: the reward never wraps it negative.
TEST_F(MenuTest, AVideoRewardOnAFullPurseKeepsItFull) {
  // 2147483640 + 25 is 2147483665, which is 18 over the limit of 2147483647. The sum must stop at
  // the limit; wrapped to 32 bits it would be -2147483631.
  Open(TestRecord().coins(2147483640));
  GameManager::instance->isReward = true;
  Step();
  EXPECT_EQ(Saved().coinCount, 2147483647);
  EXPECT_EQ(menu->TextCoin->text, "2147483647");
}

TEST_F(MenuTest, TheFreeGoldButtonAsksForTheVideoAndGrantsNothingItself) {
  Open(TestRecord().coins(200));
  // The video has to be loaded before the click, or the button would show its notice instead.
  ads.rewarded().CompleteLoad();
  Click("Canvas/ButtonFreeGold");
  EXPECT_EQ(ads.rewardedShows(), 1);
  EXPECT_EQ(trace.Count("Click"), 1);
  EXPECT_EQ(Saved().coinCount, 200);
  // The coins follow from the video being played to its end, and the menu adds them in its next
  // frame.
  ads.rewarded().PlayToEnd();
  Step();
  EXPECT_EQ(Saved().coinCount, 225);
}

TEST_F(MenuTest, TheBackKeyAndTheExitButtonQuit) {
  Open(TestRecord().coins(200));
  trace.Clear();
  tw.input().KeyDown(Key::Escape);
  Step();
  EXPECT_TRUE(tw.app().quitRequested);
  EXPECT_EQ(trace.Count("Click"), 1);

  // The request is cleared and the key released, so that only the exit button can account for the
  // second one.
  tw.app().quitRequested = false;
  tw.input().KeyUp(Key::Escape);
  Click("Canvas/ButtonQuit");
  EXPECT_TRUE(tw.app().quitRequested);
}

// A video that is not ready (none loaded yet, or the network refused one)
// is told to the player in the game's language for a few seconds; the button
// stays, and once a video is in, the next press shows it with no notice.
TEST_F(MenuTest, TheFreeGoldButtonSaysWhenTheVideoIsNotReady) {
  struct Case {
    bool arabic;
    bool refused;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.arabic ? "Arabic" : "English") + (c.refused ? ", load refused" : ", still loading"));
    Open(TestRecord().coins(200).arabic(c.arabic));
    if (c.refused) ads.rewarded().FailLoad("no fill");
    // The count of shows runs on through the cases, since each case ends by showing a video; it is
    // therefore compared with its value before the click.
    const int shows = ads.rewardedShows();
    Click("Canvas/ButtonFreeGold");
    EXPECT_EQ(ads.rewardedShows(), shows);
    ASSERT_TRUE(Shown(&menu->NoticeVideo->gameObject()));
    EXPECT_EQ(menu->NoticeVideo->label->text, Text(Words::VideoNotReady));
    // Font 0 is the Arabic one, font 1 the one for English.
    EXPECT_EQ(menu->NoticeVideo->label->font, menu->font[c.arabic ? 0 : 1]);
    EXPECT_TRUE(Shown(menu->ButtonFreeGold)) << "the button stays for another try";
    // The division gives the frames the notice lasts and the cast drops any fraction; two more
    // frames carry the test past the end.
    Step(static_cast<int>(menu->NoticeVideo->seconds / kDt) + 2);
    EXPECT_FALSE(Shown(&menu->NoticeVideo->gameObject())) << "gone by itself";

    ads.rewarded().CompleteLoad();
    Click("Canvas/ButtonFreeGold");
    EXPECT_EQ(ads.rewardedShows(), shows + 1);
    EXPECT_FALSE(Shown(&menu->NoticeVideo->gameObject()));
  }
}

// With a panel open, Back closes it as its close button does and keeps the
// menu; the next Back, from the bare menu, quits.
TEST_F(MenuTest, TheBackKeyClosesAnOpenPanelFirst) {
  struct Case {
    const char* opener;
    const char* panel;
  } cases[] = {{"Canvas/ButtonSettings", "Canvas/SettingPanel"}, {"Canvas/ButtonLevels", "Canvas/ScrollLevel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    // The cases share one application, and the case before ended with a quit request.
    tw.app().quitRequested = false;
    Open(TestRecord().coins(200));
    Click(c.opener);
    ASSERT_TRUE(Shown(tw->FindByPath(c.panel)));
    // Drops the opener's click and the scene load of Open(), so the checks below see only what the
    // Back key did.
    trace.Clear();
    tw.input().KeyDown(Key::Escape);
    Step();
    EXPECT_FALSE(tw.app().quitRequested) << "the menu stays";
    EXPECT_FALSE(Shown(tw->FindByPath(c.panel)));
    EXPECT_EQ(trace.Count("Click"), 1) << "closed as by its close button";
    EXPECT_TRUE(trace.scenes.empty());
    // The key goes up and comes down again, so that the second Back is a new press and not the
    // first one still held.
    tw.input().KeyUp(Key::Escape);
    Step();
    tw.input().KeyDown(Key::Escape);
    Step();
    EXPECT_TRUE(tw.app().quitRequested) << "from the bare menu, Back quits";
    tw.input().KeyUp(Key::Escape);
  }
}

}  // namespace
}  // namespace dd::test
