// The ad manager over a scripted network: start-up, loads and reloads, shows,
// the handlers' log lines and the reward flag.
#include <string>
#include <vector>

#include "ads/ads_fixture.h"
#include "build_settings.h"

namespace dd::test {
namespace {

using Lines = std::vector<std::string>;

const std::vector<std::string> kTestDevices = {"SIMULATOR", build::kAdTestDevice};

class AdsManagerTest : public AdsFixture {};

TEST_F(AdsManagerTest, StartUpInitialisesOnceAndLoadsBothAdsWithTheTestDevices) {
  AdsManager& ads = StartManagers();
  EXPECT_EQ(network.initializeCount(), 1);
  EXPECT_EQ(network.appId(), build::kAdAppId);
  const std::vector<AdLoad> loads = network.loads();
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0].kind, "interstitial");
  EXPECT_EQ(loads[0].unit, build::kAdUnitInterstitial);
  EXPECT_EQ(loads[0].testDevices, kTestDevices);
  EXPECT_EQ(loads[1].kind, "rewarded");
  EXPECT_EQ(loads[1].unit, build::kAdUnitRewarded);
  EXPECT_EQ(loads[1].testDevices, kTestDevices);
  EXPECT_EQ(ads.rewardBasedVideo, &network.RewardBasedVideoInstance());
  EXPECT_EQ(ads.bannerView, nullptr);  // no banner at start-up
  EXPECT_EQ(std::string(build::kAdTestDevice).size(), 32u);
  EXPECT_EQ(ads.CreateAdRequest().testDevices, kTestDevices);
  EXPECT_TRUE(log.Take().empty());
}

// No network: every load fails. The video is asked for again after each
// failure, at once; the interstitial is left failed.
TEST_F(AdsManagerTest, WithoutNetworkOnlyTheVideoIsRetriedAfterEveryFailure) {
  StartManagers();
  network.interstitial()->FailLoad("Network error");
  for (int i = 0; i < 3; ++i) network.rewarded().FailLoad("No fill");
  EXPECT_EQ(network.LoadCount("interstitial"), 1);
  EXPECT_EQ(network.LoadCount("rewarded"), 1 + 3);
  EXPECT_EQ(log.Take(), (Lines{"HandleInterstitialFailedToLoad event received with message: Network error",
                                      "HandleRewardBasedVideoFailedToLoad event received with message: No fill",
                                      "HandleRewardBasedVideoFailedToLoad event received with message: No fill",
                                      "HandleRewardBasedVideoFailedToLoad event received with message: No fill"}));

  // A video button pressed meanwhile asks again.
  AdsManager::instanceAD->ShowRewardBasedVideo();
  EXPECT_EQ(log.Take(), (Lines{"Reward based video ad is not ready yet"}));
  EXPECT_EQ(network.LoadCount("rewarded"), 5);
  EXPECT_EQ(network.rewardedShows(), 0);
  tw.Step(30);
  EXPECT_EQ(network.LoadCount("interstitial"), 1);
}

// A failure reported inside the load itself is retried once and leaves that
// retry waiting: the retry does not recurse.
TEST_F(AdsManagerTest, AFailureInsideTheLoadCallIsRetriedOnce) {
  AdsManager& ads = StartManagers();
  network.FailNextLoad("Timeout");
  ads.ShowRewardBasedVideo();
  EXPECT_EQ(log.Take(), (Lines{"Reward based video ad is not ready yet",
                                      "HandleRewardBasedVideoFailedToLoad event received with message: Timeout"}));
  EXPECT_EQ(network.LoadCount("rewarded"), 1 + 2);
}

TEST_F(AdsManagerTest, AVideoWatchedToTheEndRaisesTheFlagOnceAndLeavesALoadInProgress) {
  AdsManager& ads = StartManagers();
  network.rewarded().CompleteLoad();
  ads.ShowRewardBasedVideo();
  EXPECT_EQ(network.rewardedShows(), 1);
  network.rewarded().PlayToEnd("coins", 50);
  EXPECT_EQ(log.Take(), (Lines{"HandleRewardBasedVideoLoaded event received",
                                      "HandleRewardBasedVideoOpened event received",
                                      "HandleRewardBasedVideoStarted event received",
                                      "HandleRewardBasedVideoRewarded event received for 50 coins",
                                      "HandleRewardBasedVideoClosed event received"}));
  // Asked for when it opened and again when it closed.
  EXPECT_EQ(network.LoadCount("rewarded"), 1 + 2);
  EXPECT_FALSE(network.rewarded().IsLoaded());
  EXPECT_TRUE(GameManager::instance->TakeReward());
  EXPECT_FALSE(GameManager::instance->TakeReward());
}

TEST_F(AdsManagerTest, AVideoClosedEarlyLeavesTheFlagAsItWas) {
  AdsManager& ads = StartManagers();
  for (bool before : {false, true}) {
    SCOPED_TRACE(before);
    GameManager::instance->isReward = before;
    network.rewarded().CompleteLoad();
    ads.ShowRewardBasedVideo();
    network.rewarded().CloseEarly();
    EXPECT_EQ(GameManager::instance->isReward.load(), before);
  }
  EXPECT_EQ(network.rewardedShows(), 2);
}

TEST_F(AdsManagerTest, TheRewardLineShowsTheAmountAsPlainDecimalThenTheType) {
  StartManagers();
  struct Case {
    double amount;
    const char* type;
    const char* line;
  } cases[] = {
      {50, "coins", "HandleRewardBasedVideoRewarded event received for 50 coins"},
      {2.5, "gems", "HandleRewardBasedVideoRewarded event received for 2.5 gems"},
      {0, "", "HandleRewardBasedVideoRewarded event received for 0 "},
  };
  for (const Case& c : cases) {
    network.rewarded().FireRewarded(c.type, c.amount);
    EXPECT_EQ(log.Take(), (Lines{c.line}));
  }
}

TEST_F(AdsManagerTest, ShowInterstitialWithNothingLoadedOnlyLogs) {
  AdsManager& ads = StartManagers();
  ads.ShowInterstitial();
  EXPECT_EQ(log.Take(), (Lines{"Interstitial is not ready yet"}));
  EXPECT_EQ(network.interstitialShows(), 0);
  EXPECT_EQ(network.LoadCount("interstitial"), 1);
  EXPECT_EQ(network.interstitialsCreated(), 1);

  network.interstitial()->CompleteLoad();
  ads.ShowInterstitial();
  EXPECT_EQ(network.interstitialShows(), 1);
  network.interstitial()->FireOpening();
  network.interstitial()->FireClosed();
  EXPECT_EQ(log.Take(), (Lines{"HandleInterstitialLoaded event received",
                                      "HandleInterstitialOpened event received",
                                      "HandleInterstitialClosed event received"}));
  // Closing asks for nothing: the level asks for the next one.
  EXPECT_EQ(network.LoadCount("interstitial"), 1);
}

TEST_F(AdsManagerTest, RequestInterstitialReplacesTheAdAndLoadsTheNewOne) {
  AdsManager& ads = StartManagers();
  network.interstitial()->CompleteLoad();
  ads.RequestInterstitial();
  EXPECT_EQ(network.interstitialsCreated(), 2);
  EXPECT_EQ(network.LoadCount("interstitial"), 2);
  EXPECT_FALSE(ads.interstitial->IsLoaded());  // the new one is still loading
  ads.ShowInterstitial();
  EXPECT_EQ(network.interstitialShows(), 0);
  network.interstitial()->FireLeavingApplication();
  EXPECT_EQ(log.Take(), (Lines{"HandleInterstitialLoaded event received", "Interstitial is not ready yet",
                                      "HandleInterstitialLeftApplication event received"}));
}

// Before start-up there is no ad at all: both shows act as "not loaded".
TEST_F(AdsManagerTest, ShowsBeforeStartUpActAsNotLoaded) {
  AddGameManager();
  AdsManager& ads = AddAdsManager();
  ads.ShowInterstitial();
  ads.ShowRewardBasedVideo();
  EXPECT_EQ(log.Take(), (Lines{"Interstitial is not ready yet", "Reward based video ad is not ready yet"}));
  EXPECT_EQ(network.initializeCount(), 0);
  EXPECT_TRUE(network.loads().empty());
}

TEST_F(AdsManagerTest, TheVideosOtherEventsOnlyLog) {
  StartManagers();
  network.rewarded().FireStarted();
  network.rewarded().FireLeavingApplication();
  EXPECT_EQ(log.Take(), (Lines{"HandleRewardBasedVideoStarted event received",
                                      "HandleRewardBasedVideoLeftApplication event received"}));
  EXPECT_EQ(network.LoadCount("rewarded"), 1);
  EXPECT_FALSE(GameManager::instance->isReward.load());
}

TEST_F(AdsManagerTest, ABannerLoadsAtTheBottomAndLogsItsEvents) {
  AdsManager& ads = StartManagers();
  ads.RequestBanner();
  ASSERT_NE(network.banner(), nullptr);
  const std::vector<AdLoad> loads = network.loads();
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(loads[2].kind, "banner");
  EXPECT_EQ(loads[2].unit, build::kAdUnitBanner);
  EXPECT_EQ(loads[2].testDevices, kTestDevices);
  ScriptedBanner& b = *network.banner();
  b.CompleteLoad();
  b.FailLoad("No fill");
  b.OnAdOpening();
  b.OnAdClosed();
  b.OnAdLeavingApplication();
  EXPECT_EQ(log.Take(), (Lines{"HandleAdLoaded event received",
                                      "HandleFailedToReceiveAd event received with message: No fill",
                                      "HandleAdOpened event received", "HandleAdClosed event received",
                                      "HandleAdLeftApplication event received"}));
  EXPECT_EQ(network.LoadCount("banner"), 1);  // a failed banner is not retried
}

TEST_F(AdsManagerTest, ASecondManagerRemovesItselfAndTheNetworkIsInitialisedOnce) {
  AddGameManager();
  AdsManager& first = AddAdsManager("AdsManager");
  AddAdsManager("AdsManager (2)");
  tw.Step();
  EXPECT_EQ(AdsManager::instanceAD, &first);
  EXPECT_EQ(tw->FindByPath("AdsManager (2)"), nullptr);
  EXPECT_TRUE(first.gameObject().isPersistent());
  EXPECT_EQ(network.initializeCount(), 1);
  EXPECT_EQ(network.LoadCount("rewarded"), 1);
  EXPECT_EQ(network.rewarded().OnAdLoaded.size(), 1u);
  network.rewarded().CompleteLoad();
  EXPECT_EQ(log.Take(), (Lines{"HandleRewardBasedVideoLoaded event received"}));
}

// A scene that brings its own copy, loaded twice: the first copy survives
// both loads with its ads, and nothing is initialised or subscribed again.
TEST(AdsManagerScenes, EveryLaterSceneCopyIsDiscarded) {
  TempDir dir;
  dir.Write("A.json", R"({"objects": [
      {"name": "GameManager", "components": [{"type": "GameManager"}]},
      {"name": "AdsManager", "components": [{"type": "AdsManager"}]}]})");
  ScriptedAds network;
  LogLines log;
  TestWorld tw(WithAds(&network, TestWorldOptions::Scenes(dir.path())));
  tw->LoadSceneNow("A");
  tw.Step();
  AdsManager* first = AdsManager::instanceAD;
  ASSERT_NE(first, nullptr);
  for (int i = 0; i < 2; ++i) {
    tw->LoadSceneNow("A");
    tw.Step();
  }
  EXPECT_EQ(AdsManager::instanceAD, first);
  int managers = 0;
  for (GameObject* o : tw->Objects()) managers += o->GetComponent<AdsManager>() ? 1 : 0;
  EXPECT_EQ(managers, 1);
  EXPECT_EQ(network.initializeCount(), 1);
  EXPECT_EQ(network.interstitialsCreated(), 1);
  EXPECT_EQ(network.rewarded().OnAdRewarded.size(), 1u);
  network.rewarded().FireRewarded();
  EXPECT_EQ(log.Take().size(), 1u);
}

// No ad network at all (none configured): nothing is loaded, every show finds
// its ad not ready, and nothing breaks.
TEST(AdsManagerWithoutNetwork, NothingLoadsAndShowsAreNotReady) {
  LogLines log;
  TestWorld tw(WithAds(nullptr));
  tw->CreateObject("GameManager").AddComponent<GameManager>();
  AdsManager& ads = tw->CreateObject("AdsManager").AddComponent<AdsManager>();
  tw.Step(3);
  EXPECT_EQ(ads.rewardBasedVideo, nullptr);
  ads.RequestInterstitial();
  ads.RequestRewardBasedVideo();
  ads.RequestBanner();
  ads.ShowInterstitial();
  ads.ShowRewardBasedVideo();
  EXPECT_EQ(log.Take(), (Lines{"Interstitial is not ready yet", "Reward based video ad is not ready yet"}));
}

}  // namespace
}  // namespace dd::test
