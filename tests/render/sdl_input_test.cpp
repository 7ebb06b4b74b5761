// SDL events as the game sees them: keys, the left mouse button as the
// pointer, fingers as touches (the first also as the pointer), y upwards.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/sdl_video.h"
#include "platform/input.h"
#include "support/test_world.h"

namespace dd::test {
namespace {

class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    VideoOptions o;
    o.headless = true;
    video = SdlVideo::Create(o, &error);
    ASSERT_TRUE(video) << error;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  bool Poll() {
    tw.input().BeginFrame();
    return video->PollEvents(tw.world());
  }
  static void Key(Uint32 type, SDL_Scancode sc) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = sc;
    SDL_PushEvent(&e);
  }
  static void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }

  TestWorld tw;
  std::unique_ptr<SdlVideo> video;
};

TEST_F(SdlInputTest, KeysMapToTheGameKeysAndTheBackKeyIsEscape) {
  struct Case {
    SDL_Scancode sc;
    dd::Key key;
  };
  for (const Case& k : {Case{SDL_SCANCODE_ESCAPE, dd::Key::Escape}, Case{SDL_SCANCODE_AC_BACK, dd::Key::Escape},
                        Case{SDL_SCANCODE_SPACE, dd::Key::Space}, Case{SDL_SCANCODE_RETURN, dd::Key::Return},
                        Case{SDL_SCANCODE_LEFT, dd::Key::Left}, Case{SDL_SCANCODE_UP, dd::Key::Up}}) {
    Key(SDL_KEYDOWN, k.sc);
    ASSERT_TRUE(Poll());
    EXPECT_TRUE(tw.input().GetKeyDown(k.key)) << SDL_GetScancodeName(k.sc);
    ASSERT_TRUE(Poll());
    EXPECT_FALSE(tw.input().GetKeyDown(k.key));
    EXPECT_TRUE(tw.input().GetKey(k.key));
    Key(SDL_KEYUP, k.sc);
    ASSERT_TRUE(Poll());
    EXPECT_FALSE(tw.input().GetKey(k.key));
  }
  EXPECT_EQ(tw->screen().width, 1280);
  EXPECT_EQ(tw->screen().height, 720);
}

TEST_F(SdlInputTest, LeftMouseIsThePointerWithYUp) {
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 20);
  ASSERT_TRUE(Poll());
  EXPECT_TRUE(tw.input().GetMouseButtonDown(0));
  EXPECT_EQ(tw.input().mousePosition(), (Vec2{100, 700}));
  Mouse(SDL_MOUSEMOTION, 300, 400);
  ASSERT_TRUE(Poll());
  EXPECT_TRUE(tw.input().GetMouseButton(0));
  EXPECT_EQ(tw.input().mousePosition(), (Vec2{300, 320}));
  Mouse(SDL_MOUSEBUTTONUP, 310, 410);
  ASSERT_TRUE(Poll());
  EXPECT_TRUE(tw.input().GetMouseButtonUp(0));
  EXPECT_FALSE(tw.input().GetMouseButton(0));
  EXPECT_EQ(tw.input().mousePosition(), (Vec2{310, 310}));
}

TEST_F(SdlInputTest, FingersAreTouchesAndTheFirstIsAlsoThePointer) {
  Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
  Finger(SDL_FINGERDOWN, 78, 0.25f, 0.5f);
  ASSERT_TRUE(Poll());
  ASSERT_EQ(tw.input().touchCount(), 2);
  EXPECT_EQ(tw.input().GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(tw.input().GetTouch(0).position, (Vec2{640, 540}));
  EXPECT_EQ(tw.input().GetTouch(1).position, (Vec2{320, 360}));
  EXPECT_TRUE(tw.input().GetMouseButtonDown(0));
  EXPECT_EQ(tw.input().mousePosition(), (Vec2{640, 540}));

  Finger(SDL_FINGERMOTION, 78, 0.75f, 0.5f);  // the second finger moves the touch only
  ASSERT_TRUE(Poll());
  EXPECT_EQ(tw.input().GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(tw.input().mousePosition(), (Vec2{640, 540}));
  Finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
  ASSERT_TRUE(Poll());
  EXPECT_TRUE(tw.input().GetMouseButtonUp(0));
  EXPECT_EQ(tw.input().GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(tw.input().mousePosition(), (Vec2{640, 360}));
}

TEST_F(SdlInputTest, QuitEndsTheRun) {
  ASSERT_TRUE(Poll());
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  EXPECT_FALSE(Poll());
}

}  // namespace
}  // namespace dd::test

namespace dd::test {
namespace {

// A square window: the 4:3 game area sits between bars above and below, and
// the pointer is measured from the game area's bottom left.
TEST(SdlWindowTest, SquareWindowLetterboxesAndMapsThePointerIntoTheGameArea) {
  TestWorld tw;
  std::string error;
  VideoOptions o;
  o.width = 1000;
  o.height = 1000;
  o.vsync = false;
  auto video = SdlVideo::Create(o, &error);
  ASSERT_TRUE(video) << error;
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  ASSERT_TRUE(video->PollEvents(tw.world()));
  EXPECT_EQ(tw->screen().width, 1000);
  EXPECT_EQ(tw->screen().height, 750);

  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 250;
  e.button.y = 125;  // the top edge of the game area
  SDL_PushEvent(&e);
  tw.input().BeginFrame();
  ASSERT_TRUE(video->PollEvents(tw.world()));
  EXPECT_EQ(tw.input().mousePosition(), (Vec2{250, 750}));
  e.type = SDL_MOUSEBUTTONUP;
  e.button.y = 800;
  SDL_PushEvent(&e);
  tw.input().BeginFrame();
  ASSERT_TRUE(video->PollEvents(tw.world()));
  EXPECT_EQ(tw.input().mousePosition(), (Vec2{250, 75}));

  video->Render(tw.world());  // an empty world draws bars and nothing else
  EXPECT_EQ(tw->screen().height, 750);
}

}  // namespace
}  // namespace dd::test
