// The swipe detector the runner holds in scene "1": taps, the dead zone, the
// four directions, one swipe per press, and the touch against the pointer.
#include <string>

#include "../level/level_fixture.h"
#include "level/hud/Swipe.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace dd::test {
namespace {

class SwipeTest : public SceneFixture {
 protected:
  void SetUp() override {
    Open();
    swipe = runner->swipe;
    ASSERT_NE(swipe, nullptr) << "the runner of scene 1 holds no swipe detector";
  }
  Input& in() { return tw.input(); }
  // The flags the detector left in the frame just run, as one word.
  std::string Result() const {
    std::string r;
    if (swipe->SwipeLeft()) r += "left ";
    if (swipe->SwipeRigh()) r += "right ";
    if (swipe->SwipeUp()) r += "up ";
    if (swipe->SwipeDwon()) r += "down ";
    return r.empty() ? "none" : r.substr(0, r.size() - 1);
  }

  const Vec2 start{640.f, 360.f};  // the middle of the screen, clear of the buttons
  Swipe* swipe = nullptr;
};

TEST_F(SwipeTest, APointerDragGivesTheSwipeOfItsLongerSideOnceBeyondTheDeadZone) {
  struct Case {
    Vec2 drag;
    const char* expected;
  };
  for (const Case& c : {Case{{125.f, 0.f}, "none"}, Case{{126.f, 0.f}, "right"}, Case{{-130.f, 0.f}, "left"},
                        Case{{0.f, -130.f}, "down"}, Case{{0.f, 130.f}, "up"}, Case{{100.f, 100.f}, "up"},
                        Case{{-100.f, -100.f}, "down"}, Case{{88.f, -88.f}, "none"}, Case{{-120.f, 40.f}, "left"}}) {
    const std::string what = "drag (" + std::to_string(c.drag.x) + ", " + std::to_string(c.drag.y) + ")";
    in().PointerDown(start);
    tw.Step();
    EXPECT_EQ(Result(), "none") << what;
    in().PointerMove(start + c.drag);
    tw.Step();
    EXPECT_EQ(Result(), c.expected) << what;
    EXPECT_FALSE(swipe->tap) << what;
    // A recognised swipe ends the tracking; below the dead zone it goes on.
    const bool swiped = std::string(c.expected) != "none";
    EXPECT_EQ(swipe->isDraging, !swiped) << what;
    EXPECT_EQ(swipe->SwipeDelta(), swiped ? Vec2{} : c.drag) << what;
    in().PointerUp(start + c.drag);
    tw.Step();
    EXPECT_FALSE(swipe->isDraging) << what;
  }
}

TEST_F(SwipeTest, OnePressGivesOneSwipeAndTheFlagsLastOneFrame) {
  in().PointerDown(start);
  tw.Step();
  in().PointerMove(start + Vec2{-200.f, 0.f});
  tw.Step();
  EXPECT_EQ(Result(), "left");
  tw.Step();
  EXPECT_EQ(Result(), "none") << "the flag lasts one frame";
  // The same press carries on far past the dead zone, both ways.
  for (const Vec2 further : {Vec2{-400.f, 0.f}, Vec2{300.f, 0.f}, Vec2{0.f, 300.f}}) {
    in().PointerMove(start + further);
    tw.Step();
    EXPECT_EQ(Result(), "none");
    EXPECT_EQ(swipe->SwipeDelta(), Vec2{});
  }
  // A new press swipes again.
  in().PointerUp(start);
  tw.Step();
  in().PointerDown(start);
  tw.Step();
  in().PointerMove(start + Vec2{0.f, -150.f});
  tw.Step();
  EXPECT_EQ(Result(), "down");
}

TEST_F(SwipeTest, APressIsATapInItsFirstFrameOnlyAndIdleReadsNoOffset) {
  EXPECT_EQ(swipe->SwipeDelta(), Vec2{});
  EXPECT_FALSE(swipe->tap);
  in().PointerDown(start);
  tw.Step();
  EXPECT_TRUE(swipe->tap);
  EXPECT_TRUE(swipe->isDraging);
  EXPECT_EQ(swipe->startTouch, start);
  tw.Step(10);
  EXPECT_FALSE(swipe->tap);
  EXPECT_EQ(Result(), "none");
  EXPECT_EQ(swipe->SwipeDelta(), Vec2{});
  in().PointerUp(start);
  tw.Step();
  EXPECT_FALSE(swipe->isDraging);
  EXPECT_EQ(swipe->startTouch, Vec2{});
  // While idle, a moving pointer (no button held) makes no offset.
  in().PointerMove(start + Vec2{300.f, 0.f});
  tw.Step();
  EXPECT_EQ(swipe->SwipeDelta(), Vec2{});
  EXPECT_EQ(Result(), "none");
}

TEST_F(SwipeTest, TheFirstTouchSwipesAndWinsOverAPointerPressInTheSameFrame) {
  const Vec2 touchAt{300.f, 200.f};
  in().PointerDown(start);
  in().TouchBegin(1, touchAt);
  tw.Step();
  EXPECT_TRUE(swipe->tap);
  EXPECT_EQ(swipe->startTouch, touchAt);
  // While a touch is down its position, not the pointer's, makes the offset.
  in().PointerMove(start + Vec2{0.f, 500.f});
  in().TouchMove(1, touchAt + Vec2{40.f, -20.f});
  tw.Step();
  EXPECT_EQ(swipe->SwipeDelta(), (Vec2{40.f, -20.f}));
  EXPECT_EQ(Result(), "none");
  in().TouchMove(1, touchAt + Vec2{-130.f, 0.f});
  tw.Step();
  EXPECT_EQ(Result(), "left");
  in().TouchEnd(1, touchAt);
  tw.Step();
  // A new first touch is tracked until it ends.
  in().TouchBegin(2, touchAt);
  tw.Step();
  EXPECT_TRUE(swipe->isDraging);
  in().TouchEnd(2, touchAt);
  tw.Step();
  EXPECT_FALSE(swipe->isDraging);
  EXPECT_EQ(swipe->SwipeDelta(), Vec2{});
}

// A press on the jump button, by pointer or by finger, is the button's: no
// tap, and dragging off it makes no swipe; the same press beside it does both.
TEST_F(SwipeTest, APressOnAButtonIsNeitherATapNorTheStartOfASwipe) {
  const UIRect::Rect r = tw->FindByPath("HUD/ButtonJump")->GetComponent<UIRect>()->CanvasRect();
  const Vec2 onButton = Vec2{r.x + r.w / 2, r.y + r.h / 2} * Canvas::Scale(tw.world());
  const Vec2 beside = onButton + Vec2{0.f, r.h * Canvas::Scale(tw.world())};
  const Vec2 drag{-200.f, 0.f};
  struct Case {
    Vec2 at;
    bool finger;
    bool counts;
  };
  for (const Case& c : {Case{onButton, false, false}, Case{onButton, true, false}, Case{beside, false, true},
                        Case{beside, true, true}}) {
    SCOPED_TRACE(std::string(c.finger ? "finger " : "pointer ") + (c.counts ? "beside the button" : "on it"));
    if (c.finger) {
      in().TouchBegin(1, c.at);
    } else {
      in().PointerDown(c.at);
    }
    tw.Step();
    EXPECT_EQ(swipe->tap, c.counts);
    EXPECT_EQ(swipe->isDraging, c.counts);
    if (c.finger) {
      in().TouchMove(1, c.at + drag);
    } else {
      in().PointerMove(c.at + drag);
    }
    tw.Step();
    EXPECT_EQ(Result(), c.counts ? "left" : "none");
    if (c.finger) {
      in().TouchEnd(1, c.at + drag);
    } else {
      in().PointerUp(c.at + drag);
    }
    tw.Step();
  }
}

}  // namespace
}  // namespace dd::test
