// Rendered labels are kept while shown and freed once nothing shows them.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "text_cache_fixture.h"

namespace dd::test {
namespace {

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
  EXPECT_EQ(cache->size(), 4u);
  for (int frame = 0; frame < 10; ++frame) {
    EXPECT_EQ(cache->Get("Coins: 3", font, 32, white, 1).texture, kept.texture);
    cache->EndFrame(5);
  }
  EXPECT_EQ(cache->size(), 1u);
}

}  // namespace
}  // namespace dd::test
