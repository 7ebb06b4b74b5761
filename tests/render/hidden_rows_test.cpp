// The drawer leaves out the rows of sprites that opaque art in front hides:
// on every shipped scene, a few seconds in, the picture is the same pixel for
// pixel as when every sprite is copied whole, and in level "1", whose stands
// and grass cover most of the sky, far fewer pixels are copied.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "app/AllComponents.h"
#include "engine/render/sdl_scene_drawer.h"
#include "robots/AutoPlayer.h"
#include "platform/log.h"
#include "support/record.h"
#include "support/test_world.h"
#include "software_screen.h"

namespace dd::test {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kFramesIn = 240;

// Pixels of the sprites' copies that land on the screen.
double CopiedPixels(const std::vector<DrawnQuad>& quads) {
  double sum = 0;
  for (const DrawnQuad& q : quads) {
    if (!q.text.empty()) continue;
    const float w = std::min(q.dst.x + q.dst.w, float(kWidth)) - std::max(q.dst.x, 0.f);
    const float h = std::min(q.dst.y + q.dst.h, float(kHeight)) - std::max(q.dst.y, 0.f);
    if (w > 0 && h > 0) sum += static_cast<double>(w) * h;
  }
  return sum;
}

class HiddenRowsTest : public ::testing::Test {
 protected:
  HiddenRowsTest() : tw(Options()) { SetLogSink([](const std::string&) {}); }
  ~HiddenRowsTest() override { SetLogSink(nullptr); }
  static TestWorldOptions Options() {
    RegisterAllComponents();
    return TestWorldOptions::ShippedAssets();
  }
  void SetUp() override {
    tw->screen() = {kWidth, kHeight};
    ASSERT_TRUE(screen_.ok()) << SDL_GetError();
  }
  // The frame's pixels and the sprite pixels copied for it.
  std::vector<Uint8> Draw(bool cutHidden, double* copied) {
    std::vector<DrawnQuad> quads;
    SdlSceneDrawer& drawer = screen_.drawer();
    drawer.CutHiddenRows(cutHidden);
    drawer.RecordInto(&quads);
    drawer.Draw(tw.world(), GameArea{0, 0, kWidth, kHeight});
    drawer.RecordInto(nullptr);
    SDL_RenderPresent(screen_.renderer());
    *copied = CopiedPixels(quads);
    return screen_.Bytes();
  }

  TestWorld tw;
  SoftwareScreen screen_{kWidth, kHeight};
};

TEST_F(HiddenRowsTest, EveryShippedSceneLooksTheSameAndLevelOneCopiesFarLessOfItsSky) {
  for (const char* scene : {"MainMenu", "Trainning", "1", "2", "3", "4", "5"}) {
    SCOPED_TRACE(scene);
    tw.store().SetString("Data", TestRecord().text());
    tw->LoadSceneNow(scene);
    if (std::isdigit(static_cast<unsigned char>(scene[0]))) AutoPlayer::AttachTo(tw.world());
    tw.Step(kFramesIn);
    double whole = 0, cut = 0;
    // The pictures rasterised, and their tints settled, before either is compared.
    for (int f = 0; f < SdlSpriteCache::kSteadyFrames; ++f) Draw(true, &cut);
    const std::vector<Uint8> everything = Draw(false, &whole);
    const std::vector<Uint8> shown = Draw(true, &cut);
    EXPECT_TRUE(everything == shown) << "the picture changed where hidden rows were left out";
    EXPECT_LE(cut, whole);
    if (std::strcmp(scene, "1") == 0) {
      EXPECT_LT(cut, 0.85 * whole) << cut << " of " << whole << " pixels";
    }
  }
}

}  // namespace
}  // namespace dd::test
