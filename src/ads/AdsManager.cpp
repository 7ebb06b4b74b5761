#include "ads/AdsManager.h"

#include <cstdio>

#include "build_settings.h"
#include "core/GameManager.h"
#include "core/PersistentSingleton.h"
#include "platform/fields.h"
#include "platform/log.h"

namespace dd {

AdsManager* AdsManager::instanceAD = nullptr;

namespace {

// The reward's amount as the network's default decimal text: 50 reads "50",
// 2.5 reads "2.5".
std::string AmountText(double amount) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", amount);
  return buf;
}

}  // namespace

void AdsManager::Describe(ClassBuilder<AdsManager>& c) {
  c.OnePerObject()
      .Method("RequestBanner", &AdsManager::RequestBanner)
      .Method("RequestInterstitial", &AdsManager::RequestInterstitial)
      .Method("RequestRewardBasedVideo", &AdsManager::RequestRewardBasedVideo)
      .Method("RetryRewardBasedVideo", &AdsManager::RetryRewardBasedVideo)
      .Method("ShowInterstitial", &AdsManager::ShowInterstitial)
      .Method("ShowRewardBasedVideo", &AdsManager::ShowRewardBasedVideo);
}

template <class... A>
std::function<void(A...)> AdsManager::Guarded(void (AdsManager::*handler)(A...)) const {
  return [link = link_, handler](A... a) {
    std::lock_guard<std::recursive_mutex> lock(link->mutex);
    if (link->manager != nullptr) (link->manager->*handler)(a...);
  };
}

void AdsManager::Awake() {
  link_->manager = this;  // before any subscription: nothing reads it yet
  MakeSingleten();
}

void AdsManager::MakeSingleten() {
  if (MakePersistentSingleton(*this, instanceAD)) isSurvivor_ = true;
}

void AdsManager::OnDestroy() {
  {
    std::lock_guard<std::recursive_mutex> lock(link_->mutex);
    link_->manager = nullptr;
  }
  if (instanceAD == this) instanceAD = nullptr;
}

AdsSdk* AdsManager::sdk() const { return world().services().ads; }

// Without an ad network (none configured) nothing is loaded and every show
// finds its ad not ready.
void AdsManager::Start() {
  if (!isSurvivor_ || sdk() == nullptr) return;
  sdk()->Initialize(build::kAdAppId);
  rewardBasedVideo = &sdk()->RewardBasedVideoInstance();
  RewardBasedVideoAd& v = *rewardBasedVideo;
  v.OnAdLoaded += Guarded(&AdsManager::HandleRewardBasedVideoLoaded);
  v.OnAdFailedToLoad += Guarded<const std::string&>(&AdsManager::HandleRewardBasedVideoFailedToLoad);
  v.OnAdOpening += Guarded(&AdsManager::HandleRewardBasedVideoOpened);
  v.OnAdStarted += Guarded(&AdsManager::HandleRewardBasedVideoStarted);
  v.OnAdRewarded += Guarded<const Reward&>(&AdsManager::HandleRewardBasedVideoRewarded);
  v.OnAdClosed += Guarded(&AdsManager::HandleRewardBasedVideoClosed);
  v.OnAdLeavingApplication += Guarded(&AdsManager::HandleRewardBasedVideoLeftApplication);
  RequestInterstitial();
  RequestRewardBasedVideo();
}

AdRequest AdsManager::CreateAdRequest() const {
  return AdRequest::Builder().AddTestDevice(kSimulatorTestDevice).AddTestDevice(build::kAdTestDevice).Build();
}

void AdsManager::RequestInterstitial() {
  if (sdk() == nullptr) return;
  interstitial = sdk()->CreateInterstitial(build::kAdUnitInterstitial);
  InterstitialAd& ad = *interstitial;
  ad.OnAdLoaded += Guarded(&AdsManager::HandleInterstitialLoaded);
  ad.OnAdFailedToLoad += Guarded<const std::string&>(&AdsManager::HandleInterstitialFailedToLoad);
  ad.OnAdOpening += Guarded(&AdsManager::HandleInterstitialOpened);
  ad.OnAdClosed += Guarded(&AdsManager::HandleInterstitialClosed);
  ad.OnAdLeavingApplication += Guarded(&AdsManager::HandleInterstitialLeftApplication);
  ad.LoadAd(CreateAdRequest());
}

float AdsManager::RetryDelay(int failures) {
  float delay = 1.f;
  for (int i = 1; i < failures && delay < kMaxRetryDelay; ++i) delay *= 2.f;
  return delay < kMaxRetryDelay ? delay : kMaxRetryDelay;
}

// Every reason to load (start-up, a show with nothing loaded, a video opened
// or closed, a retry) comes here; only one load is in flight at a time, and a
// waiting retry is not overtaken.
void AdsManager::RequestRewardBasedVideo() {
  if (rewardBasedVideo == nullptr || videoRetryWaiting_) return;
  if (videoLoading_.exchange(true)) return;
  rewardBasedVideo->LoadAd(CreateAdRequest(), build::kAdUnitRewarded);
}

// A failure may be reported on the network's thread; the retry's timer is
// started here, on the main thread, on the game's scaled clock.
void AdsManager::Update() {
  if (videoRetryToSchedule_.exchange(false)) Invoke("RetryRewardBasedVideo", RetryDelay(videoFailures_));
}

void AdsManager::RetryRewardBasedVideo() {
  videoRetryWaiting_ = false;
  RequestRewardBasedVideo();
}

void AdsManager::RequestBanner() {
  if (sdk() == nullptr) return;
  bannerView = sdk()->CreateBanner(build::kAdUnitBanner, AdSize::SmartBanner(), AdPosition::Bottom);
  BannerView& b = *bannerView;
  b.OnAdLoaded += Guarded(&AdsManager::HandleAdLoaded);
  b.OnAdFailedToLoad += Guarded<const std::string&>(&AdsManager::HandleAdFailedToLoad);
  b.OnAdOpening += Guarded(&AdsManager::HandleAdOpened);
  b.OnAdClosed += Guarded(&AdsManager::HandleAdClosed);
  b.OnAdLeavingApplication += Guarded(&AdsManager::HandleAdLeftApplication);
  b.LoadAd(CreateAdRequest());
}

// A loss before start-up has made the first interstitial finds none: that is
// an interstitial not loaded.
void AdsManager::ShowInterstitial() {
  if (interstitial != nullptr && interstitial->IsLoaded()) {
    interstitial->Show();
    return;
  }
  Log("Interstitial is not ready yet");
}

bool AdsManager::RewardBasedVideoReady() const { return rewardBasedVideo != nullptr && rewardBasedVideo->IsLoaded(); }

void AdsManager::ShowRewardBasedVideo() {
  if (rewardBasedVideo != nullptr && rewardBasedVideo->IsLoaded()) {
    rewardBasedVideo->Show();
    return;
  }
  Log("Reward based video ad is not ready yet");
  RequestRewardBasedVideo();
}

// ---- rewarded video

void AdsManager::HandleRewardBasedVideoLoaded() {
  Log("HandleRewardBasedVideoLoaded event received");
  videoFailures_ = 0;
  videoLoading_ = false;
}

// A video is always kept coming: a failed load is tried again, after a wait
// that grows with each failure in a row, so that a game without network
// does not ask again and again without end.
void AdsManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  Log("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
  ++videoFailures_;
  // The retry is claimed before the load is let go, so no request slips in between.
  videoRetryWaiting_ = true;
  videoLoading_ = false;
  videoRetryToSchedule_ = true;
}

// The next video loads while this one plays.
void AdsManager::HandleRewardBasedVideoOpened() {
  Log("HandleRewardBasedVideoOpened event received");
  RequestRewardBasedVideo();
}

void AdsManager::HandleRewardBasedVideoStarted() { Log("HandleRewardBasedVideoStarted event received"); }

// May run on the network's thread: the flag is the only thing touched, and
// the scene that finds it raised decides what the reward is worth.
void AdsManager::HandleRewardBasedVideoRewarded(const Reward& reward) {
  Log("HandleRewardBasedVideoRewarded event received for " + AmountText(reward.amount) + " " +
      reward.type);
  GameManager::RaiseReward();
}

void AdsManager::HandleRewardBasedVideoClosed() {
  Log("HandleRewardBasedVideoClosed event received");
  RequestRewardBasedVideo();
}

void AdsManager::HandleRewardBasedVideoLeftApplication() {
  Log("HandleRewardBasedVideoLeftApplication event received");
}

// ---- interstitial: never reloaded here; the level asks for the next one.

void AdsManager::HandleInterstitialLoaded() { Log("HandleInterstitialLoaded event received"); }

void AdsManager::HandleInterstitialFailedToLoad(const std::string& message) {
  Log("HandleInterstitialFailedToLoad event received with message: " + message);
}

void AdsManager::HandleInterstitialOpened() { Log("HandleInterstitialOpened event received"); }

void AdsManager::HandleInterstitialClosed() { Log("HandleInterstitialClosed event received"); }

void AdsManager::HandleInterstitialLeftApplication() {
  Log("HandleInterstitialLeftApplication event received");
}

// ---- banner

void AdsManager::HandleAdLoaded() { Log("HandleAdLoaded event received"); }

void AdsManager::HandleAdFailedToLoad(const std::string& message) {
  Log("HandleFailedToReceiveAd event received with message: " + message);
}

void AdsManager::HandleAdOpened() { Log("HandleAdOpened event received"); }

void AdsManager::HandleAdClosed() { Log("HandleAdClosed event received"); }

void AdsManager::HandleAdLeftApplication() { Log("HandleAdLeftApplication event received"); }

}  // namespace dd
