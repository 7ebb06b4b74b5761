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
// keeps them: the network must deliver no event once the manager is gone.
#include <memory>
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

  // The persistent-singleton rule, run when the manager is created.
  void MakeSingleten();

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

 private:
  AdsSdk* sdk() const;
  bool isSurvivor_ = false;
};

}  // namespace dd
