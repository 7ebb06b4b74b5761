#include "app/FrameTimes.h"

#include <gtest/gtest.h>

namespace dd {
namespace {

// A run's frames in the order they came: a slow first frame (the scene's
// pictures drawn), steady frames, and one hitch.
FrameTimes ARun() {
  FrameTimes t;
  for (double ms : {190.0, 12.0, 11.0, 13.0, 12.5, 11.5, 12.0, 40.0, 12.0, 11.0}) t.Add(ms);
  return t;
}

TEST(FrameTimesTest, QuantilesAreRanksOfTheSortedFramesWhateverTheirOrder) {
  const FrameTimes t = ARun();
  const struct {
    double share, ms;
  } cases[] = {
      {0.0, 11.0},   // the fastest frame
      {0.1, 11.0},   // rank 1 of 10
      {0.5, 12.0},   // rank 5: the slow first frame and the hitch do not move it
      {0.9, 40.0},   // rank 9
      {1.0, 190.0},  // the slowest
      {2.0, 190.0},  // a share above 1 is the slowest, not past the end
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(t.Quantile(c.share), c.ms) << c.share;
}

TEST(FrameTimesTest, TheReportNamesTheFramesAndRoundsToHundredthsOfAMillisecond) {
  FrameTimes t;
  EXPECT_EQ(t.Report().dump(), R"({"frames":0,"medianMs":0.0,"p90Ms":0.0,"maxMs":0.0})");
  t.Add(16.66666);
  t.Add(8.004);
  t.Add(12.345678);
  EXPECT_EQ(t.Report().dump(), R"({"frames":3,"medianMs":12.35,"p90Ms":16.67,"maxMs":16.67})");
}

}  // namespace
}  // namespace dd
