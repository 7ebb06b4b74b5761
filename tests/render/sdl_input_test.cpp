// SDL events as the game sees them: keys, the left mouse button as the
// pointer, fingers as touches (the first also as the pointer), y upwards.
#include <SDL.h>
#include <signal.h>
#include <gtest/gtest.h>

#include "engine/input/sdl_controller.h"
#include "engine/render/sdl_video.h"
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

TEST_F(SdlInputTest, PIsThePauseKeyAndALostFocusIsReportedForOneFrame) {
  for (SDL_Scancode sc : {SDL_SCANCODE_P, SDL_SCANCODE_PAUSE}) {
    Key(SDL_KEYDOWN, sc);
    ASSERT_TRUE(Poll());
    EXPECT_TRUE(tw.input().GetKeyDown(dd::Key::Pause)) << SDL_GetScancodeName(sc);
    Key(SDL_KEYUP, sc);
    ASSERT_TRUE(Poll());
  }
  struct Case {
    Uint32 type;
    Uint8 windowEvent;
    bool lost, focused;
  };
  for (const Case& c : {Case{SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, true, false},
                        Case{SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, false, true},
                        Case{SDL_APP_WILLENTERBACKGROUND, 0, true, false},
                        Case{SDL_APP_DIDENTERFOREGROUND, 0, false, true}}) {
    SCOPED_TRACE(c.type == SDL_WINDOWEVENT ? int(c.windowEvent) : int(c.type));
    SDL_Event e{};
    e.type = c.type;
    e.window.event = c.windowEvent;
    SDL_PushEvent(&e);
    ASSERT_TRUE(Poll());
    EXPECT_EQ(tw.input().focusLost(), c.lost);
    EXPECT_EQ(video->focused(), c.focused);
    ASSERT_TRUE(Poll());
    EXPECT_FALSE(tw.input().focusLost()) << "reported in its own frame only";
  }
}

// A pad plugged in while the game runs: A jumps (the Space key), B and Back
// are the Back key, Start pauses, and the right trigger presses the pointer
// where the right stick aims from the runner (here, with no runner, from the
// middle of the screen). Pulled out, it lets go of a kick.
TEST_F(SdlInputTest, AControllerPluggedInWhileRunningDrivesTheGameKeysAndTheKick) {
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  ASSERT_TRUE(Poll());  // the game opens it
  struct Case {
    SDL_GameControllerButton button;
    dd::Key key;
  };
  for (const Case& c : {Case{SDL_CONTROLLER_BUTTON_A, dd::Key::Space}, Case{SDL_CONTROLLER_BUTTON_B, dd::Key::Escape},
                        Case{SDL_CONTROLLER_BUTTON_BACK, dd::Key::Escape},
                        Case{SDL_CONTROLLER_BUTTON_START, dd::Key::Pause}}) {
    SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
    SDL_JoystickSetVirtualButton(pad, c.button, 1);
    ASSERT_TRUE(Poll());
    EXPECT_TRUE(tw.input().GetKeyDown(c.key));
    SDL_JoystickSetVirtualButton(pad, c.button, 0);
    ASSERT_TRUE(Poll());
    EXPECT_FALSE(tw.input().GetKey(c.key));
  }
  // Stick straight right, trigger pulled: a press level with the middle, to its right.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY, 0);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  ASSERT_TRUE(Poll());
  EXPECT_TRUE(tw.input().GetMouseButtonDown(0));
  EXPECT_EQ(tw.input().mousePosition(), SdlControllers::AimPoint({640, 360}, {1.f, 0.f}, 1.f));
  EXPECT_GT(tw.input().mousePosition().x, 640.f);
  ASSERT_TRUE(Poll());
  EXPECT_TRUE(tw.input().GetMouseButton(0)) << "held while the trigger is";
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  ASSERT_TRUE(Poll());
  EXPECT_TRUE(tw.input().GetMouseButtonUp(0));
}

TEST(SdlControllersTest, TheStickAimsFromTheRunnerAndAtRestHalfWayUpToTheRight) {
  struct Case {
    Vec2 stick;  // SDL's axes, y down
    Vec2 along;  // the expected direction, y up
  };
  const float h = 0.7071068f;
  for (const Case& c : {Case{{0.f, 0.f}, {h, h}}, Case{{0.1f, -0.1f}, {h, h}}, Case{{1.f, 0.f}, {1.f, 0.f}},
                        Case{{0.f, -1.f}, {0.f, 1.f}}, Case{{0.5f, -0.5f}, {h, h}}, Case{{-1.f, 0.f}, {-1.f, 0.f}}}) {
    const Vec2 from{300.f, 200.f};
    const Vec2 at = SdlControllers::AimPoint(from, c.stick, 1.5f);
    const Vec2 d = at - from;
    EXPECT_NEAR(d.Length(), 300.f, 0.01f) << "200 reference pixels, scaled";
    EXPECT_NEAR(d.x / d.Length(), c.along.x, 1e-4f) << c.stick.x << "," << c.stick.y;
    EXPECT_NEAR(d.y / d.Length(), c.along.y, 1e-4f) << c.stick.x << "," << c.stick.y;
  }
}

TEST_F(SdlInputTest, QuitEndsTheRun) {
  ASSERT_TRUE(Poll());
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  EXPECT_FALSE(Poll());
}

// Headless, SDL is asked for signals only every few frames: a Ctrl-C must
// still end the run soon after, and no frame before it may end it.
TEST(SdlHeadlessTest, ACtrlCEndsAHeadlessRunWithinAFewFrames) {
  std::string error;
  VideoOptions o;
  o.headless = true;
  o.controllers = false;  // as a headless run of the game opens it
  auto video = SdlVideo::Create(o, &error);
  ASSERT_TRUE(video) << error;
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  TestWorld tw;
  auto Poll = [&] {
    tw.input().BeginFrame();
    return video->PollEvents(tw.world());
  };
  struct sigaction now {};
  ASSERT_EQ(sigaction(SIGINT, nullptr, &now), 0);
  ASSERT_NE(now.sa_handler, SIG_DFL) << "SDL turns Ctrl-C into a quit";
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Poll());
  raise(SIGINT);
  int frames = 0;
  while (frames < 20 && Poll()) ++frames;
  EXPECT_LT(frames, 20) << "the quit was never seen";
  EXPECT_LE(frames, 8);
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
