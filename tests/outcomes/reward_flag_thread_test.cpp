// The reward flag between the ad network's thread and the level's frame loop:
// the network raises it from its own thread while the frames run; the level
// controller takes it in its per-frame rules and grants a second chance.
// Grants are counted by the second chance's "Click" sound. Run under
// ThreadSanitizer by scripts/test (the suite name carries "Thread").
#include <atomic>
#include <chrono>
#include <thread>

#include "outcomes/outcomes_fixture.h"

namespace dd::test {
namespace {

class RewardFlagThreadTest : public LevelFixture {
 protected:
  RewardFlagThreadTest() {
    SetTraceSink([this](const std::string& kind, const Json& fields) {
      if (kind == "sound" && fields.value("name", std::string()) == "Click") ++clicks_;
    });
    Open("1", TestRecord().coins(30).text());
    // Paused, so the run stands still (no loss, no spawning) while the
    // per-frame rules, and with them the reward pickup, keep running.
    tw->time().timeScale = 0.f;
  }
  ~RewardFlagThreadTest() override { SetTraceSink(nullptr); }

  // Grants so far: one second chance each.
  int granted() const { return clicks_; }
  void Raise() { network.rewarded().FireRewarded(); }
  bool FlagRaised() const { return GameManager::instance->isReward.load(); }

 private:
  std::atomic<int> clicks_{0};
};

// Each raise waits until the frames have granted it: every raise is seen,
// and each is granted exactly once.
TEST_F(RewardFlagThreadTest, EveryRaiseTheFramesSeeIsGrantedExactlyOnce) {
  constexpr int kRaises = 300;
  std::atomic<bool> giveUp{false};
  std::thread network_thread([&] {
    for (int i = 0; i < kRaises && !giveUp; ++i) {
      Raise();
      while (granted() <= i && !giveUp) std::this_thread::yield();
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (granted() < kRaises && std::chrono::steady_clock::now() < deadline) tw.Step();
  giveUp = true;
  network_thread.join();
  tw.Step(3);
  EXPECT_EQ(granted(), kRaises);
  EXPECT_FALSE(FlagRaised());
  EXPECT_EQ(lm->Coin, 30);  // every second chance by video is free
}

// Raises that arrive together, before one frame, are one reward.
TEST_F(RewardFlagThreadTest, RaisesArrivingTogetherBeforeAFrameAreGrantedOnce) {
  for (int burst = 1; burst <= 5; ++burst) {
    const int before = granted();
    std::thread network_thread([&] {
      for (int i = 0; i < burst * 4; ++i) Raise();
    });
    network_thread.join();
    tw.Step();
    EXPECT_EQ(granted(), before + 1) << "burst " << burst;
    tw.Step(2);
    EXPECT_EQ(granted(), before + 1) << "burst " << burst;
  }
}

// Free-running: raises land anywhere in the frames, also between the
// pickup's test and its clear. Nothing is granted twice, and the last raise
// is never left behind.
TEST_F(RewardFlagThreadTest, RaisesDuringTheFramesAreNeitherLostNorDoubled) {
  constexpr int kRaises = 20000;
  std::atomic<bool> done{false};
  std::thread network_thread([&] {
    for (int i = 0; i < kRaises; ++i) {
      Raise();
      if (i % 16 == 0) std::this_thread::yield();
    }
    done = true;
  });
  while (!done) tw.Step();
  network_thread.join();
  tw.Step();  // takes what the last raises left
  const int grants = granted();
  EXPECT_GE(grants, 1);
  EXPECT_LE(grants, kRaises);
  EXPECT_FALSE(FlagRaised());
  tw.Step(5);
  EXPECT_EQ(granted(), grants);
}

}  // namespace
}  // namespace dd::test
