/*
 * Checks how a text script of timed input becomes events, and how those events reach the world's
 * input. Parsing turns each script line into one or two events ordered by frame, each keeping its
 * source line for later errors. Feeding then hands over the events due on the given frame, so the
 * tests step a world frame by frame and look at keys, mouse and touches in between. Script points
 * are pixels of a 1280x720 picture with its origin at the top left, and are flipped and scaled to
 * the screen in use. Bad text fails at parsing, while a click on an unsuitable object fails when
 * it is fed.
 */
#include "app/ScriptedInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace dd {
namespace {

using Kind = ScriptedInput::Kind;

// Uses EXPECT because gtest's ASSERT macros cannot return from a function that has a result. After
// a failed parse the caller still gets a script, so tests check the event count before indexing.
ScriptedInput ParseOk(const std::string& text) {
  ScriptedInput s;
  std::string error;
  EXPECT_TRUE(ScriptedInput::Parse(text, s, &error)) << error;
  return s;
}

TEST(ScriptedInputTest, EachEventKindBecomesItsEvents) {
  const ScriptedInput s = ParseOk(
      "# a comment, then a blank line\n"
      "\n"
      "0 key space   # jump\n"
      "2 down 10 20\n"
      "2 move 11.5 21\n"
      "3 up 12 22\n"
      "4 tap 640 360\n"
      "6 touch begin 1 2\n"
      "7 touch move 3 4\n"
      "8 touch end 5 6\n"
      "9 click Canvas/Main Panel/ButtonQuit  # quit\n"
      "10 focus lost\n"
      "11 key pause\n");
  struct Expected {
    int64_t frame;
    Kind kind;
  };
  // Eleven commands give fourteen events: each key and tap adds its own release one frame later,
  // so "4 tap" yields a press on 4 and a release on 5.
  const std::vector<Expected> want = {
      {0, Kind::KeyDown},     {1, Kind::KeyUp},     {2, Kind::PointerDown}, {2, Kind::PointerMove},
      {3, Kind::PointerUp},   {4, Kind::PointerDown}, {5, Kind::PointerUp}, {6, Kind::TouchBegin},
      {7, Kind::TouchMove},   {8, Kind::TouchEnd},  {9, Kind::Click},       {10, Kind::FocusLost},
      {11, Kind::KeyDown},    {12, Kind::KeyUp}};
  ASSERT_EQ(s.events().size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(s.events()[i].frame, want[i].frame) << "event " << i;
    EXPECT_EQ(s.events()[i].kind, want[i].kind) << "event " << i;
  }
  EXPECT_EQ(s.events()[0].key, Key::Space);
  EXPECT_FLOAT_EQ(s.events()[3].point.x, 11.5f);
  EXPECT_FLOAT_EQ(s.events()[3].point.y, 21.f);
  // The path keeps its inner space, while the blanks and the comment after it are dropped.
  EXPECT_EQ(s.events()[10].path, "Canvas/Main Panel/ButtonQuit");
  EXPECT_EQ(s.events()[10].line, 11);
  EXPECT_EQ(s.events()[12].key, Key::Pause);
}

TEST(ScriptedInputTest, FramesMayComeInAnyOrderAndKeepFileOrderWithinAFrame) {
  const ScriptedInput s = ParseOk("5 key left\n1 tap 0 0\n2 key right\n");
  // frame 1 down; frame 2: the tap's release (its line came first), then the key
  ASSERT_EQ(s.events().size(), 6u);
  EXPECT_EQ(s.events()[0].kind, Kind::PointerDown);
  EXPECT_EQ(s.events()[1].kind, Kind::PointerUp);
  EXPECT_EQ(s.events()[2].kind, Kind::KeyDown);
  EXPECT_EQ(s.events()[2].key, Key::Right);
  EXPECT_EQ(s.events()[4].frame, 5);
  // The last frame is that of the latest release, not of the latest line: the key on 5 comes up on
  // 6.
  EXPECT_EQ(s.lastFrame(), 6);
}

TEST(ScriptedInputTest, ScreenshotPixelsBecomeBottomLeftPixelsOfTheScreenInUse) {
  struct Case {
    ScreenSize screen;
    Vec2 script, want;
  };
  // Each axis scales by itself after y is flipped. On 1920x1080, (100, 620) gives x = 100 * 1.5 =
  // 150 and y = (720 - 620) * 1.5 = 150; on 640x480, x halves while y shrinks by two thirds.
  const std::vector<Case> cases = {
      {{1280, 720}, {0, 0}, {0, 720}},         {{1280, 720}, {1280, 720}, {1280, 0}},
      {{1280, 720}, {100, 620}, {100, 100}},   {{1920, 1080}, {640, 360}, {960, 540}},
      {{1920, 1080}, {100, 620}, {150, 150}},  {{640, 480}, {1280, 0}, {640, 480}},
  };
  for (const Case& c : cases) {
    const Vec2 got = ScriptedInput::ToScreen(c.script, c.screen);
    EXPECT_FLOAT_EQ(got.x, c.want.x) << c.screen.width << "x" << c.screen.height;
    EXPECT_FLOAT_EQ(got.y, c.want.y) << c.screen.width << "x" << c.screen.height;
  }
}

// Feeds a script frame by frame as the app does: BeginFrame, Feed, Frame.
class FeedTest : public ::testing::Test {
 protected:
  // A failed ASSERT here leaves this helper but not the test that called it. The caller must run
  // the world's Frame between two calls, since that moves on the frame number passed to Feed.
  void FeedFrame(ScriptedInput& s) {
    world().input().BeginFrame();
    std::string error;
    ASSERT_TRUE(s.Feed(world(), world().frame(), &error)) << error;
  }
  World& world() { return tw.world(); }
  // gtest builds a new fixture for each test, so every script starts against a fresh world.
  test::TestWorld tw;
};

TEST_F(FeedTest, ATapGoesDownOnItsFrameAndUpOnTheNext) {
  ScriptedInput s = ParseOk("1 tap 320 180\n");
  FeedFrame(s);
  EXPECT_FALSE(world().input().GetMouseButtonDown(0));
  world().Frame(1.f / 60);

  FeedFrame(s);
  const Input& in = world().input();
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  EXPECT_TRUE(in.GetMouseButton(0));
  EXPECT_FALSE(in.GetMouseButtonUp(0));
  EXPECT_FLOAT_EQ(in.mousePosition().x, 320.f);
  // 720 - 180 = 540, as the y axis points up on the screen.
  EXPECT_FLOAT_EQ(in.mousePosition().y, 540.f);
  world().Frame(1.f / 60);

  FeedFrame(s);
  EXPECT_FALSE(in.GetMouseButtonDown(0));
  EXPECT_FALSE(in.GetMouseButton(0));
  EXPECT_TRUE(in.GetMouseButtonUp(0));
}

TEST_F(FeedTest, AKeyIsDownForOneFrameAndATouchAlsoMovesThePointer) {
  ScriptedInput s = ParseOk("0 key escape\n0 touch begin 1280 0\n1 touch end 0 720\n");
  FeedFrame(s);
  const Input& in = world().input();
  EXPECT_TRUE(in.GetKeyDown(Key::Escape));
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(in.GetTouch(0).position.y, 720.f);
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  world().Frame(1.f / 60);

  FeedFrame(s);
  EXPECT_FALSE(in.GetKeyDown(Key::Escape));
  EXPECT_FALSE(in.GetKey(Key::Escape));
  // A touch that ends is still listed on the frame of its end, so that its last phase and position
  // can be read.
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_FLOAT_EQ(in.GetTouch(0).position.x, 0.f);
  EXPECT_TRUE(in.GetMouseButtonUp(0));
}

TEST_F(FeedTest, AClickOnAnObjectWithoutAButtonNamesTheLine) {
  world().CreateObject("Label");
  ScriptedInput s = ParseOk("\n0 click Label\n");
  // Feed is called directly because FeedFrame would report the expected failure as an error. The
  // script itself parses: whether the object can be clicked is found out against the world.
  world().input().BeginFrame();
  std::string error;
  EXPECT_FALSE(s.Feed(world(), 0, &error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  EXPECT_NE(error.find("\"Label\""), std::string::npos) << error;
}

TEST(ScriptedInputTest, AMalformedLineIsAnErrorNamingIt) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Messages are matched as a part of the error. The first case has a valid line before the bad
  // one, so one bad line must fail the whole parse; the click case shows that trailing blanks do
  // not count as a path.
  const std::vector<Case> cases = {
      {"0 key space\nx key space\n", "line 2: expected a frame number"},
      {"-1 key space\n", "line 1: expected a frame number"},
      {"# fine\n3\n", "line 2: expected an event"},
      {"3 jump\n", "line 1: unknown event \"jump\""},
      {"3 key shift\n", "line 1: unknown key \"shift\""},
      {"3 key\n", "line 1: key needs one key name"},
      {"3 tap 10\n", "line 1: tap needs exactly X and Y"},
      {"3 down 10 20 30\n", "line 1: down needs exactly X and Y"},
      {"3 move ten 20\n", "line 1: move needs numbers"},
      {"3 touch press 1 2\n", "line 1: touch needs begin, move or end"},
      {"3 touch begin 1\n", "line 1: touch needs exactly X and Y"},
      {"\n\n3 click   \n", "line 3: click needs an object path"},
      {"3 focus\n", "line 1: focus needs \"lost\""},
      {"3 focus gained\n", "line 1: focus needs \"lost\""},
      {"3 press Shiftt\n", "line 1: press needs a key name SDL knows"},
      {"3 press\n", "line 1: press needs a key name SDL knows"},
  };
  for (const Case& c : cases) {
    ScriptedInput s;
    std::string error;
    EXPECT_FALSE(ScriptedInput::Parse(c.text, s, &error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
  }
}

TEST(ScriptedInputTest, LoadNamesTheFile) {
  test::TempDir dir;
  dir.Write("in.txt", "0 key space\n1 wiggle\n");
  ScriptedInput s;
  std::string error;
  // A parse error from a file carries the file's name ahead of the line number, and a file that
  // cannot be read is reported without a line.
  EXPECT_FALSE(ScriptedInput::Load(dir.path() + "/in.txt", s, &error));
  EXPECT_NE(error.find("in.txt line 2: unknown event"), std::string::npos) << error;
  EXPECT_FALSE(ScriptedInput::Load(dir.path() + "/missing.txt", s, &error));
  EXPECT_NE(error.find("missing.txt: cannot be read"), std::string::npos) << error;
}

}  // namespace
}  // namespace dd
