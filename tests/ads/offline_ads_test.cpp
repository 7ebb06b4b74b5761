// The desktop build's offline ad network under the real ad manager: load
// delays, the failing mode, the overlays and what closing them pays.
#include <string>
#include <thread>
#include <vector>

#include "ads/ads_fixture.h"
#include "engine/services/offline_ads.h"
#include "platform/ui.h"

namespace dd::test {
namespace {

using Lines = std::vector<std::string>;

bool Contains(const Lines& lines, const std::string& line) {
  for (const auto& l : lines)
    if (l == line) return true;
  return false;
}

int Count(const Lines& lines, const std::string& line) {
  int n = 0;
  for (const auto& l : lines) n += l == line ? 1 : 0;
  return n;
}

class OfflineNetworkThreadTest : public ::testing::Test {
 protected:
  explicit OfflineNetworkThreadTest(OfflineAds::Mode mode = OfflineAds::Mode::Fill)
      : network(mode), tw(WithAdsSdk(&network, scenes)) {
    tw->CreateObject("GameManager").AddComponent<GameManager>();
    tw->CreateObject("AdsManager").AddComponent<AdsManager>();
  }
  static TestWorldOptions WithAdsSdk(AdsSdk* ads, const TempDir& scenes) {
    scenes.Write("Empty.json", R"({"objects": []})");
    TestWorldOptions o = WithAds(nullptr, TestWorldOptions::Scenes(scenes.path()));
    o.ads = ads;
    return o;
  }
  // Frames as the app runs them: the frame, then the network's tick.
  void Run(float seconds) {
    const int frames = static_cast<int>(seconds * 60.f + 0.5f);
    for (int i = 0; i < frames; ++i) {
      tw.Step();
      network.Tick(tw.world());
    }
  }
  void ClickClose() { ASSERT_TRUE(QueueClick(tw.world(), "AdOverlay/Close")); }
  GameObject* Overlay() { return tw->FindByPath("AdOverlay"); }

  TempDir scenes;
  OfflineAds network;
  LogLines log;
  TestWorld tw;
};

TEST_F(OfflineNetworkThreadTest, LoadsSucceedAboutASecondAfterStartUp) {
  Run(0.9f);
  EXPECT_TRUE(log.Take().empty());
  Run(0.2f);
  const Lines lines = log.Take();
  EXPECT_TRUE(Contains(lines, "HandleInterstitialLoaded event received"));
  EXPECT_TRUE(Contains(lines, "HandleRewardBasedVideoLoaded event received"));
  EXPECT_TRUE(AdsManager::instanceAD->interstitial->IsLoaded());
  EXPECT_TRUE(AdsManager::instanceAD->rewardBasedVideo->IsLoaded());
}

// The worker is started by the first event due (a run that ends before has
// no thread to start and to wait for), sleeps through frames when nothing
// is due and is woken in the frame an event falls due, which then still
// arrives before the frame ends.
TEST_F(OfflineNetworkThreadTest, QuietFramesWakeNothingAndDueEventsStillArriveInTheirFrame) {
  // (The network's own word for it: counting the process's threads would
  // also count those a sanitizer starts when it likes.)
  Run(0.9f);
  EXPECT_EQ(network.wakeUps(), 0);
  EXPECT_FALSE(network.workerStarted()) << "no worker before an event is due";
  EXPECT_FALSE(AdsManager::instanceAD->interstitial->IsLoaded());
  Run(0.2f);  // both loads fall due in the same frame
  EXPECT_EQ(network.wakeUps(), 1);
  EXPECT_TRUE(network.workerStarted());
  EXPECT_TRUE(AdsManager::instanceAD->interstitial->IsLoaded());
  EXPECT_TRUE(AdsManager::instanceAD->rewardBasedVideo->IsLoaded());
  Run(5.f);
  EXPECT_EQ(network.wakeUps(), 1);
}

TEST_F(OfflineNetworkThreadTest, EventsArriveOnTheNetworksOwnThread) {
  std::vector<std::thread::id> threads;
  std::mutex m;
  SetLogSink([&](const std::string&) {
    std::lock_guard<std::mutex> lock(m);
    threads.push_back(std::this_thread::get_id());
  });
  Run(1.1f);
  SetLogSink(nullptr);
  ASSERT_EQ(threads.size(), 2u);
  for (auto id : threads) EXPECT_NE(id, std::this_thread::get_id());
}

// The interstitial covers the game (its presses go nowhere) until closed,
// and stays up across a scene change.
TEST_F(OfflineNetworkThreadTest, TheInterstitialIsAnOverlayThatClosesAtOnce) {
  Run(1.1f);
  log.Take();
  AdsManager::instanceAD->ShowInterstitial();
  Run(0.1f);
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_TRUE(Overlay()->isPersistent());
  EXPECT_GE(Overlay()->GetComponent<Canvas>()->sortingOrder, 1000);
  EXPECT_EQ(tw->time().timeScale, 0.f);  // the game stands still beneath the ad
  EXPECT_EQ(ButtonAt(tw.world(), {640, 360}), nullptr);  // the shade takes the press
  EXPECT_EQ(ButtonAt(tw.world(), {640, 200}), nullptr);
  tw->LoadScene("Empty");
  Run(0.1f);
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_EQ(log.Take(), (Lines{"HandleInterstitialOpened event received"}));

  ClickClose();
  Run(0.2f);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(log.Take(), (Lines{"HandleInterstitialClosed event received"}));
  EXPECT_EQ(tw->time().timeScale, 1.f);
  EXPECT_FALSE(AdsManager::instanceAD->interstitial->IsLoaded());  // used up until the next request
}

// The level asks for the next interstitial a second after the loss, while the
// first is still on screen: the one shown still reports its close.
TEST_F(OfflineNetworkThreadTest, AnInterstitialReplacedWhileShownStillReportsItsClose) {
  Run(1.1f);
  AdsManager::instanceAD->ShowInterstitial();
  Run(0.5f);
  AdsManager::instanceAD->RequestInterstitial();
  Run(1.1f);
  log.Take();
  ClickClose();
  Run(0.2f);
  EXPECT_EQ(log.Take(), (Lines{"HandleInterstitialClosed event received"}));
  EXPECT_TRUE(AdsManager::instanceAD->interstitial->IsLoaded());
}

// A game paused before the ad stays paused after it.
TEST_F(OfflineNetworkThreadTest, ClosingTheAdLeavesTheGamesOwnPauseAlone) {
  Run(1.1f);
  tw->time().timeScale = 0.f;
  AdsManager::instanceAD->ShowInterstitial();
  Run(0.1f);
  ASSERT_NE(Overlay(), nullptr);
  ClickClose();
  Run(0.1f);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(tw->time().timeScale, 0.f);
}

TEST_F(OfflineNetworkThreadTest, AVideoWatchedToItsEndPaysOutOnceThenLoadsTheNext) {
  Run(1.1f);
  log.Take();
  AdsManager::instanceAD->ShowRewardBasedVideo();
  Run(2.f);
  EXPECT_FALSE(GameManager::instance->isReward.load());
  const Slider* bar = tw->FindByPath("AdOverlay/Progress")->GetComponent<Slider>();
  EXPECT_GT(bar->value(), 1.5f);
  EXPECT_LT(bar->value(), bar->maxValue);
  Run(3.5f);
  EXPECT_EQ(bar->value(), bar->maxValue);
  EXPECT_TRUE(GameManager::instance->isReward.load());
  ClickClose();
  Run(1.2f);
  const Lines lines = log.Take();
  EXPECT_EQ(lines, (Lines{"HandleRewardBasedVideoOpened event received",
                          "HandleRewardBasedVideoStarted event received",
                          "HandleRewardBasedVideoLoaded event received",  // the load asked for at opening
                          "HandleRewardBasedVideoRewarded event received for 50 coins",
                          "HandleRewardBasedVideoClosed event received",
                          "HandleRewardBasedVideoLoaded event received"}));  // and the one at closing
  EXPECT_TRUE(GameManager::instance->TakeReward());
  EXPECT_FALSE(GameManager::instance->TakeReward());
}

TEST_F(OfflineNetworkThreadTest, AVideoClosedBeforeItsEndPaysNothing) {
  Run(1.1f);
  AdsManager::instanceAD->ShowRewardBasedVideo();
  Run(4.5f);
  ClickClose();
  Run(2.f);
  EXPECT_EQ(Overlay(), nullptr);
  const Lines lines = log.Take();
  EXPECT_TRUE(Contains(lines, "HandleRewardBasedVideoClosed event received"));
  EXPECT_EQ(Count(lines, "HandleRewardBasedVideoRewarded event received for 50 coins"), 0);
  EXPECT_FALSE(GameManager::instance->isReward.load());
}

class FailingOfflineNetworkThreadTest : public OfflineNetworkThreadTest {
 protected:
  FailingOfflineNetworkThreadTest() : OfflineNetworkThreadTest(OfflineAds::Mode::Fail) {}
};

// The video is retried after each failure, 1 s after the first: a load
// takes the network's second, so the second failure comes at 3 s, and the
// next try waits 2 s more.
TEST_F(FailingOfflineNetworkThreadTest, EveryLoadFailsAndTheVideoRetriesOncePerFailure) {
  Run(3.1f);
  const Lines lines = log.Take();
  EXPECT_EQ(Count(lines, "HandleInterstitialFailedToLoad event received with message: No fill: offline"), 1);
  EXPECT_EQ(Count(lines, "HandleRewardBasedVideoFailedToLoad event received with message: No fill: offline"), 2);
  EXPECT_EQ(lines.size(), 3u);
  AdsManager::instanceAD->ShowRewardBasedVideo();
  AdsManager::instanceAD->ShowInterstitial();
  Run(0.1f);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(log.Take(), (Lines{"Reward based video ad is not ready yet", "Interstitial is not ready yet"}));
}

}  // namespace
}  // namespace dd::test
