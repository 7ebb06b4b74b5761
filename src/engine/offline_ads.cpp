/*
 * Plays the part of an ad network on the desktop: ads load after a delay, show as an overlay and
 * fire their events, with nothing fetched. Tick advances a clock, has the worker thread run the
 * events that are due, waits for it, and then moves the overlay on. Loads and ad events are queued
 * by due time, while a show waits in showAsked_ until Tick finds no overlay up. Queued events
 * share ownership of an ad's Core, so they stay valid after the ad object is gone. mutex_ guards
 * the clock, the queue, the tick counters and the asked show.
 */
#include "engine/offline_ads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "platform/render.h"
#include "platform/ui.h"

namespace dd {

namespace {

// One type for the events of all ad kinds, so Core can pass an event on without knowing which
// class receives it.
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

// Works for live ads and for KeptEvents alike, since it needs nothing but the five event members
// by name.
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
  // Atomic because the worker sets it when a load falls due while the ad's own methods read it
  // from the caller's thread.
  std::atomic<bool> loaded{false};

  using Target = std::function<void(Ev, const std::string&)>;
  void SetTarget(Target t) {
    std::lock_guard<std::mutex> lock(mutex);
    target = std::move(t);
  }
  void Fire(Ev e, const std::string& message = {}) {
    Target t;
    {
      std::lock_guard<std::mutex> lock(mutex);
      // The target is copied under the lock and called without it. A handler that leads back to
      // SetTarget or Fire on this core would otherwise wait for a mutex its own thread holds.
      t = target;
    }
    if (t) t(e, message);
  }

 private:
  std::mutex mutex;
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
    // The exchange reads and clears the flag in one step, so one load is good for one show; a
    // second Show before the next load does nothing.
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
    // The handlers move to an object owned by the new target, so an event still queued, such as
    // Closed, reaches them after this ad is destroyed.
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
  // The video lives as long as the network object, so its handlers need no keeping; with an empty
  // target, later events are dropped.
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
  GameObject* root = nullptr;
  // Kept beside the pointer because the world may remove the root by itself. The id can still be
  // asked about then, while the pointer must not be followed.
  uint64_t rootId = 0;
  // Shared with the button's listener, which therefore holds a valid flag even if it outlives the
  // overlay.
  std::shared_ptr<std::atomic<bool>> closeClicked = std::make_shared<std::atomic<bool>>(false);
  // Seconds of video played, in unscaled time.
  double played = 0.0;
  // Set when the reward is queued; from then on PlayOverlay leaves the video alone, so one showing
  // pays at most once.
  bool paid = false;
  Slider* progress = nullptr;
  Text* caption = nullptr;
  UIRect* runner = nullptr;  // the fake video's moving player
  float timeScaleBefore = 1.f;
};

namespace {

constexpr int kOverlaySortingOrder = 1000;
constexpr float kScreenWidth = 760.f;
constexpr float kScreenHeight = 340.f;

GameObject& Element(World& w, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 position,
                    Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
  GameObject& o = w.CreateObject(name, &parent);
  auto& r = o.AddComponent<UIRect>();
  r.anchor = anchor;
  r.position = position;
  r.size = size;
  r.pivot = pivot;
  return o;
}

Image& Fill(GameObject& o, Color c) {
  auto& img = o.AddComponent<Image>();
  img.color = c;
  return img;
}

Text& Label(GameObject& o, const Font* font, const std::string& text, int size, Color c = Color::White()) {
  auto& t = o.AddComponent<Text>();
  t.font = font;
  t.text = text;
  t.fontSize = size;
  t.color = c;
  return t;
}

const Font* OverlayFont(World& w) {
  Assets* assets = w.services().assets;
  return assets ? assets->GetFont("DejaVuSans") : nullptr;
}

// The game's own art when the assets are there; plain shapes otherwise.
const Sprite* OverlaySprite(World& w, const std::string& name) {
  Assets* assets = w.services().assets;
  return assets ? assets->GetSprite(name) : nullptr;
}

// White when the ball sprite is there, yellow for the plain shape drawn without it.
Color BallColor(World& w) {
  return OverlaySprite(w, "ball") ? Color::White() : Color(1.f, 0.85f, 0.2f, 1.f);
}

// Rounds up, so with 0.2 s to go the text still says 1 s, and 0 appears only once the full length
// is played. The max keeps an overshoot from giving a negative number.
std::string SecondsLeft(double played) {
  const int left = static_cast<int>(std::ceil(std::max(0.0, OfflineAds::kVideoLength - played)));
  return "Your reward in " + std::to_string(left) + " s";
}

}  // namespace

// Called by Tick when no overlay is up. For an ad that is not a video, progress, caption and
// runner stay null, so PlayOverlay has to check the kind before it uses them.
void OfflineAds::StartOverlay(World& w, const std::shared_ptr<Core>& core) {
  overlay_ = std::make_unique<Overlay>();
  Overlay& ov = *overlay_;
  ov.core = core;
  const bool video = core->kind == Core::Kind::Video;
  const Font* font = OverlayFont(w);
  // A full-screen ad holds the game still beneath it, as a phone does when
  // the ad covers the game: nothing can happen to the run that the player
  // does not see.
  ov.timeScaleBefore = w.time().timeScale;
  w.time().timeScale = 0.f;

  GameObject& root = w.CreateObject(kOverlayName);
  // Keeps the ad on screen when the game loads another scene beneath it.
  w.DontDestroyOnLoad(root);
  root.AddComponent<Canvas>().sortingOrder = kOverlaySortingOrder;
  ov.root = &root;
  ov.rootId = root.id();

  // The shade takes every press meant for the game below.
  Fill(Element(w, root, "Shade", {0.5f, 0.5f}, {0, 0}, {4000, 2000}), Color(0.03f, 0.04f, 0.08f, 0.94f));
  Label(Element(w, root, "Title", {0.5f, 1.f}, {0, -50}, {900, 70}, {0.5f, 1.f}), font, "Advertisement", 52);

  GameObject& screen = Element(w, root, "Screen", {0.5f, 0.5f}, {0, 10}, {kScreenWidth, kScreenHeight});
  if (video) {
    // The fake video: a ball rolling across a pitch into the goal.
    Fill(screen, Color(0.13f, 0.45f, 0.18f, 1.f));
    // Each lighter stripe is an eighth of the width and starts at an odd eighth: 95, 285, 475 and
    // 665 of 760.
    for (int band = 0; band < 4; ++band)
      Fill(Element(w, screen, "Band" + std::to_string(band), {0.f, 0.5f},
                   {kScreenWidth / 8.f * static_cast<float>(2 * band + 1), 0}, {kScreenWidth / 8.f, kScreenHeight},
                   {0.f, 0.5f}),
           Color(0.16f, 0.52f, 0.21f, 1.f));
    Fill(Element(w, screen, "Line", {0.5f, 0.5f}, {0, 0}, {6, kScreenHeight}), Color(0.9f, 0.95f, 0.9f, 0.8f));
    Image& goal = Fill(Element(w, screen, "Goal", {1.f, 0.5f}, {-10, -30}, {120, 150}, {1.f, 0.5f}), Color::White());
    goal.sprite = OverlaySprite(w, "goal");
    GameObject& runner = Element(w, screen, "Ball", {0.f, 0.5f}, {40, -70}, {56, 56});
    Image& ballImage = Fill(runner, BallColor(w));
    ballImage.sprite = OverlaySprite(w, "ball");
    ov.runner = runner.GetComponent<UIRect>();
    ov.caption = &Label(Element(w, screen, "Caption", {0.5f, 1.f}, {0, -30}, {700, 50}, {0.5f, 1.f}), font,
                        SecondsLeft(0), 34);

    GameObject& bar = Element(w, root, "Progress", {0.5f, 0.5f}, {0, -kScreenHeight / 2 - 20}, {kScreenWidth, 22});
    Fill(bar, Color(0.25f, 0.25f, 0.3f, 1.f));
    GameObject& fill = Element(w, bar, "Fill", {0.5f, 0.5f}, {0, 0}, {kScreenWidth, 22});
    auto& fillImage = Fill(fill, Color(1.f, 0.8f, 0.1f, 1.f));
    fillImage.fillAmount = 0.f;
    auto& slider = bar.AddComponent<Slider>();
    slider.minValue = 0.f;
    // The slider counts in seconds, so PlayOverlay can hand it the played time directly.
    slider.maxValue = static_cast<float>(kVideoLength);
    slider.fill = &fillImage;
    slider.SetValue(0.f);
    ov.progress = &slider;
  } else {
    Fill(screen, Color(0.16f, 0.3f, 0.62f, 1.f));
    Label(Element(w, screen, "Caption", {0.5f, 0.5f}, {0, 0}, {700, 200}), font,
          "Test advertisement\nClose it to get back to the game", 34);
  }

  GameObject& close = Element(w, root, "Close", {1.f, 1.f}, {-30, -30}, {170, 64}, {1.f, 1.f});
  Fill(close, Color(0.9f, 0.9f, 0.92f, 1.f));
  auto& button = close.AddComponent<Button>();
  auto clicked = ov.closeClicked;
  // The click only raises a flag, and the next PlayOverlay does the closing. The overlay is thus
  // never torn down from inside its own button's callback.
  button.AddListener([clicked] { *clicked = true; });
  Label(Element(w, close, "Label", {0.5f, 0.5f}, {0, 0}, {170, 64}), font, "Close", 30, Color(0.1f, 0.1f, 0.12f, 1.f));

  Schedule(kEventDelay, [core] { core->Fire(Ev::Opening); });
  // Twice the delay puts Started behind Opening.
  if (video) Schedule(2 * kEventDelay, [core] { core->Fire(Ev::Started); });
}

// Runs once per Tick while an overlay is up. The close click is looked at before the time is
// added, so a click seen in the very tick that would finish the video closes it without a reward.
void OfflineAds::PlayOverlay(World& w, double dt) {
  Overlay& ov = *overlay_;
  if (!w.IsAlive(ov.rootId)) {  // the world took it away: treat as closed
    // The object is gone already. Clearing the pointer makes CloseOverlay skip the root and do
    // only the rest: time scale, Closed event and reset.
    ov.root = nullptr;
    CloseOverlay(w);
    return;
  }
  if (*ov.closeClicked) {
    CloseOverlay(w);
    return;
  }
  if (ov.core->kind != Core::Kind::Video || ov.paid) return;
  ov.played += dt;
  // Clamped so that a long last frame cannot push the bar or the ball past the end.
  const double shown = std::min(ov.played, kVideoLength);
  ov.progress->SetValue(static_cast<float>(shown));
  // The ball travels from x = 40 to 40 + 650 = 690; half way through the video it is at 365.
  ov.runner->position.x = 40.f + static_cast<float>(shown / kVideoLength) * (kScreenWidth - 110.f);
  ov.caption->text = SecondsLeft(ov.played);
  if (ov.played < kVideoLength) return;
  // Played to its end before it was closed: the video pays out.
  ov.paid = true;
  ov.caption->text = "Reward earned";  // what it is worth is the game's to say
  // The event holds the core itself, not the overlay, which may be closed before the event falls
  // due. A close that follows is queued later with the same delay, so Rewarded still comes before
  // Closed.
  auto core = ov.core;
  Schedule(kEventDelay, [core] { core->Fire(Ev::Rewarded); });
}

void OfflineAds::CloseOverlay(World& w) {
  Overlay& ov = *overlay_;
  if (ov.root) {
    ov.root->SetActive(false);
    w.Destroy(*ov.root);
  }
  // The game's own pause, or a scale the game set meanwhile, is left alone.
  if (w.time().timeScale == 0.f) w.time().timeScale = ov.timeScaleBefore;
  auto core = ov.core;
  Schedule(kEventDelay, [core] { core->Fire(Ev::Closed); });
  // ov refers into overlay_, so the reset has to come last.
  overlay_.reset();
}

// ---- the network

OfflineAds::OfflineAds(Mode mode) : mode_(mode), rewarded_(std::make_unique<RewardedVideo>(*this)) {
  // Started in the body, when all members the loop uses have been built.
  worker_ = std::thread([this] { WorkerLoop(); });
}

// Events still queued are dropped, not fired. stop_ is set under the lock so the worker cannot
// miss it between its test and its wait, and the join comes after the lock is released because the
// worker needs the mutex to leave its wait.
OfflineAds::~OfflineAds() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    pending_.clear();
  }
  wake_.notify_all();
  worker_.join();
}

void OfflineAds::Initialize(const std::string&) {}

std::unique_ptr<InterstitialAd> OfflineAds::CreateInterstitial(const std::string&) {
  return std::make_unique<Interstitial>(*this);
}

RewardBasedVideoAd& OfflineAds::RewardBasedVideoInstance() { return *rewarded_; }

std::unique_ptr<BannerView> OfflineAds::CreateBanner(const std::string&, AdSize, AdPosition) {
  return std::make_unique<Banner>(*this);
}

// Due times are on the clock that Tick advances, so nothing fires without ticks. The sequence
// number keeps events with equal due times in the order they were queued. The caller must not hold
// mutex_, which is taken here.
void OfflineAds::Schedule(double delay, std::function<void()> fire) {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.push_back({now_ + delay, nextSeq_++, std::move(fire)});
}

void OfflineAds::RequestLoad(const std::shared_ptr<Core>& core) {
  const bool fail = mode_ == Mode::Fail;
  Schedule(kLoadDelay, [core, fail] {
    // Set before the event fires, so a handler of Loaded already finds the ad loaded and can show
    // it.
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
  // Unscaled, because StartOverlay sets the time scale to 0 and a scaled clock would stop the ad
  // as well.
  const double dt = w.time().unscaledDeltaTime;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    now_ += dt;
    ++ticksAsked_;
    wake_.notify_all();
    // The wait releases the mutex so the worker can run, and ends when it has caught up. Handlers
    // therefore run on the worker while this thread stands still here, and must not themselves
    // wait for this thread.
    delivered_.wait(lock, [this] { return ticksDone_ == ticksAsked_; });
  }
  if (overlay_) PlayOverlay(w, dt);
  // Tested again because PlayOverlay may just have closed the ad; a show that was waiting then
  // starts in this same tick.
  if (overlay_) return;
  std::shared_ptr<Core> asked;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taken under the lock but started after it is released, since StartOverlay calls Schedule,
    // which locks the same mutex.
    asked.swap(showAsked_);
  }
  if (asked) StartOverlay(w, asked);
}

// The caller must hold mutex_. Takes the earliest due event, the lower sequence number winning a
// tie. With now_ at 3 and events due at 2, 1 and 4, calls give 1, then 2, then false.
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

// The handlers run here, with the lock let go, so they may load again.
void OfflineAds::WorkerLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Comparing the counters catches a tick asked for before this wait began and ignores a wake-up
    // without cause.
    wake_.wait(lock, [this] { return stop_ || ticksDone_ != ticksAsked_; });
    if (stop_) return;
    Pending p;
    // stop_ is tested again on each round because the lock was open while the handler ran.
    while (!stop_ && PopDue(p)) {
      lock.unlock();
      p.fire();
      // Drops what the event captured while the lock is still open, so destructors set off by a
      // last reference do not run under mutex_.
      p.fire = nullptr;
      lock.lock();
    }
    // Reached after each due handler has returned; only this lets Tick go on.
    ticksDone_ = ticksAsked_;
    delivered_.notify_all();
  }
}

}  // namespace dd
