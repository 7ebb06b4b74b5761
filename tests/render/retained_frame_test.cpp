// A frame that changed in a few places only is drawn there alone, into the
// picture kept of the last frame: frame after frame of every shipped scene
// (and the title screen under its see-through settings panel), the screen
// is the same byte for byte as when each frame is drawn whole, and the idle
// title screen fills far fewer pixels.
#include <SDL.h>
#include <gtest/gtest.h>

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

constexpr int kShotWidth = 1280, kShotHeight = 720;
constexpr int kComparedFrames = 90;

class RetainedFrameTest : public ::testing::Test {
 protected:
  RetainedFrameTest() : tw(Options()) { SetLogSink([](const std::string&) {}); }
  ~RetainedFrameTest() override { SetLogSink(nullptr); }
  static TestWorldOptions Options() {
    RegisterAllComponents();
    return TestWorldOptions::ShippedAssets();
  }
  void SetUp() override {
    ASSERT_TRUE(kept.ok()) << SDL_GetError();
    ASSERT_TRUE(whole.ok()) << SDL_GetError();
    whole.drawer().RetainUnchanged(false);
  }
  void Open(const char* scene) {
    tw.store().SetString("Data", TestRecord().text());
    tw->LoadSceneNow(scene);
    if (std::isdigit(static_cast<unsigned char>(scene[0]))) AutoPlayer::AttachTo(tw.world());
    tw->screen() = {kShotWidth, kShotHeight};
  }
  // Frames of play, each drawn both ways and compared; the pixels the kept
  // drawer filled over the last half of them against the whole one's.
  void PlayAndCompare(double& keptPixels, double& wholePixels) {
    keptPixels = wholePixels = 0;
    for (int f = 0; f < kComparedFrames; ++f) {
      tw.Step(1);
      for (SoftwareScreen* s : {&kept, &whole}) {
        s->drawer().Draw(tw.world(), GameArea{0, 0, kShotWidth, kShotHeight});
        SDL_RenderPresent(s->renderer());
      }
      ASSERT_TRUE(kept.Bytes() == whole.Bytes()) << "frame " << f << " differs";
      if (f >= kComparedFrames / 2) {
        keptPixels += static_cast<double>(kept.drawer().pixelsDrawn());
        wholePixels += static_cast<double>(whole.drawer().pixelsDrawn());
      }
    }
  }

  TestWorld tw;
  SoftwareScreen kept{kShotWidth, kShotHeight}, whole{kShotWidth, kShotHeight};
};

TEST_F(RetainedFrameTest, EveryShippedSceneLooksTheSameFrameAfterFrame) {
  for (const char* scene : {"MainMenu", "Trainning", "1", "2", "3", "4", "5"}) {
    SCOPED_TRACE(scene);
    Open(scene);
    double keptPixels = 0, wholePixels = 0;
    PlayAndCompare(keptPixels, wholePixels);
    EXPECT_LE(keptPixels, wholePixels);
    if (std::strcmp(scene, "MainMenu") == 0) {
      // One copy of the kept picture and the runner, the ball and the ground under them.
      EXPECT_LT(keptPixels, 0.95 * wholePixels) << keptPixels << " of " << wholePixels;
    }
  }
}

TEST_F(RetainedFrameTest, UnderASeeThroughPanelTheMovingPartsAreStillDrawnRight) {
  Open("MainMenu");
  GameObject* panel = tw->FindByPath("Canvas/SettingPanel");
  ASSERT_NE(panel, nullptr);
  panel->SetActive(true);
  double keptPixels = 0, wholePixels = 0;
  PlayAndCompare(keptPixels, wholePixels);
  EXPECT_LT(keptPixels, wholePixels);
}

TEST_F(RetainedFrameTest, AResizedAreaIsDrawnWholeIntoAPictureOfItsOwnSize) {
  Open("MainMenu");
  double keptPixels = 0, wholePixels = 0;
  PlayAndCompare(keptPixels, wholePixels);
  // Bars at the sides now: a narrower game area in the same target.
  const GameArea narrow{160, 0, 960, kShotHeight};
  tw->screen() = {narrow.width, narrow.height};
  for (int f = 0; f < 10; ++f) {
    tw.Step(1);
    for (SoftwareScreen* s : {&kept, &whole}) {
      s->drawer().Draw(tw.world(), narrow);
      SDL_RenderPresent(s->renderer());
    }
    ASSERT_TRUE(kept.Bytes() == whole.Bytes()) << "frame " << f << " after the resize differs";
  }
}

}  // namespace
}  // namespace dd::test
