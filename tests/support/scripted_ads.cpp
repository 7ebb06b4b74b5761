/*
 * Stands in for an ad network by recording each request and leaving its outcome to the test. A
 * LoadAd passes through TakeLoad, which notes it and says whether an armed failure applies;
 * otherwise the load stays pending until CompleteLoad or FailLoad is called. The counters, the
 * load list and the pointers to the latest ads share one mutex, while ad events fire outside it.
 * Interstitials and banners belong to whoever created them, so their destructors call Forget to
 * clear the network's pointer.
 */
#include "support/scripted_ads.h"

namespace dd::test {

// ---- interstitial

ScriptedInterstitial::~ScriptedInterstitial() { network_.Forget(this); }

void ScriptedInterstitial::LoadAd(const AdRequest& request) {
  loaded_ = false;
  std::string message;
  // TakeLoad has released the network's mutex by the time FailLoad runs, so a failure handler may
  // start another load without deadlocking.
  if (network_.TakeLoad({"interstitial", unit_, request.testDevices}, &message)) FailLoad(message);
}

// The count is kept in the network, so it outlasts the ad that was shown.
void ScriptedInterstitial::Show() { network_.NoteInterstitialShow(); }

void ScriptedInterstitial::CompleteLoad() {
  // The flag is set before the event so that a handler asking IsLoaded already gets true.
  loaded_ = true;
  OnAdLoaded();
}

void ScriptedInterstitial::FailLoad(const std::string& message) {
  loaded_ = false;
  OnAdFailedToLoad(message);
}

// ---- rewarded video

void ScriptedRewardedVideo::LoadAd(const AdRequest& request, const std::string& adUnitId) {
  std::string message;
  if (network_.TakeLoad({"rewarded", adUnitId, request.testDevices}, &message)) FailLoad(message);
}

// A shown video is used up: the next one must load again.
void ScriptedRewardedVideo::Show() {
  ++shows_;
  loaded_ = false;
}

void ScriptedRewardedVideo::CompleteLoad() {
  loaded_ = true;
  OnAdLoaded();
}

void ScriptedRewardedVideo::FailLoad(const std::string& message) {
  loaded_ = false;
  OnAdFailedToLoad(message);
}

// The reward arrives before the close, and both on the calling thread. This only fires events: it
// neither counts a show nor clears the loaded flag, which Show does.
void ScriptedRewardedVideo::PlayToEnd(const std::string& type, double amount) {
  FireOpening();
  FireStarted();
  FireRewarded(type, amount);
  FireClosed();
}

void ScriptedRewardedVideo::CloseEarly() {
  FireOpening();
  FireStarted();
  FireClosed();
}

// ---- banner

ScriptedBanner::~ScriptedBanner() { network_.Forget(this); }

void ScriptedBanner::LoadAd(const AdRequest& request) {
  std::string message;
  if (network_.TakeLoad({"banner", unit_, request.testDevices}, &message)) FailLoad(message);
}

// ---- the network

void ScriptedAds::Initialize(const std::string& appId) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++initializeCount_;
  appId_ = appId;
}

std::unique_ptr<InterstitialAd> ScriptedAds::CreateInterstitial(const std::string& adUnitId) {
  auto ad = std::make_unique<ScriptedInterstitial>(*this, adUnitId);
  std::lock_guard<std::mutex> lock(mutex_);
  ++interstitialsCreated_;
  // Only the newest ad is remembered; creating another replaces the pointer while the older ad
  // lives on with its owner.
  lastInterstitial_ = ad.get();
  return ad;
}

std::unique_ptr<BannerView> ScriptedAds::CreateBanner(const std::string& adUnitId, AdSize, AdPosition) {
  auto ad = std::make_unique<ScriptedBanner>(*this, adUnitId);
  std::lock_guard<std::mutex> lock(mutex_);
  lastBanner_ = ad.get();
  return ad;
}

// Arms a single failure. Calling it again before a load replaces the message rather than queueing
// a second failure.
void ScriptedAds::FailNextLoad(const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  failNext_ = true;
  failMessage_ = message;
}

ScriptedInterstitial* ScriptedAds::interstitial() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The lock covers reading the pointer, not using it: the ad must still be alive when the caller
  // touches it.
  return lastInterstitial_;
}

ScriptedBanner* ScriptedAds::banner() {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastBanner_;
}

int ScriptedAds::initializeCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return initializeCount_;
}

std::string ScriptedAds::appId() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return appId_;
}

std::vector<AdLoad> ScriptedAds::loads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Returns a copy, so the caller can walk it while other threads add loads.
  return loads_;
}

int ScriptedAds::LoadCount(const std::string& kind) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  for (const auto& l : loads_) n += l.kind == kind ? 1 : 0;
  return n;
}

int ScriptedAds::interstitialsCreated() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return interstitialsCreated_;
}

int ScriptedAds::interstitialShows() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return interstitialShows_;
}

// The load is recorded even when it is to fail. After one FailNextLoad, the first of two loads
// returns true with the message and the second returns false, leaving the message untouched.
bool ScriptedAds::TakeLoad(AdLoad load, std::string* message) {
  std::lock_guard<std::mutex> lock(mutex_);
  loads_.push_back(std::move(load));
  if (!failNext_) return false;
  failNext_ = false;
  *message = failMessage_;
  return true;
}

void ScriptedAds::NoteInterstitialShow() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++interstitialShows_;
}

void ScriptedAds::Forget(ScriptedInterstitial* ad) {
  std::lock_guard<std::mutex> lock(mutex_);
  // If ad A is created, then B, and A is destroyed afterwards, the pointer still names B and must
  // stay.
  if (lastInterstitial_ == ad) lastInterstitial_ = nullptr;
}

void ScriptedAds::Forget(ScriptedBanner* ad) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (lastBanner_ == ad) lastBanner_ = nullptr;
}

}  // namespace dd::test
