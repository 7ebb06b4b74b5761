// Texture scrolling as a player sees it: a sprite whose texture is offset
// shows its picture wrapped around, in both directions, and every sprite
// scrolls on its own (a waterfall's water flows down the screen).
#include "level/world/Waterfall.h"
#include "render_fixture.h"

namespace dd::test {
namespace {

// Top half blue, bottom half red.
std::string StackedSvg() {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"20\" viewBox=\"0 0 10 20\">"
         "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#0000ff\"/>"
         "<rect x=\"0\" y=\"10\" width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>";
}

class TextureScrollTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    assets_.Write("sprites/stacked.svg", StackedSvg());
    camera = &AddCamera({0, 0, -10}, 5.f, kSkyColor);
  }
  // The colour at share `up` (0 bottom, 1 top) of the height of a 2x8 sprite at x.
  Rgb At(const Shot& shot, float x, float up) const {
    const Vec3 p = camera->WorldToScreenPoint({x, -4.f + 8.f * up, 0});
    return shot.AtScreen(p.x, p.y);
  }
  Camera* camera = nullptr;
};

TEST_F(TextureScrollTest, AVerticalOffsetWrapsThePictureUpTheSprite) {
  SpriteRenderer& s = AddSprite("Water", "stacked", {}, {2, 8});
  struct Case {
    const char* name;
    Vec2 offset;
    Rgb at[4];  // at 1/8, 3/8, 5/8, 7/8 of the height, from the bottom
  };
  const Case cases[] = {
      {"no offset", {0, 0}, {kRed, kRed, kBlue, kBlue}},
      {"half a texture", {0, 0.5f}, {kBlue, kBlue, kRed, kRed}},
      {"a quarter, wrapping", {0, 0.25f}, {kRed, kBlue, kBlue, kRed}},
      {"many turns and a quarter", {0, 7.25f}, {kRed, kBlue, kBlue, kRed}},
      {"back a quarter", {0, -0.25f}, {kBlue, kRed, kRed, kBlue}},
      {"both ways: four pieces", {0.3f, 0.25f}, {kRed, kBlue, kBlue, kRed}},
  };
  for (const Case& k : cases) {
    s.textureOffset = k.offset;
    auto shot = Screenshot();
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(Near(At(*shot, 0.f, (2 * i + 1) / 8.f), k.at[i], 30)) << k.name << " point " << i;
  }
}

TEST_F(TextureScrollTest, TwoWaterfallsScrollEachAtItsOwnSpeedOnTheGameClock) {
  SpriteRenderer& slow = AddSprite("Slow", "stacked", {-3, 0, 0}, {2, 8});
  SpriteRenderer& fast = AddSprite("Fast", "stacked", {3, 0, 0}, {2, 8});
  slow.gameObject().AddComponent<Waterfall>().speed = 0.25f;
  fast.gameObject().AddComponent<Waterfall>().speed = 0.5f;
  tw_->Step(50, 0.02f);  // one second of game time
  EXPECT_NEAR(slow.textureOffset.y, 0.25f, 1e-4f);
  EXPECT_NEAR(fast.textureOffset.y, 0.5f, 1e-4f);
  EXPECT_EQ(slow.textureOffset.x, 0.f);
  auto shot = Screenshot();
  const Rgb slowWant[4] = {kRed, kBlue, kBlue, kRed}, fastWant[4] = {kBlue, kBlue, kRed, kRed};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(Near(At(*shot, -3.f, (2 * i + 1) / 8.f), slowWant[i], 30)) << "slow point " << i;
    EXPECT_TRUE(Near(At(*shot, 3.f, (2 * i + 1) / 8.f), fastWant[i], 30)) << "fast point " << i;
  }
  // Paused, the water stands still.
  w().time().timeScale = 0.f;
  tw_->Step(50, 0.02f);
  EXPECT_NEAR(fast.textureOffset.y, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace dd::test
