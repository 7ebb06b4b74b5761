// The drawer leaves out the rows of sprites that opaque art in front hides:
// on every shipped scene, a few seconds in, the picture is the same pixel for
// pixel as when every sprite is copied whole, and in level "1", whose stands
// and grass cover most of the sky, far fewer pixels are copied.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "app/AllComponents.h"
#include "engine/sdl_scene_drawer.h"
#include "level/AutoPlayer.h"
#include "platform/log.h"
#include "support/record.h"
#include "support/scripted_ads.h"
#include "support/test_world.h"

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
  ~HiddenRowsTest() override {
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    TTF_Quit();
    SetLogSink(nullptr);
  }
  static TestWorldOptions Options() {
    RegisterAllComponents();
    TestWorldOptions o;
    o.assetsDir = std::string(DD_BINARY_DIR) + "/assets";
    return o;
  }
  void SetUp() override {
    ASSERT_EQ(TTF_Init(), 0);
    tw->screen() = {kWidth, kHeight};
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    drawer_ = std::make_unique<SdlSceneDrawer>(renderer_);
  }
  // The frame's pixels and the sprite pixels copied for it.
  std::vector<Uint8> Draw(bool cutHidden, double* copied) {
    std::vector<DrawnQuad> quads;
    drawer_->CutHiddenRows(cutHidden);
    drawer_->RecordInto(&quads);
    drawer_->Draw(tw.world(), GameArea{0, 0, kWidth, kHeight});
    drawer_->RecordInto(nullptr);
    SDL_RenderPresent(renderer_);
    *copied = CopiedPixels(quads);
    const auto* p = static_cast<const Uint8*>(surface_->pixels);
    return std::vector<Uint8>(p, p + static_cast<size_t>(surface_->pitch) * kHeight);
  }

  ScriptedAds network;
  TestWorld tw;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlSceneDrawer> drawer_;
};

TEST_F(HiddenRowsTest, EveryShippedSceneLooksTheSameAndLevelOneCopiesFarLessOfItsSky) {
  for (const char* scene : {"MainMenu", "Trainning", "1", "2", "3", "4", "5"}) {
    SCOPED_TRACE(scene);
    tw.store().SetString("Data", TestRecord().text());
    tw->LoadSceneNow(scene);
    if (std::isdigit(static_cast<unsigned char>(scene[0]))) AutoPlayer::AttachTo(tw.world());
    tw.Step(kFramesIn);
    double whole = 0, cut = 0;
    Draw(true, &cut);  // the pictures rasterised before either is compared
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
