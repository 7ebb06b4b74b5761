// The binomial tail the autoplay's rate checks ask their fewest wins from:
// a threshold that is off makes every rate check either fail good luck or
// pass a broken robot.
#include "support/seed_rate.h"

#include <gtest/gtest.h>

namespace dd::test {
namespace {

TEST(SeedRateTest, TheLowerTailIsTheBinomials) {
  struct Case {
    int runs;
    double rate;
    int atLeast;
    double chance;
  } cases[] = {
      {10, 0.5, 0, 0.0},               // asking for nothing never fails
      {10, 0.5, 1, 1.0 / 1024},        // all ten lost
      {10, 0.5, 6, 638.0 / 1024},      // five or fewer
      {4, 0.9, 4, 1 - 0.6561},         // any of four lost
      {3, 1.0, 3, 0.0},                // a robot that never loses
      {3, 1.0, 4, 1.0},                // more wins than runs
      {3, 0.0, 1, 1.0},                // one that never wins
      {400, 0.5, 150, 1.9233e-7},        // far in the tail, where a product of doubles loses it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.runs) + " runs at " + std::to_string(c.rate) + ", " + std::to_string(c.atLeast));
    EXPECT_NEAR(ChanceBelow(c.runs, c.rate, c.atLeast), c.chance, c.chance * 0.05 + 1e-12);
  }
}

TEST(SeedRateTest, TheFewestWinsAskedFailAGoodRobotNoMoreThanTheRisk) {
  struct Case {
    int runs;
    double rate, risk;
    int fewest;
  } cases[] = {
      {10, 0.5, 1.01 / 1024, 1},  // just over all ten lost: one win asked
      {10, 0.5, 1e-4, 0},         // below it even all ten lost is likelier
      {40, 0.9627, 1e-4, 33},
      {20, 1.0, 1e-4, 20},        // a robot that never loses is asked for every run
      {20, 0.0, 1e-4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.runs) + " runs at " + std::to_string(c.rate));
    const int k = FewestLikelyWins(c.runs, c.rate, c.risk);
    EXPECT_EQ(k, c.fewest);
    EXPECT_LE(ChanceBelow(c.runs, c.rate, k), c.risk);
    if (k < c.runs) {
      EXPECT_GT(ChanceBelow(c.runs, c.rate, k + 1), c.risk) << "one more win could have been asked";
    }
  }
}

TEST(SeedRateTest, AMeasuredRateIsTakenAtTheLowEndOfItsSpread) {
  EXPECT_NEAR((MeasuredRate{391, 400}).Low(), 0.97750 - 2 * 0.0074151, 1e-4);
  EXPECT_DOUBLE_EQ((MeasuredRate{200, 200}).Low(), 1.0);
  EXPECT_DOUBLE_EQ((MeasuredRate{0, 200}).Low(), 0.0);
  EXPECT_DOUBLE_EQ((MeasuredRate{0, 0}).Low(), 0.0);
}

}  // namespace
}  // namespace dd::test
