#pragma once
// The advertising SDK. Its events may arrive on the SDK's own thread:
// handlers must only touch what is safe to touch from there.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dd {

struct AdRequest {
  std::vector<std::string> testDevices;

  class Builder;
};

// Defined outside AdRequest, which must be complete for the builder to hold one.
class AdRequest::Builder {
 public:
  Builder& AddTestDevice(std::string id) {
    r_.testDevices.push_back(std::move(id));
    return *this;
  }
  AdRequest Build() const { return r_; }

 private:
  AdRequest r_;
};

constexpr const char* kSimulatorTestDevice = "SIMULATOR";

struct Reward {
  std::string type;
  double amount = 0;
};

// An event with any number of subscribers, called in subscription order.
template <class... A>
class AdEvent {
 public:
  AdEvent& operator+=(std::function<void(A...)> f) {
    handlers_.push_back(std::move(f));
    return *this;
  }
  void operator()(A... a) const {
    for (const auto& h : handlers_) h(a...);
  }
  size_t size() const { return handlers_.size(); }

 private:
  std::vector<std::function<void(A...)>> handlers_;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  AdEvent<> OnAdLoaded;
  AdEvent<const std::string&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;
};

class RewardBasedVideoAd {
 public:
  virtual ~RewardBasedVideoAd() = default;
  virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  AdEvent<> OnAdLoaded;
  AdEvent<const std::string&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdStarted;
  AdEvent<const Reward&> OnAdRewarded;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;
};

enum class AdPosition { Top, Bottom };
struct AdSize {
  int width = 0, height = 0;
  static AdSize SmartBanner() { return {-1, -1}; }  // full screen width
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  AdEvent<> OnAdLoaded;
  AdEvent<const std::string&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;
};

class AdsSdk {
 public:
  virtual ~AdsSdk() = default;
  virtual void Initialize(const std::string& appId) = 0;
  virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
  virtual RewardBasedVideoAd& RewardBasedVideoInstance() = 0;
  virtual std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                                   AdPosition position) = 0;
};

}  // namespace dd
