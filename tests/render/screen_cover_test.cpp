// Which rows of a copy still show once opaque copies lie in front of it.
#include "engine/render/screen_cover.h"

#include <gtest/gtest.h>

#include <vector>

namespace dd {
namespace {

using Rect = ScreenCover::Rect;
using Rows = std::vector<ScreenCover::Rows>;

constexpr int kWidth = 100, kHeight = 80;
// The limit is inclusive: across a copy 50 pixels wide, a hidden band of 10 rows saves exactly 500
// and is cut out, while one of 5 rows saves 250 and stays shown.
constexpr int kWorth = 500;  // pixels a cut must save

TEST(ScreenCoverTest, RowsShowUnlessOpaqueCopiesInFrontHideAllOfThemOnTheArea) {
  const struct {
    const char* what;
    // Each rectangle is x, y, width, height, so {10, 10, 50, 30} covers columns 10 to 59 and rows
    // 10 to 39.
    std::vector<Rect> front;  // opaque copies in front
    Rect copy;
    // Each pair is a first row and the row after the last, so {10, 40} is 30 rows; an empty list
    // means nothing shows.
    Rows shown;
  } cases[] = {
      {"nothing in front", {}, {10, 10, 50, 30}, {{10, 40}}},
      {"wholly behind one copy", {{0, 0, 100, 80}}, {10, 10, 50, 30}, {}},
      {"top and bottom hidden: the middle is left", {{0, 0, 100, 20}, {0, 30, 100, 50}}, {10, 10, 50, 30}, {{20, 30}}},
      {"two copies side by side hide a row together", {{0, 20, 30, 10}, {30, 20, 70, 10}}, {10, 10, 50, 30},
       {{10, 20}, {30, 40}}},
      {"a column between them shows the row", {{0, 20, 30, 10}, {31, 20, 69, 10}}, {10, 10, 50, 30}, {{10, 40}}},
      {"the copy's own columns are all that count", {{5, 10, 60, 10}}, {10, 10, 50, 30}, {{20, 40}}},
      {"a hidden band too small to be worth a cut stays", {{0, 20, 100, 5}}, {10, 10, 50, 30}, {{10, 40}}},
      {"rows and columns off the area do not show", {}, {-20, -10, 200, 30}, {{0, 20}}},
      {"a copy wholly off the area shows nothing", {}, {100, 10, 20, 20}, {}},
      {"copies in front that reach past the area still hide it", {{-50, 60, 300, 90}}, {0, 50, 100, 30}, {{50, 60}}},
  };
  // Both objects serve every case, so Reset must drop the earlier copies and ShownRows must
  // replace the old list: the second case expects it empty after the first left {10, 40}.
  ScreenCover cover;
  Rows shown;
  for (const auto& c : cases) {
    cover.Reset(kWidth, kHeight);
    for (const Rect& r : c.front) cover.Add(r);
    cover.ShownRows(c.copy, kWorth, shown);
    EXPECT_EQ(shown, c.shown) << c.what;
  }
}

TEST(ScreenCoverTest, ANewFrameStartsWithNothingHidden) {
  ScreenCover cover;
  Rows shown;
  cover.Reset(kWidth, kHeight);
  cover.Add({0, 0, kWidth, kHeight});
  cover.Reset(kWidth / 2, kHeight / 2);  // a smaller window, too
  // The copy asked about still has the old size: a leftover cover would give no rows, a leftover
  // height {0, 80} instead of {0, 40}.
  cover.ShownRows({0, 0, kWidth, kHeight}, kWorth, shown);
  EXPECT_EQ(shown, (Rows{{0, kHeight / 2}}));
}

}  // namespace
}  // namespace dd
