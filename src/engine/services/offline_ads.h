#pragma once
// The desktop build's ad network. It never leaves the machine: loads succeed
// about a second after they are asked for (or, in the failing mode, fail
// then with "No fill: offline"), and a shown ad is a full-screen overlay made
// of the world's own UI that the player closes (ad_overlay.h). A rewarded video pays out
// (type "coins", amount 50) only when it has played to its end before it is
// closed.
//
// Events reach their handlers on the network's own worker thread, a little
// after what caused them, as a real network's do (in the browser build, which
// starts no thread, on the main thread inside Tick, at the same moments). The network's clock only
// moves in Tick, by the world's real frame time (the fixed frame time when
// headless), and Tick waits until the worker has delivered every event then
// due, so a run with the same input gives the same events in the same order.
//
// The worker starts with the first event due, so a run that ends sooner
// (a one-frame headless run) neither starts nor waits for it.
//
// Threads: Tick and the AdsSdk calls of the game come from the main thread;
// the handlers the worker calls may call LoadAd again (from the worker).
// The overlay's objects are made, changed and removed only inside Tick.
// While an overlay is up the game's time scale is 0 (the game stands still
// beneath the ad); closing it restores the scale it had.
// Ads the game lets go of while shown still deliver their remaining events.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/ad_overlay.h"
#include "platform/ads.h"

namespace dd {

class World;

class OfflineAds : public AdsSdk {
 public:
  enum class Mode { Fill, Fail };
  static constexpr double kLoadDelay = 1.0;     // seconds from a load to its result
  static constexpr double kEventDelay = 0.05;   // seconds from a cause to its event
  static constexpr double kVideoLength = 5.0;   // seconds a video must play to pay out
  static constexpr const char* kNoFill = "No fill: offline";
  static constexpr const char* kRewardType = "coins";
  static constexpr double kRewardAmount = 50;
  static constexpr const char* kOverlayName = AdOverlay::kRootName;  // its close button is "AdOverlay/Close"

  // `art` names the game's pictures and font the overlay borrows.
  explicit OfflineAds(Mode mode = Mode::Fill, AdOverlayArt art = {});
  ~OfflineAds() override;  // stops the worker; undelivered events are dropped
  OfflineAds(const OfflineAds&) = delete;
  OfflineAds& operator=(const OfflineAds&) = delete;

  void Initialize(const std::string& appId) override;
  std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
  RewardBasedVideoAd& RewardBasedVideoInstance() override;
  std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                           AdPosition position) override;

  // Main thread, once per frame after World::Frame: moves the clock on by the
  // frame's real duration; when an event is due, wakes the worker to deliver
  // it and waits for it; then builds, plays or removes the overlay.
  void Tick(World& world);
  // How often Tick has woken the worker: only in frames with an event due.
  int wakeUps() const { return wakeUps_; }
  bool overlayShown() const { return overlay_ != nullptr; }
  // Whether the worker thread has been started (main thread).
  bool workerStarted() const { return worker_.joinable(); }

  // ---- used by the ads
  struct Core;
  // Runs `fire` on the worker once the clock has passed now + delay.
  void Schedule(double delay, std::function<void()> fire);
  void RequestLoad(const std::shared_ptr<Core>& core);
  void RequestShow(const std::shared_ptr<Core>& core);

 private:
  struct Slot;
  class Interstitial;
  class RewardedVideo;
  class Banner;
  struct Pending {
    double due;
    uint64_t seq;
    std::function<void()> fire;
  };
  struct Overlay;

  void WorkerLoop();
  void DeliverDue(std::unique_lock<std::mutex>& lock);  // due events, in order; under mutex_
  bool PopDue(Pending& out);  // under mutex_
  bool AnyDue() const;        // under mutex_
  void StartOverlay(World& world, const std::shared_ptr<Core>& core);
  void PlayOverlay(World& world, double dt);
  void CloseOverlay(World& world);

  const Mode mode_;
  const AdOverlayArt art_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable delivered_;
  double now_ = 0.0;
  uint64_t nextSeq_ = 1;
  std::vector<Pending> pending_;
  uint64_t ticksAsked_ = 0;
  uint64_t ticksDone_ = 0;
  bool stop_ = false;
  std::shared_ptr<Core> showAsked_;  // a show waiting for the next Tick

  std::unique_ptr<RewardedVideo> rewarded_;
  std::unique_ptr<Overlay> overlay_;  // main thread (Tick) only
  std::thread worker_;
  int wakeUps_ = 0;  // main thread only
};

}  // namespace dd
