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

// Game seconds from now until the network is asked for one more video, on
// frames of `dt` real seconds; -1 when none comes within two minutes.
float SecondsUntilTheNextVideoLoad(TestWorld& tw, ScriptedAds& network, float dt) {
  const int before = network.LoadCount("rewarded");
  const float start = tw->time().time;
  for (int frame = 0; frame < static_cast<int>(120.f / dt); ++frame) {
    tw.Step(1, dt);
    if (network.LoadCount("rewarded") > before) {
      EXPECT_EQ(network.LoadCount("rewarded"), before + 1) << "one load at a time";
      return tw->time().time - start;
    }
  }
  return -1.f;
}

// No network: every load fails. The video is asked for again after each
// failure, after 1 s, 2, 4 ... up to a minute of game time; the interstitial
// is left failed.
TEST_F(AdsManagerTest, WithoutNetworkTheVideoIsRetriedAfterAWaitThatDoublesUpToAMinute) {
  StartManagers();
  network.interstitial()->FailLoad("Network error");
  EXPECT_EQ(log.Take(), (Lines{"HandleInterstitialFailedToLoad event received with message: Network error"}));
  const float dt = 0.125f;  // exact in binary, so the waits come out exact
  for (float wait : {1.f, 2.f, 4.f, 8.f, 16.f, 32.f, 60.f, 60.f}) {
    SCOPED_TRACE(wait);
    network.rewarded().FailLoad("No fill");
    EXPECT_EQ(log.Take(), (Lines{"HandleRewardBasedVideoFailedToLoad event received with message: No fill"}));
    const float waited = SecondsUntilTheNextVideoLoad(tw, network, dt);
    EXPECT_GE(waited, wait);
    EXPECT_LE(waited, wait + 2 * dt);
  }
  EXPECT_EQ(network.LoadCount("interstitial"), 1);
  EXPECT_EQ(network.LoadCount("rewarded"), 1 + 8);
}

// The wait is game time: at half speed it takes twice the frames.
TEST_F(AdsManagerTest, TheRetryWaitRunsOnTheScaledClock) {
  StartManagers();
  tw->time().timeScale = 0.5f;
  network.rewarded().FailLoad("No fill");
  const int before = network.LoadCount("rewarded");
  tw.Step(15, 0.125f);  // 1.875 s of real time, under 1 s of game time
  EXPECT_EQ(network.LoadCount("rewarded"), before);
  tw.Step(2, 0.125f);
  EXPECT_EQ(network.LoadCount("rewarded"), before + 1);
}

// Four presses of the video button while nothing is loaded: four "not ready"
// lines and no load of their own; the waiting retry is the next load.
TEST_F(AdsManagerTest, PressesDuringTheWaitStartNoLoadOfTheirOwn) {
  AdsManager& ads = StartManagers();
  network.rewarded().FailLoad("No fill");
  log.Take();
  for (int press = 0; press < 4; ++press) ads.ShowRewardBasedVideo();
  EXPECT_EQ(log.Take(), Lines(4, "Reward based video ad is not ready yet"));
  EXPECT_EQ(network.LoadCount("rewarded"), 1);
  EXPECT_NEAR(SecondsUntilTheNextVideoLoad(tw, network, 0.125f), 1.f, 0.25f);
  // While that load is in flight, a press asks for nothing more either.
  ads.ShowRewardBasedVideo();
  tw.Step(600, 0.125f);
  EXPECT_EQ(network.LoadCount("rewarded"), 2);
}

// A load that succeeds starts the waits again from one second.
TEST_F(AdsManagerTest, ASuccessfulLoadResetsTheWait) {
  AdsManager& ads = StartManagers();
  for (int i = 0; i < 3; ++i) {
    network.rewarded().FailLoad("No fill");
    ASSERT_GT(SecondsUntilTheNextVideoLoad(tw, network, 0.125f), 0.f);
  }
  network.rewarded().CompleteLoad();
  ads.ShowRewardBasedVideo();
  network.rewarded().FireOpening();  // the next video is asked for at once
  EXPECT_EQ(network.LoadCount("rewarded"), 1 + 3 + 1);
  network.rewarded().FailLoad("No fill");
  EXPECT_NEAR(SecondsUntilTheNextVideoLoad(tw, network, 0.125f), 1.f, 0.25f);
}

// A failure reported inside the load itself waits like any other: the retry
// does not recurse.
TEST_F(AdsManagerTest, AFailureInsideTheLoadCallWaitsForItsRetry) {
  AdsManager& ads = StartManagers();
  network.rewarded().FailLoad("No fill");
  network.FailNextLoad("Timeout");
  tw.Step(9, 0.125f);
  EXPECT_EQ(log.Take(), (Lines{"HandleRewardBasedVideoFailedToLoad event received with message: No fill",
                               "HandleRewardBasedVideoFailedToLoad event received with message: Timeout"}));
  EXPECT_EQ(network.LoadCount("rewarded"), 1 + 1);
  ads.ShowRewardBasedVideo();
  EXPECT_EQ(network.LoadCount("rewarded"), 2);
  EXPECT_NEAR(SecondsUntilTheNextVideoLoad(tw, network, 0.125f), 2.f, 0.25f);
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
  // Asked for when it opened; the request when it closed finds that load
  // still in flight and asks for nothing more.
  EXPECT_EQ(network.LoadCount("rewarded"), 1 + 1);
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
