// The camera's screen/world mapping, the game area's aspect rules and the
// canvas layout, at the reference size and on wide and narrow screens.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/sdl_video.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace dd::test {
namespace {

// Each axis is compared by itself, so a failure names the axis that is off; `tol` is an absolute
// distance in whatever unit the points are in, pixels or world units.
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The camera sits at z -10, so a screen point's z counts as the distance in front of it: z 10
// lands on world z 0, and z 0 on the camera's own plane.
TEST(CameraTest, ScreenAndWorldPointsRoundTripOnNormalAndWideScreens) {
  TestWorld tw;
  GameObject& o = tw->CreateObject("Main Camera");
  o.SetTag("MainCamera");
  o.transform().SetPosition({100, 4, -10});
  Camera& cam = o.AddComponent<Camera>();
  cam.orthographicSize = 6.f;
  for (ScreenSize s : {ScreenSize{1280, 720}, ScreenSize{2520, 1080}}) {
    // The size is changed under a living camera, so the mapping has to read the screen at each
    // call. With a half height of 6 the right edge lies at 100 + 6 * 1280 / 720 = 110.67 on the
    // first screen and at 100 + 14 = 114 on the second.
    tw->screen() = s;
    const float W = static_cast<float>(s.width), H = static_cast<float>(s.height);
    // The middle of the screen is the camera; the top edge is orthographicSize above it.
    ExpectNear(cam.ScreenToWorldPoint({W / 2, H / 2, 10}), {100, 4, 0});
    ExpectNear(cam.ScreenToWorldPoint({W / 2, H, 10}), {100, 10, 0});
    // Wider screens see more to the sides, never more height.
    ExpectNear(cam.ScreenToWorldPoint({W, H / 2, 0}), {100 + 6 * W / H, 4, -10});
    // Pixels to world and back, with the depth kept too: z 3 becomes world z -7 and must return as
    // 3.
    for (Vec3 p : {Vec3{0, 0, 10}, Vec3{123.5f, 611, 3}, Vec3{W, H, 0}})
      ExpectNear(cam.WorldToScreenPoint(cam.ScreenToWorldPoint(p)), p, 2e-3f);
    // The other way round. The second point, at z -158, lies far behind the camera and must still
    // map back, as the depth doesn't scale an orthographic view.
    for (Vec3 p : {Vec3{95, 1, 0}, Vec3{104, 9, -158}})
      ExpectNear(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(p)), p, 1e-3f);
  }
}

// Without a tagged camera the untagged one is the answer; a tagged one wins as soon as it exists,
// but only while it is enabled.
TEST(CameraTest, ShakeMovesTheViewAndMainPrefersTheTaggedCamera) {
  TestWorld tw;
  Camera& first = tw->CreateObject("Other").AddComponent<Camera>();
  EXPECT_EQ(Camera::main(tw.world()), &first);
  GameObject& o = tw->CreateObject("Main Camera");
  o.SetTag("MainCamera");
  Camera& tagged = o.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(tw.world()), &tagged);
  tagged.SetEnabled(false);
  EXPECT_EQ(Camera::main(tw.world()), &first);
  tagged.SetEnabled(true);

  // A half height of 5 shows 10 units over 720 rows, which gives the 72 pixels a unit used below;
  // the figures rely on the test world's starting screen being 720 high.
  tagged.orthographicSize = 5.f;
  const Vec3 before = tagged.WorldToScreenPoint({1, 1, 0});
  tagged.shakeOffset = {0.5f, -0.25f, 0};
  const Vec3 after = tagged.WorldToScreenPoint({1, 1, 0});
  // 72 pixels a unit: the world slides opposite to the shake.
  EXPECT_NEAR(after.x - before.x, -0.5f * 72, 1e-3);
  // A view moved down by 0.25 units lifts the world on the screen by 18 pixels, since screen y
  // points up here.
  EXPECT_NEAR(after.y - before.y, 0.25f * 72, 1e-3);
}

// Camera::main keeps its last answer while nothing it depends on changes:
// each change below is made right after a look, so a kept answer that missed
// it shows.
TEST(CameraTest, MainFollowsEveryChangeOfWhichCameraIsOnTaggedOrThere) {
  TestWorld tw;
  GameObject& otherObject = tw->CreateObject("Other");
  Camera& other = otherObject.AddComponent<Camera>();
  GameObject& taggedObject = tw->CreateObject("Main Camera");
  taggedObject.SetTag("MainCamera");
  Camera& tagged = taggedObject.AddComponent<Camera>();
  // Switching this empty object off must not alter the answer by itself; later it becomes the
  // tagged camera's parent, which makes that camera inactive through the hierarchy alone.
  GameObject& shelf = tw->CreateObject("Shelf");
  Camera* added = nullptr;
  struct Step {
    const char* what;
    std::function<void()> change;
    // A function and not a plain pointer, because `added` is still null when the table is built
    // and gets its value only in the last step's change.
    std::function<const Camera*()> expected;
  };
  // The steps build on each other, so their order matters: each starts from the state the one
  // before left, and `shelf` stays off from its step on.
  const Step steps[] = {
      {"the tagged camera", [] {}, [&] { return &tagged; }},
      {"its camera switched off", [&] { tagged.SetEnabled(false); }, [&] { return &other; }},
      {"and on again", [&] { tagged.SetEnabled(true); }, [&] { return &tagged; }},
      {"its object switched off", [&] { taggedObject.SetActive(false); }, [&] { return &other; }},
      {"and on again", [&] { taggedObject.SetActive(true); }, [&] { return &tagged; }},
      {"its tag taken away", [&] { taggedObject.SetTag("Untagged"); }, [&] { return &other; }},
      {"and given back", [&] { taggedObject.SetTag("MainCamera"); }, [&] { return &tagged; }},
      {"an empty object switched off", [&] { shelf.SetActive(false); }, [&] { return &tagged; }},
      {"the tagged camera put below it",
       [&] { taggedObject.transform().SetParent(&shelf.transform(), true); }, [&] { return &other; }},
      {"and taken out again", [&] { taggedObject.transform().SetParent(nullptr, true); }, [&] { return &tagged; }},
      {"its object asked to go", [&] { tw->Destroy(taggedObject); }, [&] { return &other; }},
      {"the other camera asked to go", [&] { tw->Destroy(other); }, [] { return nullptr; }},
      {"a camera added after both are gone",
       [&] {
         // The two destroy steps above expect the answer to change at once, without a frame in
         // between; this frame runs before the new camera is made.
         tw.Step(1);
         added = &tw->CreateObject("Late").AddComponent<Camera>();
       },
       [&] { return added; }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(Camera::main(tw.world()), step.expected());
  }
}

// The bars are split evenly over two opposite sides, and the area is in whole pixels.
TEST(GameAreaTest, KeepsAspectsFrom4To3Upto21To9AndBarsTheRest) {
  struct Case {
    int w, h;
    GameArea expected;
  };
  // Worked through: 800 wide at 4:3 is 600 high, leaving 200 rows, 100 at each end. 1000 high at
  // 21:9 is 2333.3 wide, cut to 2333, and half of the 667 left over is cut to 333.
  const Case cases[] = {
      {1280, 720, {0, 0, 1280, 720}},    // 16:9 as is
      {1024, 768, {0, 0, 1024, 768}},    // 4:3 as is
      {2520, 1080, {0, 0, 2520, 1080}},  // 21:9 as is
      {800, 800, {0, 100, 800, 600}},    // square: bars above and below
      {720, 1280, {0, 370, 720, 540}},   // portrait
      {3000, 1000, {333, 0, 2333, 1000}},  // wider than 21:9: bars at the sides
      {2560, 1080, {20, 0, 2520, 1080}},  // just past 21:9
  };
  for (const Case& k : cases) {
    const GameArea a = ComputeGameArea(k.w, k.h);
    EXPECT_TRUE(a.x == k.expected.x && a.y == k.expected.y && a.width == k.expected.width && a.height == k.expected.height)
        << k.w << "x" << k.h << " gave " << a.x << "," << a.y << " " << a.width << "x" << a.height;
  }
}

// The canvas is 720 units high on both screens and only its width varies: 1080 / 720 gives scale
// 1.5, and 2560 / 1.5 gives about 1706.7 units.
TEST(CanvasLayoutTest, ScaleAndRectsFollowTheScreenHeight) {
  TestWorld tw;
  GameObject& canvas = tw->CreateObject("HUD");
  canvas.AddComponent<Canvas>();
  // A panel in the top right corner and a button centred in it.
  GameObject& panel = tw->CreateObject("Panel", &canvas);
  UIRect& pr = panel.AddComponent<UIRect>();
  pr.anchor = {1, 1};
  pr.pivot = {1, 1};
  // Measured from the parent's anchor point to the panel's own pivot, with y up: on a 1280 wide
  // canvas the right edge is at 1260 and the left at 960, the top at 710 and the bottom at 510.
  pr.position = {-20, -10};
  pr.size = {300, 200};
  GameObject& button = tw->CreateObject("Button", &panel);
  UIRect& br = button.AddComponent<UIRect>();
  // The anchor is the middle of the panel's bottom edge. The pivot keeps its default, which the
  // sums below take as the rect's centre, so on the 1280 wide canvas the button starts at 960 +
  // 150 - 50 = 1060 and 510 + 30 - 20 = 520.
  br.anchor = {0.5f, 0};
  br.position = {0, 30};
  br.size = {100, 40};

  struct Case {
    ScreenSize screen;
    float scale, width;
  };
  for (const Case& k : {Case{{1280, 720}, 1.f, 1280.f}, Case{{2560, 1080}, 1.5f, 2560.f / 1.5f}}) {
    tw->screen() = k.screen;
    EXPECT_FLOAT_EQ(Canvas::Scale(tw.world()), k.scale);
    EXPECT_FLOAT_EQ(Canvas::Size(tw.world()).x, k.width);
    EXPECT_FLOAT_EQ(Canvas::Size(tw.world()).y, 720.f);
    const UIRect::Rect p = pr.CanvasRect();
    EXPECT_FLOAT_EQ(p.x, k.width - 20 - 300);
    EXPECT_FLOAT_EQ(p.y, 720 - 10 - 200);
    const UIRect::Rect b = br.CanvasRect();
    EXPECT_FLOAT_EQ(b.x, p.x + 150 - 50);
    EXPECT_FLOAT_EQ(b.y, p.y + 30 - 20);
    EXPECT_FLOAT_EQ(b.w, 100);
    // A pointer at the button's middle, in screen pixels, lands on it.
    const Vec2 screen{(b.x + 50) * k.scale, (b.y + 20) * k.scale};
    // On the larger screen the pixel (2305, 810) must come back as about (1536.7, 540), so the
    // division by the scale is tested and not just the identity at scale 1.
    const Vec2 c = Canvas::ScreenToCanvas(tw.world(), screen);
    EXPECT_TRUE(b.Contains(c));
  }
}

// The fill shows the clamped value's share of the range: 15 is (15 - 10) / 20 = 0.25, while 40
// stops at 30 and fills it whole. The range and the fill are set before the first SetValue.
TEST(SliderTest, ValueIsClampedAndDrivesItsFill) {
  TestWorld tw;
  GameObject& o = tw->CreateObject("Gauge");
  Image& fill = tw->CreateObject("Fill", &o).AddComponent<Image>();
  Slider& s = o.AddComponent<Slider>();
  s.minValue = 10;
  s.maxValue = 30;
  s.fill = &fill;
  struct Case {
    float set, value, fillAmount;
  };
  for (const Case& k : {Case{15, 15, 0.25f}, Case{40, 30, 1.f}, Case{-5, 10, 0.f}, Case{30, 30, 1.f}}) {
    s.SetValue(k.set);
    EXPECT_FLOAT_EQ(s.value(), k.value) << k.set;
    EXPECT_FLOAT_EQ(fill.fillAmount, k.fillAmount) << k.set;
  }
}

}  // namespace
}  // namespace dd::test
