// The rewarded video's payout reaches the game from the ad network's own
// thread at any moment, also while the main thread is busy with a frame or
// is taking the managers away: nothing but the reward flag is touched, and
// a payout that arrives once the managers are gone finds nobody. Run under
// ThreadSanitizer by scripts/test (the suite name carries "Thread").
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "ads/ads_fixture.h"

namespace dd::test {
namespace {

TEST(RewardHandlerThreadTest, PayoutsDuringFramesAndAfterTheManagersAreGoneAreSafe) {
  ScriptedAds network;
  LogLines log;
  auto tw = std::make_unique<TestWorld>(WithAds(&network));
  (*tw)->CreateObject("GameManager").AddComponent<GameManager>();
  (*tw)->CreateObject("AdsManager").AddComponent<AdsManager>();
  tw->Step();  // the ad manager subscribes to the network's video

  std::atomic<bool> stop{false};
  std::atomic<int> fired{0};
  std::thread sdk([&] {
    while (!stop) {
      network.rewarded().FireRewarded();
      ++fired;
      std::this_thread::yield();
    }
  });
  // Frames run while payouts arrive; each frame that finds the flag takes it.
  // (Bounded by a generous deadline, not timed: a busy machine only waits longer.)
  int taken = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (taken < 3 && std::chrono::steady_clock::now() < deadline) {
    tw->Step();
    taken += GameManager::instance->TakeReward() ? 1 : 0;
    std::this_thread::yield();
  }
  // The managers go away with their world while the payouts keep coming.
  const int firedBefore = fired;
  tw.reset();
  while (fired < firedBefore + 50) std::this_thread::yield();
  stop = true;
  sdk.join();

  EXPECT_GT(taken, 0) << "no payout raised the reward flag";
  EXPECT_EQ(GameManager::instance, nullptr);
  EXPECT_EQ(AdsManager::instanceAD, nullptr);
}

}  // namespace
}  // namespace dd::test
