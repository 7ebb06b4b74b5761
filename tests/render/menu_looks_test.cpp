// The menu as a player sees it on every screen shape, with the shipped art and
// fonts: its backdrop covers the whole view (no bare bars at the sides of a
// very wide screen), and the settings panel's close button sits clear of the
// title's letters in both languages.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AllComponents.h"
#include "engine/render/sdl_scene_drawer.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "software_screen.h"
#include "support/record.h"
#include "support/scripted_ads.h"
#include "support/test_world.h"

namespace dd::test {
namespace {

struct MenuShape {
  const char* name;
  ScreenSize screen;
};
// The last shape, at 2.37, is a little wider than 21:9 at 2.33; it is also the one whose height
// isn't 720, so the canvas scale there is 1.5.
const MenuShape kShapes[] = {{"4:3", {960, 720}}, {"16:9", {1280, 720}}, {"21:9", {1680, 720}}, {"64:27", {2560, 1080}}};

// The comparisons are strict, so rectangles that merely share an edge don't overlap.
bool Overlap(const SDL_FRect& a, const SDL_FRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class MenuLooksTest : public ::testing::Test {
 protected:
  MenuLooksTest() : tw(Options()) { SetLogSink([](const std::string&) {}); }
  ~MenuLooksTest() override { SetLogSink(nullptr); }
  // Runs while `tw` is being initialised, before the constructor's body: the components have to be
  // registered before the test world is built.
  TestWorldOptions Options() {
    RegisterAllComponents();
    TestWorldOptions o = TestWorldOptions::ShippedAssets();
    o.ads = &network;
    return o;
  }
  // The screen and the saved record are in place before the scene loads, so the menu starts with
  // this shape and language; two frames then run before anything is measured.
  void Open(const MenuShape& shape, bool arabic) {
    tw->screen() = shape.screen;
    tw.store().SetString("Data", TestRecord().coins(200).arabic(arabic).text());
    tw->LoadSceneNow("MainMenu");
    tw.Step(2);
  }
  // Canvas rects have their origin at the bottom left, drawn quads at the top left, so y is
  // flipped from the rect's top edge: on a 1080 high screen a rect at y 600, 50 high, starts at
  // 1080 - 650 * 1.5 = 105.
  SDL_FRect OnScreen(const UIRect& r) {
    const float scale = Canvas::Scale(tw.world());
    const UIRect::Rect c = r.CanvasRect();
    return {c.x * scale, static_cast<float>(tw->screen().height) - (c.y + c.h) * scale, c.w * scale, c.h * scale};
  }

  // Declared before `tw`, whose options hold its address: members are built in this order and
  // destroyed in reverse, so it outlives the world.
  ScriptedAds network;
  TestWorld tw;
};

// Each edge is checked by itself, in world units, because a backdrop that is wide enough but off
// centre would still leave a bar on one side.
TEST_F(MenuLooksTest, TheBackdropCoversTheWholeViewOnEveryShape) {
  for (const MenuShape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    Open(shape, false);
    const Camera& camera = *Camera::main(tw.world());
    const Vec3 eye = camera.transform().position();
    const float halfHeight = camera.orthographicSize;
    // The height seen is fixed and the width follows the aspect, so the widest shape is the
    // hardest: 2560 / 1080 makes it 2.37 times the half height.
    const float halfWidth = halfHeight * static_cast<float>(shape.screen.width) / static_cast<float>(shape.screen.height);
    const SpriteRenderer& backdrop = *tw->FindByPath("Main Camera/Backdrop")->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(backdrop.sprite && !backdrop.sprite->path.empty());
    const Vec3 at = backdrop.transform().position();
    EXPECT_LE(at.x - backdrop.size.x / 2, eye.x - halfWidth);
    EXPECT_GE(at.x + backdrop.size.x / 2, eye.x + halfWidth);
    EXPECT_LE(at.y - backdrop.size.y / 2, eye.y - halfHeight);
    EXPECT_GE(at.y + backdrop.size.y / 2, eye.y + halfHeight);
  }
}

TEST_F(MenuLooksTest, TheSettingsCloseButtonIsClearOfTheTitlesLetters) {
  for (const bool arabic : {false, true}) {
    for (const MenuShape& shape : kShapes) {
      SCOPED_TRACE(std::string(shape.name) + (arabic ? " Arabic" : " English"));
      Open(shape, arabic);
      ASSERT_TRUE(QueueClick(tw.world(), "Canvas/ButtonSettings"));
      tw.Step(2);
      ASSERT_TRUE(tw->FindByPath("Canvas/SettingPanel")->activeInHierarchy());
      SoftwareScreen screen(shape.screen.width, shape.screen.height);
      ASSERT_TRUE(screen.ok()) << SDL_GetError();
      std::vector<DrawnQuad> quads;
      screen.drawer().RecordInto(&quads);
      screen.drawer().Draw(tw.world(), GameArea{0, 0, shape.screen.width, shape.screen.height});
      // Recording stops before `quads` goes out of scope, so the drawer isn't left with a pointer
      // to it.
      screen.drawer().RecordInto(nullptr);
      const Text& title = *tw->FindByPath("Canvas/Title")->GetComponent<Text>();
      const DrawnQuad* drawn = nullptr;
      // The title is found by its text; shadow quads are passed over, as their ink isn't that of
      // the letters themselves.
      for (const DrawnQuad& q : quads)
        if (!q.shadow && q.text == title.text) drawn = &q;
      ASSERT_NE(drawn, nullptr) << "the title is drawn";
      const SDL_FRect close = OnScreen(*tw->FindByPath("Canvas/SettingPanel/Box/ButtonClose")->GetComponent<UIRect>());
      // The measure is the ink, not the title's box: the button may reach into the empty part of
      // the box, but not touch the letters.
      EXPECT_FALSE(Overlap(close, drawn->ink)) << "close button at y " << close.y << ".." << close.y + close.h
                                            << ", the title's letters down to " << drawn->ink.y + drawn->ink.h;
    }
  }
}

}  // namespace
}  // namespace dd::test
