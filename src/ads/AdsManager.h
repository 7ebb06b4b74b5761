#pragma once
// The advertising manager: the one long-lived owner of the ad network's
// interstitial, its rewarded video and (when a scene asks) a banner.
//
// Every scene may carry a copy; the first one created becomes `instanceAD`
// and lives for the whole run, later copies remove their objects as they are
// created and take no part. Every operation is main-thread only and safe at
// any time, also before start-up has made the first interstitial. The
// handlers may be called on the ad network's own thread: they write the log,
// raise GameManager::instance->isReward (an atomic flag) and ask the network
// for the next video (so the network takes loads from its own thread). The
// handlers stay subscribed to the network's ads for as long as the network
// keeps them; they reach the manager through a shared link that its
// destruction cuts (waiting for a handler already running), so an event the
// network delivers later finds nobody and does nothing.
//
// The rewarded video has one load in flight at a time: a request while one
// is loading, or while a retry is waiting, asks the network for nothing more.
// After a failed load the next attempt waits 1 s, then 2, 4 ... up to 60 s of
// game time (the scaled clock); a load that succeeds starts the wait afresh.
// The interstitial needs no such rule: each request replaces the ad, and with
// it the load, and nothing requests one again on its own.
//
// The reward's path, from the video's end to the game's reward flag:
//  1. A video button asks ShowRewardBasedVideo(); the network shows the
//     video (the desktop build's OfflineAds: its overlay, ad_overlay.h).
//  2. The video plays to its end before it is closed: the network schedules
//     its "rewarded" event (OfflineAds::PlayOverlay) and delivers it on its
//     own thread (OfflineAds::WorkerLoop), to the live video's OnAdRewarded.
//  3. The subscriber this manager put there in Start (Guarded) runs
//     HandleRewardBasedVideoRewarded while the manager lives, and nothing once
//     it is gone.
//  4. That handler logs the payout and calls GameManager::RaiseReward, which
//     sets GameManager::instance->isReward under the game manager's instance
//     lock, so the manager cannot go away meanwhile.
//  5. On the main thread, the first per-frame rule that takes the flag
//     (GameManager::TakeReward, one atomic exchange) grants the reward: a
//     second chance in a level, coins in the menu.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/ads.h"
#include "platform/scene.h"

namespace dd {

class AdsManager : public Component {
  DD_COMPONENT(AdsManager)
 public:
  // The live ad manager; null until the first is created, and again once it
  // is destroyed (a new world starts clean).
  static AdsManager* instanceAD;

  std::unique_ptr<BannerView> bannerView;      // only RequestBanner sets it
  std::unique_ptr<InterstitialAd> interstitial;  // the latest requested
  RewardBasedVideoAd* rewardBasedVideo = nullptr;  // the network's own, taken at start-up

  // A request carrying the test devices: "SIMULATOR", then the build's device.
  AdRequest CreateAdRequest() const;
  void RequestInterstitial();
  void RequestRewardBasedVideo();
  void RequestBanner();
  void ShowInterstitial();
  void ShowRewardBasedVideo();
  // Whether a rewarded video is loaded now, so that ShowRewardBasedVideo
  // would show it (a video button tells the player when it would not).
  bool RewardBasedVideoReady() const;

  // The persistent-singleton rule, run when the manager is created.
  void MakeSingleten();

  // The wait before the next video load after `failures` failures in a row:
  // 1 s, doubling, at most kMaxRetryDelay.
  static constexpr float kMaxRetryDelay = 60.f;
  static float RetryDelay(int failures);

  // ---- the network's events (any thread)
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoRewarded(const Reward& reward);
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoLeftApplication();
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication();
  void HandleAdLoaded();
  void HandleAdFailedToLoad(const std::string& message);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleAdLeftApplication();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;  // starts the wait for a retry the network asked for

 private:
  // What the network's thread holds of the manager.
  // Recursive: a handler may ask the network for something that reports back
  // at once, on the same thread.
  struct Link {
    std::recursive_mutex mutex;
    AdsManager* manager = nullptr;  // null once the manager is gone
  };
  // A subscriber that runs `handler` on the manager while it lives.
  template <class... A>
  std::function<void(A...)> Guarded(void (AdsManager::*handler)(A...)) const;
  std::shared_ptr<Link> link_ = std::make_shared<Link>();

  AdsSdk* sdk() const;
  void RetryRewardBasedVideo();  // timer: the wait is over
  bool isSurvivor_ = false;
  // Set from the network's thread as well as the main thread.
  std::atomic<bool> videoLoading_{false};     // a load is in flight
  std::atomic<bool> videoRetryWaiting_{false};  // a failure's retry is due or scheduled
  std::atomic<bool> videoRetryToSchedule_{false};  // the main thread is yet to start its timer
  std::atomic<int> videoFailures_{0};         // failed loads since the last success
};

}  // namespace dd
