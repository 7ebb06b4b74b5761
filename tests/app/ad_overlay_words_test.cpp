// The ad the desktop build shows speaks the game's words in the language the
// game is played in: the overlay the game's own hooks make shows the game's
// title, card, close button, countdown and reward line, in Arabic shaped and
// drawn in a font that has every letter, and it follows the saved language
// each time an ad is shown.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/AllComponents.h"
#include "app/GameApp.h"
#include "app/GameHooks.h"
#include "core/AdOverlayWords.h"
#include "core/Shown.h"
#include "engine/services/offline_ads.h"
#include "platform/fonts.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "support/record.h"
#include "support/test_world.h"

namespace dd::test {
namespace {

class AdOverlayWordsTest : public ::testing::TestWithParam<bool> {
 protected:
  AdOverlayWordsTest() : tw(Options()) { SetLogSink([](const std::string&) {}); }
  ~AdOverlayWordsTest() override { SetLogSink(nullptr); }
  static TestWorldOptions Options() {
    RegisterAllComponents();
    return TestWorldOptions::ShippedAssets();
  }
  void SetUp() override {
    SetLanguage(arabic());
    tw->LoadSceneNow("MainMenu");
    tw.Step();
    AppHooks hooks;
    InstallGameHooks(AppOptions{}, hooks);
    network = hooks.adNetwork(AdNetworkChoice::Offline);
    ads = dynamic_cast<OfflineAds*>(network.get());
    ASSERT_NE(ads, nullptr);
  }
  bool arabic() const { return GetParam(); }
  void SetLanguage(bool inArabic) { tw.store().SetString("Data", TestRecord().arabic(inArabic).text()); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      tw.Step();
      ads->Tick(tw.world());
    }
  }
  // The overlay's shown labels, by path, each checked against its font.
  std::map<std::string, std::string> Labels() {
    std::map<std::string, std::string> out;
    for (GameObject* o : tw->Objects()) {
      const Text* t = o->GetComponent<Text>();
      if (!t || !Shown(o) || o->Path().rfind(AdOverlay::kRootName, 0) != 0) continue;
      out[o->Path()] = t->text;
      std::string missing;
      EXPECT_TRUE(t->font && FontCovers(t->font->path, t->text, &missing)) << o->Path() << ": " << missing;
    }
    return out;
  }
  static bool HasLatinLetters(const std::string& s) {
    for (char c : s)
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return false;
  }
  void ShowInterstitial() {
    interstitial = network->CreateInterstitial("unit");
    interstitial->LoadAd(AdRequest{});
    for (int i = 0; i < 200 && !interstitial->IsLoaded(); ++i) Frames(1);
    ASSERT_TRUE(interstitial->IsLoaded());
    interstitial->Show();
    Frames(2);
    ASSERT_TRUE(ads->overlayShown());
  }

  TestWorld tw;
  std::unique_ptr<AdsSdk> network;
  OfflineAds* ads = nullptr;
  std::unique_ptr<InterstitialAd> interstitial;
};

TEST_P(AdOverlayWordsTest, TheInterstitialShowsTheGamesWordsInItsLanguage) {
  ShowInterstitial();
  const AdOverlayWords words = AdOverlayWords::In(arabic());
  auto labels = Labels();
  EXPECT_EQ(labels["AdOverlay/Title"], words.title);
  EXPECT_EQ(labels["AdOverlay/Screen/Caption"], words.card);
  EXPECT_EQ(labels["AdOverlay/Close/Label"], words.close);
  for (const auto& [path, text] : labels) {
    EXPECT_FALSE(text.empty()) << path;
    EXPECT_EQ(HasLatinLetters(text), !arabic()) << path << ": " << text;
  }
  if (!arabic()) {
    EXPECT_EQ(labels["AdOverlay/Title"], "Advertisement");
  }

  // Closed, the language switched and saved, the next ad speaks the other one.
  ASSERT_TRUE(QueueClick(tw.world(), "AdOverlay/Close"));
  Frames(3);
  ASSERT_FALSE(ads->overlayShown());
  SetLanguage(!arabic());
  ShowInterstitial();
  labels = Labels();
  EXPECT_EQ(labels["AdOverlay/Title"], AdOverlayWords::In(!arabic()).title);
  EXPECT_EQ(HasLatinLetters(labels["AdOverlay/Close/Label"]), arabic());
}

TEST_P(AdOverlayWordsTest, TheVideoCountsDownAndPaysOutInTheGamesWords) {
  RewardBasedVideoAd& video = network->RewardBasedVideoInstance();
  video.LoadAd(AdRequest{}, "unit");
  for (int i = 0; i < 200 && !video.IsLoaded(); ++i) Frames(1);
  ASSERT_TRUE(video.IsLoaded());
  video.Show();
  const AdOverlayWords words = AdOverlayWords::In(arabic());
  Frames(62);  // a second of the video
  const int left = static_cast<int>(OfflineAds::kVideoLength) - 1;
  std::string caption = Labels()["AdOverlay/Screen/Caption"];
  EXPECT_EQ(caption, words.SecondsLeft(left));
  EXPECT_NE(caption.find(std::to_string(left)), std::string::npos) << caption;
  EXPECT_EQ(HasLatinLetters(caption), !arabic()) << caption;
  Frames(static_cast<int>(OfflineAds::kVideoLength * 60));
  EXPECT_EQ(Labels()["AdOverlay/Screen/Caption"], words.rewardEarned);
}

INSTANTIATE_TEST_SUITE_P(Languages, AdOverlayWordsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Arabic" : "English"; });

}  // namespace
}  // namespace dd::test
