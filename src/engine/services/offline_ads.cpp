#include "engine/services/offline_ads.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>

#include "platform/scene.h"

namespace dd {

namespace {

enum class Ev { Loaded, Failed, Opening, Started, Rewarded, Closed, Left };

// The events of an interstitial or a banner, kept once the game has let go of
// the ad (the game's handlers stay subscribed to them).
struct KeptEvents {
  AdEvent<> OnAdLoaded;
  AdEvent<const std::string&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;
};

template <class Ad>
void FireOn(Ad& ad, Ev e, const std::string& message) {
  switch (e) {
    case Ev::Loaded: ad.OnAdLoaded(); break;
    case Ev::Failed: ad.OnAdFailedToLoad(message); break;
    case Ev::Opening: ad.OnAdOpening(); break;
    case Ev::Closed: ad.OnAdClosed(); break;
    case Ev::Left: ad.OnAdLeavingApplication(); break;
    case Ev::Started:
    case Ev::Rewarded: break;  // videos only
  }
}

void FireOnVideo(RewardBasedVideoAd& ad, Ev e, const std::string& message) {
  switch (e) {
    case Ev::Started: ad.OnAdStarted(); break;
    case Ev::Rewarded:
      ad.OnAdRewarded(Reward{OfflineAds::kRewardType, OfflineAds::kRewardAmount});
      break;
    default: FireOn(ad, e, message); break;
  }
}

template <class Ad>
void MoveEvents(Ad& from, KeptEvents& to) {
  to.OnAdLoaded = std::move(from.OnAdLoaded);
  to.OnAdFailedToLoad = std::move(from.OnAdFailedToLoad);
  to.OnAdOpening = std::move(from.OnAdOpening);
  to.OnAdClosed = std::move(from.OnAdClosed);
  to.OnAdLeavingApplication = std::move(from.OnAdLeavingApplication);
}

}  // namespace

// What the network keeps of one ad: whether it is loaded, and where its
// events go (the live ad, or its kept events once the game let go of it).
struct OfflineAds::Core {
  enum class Kind { Interstitial, Video, Banner };
  explicit Core(Kind k) : kind(k) {}
  const Kind kind;
  std::atomic<bool> loaded{false};

  // The target is called with the lock held, so an ad the game lets go of
  // (SetTarget from its destructor) waits, on another thread, for an event
  // it is being given.
  // Recursive: a handler may load or show again from inside its event.
  using Target = std::function<void(Ev, const std::string&)>;
  void SetTarget(Target t) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    target = std::move(t);
  }
  void Fire(Ev e, const std::string& message = {}) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    const Target t = target;  // a handler may replace the target meanwhile
    if (t) t(e, message);
  }

 private:
  std::recursive_mutex mutex;
  Target target;
};

// ---- the three kinds of ad

// What every kind of ad does the same way: load through the network, report
// whether it is loaded, and show (once per load).
struct OfflineAds::Slot {
  Slot(OfflineAds& n, Core::Kind kind) : network(n), core(std::make_shared<Core>(kind)) {}
  void Load() { network.RequestLoad(core); }
  bool Loaded() const { return core->loaded; }
  void Show() {
    if (core->loaded.exchange(false)) network.RequestShow(core);
  }
  OfflineAds& network;
  std::shared_ptr<Core> core;
};

class OfflineAds::Interstitial : public InterstitialAd {
 public:
  explicit Interstitial(OfflineAds& network) : slot_(network, Core::Kind::Interstitial) {
    slot_.core->SetTarget([this](Ev e, const std::string& m) { FireOn(*this, e, m); });
  }
  ~Interstitial() override {
    auto kept = std::make_shared<KeptEvents>();
    MoveEvents(*this, *kept);
    slot_.core->SetTarget([kept](Ev e, const std::string& m) { FireOn(*kept, e, m); });
  }
  void LoadAd(const AdRequest&) override { slot_.Load(); }
  bool IsLoaded() const override { return slot_.Loaded(); }
  void Show() override { slot_.Show(); }

 private:
  Slot slot_;
};

class OfflineAds::RewardedVideo : public RewardBasedVideoAd {
 public:
  explicit RewardedVideo(OfflineAds& network) : slot_(network, Core::Kind::Video) {
    slot_.core->SetTarget([this](Ev e, const std::string& m) { FireOnVideo(*this, e, m); });
  }
  ~RewardedVideo() override { slot_.core->SetTarget(nullptr); }
  void LoadAd(const AdRequest&, const std::string&) override { slot_.Load(); }
  bool IsLoaded() const override { return slot_.Loaded(); }
  void Show() override { slot_.Show(); }

 private:
  Slot slot_;
};

// Banners load like the rest; the desktop build draws none.
class OfflineAds::Banner : public BannerView {
 public:
  explicit Banner(OfflineAds& network) : slot_(network, Core::Kind::Banner) {
    slot_.core->SetTarget([this](Ev e, const std::string& m) { FireOn(*this, e, m); });
  }
  ~Banner() override {
    auto kept = std::make_shared<KeptEvents>();
    MoveEvents(*this, *kept);
    slot_.core->SetTarget([kept](Ev e, const std::string& m) { FireOn(*kept, e, m); });
  }
  void LoadAd(const AdRequest&) override { slot_.Load(); }

 private:
  Slot slot_;
};

// ---- the overlay

struct OfflineAds::Overlay {
  std::shared_ptr<Core> core;
  std::unique_ptr<AdOverlay> view;
  double played = 0.0;
  bool paid = false;
  float timeScaleBefore = 1.f;
};

void OfflineAds::StartOverlay(World& w, const std::shared_ptr<Core>& core) {
  overlay_ = std::make_unique<Overlay>();
  Overlay& ov = *overlay_;
  ov.core = core;
  const bool video = core->kind == Core::Kind::Video;
  // A full-screen ad holds the game still beneath it, as a phone does when
  // the ad covers the game: nothing can happen to the run that the player
  // does not see.
  ov.timeScaleBefore = w.time().timeScale;
  w.time().timeScale = 0.f;
  ov.view = std::make_unique<AdOverlay>(w, video ? AdOverlay::Kind::Video : AdOverlay::Kind::Card, art_,
                                        kVideoLength);

  Schedule(kEventDelay, [core] { core->Fire(Ev::Opening); });
  if (video) Schedule(2 * kEventDelay, [core] { core->Fire(Ev::Started); });
}

void OfflineAds::PlayOverlay(World& w, double dt) {
  Overlay& ov = *overlay_;
  // Taken away by the world (a world being cleared), or closed by the player.
  if (!ov.view->Alive(w) || ov.view->closeClicked()) {
    CloseOverlay(w);
    return;
  }
  if (ov.core->kind != Core::Kind::Video || ov.paid) return;
  ov.played += dt;
  ov.view->ShowPlayed(ov.played);
  if (ov.played < kVideoLength) return;
  // Played to its end before it was closed: the video pays out.
  ov.paid = true;
  ov.view->ShowRewardEarned();
  auto core = ov.core;
  Schedule(kEventDelay, [core] { core->Fire(Ev::Rewarded); });
}

void OfflineAds::CloseOverlay(World& w) {
  Overlay& ov = *overlay_;
  ov.view->Remove(w);
  // The game's own pause, or a scale the game set meanwhile, is left alone.
  if (w.time().timeScale == 0.f) w.time().timeScale = ov.timeScaleBefore;
  auto core = ov.core;
  Schedule(kEventDelay, [core] { core->Fire(Ev::Closed); });
  overlay_.reset();
}

// ---- the network

OfflineAds::OfflineAds(Mode mode, AdOverlayArt art)
    : mode_(mode), art_(std::move(art)), rewarded_(std::make_unique<RewardedVideo>(*this)) {}

OfflineAds::~OfflineAds() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    pending_.clear();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void OfflineAds::Initialize(const std::string&) {}

std::unique_ptr<InterstitialAd> OfflineAds::CreateInterstitial(const std::string&) {
  return std::make_unique<Interstitial>(*this);
}

RewardBasedVideoAd& OfflineAds::RewardBasedVideoInstance() { return *rewarded_; }

std::unique_ptr<BannerView> OfflineAds::CreateBanner(const std::string&, AdSize, AdPosition) {
  return std::make_unique<Banner>(*this);
}

void OfflineAds::Schedule(double delay, std::function<void()> fire) {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.push_back({now_ + delay, nextSeq_++, std::move(fire)});
}

void OfflineAds::RequestLoad(const std::shared_ptr<Core>& core) {
  const bool fail = mode_ == Mode::Fail;
  Schedule(kLoadDelay, [core, fail] {
    core->loaded = !fail;
    if (fail)
      core->Fire(Ev::Failed, kNoFill);
    else
      core->Fire(Ev::Loaded);
  });
}

// One ad on screen at a time: a show asked for meanwhile waits for its turn.
void OfflineAds::RequestShow(const std::shared_ptr<Core>& core) {
  std::lock_guard<std::mutex> lock(mutex_);
  showAsked_ = core;
}

void OfflineAds::Tick(World& w) {
  const double dt = w.time().unscaledDeltaTime;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    now_ += dt;
    // The worker is woken only when an event is due; it delivers it before
    // this frame goes on, so runs stay the same, and most frames cost nothing.
    if (AnyDue()) {
      ++wakeUps_;
#if DD_BROWSER
      // A page has no threads to spare: the events are delivered right here,
      // in the same order and on the same frame as the worker would.
      DeliverDue(lock);
#else
      if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
      ++ticksAsked_;
      wake_.notify_all();
      delivered_.wait(lock, [this] { return ticksDone_ == ticksAsked_; });
#endif
    }
  }
  if (overlay_) PlayOverlay(w, dt);
  if (overlay_) return;
  std::shared_ptr<Core> asked;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    asked.swap(showAsked_);
  }
  if (asked) StartOverlay(w, asked);
}

bool OfflineAds::AnyDue() const {
  return std::any_of(pending_.begin(), pending_.end(), [this](const Pending& p) { return p.due <= now_; });
}

bool OfflineAds::PopDue(Pending& out) {
  auto first = pending_.end();
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (it->due > now_) continue;
    if (first == pending_.end() || it->due < first->due || (it->due == first->due && it->seq < first->seq))
      first = it;
  }
  if (first == pending_.end()) return false;
  out = std::move(*first);
  pending_.erase(first);
  return true;
}

// The handlers run with the lock let go, so they may load again.
void OfflineAds::DeliverDue(std::unique_lock<std::mutex>& lock) {
  Pending p;
  while (!stop_ && PopDue(p)) {
    lock.unlock();
    p.fire();
    p.fire = nullptr;
    lock.lock();
  }
}

void OfflineAds::WorkerLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || ticksDone_ != ticksAsked_; });
    if (stop_) return;
    DeliverDue(lock);
    ticksDone_ = ticksAsked_;
    delivered_.notify_all();
  }
}

}  // namespace dd
