#pragma once
// An ad network driven entirely by the test: every load stays pending until
// the test completes or fails it, shows only record themselves, and every
// event is fired by the test (from the main thread or any other). It records
// what the game asked of it. Records are safe to read while another thread
// fires events; the handlers the game subscribes are called on the firing
// thread, as a real network's would be.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ads.h"

namespace dd::test {

class ScriptedAds;

// One load the game asked for.
struct AdLoad {
  std::string kind;  // "interstitial", "rewarded" or "banner"
  std::string unit;
  std::vector<std::string> testDevices;
};

class ScriptedInterstitial : public InterstitialAd {
 public:
  ScriptedInterstitial(ScriptedAds& network, std::string unit) : network_(network), unit_(std::move(unit)) {}
  ~ScriptedInterstitial() override;
  void LoadAd(const AdRequest& request) override;
  bool IsLoaded() const override { return loaded_; }
  void Show() override;

  void CompleteLoad();
  void FailLoad(const std::string& message);
  void FireOpening() { OnAdOpening(); }
  void FireClosed() { OnAdClosed(); }
  void FireLeavingApplication() { OnAdLeavingApplication(); }
  const std::string& unit() const { return unit_; }

 private:
  ScriptedAds& network_;
  std::string unit_;
  std::atomic<bool> loaded_{false};
  std::atomic<int> shows_{0};
};

class ScriptedRewardedVideo : public RewardBasedVideoAd {
 public:
  explicit ScriptedRewardedVideo(ScriptedAds& network) : network_(network) {}
  void LoadAd(const AdRequest& request, const std::string& adUnitId) override;
  bool IsLoaded() const override { return loaded_; }
  void Show() override;

  void CompleteLoad();
  void FailLoad(const std::string& message);
  void FireOpening() { OnAdOpening(); }
  void FireStarted() { OnAdStarted(); }
  void FireRewarded(const std::string& type = "coins", double amount = 50) { OnAdRewarded(Reward{type, amount}); }
  void FireClosed() { OnAdClosed(); }
  void FireLeavingApplication() { OnAdLeavingApplication(); }
  // A video watched to its end: opening, started, rewarded, closed.
  void PlayToEnd(const std::string& type = "coins", double amount = 50);
  // A video the player closed before its end: opening, started, closed.
  void CloseEarly();
  int shows() const { return shows_; }

 private:
  ScriptedAds& network_;
  std::atomic<bool> loaded_{false};
  std::atomic<int> shows_{0};
};

class ScriptedBanner : public BannerView {
 public:
  ScriptedBanner(ScriptedAds& network, std::string unit) : network_(network), unit_(std::move(unit)) {}
  ~ScriptedBanner() override;
  void LoadAd(const AdRequest& request) override;
  void CompleteLoad() { OnAdLoaded(); }
  void FailLoad(const std::string& message) { OnAdFailedToLoad(message); }

 private:
  ScriptedAds& network_;
  std::string unit_;
};

class ScriptedAds : public AdsSdk {
 public:
  ScriptedAds() : rewarded_(*this) {}

  void Initialize(const std::string& appId) override;
  std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
  RewardBasedVideoAd& RewardBasedVideoInstance() override { return rewarded_; }
  std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) override;

  // ---- driving
  // The next load of any kind fails at once, inside its LoadAd, with `message`.
  void FailNextLoad(const std::string& message);
  ScriptedRewardedVideo& rewarded() { return rewarded_; }
  // The interstitial most recently created, or null (owned by the game).
  ScriptedInterstitial* interstitial();
  ScriptedBanner* banner();

  // ---- what the game asked
  int initializeCount() const;
  std::string appId() const;
  std::vector<AdLoad> loads() const;
  int LoadCount(const std::string& kind) const;
  int interstitialsCreated() const;
  int interstitialShows() const;  // over every interstitial created
  int rewardedShows() const { return rewarded_.shows(); }

  // ---- used by the ads
  // Records the load; true when it is to fail at once (with `*message`).
  bool TakeLoad(AdLoad load, std::string* message);
  void NoteInterstitialShow();
  void Forget(ScriptedInterstitial* ad);
  void Forget(ScriptedBanner* ad);

 private:
  mutable std::mutex mutex_;
  int initializeCount_ = 0;
  std::string appId_;
  std::vector<AdLoad> loads_;
  bool failNext_ = false;
  std::string failMessage_;
  int interstitialsCreated_ = 0;
  int interstitialShows_ = 0;
  ScriptedInterstitial* lastInterstitial_ = nullptr;
  ScriptedBanner* lastBanner_ = nullptr;
  ScriptedRewardedVideo rewarded_;
};

}  // namespace dd::test
