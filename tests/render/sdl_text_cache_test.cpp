// Rendered labels are kept while shown and freed once nothing shows them; a
// label that must fit its box gets the largest size whose text shows inside it.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/arabic.h"

#include "text_cache_fixture.h"

namespace dd::test {
namespace {

// Drives the text cache through the two calls these tests rely on: Get, which renders or finds a
// block of text, and FitPixels, which picks a font size for a box. The tests judge a block by its
// texture, size and ink rectangle, not by comparing pixels. EndFrame ages the blocks, so each Get
// in a frame has to come before it to count as use.
class SdlTextCacheTest : public TextCacheFixture {
 protected:
  const std::string font = FontFile("DejaVuSans");
};

TEST_F(SdlTextCacheTest, LinesStackAndTheWidestLineSetsTheWidth) {
  const auto one = cache->Get("BBBB", font, 30, {1, 1, 1, 1}, 0);
  const auto two = cache->Get("A\nBBBB", font, 30, {1, 1, 1, 1}, 2);
  ASSERT_NE(one.texture, nullptr);
  ASSERT_NE(two.texture, nullptr);
  EXPECT_EQ(two.width, one.width);
  EXPECT_GE(two.height, 2 * one.height - 2);
  // Text with nothing to draw and a font that cannot be opened both give a block with a null
  // texture.
  EXPECT_EQ(cache->Get("", font, 30, {1, 1, 1, 1}, 0).texture, nullptr);
  EXPECT_EQ(cache->Get("x", font + ".missing", 30, {1, 1, 1, 1}, 0).texture, nullptr);
}

TEST_F(SdlTextCacheTest, UnusedBlocksAreFreedAndShownOnesKept) {
  const Color white{1, 1, 1, 1};
  cache->Get("Score: 10", font, 32, white, 1);
  const auto kept = cache->Get("Coins: 3", font, 32, white, 1);
  // The same text in another colour or size is another block.
  cache->Get("Coins: 3", font, 32, {1, 0, 0, 1}, 1);
  cache->Get("Coins: 3", font, 48, white, 1);
  // One block for the score and three for the coins: white at 32, red at 32 and white at 48.
  EXPECT_EQ(cache->size(), 4u);
  for (int frame = 0; frame < 10; ++frame) {
    // Asking again each frame keeps this block alive and must return the same texture. The other
    // three go unasked for ten frames, longer than the 5 given to EndFrame.
    EXPECT_EQ(cache->Get("Coins: 3", font, 32, white, 1).texture, kept.texture);
    cache->EndFrame(5);
  }
  EXPECT_EQ(cache->size(), 1u);
}

// Whether the block's visible pixels, centred in a box as the drawer centres
// a label, lie inside the box.
bool ShowsInside(const SdlTextCache::Block& b, int boxWidth, int boxHeight) {
  // The ink counts, not the block: a block 160 wide in a box of 140 starts at -10, yet with ink.x
  // at 12 its ink starts at 2, inside the box.
  const float left = 0.5f * static_cast<float>(boxWidth - b.width) + static_cast<float>(b.ink.x);
  const float top = 0.5f * static_cast<float>(boxHeight - b.height) + static_cast<float>(b.ink.y);
  // Centring an odd difference lands on half a pixel, hence the 0.5 of slack. A block without ink
  // fails, so a label that drew nothing cannot pass as fitting.
  return b.ink.w > 0 && left >= -0.5f && top >= -0.5f && left + static_cast<float>(b.ink.w) <= boxWidth + 0.5f &&
         top + static_cast<float>(b.ink.h) <= boxHeight + 0.5f;
}

TEST_F(SdlTextCacheTest, AFittedLabelTakesTheLargestSizeWhoseTextShowsInsideItsBox) {
  struct Case {
    const char* what;
    const char* font;
    std::string text;
    int pixels, boxWidth, boxHeight;
    bool wrap;
    bool shrinks;
  };
  const std::vector<Case> cases = {
      {"a short number keeps its size", "DejaVuSans-Bold", "12", 42, 140, 64, false, false},
      {"six digits shrink", "DejaVuSans-Bold", "999999", 42, 140, 64, false, true},
      {"a caption and a number shrink", "DejaVuSans-Bold", "High Score : 99999", 34, 310, 64, false, true},
      {"a wrapped caption shrinks until its lines fit", "DejaVuSans-Bold", "watch video to get free Life", 40, 300, 80,
       true, true},
      {"an Arabic word keeps its size", "NotoSansArabic-Bold", ShapeArabic("قفز"), 30, 170, 44, false, false},
      {"Arabic's tall line spacing alone does not shrink it", "NotoSansArabic-Bold", ShapeArabic("انعاش"), 40, 280, 80,
       false, false},
      {"a wrapped Arabic caption shrinks", "NotoSansArabic-Bold", ShapeArabic("شاهد الفيدو احصل على انعاش مجاني"), 26,
       400, 80, true, true},
  };
  const Color white{1, 1, 1, 1};
  for (const Case& c : cases) {
    const std::string path = FontFile(c.font);
    // Zero means no wrapping. Both renders below must wrap at the width FitPixels was given, or
    // their lines would break elsewhere.
    const int wrapAt = c.wrap ? c.boxWidth : 0;
    const int fitted = cache->FitPixels(c.text, path, c.pixels, c.boxWidth, c.boxHeight, c.wrap);
    EXPECT_LE(fitted, c.pixels) << c.what;
    EXPECT_EQ(fitted < c.pixels, c.shrinks) << c.what << ": " << fitted << " px";
    EXPECT_TRUE(ShowsInside(cache->Get(c.text, path, fitted, white, 1, wrapAt), c.boxWidth, c.boxHeight))
        << c.what << " at " << fitted << " px";
    if (c.shrinks) {
      // Two pixels larger must overflow, so a result one pixel under the best still passes. Labels
      // that kept their size are skipped, since the requested size is their ceiling.
      EXPECT_FALSE(ShowsInside(cache->Get(c.text, path, fitted + 2, white, 1, wrapAt), c.boxWidth, c.boxHeight))
          << c.what << ": it shrank further than it needed, to " << fitted << " px";
    }
  }
  // The requested size comes back unchanged, even for a box of only 10 by 10.
  EXPECT_EQ(cache->FitPixels("x", font + ".missing", 30, 10, 10, false), 30) << "a font that cannot be opened";
}

}  // namespace
}  // namespace dd::test
