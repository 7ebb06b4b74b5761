#pragma once
// The advertising SDK. Its events may arrive on the SDK's own thread:
// handlers must only touch what is safe to touch from there.
#include <functional>
#include <memory>
#include <mutex>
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
// Safe to subscribe on one thread while another calls it: a call runs the
// subscribers there were when it began (a subscriber may subscribe more).
template <class... A>
class AdEvent {
 public:
  using Handler = std::function<void(A...)>;
  AdEvent() = default;
  AdEvent(AdEvent&& o) noexcept : handlers_(o.Take()) {}
  AdEvent& operator=(AdEvent&& o) noexcept {
    auto taken = o.Take();
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_ = std::move(taken);
    return *this;
  }
  AdEvent& operator+=(Handler f) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto next = std::make_shared<std::vector<Handler>>(handlers_ ? *handlers_ : std::vector<Handler>{});
    next->push_back(std::move(f));
    handlers_ = std::move(next);
    return *this;
  }
  void operator()(A... a) const {
    std::shared_ptr<const std::vector<Handler>> now;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      now = handlers_;
    }
    if (now)
      for (const auto& h : *now) h(a...);
  }
  size_t size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return handlers_ ? handlers_->size() : 0;
  }

 private:
  std::shared_ptr<const std::vector<Handler>> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::move(handlers_);
  }
  mutable std::mutex mutex_;
  std::shared_ptr<const std::vector<Handler>> handlers_;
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
