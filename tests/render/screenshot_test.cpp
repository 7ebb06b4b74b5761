// What a player sees in a headless screenshot: sprites where the camera puts
// them, in the right order and pattern, and UI labels and images in their rects.
#include <cmath>

#include "render_fixture.h"

namespace dd::test {
namespace {

const Rgb kSky{77, 153, 230};  // the camera's background below

// The screen rectangle (y up) a sprite covers, from the camera's own mapping.
struct ScreenBox {
  float x0, y0, x1, y1;
  bool Contains(float x, float y, float margin) const {
    return x >= x0 - margin && x <= x1 + margin && y >= y0 - margin && y <= y1 + margin;
  }
};
ScreenBox BoxOf(const Camera& cam, Vec3 centre, Vec2 size) {
  const Vec3 a = cam.WorldToScreenPoint(centre - Vec3{size.x / 2, size.y / 2, 0});
  const Vec3 b = cam.WorldToScreenPoint(centre + Vec3{size.x / 2, size.y / 2, 0});
  return {a.x, a.y, b.x, b.y};
}

using ScreenshotTest = RenderFixture;

TEST_F(ScreenshotTest, SpriteShowsItsColourWhereTheCameraPutsItAndNowhereElse) {
  Camera& cam = AddCamera({10, 5, -10}, 5.f, kSkyColor);
  const Vec3 at{12, 6, 0};
  AddSprite("Red", "red", at, {2, 2});
  auto shot = Screenshot();
  ASSERT_EQ(shot->width(), 1280);
  ASSERT_EQ(shot->height(), 720);

  const Vec3 c = cam.WorldToScreenPoint(at);
  // 720 pixels show 10 units: 72 per unit, the sprite is 144 pixels wide.
  EXPECT_NEAR(c.x, 640 + 2 * 72, 0.01);
  EXPECT_NEAR(c.y, 360 + 72, 0.01);
  EXPECT_TRUE(Near(shot->AtScreen(c.x, c.y), kRed));
  const ScreenBox box = BoxOf(cam, at, {2, 2});
  int red = 0, misplaced = 0;
  for (int y = 0; y < shot->height(); ++y) {
    for (int x = 0; x < shot->width(); ++x) {
      const Rgb p = shot->At(x, y);
      const float yUp = static_cast<float>(shot->height() - 1 - y);
      if (Near(p, kRed, 40)) {
        ++red;
        if (!box.Contains(static_cast<float>(x), yUp, 1.5f)) ++misplaced;
      } else if (box.Contains(static_cast<float>(x), yUp, -1.5f)) {
        ++misplaced;  // inside the sprite but not its colour
      }
    }
  }
  EXPECT_EQ(misplaced, 0);
  EXPECT_NEAR(red, 144 * 144, 2 * 144 * 2);
  EXPECT_TRUE(Near(shot->At(5, 5), kSky));
}

TEST_F(ScreenshotTest, OrderGoesBySortingOrderThenFartherDepthFirstThenCreation) {
  Camera& cam = AddCamera({0, 0, -10}, 5.f, kSkyColor);
  struct Case {
    const char* name;
    int redOrder, greenOrder;
    float redZ, greenZ;
    Rgb onTop;
  };
  const Case cases[] = {
      {"nearer red on top", 0, 0, 1.f, 5.f, kRed},
      {"nearer green on top", 0, 0, 5.f, 1.f, kGreen},
      {"same depth: later one on top", 0, 0, 2.f, 2.f, kGreen},
      {"sorting order beats depth", 1, 0, 9.f, 1.f, kRed},
  };
  SpriteRenderer& red = AddSprite("Red", "red", {}, {4, 4});
  SpriteRenderer& green = AddSprite("Green", "green", {}, {4, 4});
  for (const Case& k : cases) {
    red.sortingOrder = k.redOrder;
    green.sortingOrder = k.greenOrder;
    red.transform().SetPosition({0, 0, k.redZ});
    green.transform().SetPosition({0, 0, k.greenZ});
    auto shot = Screenshot();
    const Vec3 c = cam.WorldToScreenPoint({0, 0, 0});
    EXPECT_TRUE(Near(shot->AtScreen(c.x, c.y), k.onTop)) << k.name;
  }
}

TEST_F(ScreenshotTest, InactiveDisabledMissingAndBrokenSpritesDrawNothing) {
  AddCamera({0, 0, -10}, 5.f, kSkyColor);
  AddSprite("Off", "red", {-3, 0, 0}, {2, 2}).gameObject().SetActive(false);
  AddSprite("Disabled", "red", {3, 0, 0}, {2, 2}).SetEnabled(false);
  SpriteRenderer& missing = AddSprite("Missing", "red", {0, 2, 0}, {2, 2});
  missing.sprite = nullptr;
  // A file that is there but is no picture (the asset folder may not vet it).
  Sprite broken;
  broken.name = "broken";
  broken.path = assets_.path() + "/sprites/broken.svg";
  AddSprite("Broken", "red", {0, -2, 0}, {2, 2}).sprite = &broken;
  Sprite gone = broken;
  gone.path = assets_.path() + "/sprites/gone.png";
  AddSprite("Gone", "red", {0, -4, 0}, {2, 2}).sprite = &gone;
  auto shot = Screenshot();
  for (int y = 0; y < shot->height(); y += 4)
    for (int x = 0; x < shot->width(); x += 4) ASSERT_TRUE(Near(shot->At(x, y), kSky)) << x << "," << y;
}

// Shares across a 10-unit-wide sprite of left-red/right-blue art.
TEST_F(ScreenshotTest, FlipTilingAndTextureOffsetMoveThePattern) {
  Camera& cam = AddCamera({0, 0, -10}, 5.f, kSkyColor);
  SpriteRenderer& s = AddSprite("Band", "halves", {}, {8, 2});
  struct Case {
    const char* name;
    bool flip;
    Vec2 tiling, offset;
    Rgb at[4];  // at 1/8, 3/8, 5/8, 7/8 of the width
  };
  const Case cases[] = {
      {"plain", false, {1, 1}, {0, 0}, {kRed, kRed, kBlue, kBlue}},
      {"flipped", true, {1, 1}, {0, 0}, {kBlue, kBlue, kRed, kRed}},
      {"tiled twice", false, {2, 1}, {0, 0}, {kRed, kBlue, kRed, kBlue}},
      {"shifted half a texture", false, {1, 1}, {0.5f, 0}, {kBlue, kBlue, kRed, kRed}},
      {"shifted a quarter, wrapping", false, {1, 1}, {0.25f, 0}, {kRed, kBlue, kBlue, kRed}},
      {"shifted back a quarter", false, {1, 1}, {-0.25f, 0}, {kBlue, kRed, kRed, kBlue}},
  };
  for (const Case& k : cases) {
    s.flipX = k.flip;
    s.tiling = k.tiling;
    s.textureOffset = k.offset;
    auto shot = Screenshot();
    for (int i = 0; i < 4; ++i) {
      const Vec3 p = cam.WorldToScreenPoint({-4.f + 8.f * (2 * i + 1) / 8.f, 0, 0});
      EXPECT_TRUE(Near(shot->AtScreen(p.x, p.y), k.at[i], 30)) << k.name << " point " << i;
    }
  }
}

// Art is rasterised at the size it is drawn, each axis on its own, and copied
// pixel for pixel: a sprite stretched away from its art's shape fills its box
// exactly; repeats and shifted repeats meet without a column of background;
// opaque art tinted see-through still lets the background show.
TEST_F(ScreenshotTest, StretchedRepeatedAndTintedArtCoversItsBoxExactly) {
  Camera& cam = AddCamera({0, 0, -10}, 5.f, kSkyColor);
  SpriteRenderer& s = AddSprite("Band", "halves", {0.013f, 0.021f, 0}, {8.37f, 1.53f});
  struct Case {
    const char* name;
    const char* art;
    Vec2 tiling, offset;
  };
  const Case cases[] = {
      {"stretched", "halves", {1, 1}, {0, 0}},
      {"repeated", "red", {3.3f, 1}, {0, 0}},
      {"repeated and shifted", "red", {2.7f, 1.6f}, {0.37f, 0.81f}},
  };
  for (const Case& k : cases) {
    s.sprite = assets().GetSprite(k.art);
    s.tiling = k.tiling;
    s.textureOffset = k.offset;
    auto shot = Screenshot();
    const ScreenBox box = BoxOf(cam, s.transform().position(), s.size);
    const float middle = 0.5f * (box.x0 + box.x1);
    int uncovered = 0, outside = 0, red = 0, blue = 0;
    for (int y = 0; y < shot->height(); ++y) {
      for (int x = 0; x < shot->width(); ++x) {
        const float yUp = static_cast<float>(shot->height() - 1 - y);
        const Rgb p = shot->At(x, y);
        // Where the halves meet inside a pixel, the art itself is partly see-through.
        const bool seam = k.art == std::string("halves") && std::fabs(static_cast<float>(x) - middle) <= 1.5f;
        const bool art = Near(p, kRed) || Near(p, kBlue) || seam;
        red += Near(p, kRed);
        blue += Near(p, kBlue);
        if (box.Contains(static_cast<float>(x), yUp, -1.f) && !art) ++uncovered;
        if (!box.Contains(static_cast<float>(x), yUp, 1.f) && !Near(p, kSky)) ++outside;
      }
    }
    EXPECT_EQ(uncovered, 0) << k.name;
    EXPECT_EQ(outside, 0) << k.name;
    if (std::string(k.art) == "halves") {
      EXPECT_NEAR(red, blue, 2 * (box.y1 - box.y0)) << "the halves meet in the middle";
    }
  }
  s.sprite = assets().GetSprite("red");
  s.tiling = {1, 1};
  s.textureOffset = {};
  s.color = Color{1, 1, 1, 0.5f};
  auto shot = Screenshot();
  const Vec3 c = cam.WorldToScreenPoint(s.transform().position());
  const Rgb mixed = shot->AtScreen(c.x, c.y);
  EXPECT_TRUE(Near(mixed, Rgb{(255 + kSky.r) / 2, kSky.g / 2, kSky.b / 2}, 6)) << mixed.r << "," << mixed.g << "," << mixed.b;
}

// Art with a see-through edge over a sprite behind it: the edge shows what
// is behind, its opaque rows (copied without blending) show the art.
TEST_F(ScreenshotTest, ARaggedBandShowsWhatIsBehindItOnlyWhereItIsSeeThrough) {
  assets_.Write("sprites/band.svg",
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
                "<rect x=\"0\" y=\"2\" width=\"10\" height=\"8\" fill=\"#ff0000\"/>"
                "<rect x=\"4\" y=\"0\" width=\"2\" height=\"2\" fill=\"#0000ff\"/></svg>");
  Camera& cam = AddCamera({0, 0, -10}, 5.f, kSkyColor);
  AddSprite("Behind", "green", {0, 0, 5}, {9, 9});
  AddSprite("Band", "band", {0, 0, 0}, {6, 5});
  auto shot = Screenshot();
  // Shares of the band from its bottom (y) and its left (x).
  auto at = [&](float x, float y) {
    const Vec3 p = cam.WorldToScreenPoint({-3.f + 6.f * x, -2.5f + 5.f * y, 0});
    return shot->AtScreen(p.x, p.y);
  };
  EXPECT_TRUE(Near(at(0.1f, 0.9f), kGreen)) << "the see-through edge";
  EXPECT_TRUE(Near(at(0.5f, 0.9f), kBlue)) << "art within the edge";
  for (float y : {0.05f, 0.4f, 0.75f})
    for (float x : {0.05f, 0.5f, 0.95f}) EXPECT_TRUE(Near(at(x, y), kRed)) << x << "," << y;
}

TEST_F(ScreenshotTest, RotatedSpriteTurnsAboutItsCentre) {
  Camera& cam = AddCamera({0, 0, -10}, 5.f, kSkyColor);
  SpriteRenderer& s = AddSprite("Band", "halves", {}, {6, 1});
  s.transform().SetRotation(Quat::AroundZ(90.f));  // counter-clockwise: the left half goes down
  auto shot = Screenshot();
  const Vec3 below = cam.WorldToScreenPoint({0, -2, 0}), above = cam.WorldToScreenPoint({0, 2, 0});
  const Vec3 side = cam.WorldToScreenPoint({2, 0, 0});
  EXPECT_TRUE(Near(shot->AtScreen(below.x, below.y), kRed, 30));
  EXPECT_TRUE(Near(shot->AtScreen(above.x, above.y), kBlue, 30));
  EXPECT_TRUE(Near(shot->AtScreen(side.x, side.y), kSky));
}

TEST_F(ScreenshotTest, LabelGlyphsLieInsideTheirRectAndImagesFillTheirs) {
  AddCamera({0, 0, -10}, 5.f, kSkyColor);
  GameObject& canvas = AddCanvas();
  // A yellow two-line label in the top left corner, 400x150 reference pixels.
  UIRect& labelRect = AddRect(canvas, "Title", {0, 1}, {40, -40}, {400, 150}, {0, 1});
  Text& label = labelRect.gameObject().AddComponent<Text>();
  label.text = "SCORE 42\nBEST 7";
  label.font = assets().GetFont("DejaVuSans");
  label.fontSize = 48;
  label.color = {1, 1, 0, 1};
  label.alignment = TextAlign::Left;
  label.shadow = true;
  ASSERT_NE(label.font, nullptr);
  // A green gauge at the bottom, half full.
  UIRect& gaugeRect = AddRect(canvas, "Gauge", {0.5f, 0}, {0, 60}, {400, 40});
  Image& gauge = gaugeRect.gameObject().AddComponent<Image>();
  gauge.color = {0, 1, 0, 1};
  gauge.fillAmount = 0.5f;

  for (ScreenSize size : {ScreenSize{1280, 720}, ScreenSize{2520, 1080}}) {
    w().screen() = size;
    const float scale = Canvas::Scale(w());
    auto shot = Screenshot();
    const UIRect::Rect r = labelRect.CanvasRect();
    int inside = 0, outside = 0, topRows = 0, bottomRows = 0;
    for (int y = 0; y < shot->height(); ++y) {
      bool rowHasGlyph = false;
      for (int x = 0; x < shot->width(); ++x) {
        const Rgb p = shot->At(x, y);
        if (!(p.r > 200 && p.g > 200 && p.b < 120)) continue;  // strongly yellow: a glyph
        const Vec2 c = Canvas::ScreenToCanvas(w(), {static_cast<float>(x), static_cast<float>(shot->height() - 1 - y)});
        if (r.Contains(c)) {
          ++inside;
          rowHasGlyph = true;
        } else {
          ++outside;
        }
      }
      if (rowHasGlyph) ++(y < shot->height() - (r.y + r.h / 2) * scale ? topRows : bottomRows);
    }
    EXPECT_GT(inside, 800 * scale * scale) << size.width;
    EXPECT_EQ(outside, 0) << size.width;
    // Both lines are drawn, one above the other, at the scaled font size.
    EXPECT_GT(topRows, 25 * scale) << size.width;
    EXPECT_GT(bottomRows, 25 * scale) << size.width;

    const UIRect::Rect g = gaugeRect.CanvasRect();
    const float midY = (g.y + g.h / 2) * scale;
    EXPECT_TRUE(Near(shot->AtScreen((g.x + g.w * 0.25f) * scale, midY), kGreen)) << size.width;
    EXPECT_TRUE(Near(shot->AtScreen((g.x + g.w * 0.75f) * scale, midY), kSky)) << size.width;
    EXPECT_TRUE(Near(shot->AtScreen((g.x - 5) * scale, midY), kSky)) << size.width;
  }
}

TEST_F(ScreenshotTest, CanvasesDrawBySortingOrderAfterTheWorldAndChildrenOverParents) {
  AddCamera({0, 0, -10}, 5.f, kSkyColor);
  AddSprite("Big", "halves", {}, {20, 20});  // under every canvas
  GameObject& front = AddCanvas();
  front.GetComponent<Canvas>()->sortingOrder = 1;
  GameObject& back = AddCanvas();
  // Back canvas: a green panel with a red child in its left half.
  UIRect& panel = AddRect(back, "Panel", {0.5f, 0.5f}, {0, 0}, {400, 200});
  panel.gameObject().AddComponent<Image>().color = {0, 1, 0, 1};
  UIRect& child = AddRect(panel.gameObject(), "Child", {0, 0.5f}, {0, 0}, {100, 100}, {0, 0.5f});
  child.gameObject().AddComponent<Image>().color = {1, 0, 0, 1};
  // Front canvas, made first but sorted later: a blue strip across the top of the panel.
  UIRect& strip = AddRect(front, "Strip", {0.5f, 0.5f}, {0, 90}, {400, 20});
  strip.gameObject().AddComponent<Image>().color = {0, 0, 1, 1};
  auto shot = Screenshot();
  EXPECT_TRUE(Near(shot->AtScreen(640 - 150, 360), kRed));    // child over its parent
  EXPECT_TRUE(Near(shot->AtScreen(640 + 100, 360), kGreen));  // the panel over the world
  EXPECT_TRUE(Near(shot->AtScreen(640, 450), kBlue));         // the higher canvas on top
}

TEST_F(ScreenshotTest, MissingFontDrawsNothingAndSpriteImagesTakeTheirTint) {
  AddCamera({0, 0, -10}, 5.f, kSkyColor);
  GameObject& canvas = AddCanvas();
  UIRect& t = AddRect(canvas, "NoFont", {0.5f, 0.5f}, {0, 200}, {600, 100});
  Text& text = t.gameObject().AddComponent<Text>();
  text.text = "nothing";
  Font ghost;
  ghost.name = "Ghost";
  ghost.path = assets_.path() + "/fonts/Ghost.ttf";
  text.font = &ghost;
  text.color = {1, 0, 0, 1};
  UIRect& i = AddRect(canvas, "Icon", {0.5f, 0.5f}, {0, 0}, {200, 200});
  Image& img = i.gameObject().AddComponent<Image>();
  img.sprite = assets().GetSprite("halves");
  img.color = {0, 1, 1, 1};  // cyan tint: red turns black, blue stays blue
  auto shot = Screenshot();
  for (int x = 340; x < 940; x += 3) ASSERT_TRUE(Near(shot->AtScreen(static_cast<float>(x), 560), kSky)) << x;
  EXPECT_TRUE(Near(shot->AtScreen(640 - 50, 360), Rgb{0, 0, 0}, 12));
  EXPECT_TRUE(Near(shot->AtScreen(640 + 50, 360), kBlue, 12));
}

TEST_F(ScreenshotTest, WideScreenSeesMoreToTheSidesAtTheSameHeight) {
  Camera& cam = AddCamera({0, 0, -10}, 5.f, kSkyColor);
  AddSprite("FarRight", "red", {10, 0, 0}, {1, 1});
  {
    auto shot = Screenshot();  // 1280x720 shows x up to 8.9: the sprite starts at 9.5
    EXPECT_TRUE(Near(shot->AtScreen(1279, 360), kSky));
  }
  w().screen() = {1680, 720};  // 21:9 shows x from -11.7 to 11.7
  auto shot = Screenshot();
  ASSERT_EQ(shot->width(), 1680);
  const Vec3 c = cam.WorldToScreenPoint({10, 0, 0});
  EXPECT_NEAR(c.x, 840 + 10 * 72, 0.01);
  EXPECT_TRUE(Near(shot->AtScreen(c.x, c.y), kRed));
}

}  // namespace
}  // namespace dd::test
