// Vector art kept from an earlier run: a picture read back is the one that
// was rasterised, an edited file or another size is a new entry, a damaged
// entry is made again rather than shown, and a folder that cannot be written
// costs the player nothing but the time to rasterise.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/sdl_sprite_cache.h"
#include "engine/render/sprite_disk_cache.h"
#include "platform/log.h"
#include "platform/render.h"
#include "support/gzip.h"
#include "support/test_world.h"
#include "software_screen.h"

namespace dd::test {
namespace {

namespace fs = std::filesystem;

const char* kSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
    "<rect x=\"0\" y=\"0\" width=\"6\" height=\"5\" fill=\"#ff0000\"/>"
    "<circle cx=\"5\" cy=\"7\" r=\"2\" fill=\"#0000ff\"/></svg>";

class SpriteDiskCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen.ok()) << SDL_GetError();
    SetLogSink([this](const std::string& line) { logged.push_back(line); });
    folder = dir.path() + "/cache/sprites";
    SpriteDiskCache::SetFolder(folder);
    dir.Write("art/flag.svg", kSvg);
    sprite.name = "flag";
    sprite.path = dir.path() + "/art/flag.svg";
  }
  void TearDown() override {
    SpriteDiskCache::SetFolder("");
    SetLogSink(nullptr);
  }

  // The picture's pixels as a fresh cache (a new run's) draws them.
  std::vector<Uint32> Drawn(int w, int h) {
    SdlSpriteCache cache(screen.renderer());
    const SdlSpriteCache::Picture pic = cache.Get(sprite, w, h);
    if (!pic.texture) return {};
    SDL_Renderer* r = screen.renderer();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_SetTextureBlendMode(pic.texture, SDL_BLENDMODE_NONE);
    const SDL_Rect at{0, 0, pic.width, pic.height};
    SDL_RenderCopy(r, pic.texture, nullptr, &at);
    SDL_RenderPresent(r);
    std::vector<Uint32> out;
    const SDL_Surface* s = screen.surface();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        out.push_back(static_cast<const Uint32*>(s->pixels)[static_cast<size_t>(y) * (s->pitch / 4) + x]);
    return out;
  }
  std::vector<fs::path> Entries() const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path());
    return out;
  }

  TempDir dir;
  SoftwareScreen screen{64, 64};
  std::string folder;
  Sprite sprite;
  std::vector<std::string> logged;
};

TEST_F(SpriteDiskCacheTest, TheNextRunDrawsTheKeptPictureAndEachSizeIsItsOwnEntry) {
  SpriteDiskCache::SetFolder("");
  const std::vector<Uint32> rasterised = Drawn(40, 30);
  ASSERT_EQ(rasterised.size(), 40u * 30u);
  SpriteDiskCache::SetFolder(folder);
  EXPECT_EQ(Drawn(40, 30), rasterised);  // made and kept
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_EQ(Drawn(40, 30), rasterised);  // read back
  EXPECT_EQ(Entries().size(), 1u);
  EXPECT_EQ(Drawn(20, 30).size(), 20u * 30u);
  EXPECT_EQ(Entries().size(), 2u);
  // An edited file is a new picture, not the kept one.
  dir.Write("art/flag.svg", std::string(kSvg).replace(std::string(kSvg).find("#ff0000"), 7, "#00ff00"));
  const std::vector<Uint32> edited = Drawn(40, 30);
  EXPECT_NE(edited, rasterised);
  EXPECT_EQ(Entries().size(), 3u);
  EXPECT_TRUE(logged.empty());
}

TEST_F(SpriteDiskCacheTest, TheKeptPixelsAreWhatIsDrawn) {
  const std::vector<Uint32> rasterised = Drawn(16, 16);
  ASSERT_EQ(Entries().size(), 1u);
  // Whatever the entry holds is shown: a picture drawn from it is the entry.
  std::fstream f(Entries()[0], std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(-4, std::ios::end);
  const Uint32 green = 0xff00ff00u;
  f.write(reinterpret_cast<const char*>(&green), 4);
  f.close();
  std::vector<Uint32> expected = rasterised;
  expected.back() = green;
  EXPECT_EQ(Drawn(16, 16), expected);
}

TEST_F(SpriteDiskCacheTest, AKeptPictureKnowsItsSeeThroughPixelsAsARasterisedOneDoes) {
  auto shapeOf = [&](bool mirrored) {
    SdlSpriteCache cache(screen.renderer());
    const SdlSpriteCache::Picture p = cache.Get(sprite, 40, 30, mirrored);
    return std::vector<int>{p.texture != nullptr, p.seeThrough, p.opaqueTop, p.opaqueBottom,
                            p.ink.x, p.ink.y, p.ink.w, p.ink.h};
  };
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "mirrored" : "as drawn");
    SpriteDiskCache::SetFolder("");
    const std::vector<int> looked = shapeOf(mirrored);
    ASSERT_EQ(looked[0], 1);
    EXPECT_EQ(looked[1], 1);  // see-through around the circle
    EXPECT_LT(looked[6], 40);  // the ink leaves a margin beside the picture
    SpriteDiskCache::SetFolder(folder);
    EXPECT_EQ(shapeOf(mirrored), looked);  // made and kept
    EXPECT_EQ(shapeOf(mirrored), looked);  // read back
  }
}

// The build ships the pictures compressed: one draws as its plain text
// does and is found by the same entry, so a player's kept pictures outlast
// the change.
TEST_F(SpriteDiskCacheTest, ACompressedPictureDrawsAsItsTextAndSharesItsEntry) {
  SpriteDiskCache::SetFolder("");
  const std::vector<Uint32> plain = Drawn(40, 30);
  ASSERT_EQ(plain.size(), 40u * 30u);
  dir.Write("art/flag.svgz", Gzipped(kSvg));
  sprite.path = dir.path() + "/art/flag.svgz";
  EXPECT_EQ(Drawn(40, 30), plain);
  SpriteDiskCache::SetFolder(folder);
  EXPECT_EQ(Drawn(40, 30), plain);
  ASSERT_EQ(Entries().size(), 1u);
  sprite.path = dir.path() + "/art/flag.svg";
  EXPECT_EQ(Drawn(40, 30), plain);
  EXPECT_EQ(Entries().size(), 1u);
  EXPECT_TRUE(logged.empty());
}

TEST_F(SpriteDiskCacheTest, ADamagedCompressedPictureDrawsNothingAndIsSaidOnce) {
  const std::string packed = Gzipped(kSvg);
  std::string flipped = packed;
  flipped[packed.size() / 2] = static_cast<char>(flipped[packed.size() / 2] ^ 0x55);
  const std::string cases[] = {packed.substr(0, packed.size() / 2), flipped, Gzipped("no picture at all")};
  for (const std::string& bytes : cases) {
    logged.clear();
    dir.Write("art/bad.svgz", bytes);
    sprite.path = dir.path() + "/art/bad.svgz";
    SdlSpriteCache cache(screen.renderer());
    EXPECT_EQ(cache.Get(sprite, 20, 20).texture, nullptr);
    EXPECT_EQ(cache.Get(sprite, 30, 30).texture, nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("cannot load sprite"), std::string::npos) << logged[0];
  }
  EXPECT_TRUE(Entries().empty());
}

TEST_F(SpriteDiskCacheTest, ADamagedEntryIsRasterisedAgainAndRewritten) {
  const std::vector<Uint32> rasterised = Drawn(24, 24);
  ASSERT_EQ(Entries().size(), 1u);
  const fs::path entry = Entries()[0];
  const auto whole = fs::file_size(entry);
  struct Damage {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Damage> damages = {
      {"cut short", [&] { fs::resize_file(entry, whole - 100); }},
      {"longer", [&] { std::ofstream(entry, std::ios::app | std::ios::binary) << "x"; }},
      {"empty", [&] { std::ofstream(entry, std::ios::trunc | std::ios::binary); }},
      {"foreign", [&] { std::ofstream(entry, std::ios::trunc | std::ios::binary) << std::string(whole, 'z'); }},
  };
  for (const Damage& d : damages) {
    d.apply();
    EXPECT_EQ(Drawn(24, 24), rasterised) << d.what;
    EXPECT_EQ(fs::file_size(entry), whole) << d.what << ": written again whole";
  }
}

TEST_F(SpriteDiskCacheTest, AFolderThatCannotBeWrittenIsSaidOnceAndTheArtStillDrawn) {
  dir.Write("cache/sprites", "a file where the folder should be");
  const std::vector<Uint32> first = Drawn(10, 10);
  EXPECT_EQ(first.size(), 100u);
  EXPECT_EQ(Drawn(12, 12).size(), 144u);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("cannot keep rasterised sprites"), std::string::npos) << logged[0];
}

TEST_F(SpriteDiskCacheTest, TheFolderIsKeptSmallByLettingTheEntriesUsedLongestAgoGo) {
  // Three sizes of the picture, the first read back last: the two others
  // were used longer ago, the older of them first to go.
  Drawn(30, 30);
  Drawn(20, 20);
  Drawn(10, 10);
  ASSERT_EQ(Entries().size(), 3u);
  std::vector<fs::path> bySize = Entries();
  std::sort(bySize.begin(), bySize.end(), [](const fs::path& a, const fs::path& b) {
    return fs::file_size(a) > fs::file_size(b);
  });
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(bySize[0], now - std::chrono::hours(3));  // 30x30
  fs::last_write_time(bySize[1], now - std::chrono::hours(2));  // 20x20
  fs::last_write_time(bySize[2], now - std::chrono::hours(1));  // 10x10
  Drawn(30, 30);                               // read back: used now
  dir.Write("cache/sprites/notes.txt", "not ours");
  SpriteDiskCache::Trim(fs::file_size(bySize[0]) + fs::file_size(bySize[2]));
  EXPECT_TRUE(fs::exists(bySize[0]));
  EXPECT_FALSE(fs::exists(bySize[1]));
  EXPECT_TRUE(fs::exists(bySize[2]));
  EXPECT_TRUE(fs::exists(folder + "/notes.txt"));
  SpriteDiskCache::Trim(0);
  EXPECT_EQ(Entries().size(), 1u) << "only the file that is not an entry is left";
}

TEST_F(SpriteDiskCacheTest, WithoutAFolderNothingIsKept) {
  SpriteDiskCache::SetFolder("");
  EXPECT_EQ(Drawn(10, 10).size(), 100u);
  EXPECT_EQ(SpriteDiskCache::PathOf("flag.svg", kSvg), "");
  EXPECT_FALSE(fs::exists(dir.path() + "/cache"));
}

}  // namespace
}  // namespace dd::test
