// On SDL's software renderer a picture drawn with one tint frame after frame
// (the HUD's see-through plates, a switched-off sound button) gets the tint
// multiplied into a picture of its own, which SDL copies on its fast path.
// Whatever the cache hands out, a copy of it shows what the renderer's own
// tinting shows; a tint that changes is never drawn from a picture made for
// another; and a whole frame looks the same once its tints have settled.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/AllComponents.h"
#include "engine/render/sdl_color.h"
#include "engine/render/sdl_scene_drawer.h"
#include "robots/AutoPlayer.h"
#include "menu/MainMenuManager.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "support/record.h"
#include "support/test_world.h"
#include "software_screen.h"

namespace dd::test {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr SDL_Color kWhite{255, 255, 255, 255};

class TintedPicturesTest : public ::testing::Test {
 protected:
  TintedPicturesTest() : tw(Options()) { SetLogSink([](const std::string&) {}); }
  ~TintedPicturesTest() override { SetLogSink(nullptr); }
  static TestWorldOptions Options() {
    RegisterAllComponents();
    return TestWorldOptions::ShippedAssets();
  }
  void SetUp() override { ASSERT_TRUE(screen_.ok()) << SDL_GetError(); }

  // The pixels a copy of `pic` leaves on a cleared screen, tinted by the
  // renderer with `mod`, copied without blending: what its texture holds.
  std::vector<Uint32> Copied(const SdlSpriteCache::Picture& pic, SDL_Color mod) {
    SDL_Renderer* r = screen_.renderer();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_SetTextureBlendMode(pic.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(pic.texture, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(pic.texture, mod.a);
    const SDL_Rect at{0, 0, pic.width, pic.height};
    SDL_RenderCopy(r, pic.texture, nullptr, &at);
    SDL_RenderPresent(r);
    SDL_SetTextureColorMod(pic.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(pic.texture, 255);
    const SDL_Surface* s = screen_.surface();
    std::vector<Uint32> out;
    for (int y = 0; y < pic.height; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
      out.insert(out.end(), row, row + pic.width);
    }
    return out;
  }
  // A canvas rectangle on the screen, as the drawer places it (y down).
  SDL_FRect OnScreen(const UIRect& r) {
    const float scale = Canvas::Scale(tw.world());
    const UIRect::Rect c = r.CanvasRect();
    return SDL_FRect{c.x * scale, static_cast<float>(kHeight) - (c.y + c.h) * scale, c.w * scale, c.h * scale};
  }
  static SDL_Rect Round(const SDL_FRect& r) {
    const int x0 = std::max(0, int(std::floor(r.x))), y0 = std::max(0, int(std::floor(r.y)));
    const int x1 = std::min(kWidth, int(std::ceil(r.x + r.w))), y1 = std::min(kHeight, int(std::ceil(r.y + r.h)));
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  // Where a picture drawn with a tint lies: the canvas images, and the sprites
  // within their half-diagonal of their centre, whatever their turn.
  std::vector<SDL_FRect> Tinted() {
    std::vector<SDL_FRect> out;
    auto white = [](const Color& c) {
      const SDL_Color s = ToSdl(c);
      return (s.r & s.g & s.b & s.a) == 255;
    };
    const Camera* cam = Camera::main(tw.world());
    for (GameObject* o : tw->Objects()) {
      if (!o->activeInHierarchy()) continue;
      const Image* img = o->GetComponent<Image>();
      const UIRect* rect = o->GetComponent<UIRect>();
      if (img && img->sprite && rect && !white(img->color)) out.push_back(OnScreen(*rect));
      const SpriteRenderer* s = o->GetComponent<SpriteRenderer>();
      if (s && s->sprite && cam && cam->unitsPerPixel() > 0.f && !white(s->color)) {
        const Vec3 c = cam->WorldToScreenPoint(o->transform().position());
        const float reach = 0.5f * std::hypot(s->size.x, s->size.y) / cam->unitsPerPixel();
        out.push_back(SDL_FRect{c.x - reach, static_cast<float>(kHeight) - c.y - reach, 2 * reach, 2 * reach});
      }
    }
    return out;
  }
  std::vector<Uint32> Pixels(const SDL_Rect& r) {
    const SDL_Surface* s = screen_.surface();
    std::vector<Uint32> out;
    for (int y = r.y; y < r.y + r.h; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
      out.insert(out.end(), row + r.x, row + r.x + r.w);
    }
    return out;
  }
  // The largest difference of one channel between two runs of pixels.
  static int Farthest(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    if (a.size() != b.size()) return 256;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
      for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int(a[i] >> shift & 255u) - int(b[i] >> shift & 255u)));
    return worst;
  }
  std::vector<Uint8> Frame(SdlSceneDrawer& drawer) {
    drawer.Draw(tw.world(), GameArea{0, 0, kWidth, kHeight});
    SDL_RenderPresent(screen_.renderer());
    return screen_.Bytes();
  }

  TestWorld tw;
  SoftwareScreen screen_{kWidth, kHeight};
};

// The level HUD's plate, with the colour the level gives it, then tints that
// change: each frame, what is handed out and how the drawer copies it (tinted
// by the renderer unless the tint is in the picture) gives the same pixels as
// the plain picture tinted by the renderer.
TEST_F(TintedPicturesTest, ACopyShowsTheTintAskedForWhateverWasAskedBefore) {
  tw.store().SetString("Data", TestRecord().text());
  tw->LoadSceneNow("1");
  const GameObject* plate = tw->FindByPath("HUD/ScorePlate");
  ASSERT_NE(plate, nullptr);
  const Image* image = plate->GetComponent<Image>();
  ASSERT_TRUE(image && image->sprite);
  const SDL_Color shipped = ToSdl(image->color);
  ASSERT_LT(shipped.a, 255) << "the plate is see-through";
  const SDL_Color red = ToSdl(MainMenuManager::Off());
  const SDL_Color faint{255, 255, 255, 90};
  struct Step {
    SDL_Color tint;
    int width, height;
    bool tinted;  // the tint is in the picture handed out
  };
  const int steady = SdlSpriteCache::kSteadyFrames;
  std::vector<Step> steps;
  auto hold = [&](SDL_Color tint, int frames, int w = 250, int h = 118) {
    for (int f = 0; f < frames; ++f) steps.push_back({tint, w, h, f + 1 >= steady});
  };
  hold(shipped, steady + 2);  // settles
  hold(red, steady);          // another tint: drawn from the plain picture until it settles
  hold(shipped, steady);      // back: the red one is the one kept now
  for (int a = 250; a > 200; a -= 10) steps.push_back({SDL_Color{255, 255, 255, Uint8(a)}, 250, 118, false});  // a fade
  hold(faint, steady);
  hold(faint, steady, 260, 124);  // a bigger window: the plate at its new size
  hold(kWhite, 2);
  steps.push_back({kWhite, 250, 118, false});

  SdlSpriteCache cache(screen_.renderer());
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE("frame " + std::to_string(i));
    const SdlSpriteCache::Picture plain = cache.Get(*image->sprite, s.width, s.height);
    const SdlSpriteCache::Picture pic = cache.Tinted(*image->sprite, s.width, s.height, false, s.tint);
    ASSERT_TRUE(plain.texture && pic.texture);
    EXPECT_EQ(pic.tinted, s.tinted && (s.tint.r & s.tint.g & s.tint.b & s.tint.a) != 255);
    EXPECT_EQ(pic.width, plain.width);
    EXPECT_EQ(pic.height, plain.height);
    if (pic.tinted) {
      EXPECT_TRUE(pic.seeThrough);
    }
    EXPECT_TRUE(Copied(pic, pic.tinted ? kWhite : s.tint) == Copied(plain, s.tint));
    cache.EndFrame();
  }
}

// The sound switch of the main menu goes red when the sound is off and white
// when it is on again: the frame after each click shows the new colour, as a
// drawer that tints every copy itself shows it (but for the rounding of SDL's
// two ways of blending: a picture made red earlier comes back at once).
TEST_F(TintedPicturesTest, TheSoundSwitchShowsItsNewColourTheFrameAfterAClick) {
  tw.store().SetString("Data", TestRecord().text());
  tw->LoadSceneNow("MainMenu");
  tw.Step(2);
  auto* menu = tw->FindByPath("MainMenuManager")->GetComponent<MainMenuManager>();
  const GameObject* sound = tw->FindByPath("Canvas/SettingPanel/Box/SoundSwitch");
  ASSERT_TRUE(menu && sound);
  menu->SettingOnClick();
  tw.Step(1);
  SdlSceneDrawer& drawer = screen_.drawer();
  std::vector<Uint32> before;
  for (int click = 0; click < 4; ++click) {
    SCOPED_TRACE("click " + std::to_string(click));
    for (int f = 0; f < SdlSpriteCache::kSteadyFrames + 1; ++f) Frame(drawer);  // the colour settles
    menu->SoundOnClick();
    tw.Step(1);
    const SDL_Rect at = Round(OnScreen(*sound->GetComponent<UIRect>()));
    Frame(drawer);
    const std::vector<Uint32> shown = Pixels(at);
    SdlSceneDrawer fresh(screen_.renderer());
    Frame(fresh);
    EXPECT_LE(Farthest(shown, Pixels(at)), 2) << "a colour from before the click";
    EXPECT_FALSE(shown == before) << "the click changed nothing";
    before = shown;
  }
}

// Every shipped scene, a few seconds in: once its tints have settled the
// frame is the first frame's, but for the rounding of SDL's two ways of
// blending (within two levels a channel), and only where a tinted picture
// lies.
TEST_F(TintedPicturesTest, EveryShippedSceneLooksTheSameOnceItsTintsHaveSettled) {
  for (const char* scene : {"MainMenu", "Trainning", "1", "2", "3", "4", "5"}) {
    SCOPED_TRACE(scene);
    tw.store().SetString("Data", TestRecord().text());
    tw->LoadSceneNow(scene);
    if (std::isdigit(static_cast<unsigned char>(scene[0]))) AutoPlayer::AttachTo(tw.world());
    tw.Step(240);
    SdlSceneDrawer drawer(screen_.renderer());
    const std::vector<Uint8> first = Frame(drawer);
    std::vector<Uint8> settled;
    for (int f = 0; f < SdlSpriteCache::kSteadyFrames; ++f) settled = Frame(drawer);
    ASSERT_EQ(first.size(), settled.size());
    const std::vector<SDL_FRect> tinted = Tinted();
    const int pitch = screen_.surface()->pitch;
    int worst = 0, elsewhere = 0;
    for (size_t i = 0; i < first.size(); ++i) {
      if (first[i] == settled[i]) continue;
      worst = std::max(worst, std::abs(first[i] - settled[i]));
      const float x = float(i % size_t(pitch) / 4) + 0.5f, y = float(i / size_t(pitch)) + 0.5f;
      const bool under = std::any_of(tinted.begin(), tinted.end(), [&](const SDL_FRect& r) {
        return x >= r.x - 1 && x <= r.x + r.w + 1 && y >= r.y - 1 && y <= r.y + r.h + 1;
      });
      if (!under) ++elsewhere;
    }
    EXPECT_LE(worst, 2);
    EXPECT_EQ(elsewhere, 0) << "channels changed where no tinted picture lies";
  }
}

}  // namespace
}  // namespace dd::test
