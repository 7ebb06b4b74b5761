/*
 * Lets a test build a small scene, draw it without a window and check single pixels. SetUp writes
 * the pictures and font to a temporary folder, then starts a test world that reads its assets
 * there and a headless video. A test adds a camera, sprites or canvas rects through the helpers,
 * and Screenshot has the video save the world to a PNG, which it loads back as a Shot. Its pixels
 * are then compared through Near, with some slack per channel.
 */
#pragma once
// A headless screen over a hand-built world: a temp asset folder with small
// solid-colour sprites and the game's font, a main camera, and screenshots
// read back as pixels.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/sdl_video.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace dd::test {

struct Rgb {
  int r, g, b;
};

// The test pictures' colours, and the sky the cameras clear to.
const Color kSkyColor{77 / 255.f, 153 / 255.f, 230 / 255.f, 1.f};
const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

inline std::string SolidSvg(const char* fill) {
  return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">") +
         "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"" + fill + "\"/></svg>";
}

// Left half `left`, right half `right`: shows flips, tiling and offsets.
inline std::string HalvesSvg(const char* left, const char* right) {
  return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\" viewBox=\"0 0 20 10\">") +
         "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"" + left + "\"/>" +
         "<rect x=\"10\" y=\"0\" width=\"10\" height=\"10\" fill=\"" + right + "\"/></svg>";
}

// The screenshot as an RGBA surface; rows from the top, as a player sees it.
class Shot {
 public:
  // Takes over `s` and frees it once converted, so the caller must not use it again. A null or
  // failed conversion leaves the shot empty, and ok() has to be checked before its size or pixels
  // are read.
  explicit Shot(SDL_Surface* s) : s_(s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr) {
    if (s) SDL_FreeSurface(s);
  }
  ~Shot() {
    if (s_) SDL_FreeSurface(s_);
  }
  // A copy would free the same surface a second time.
  Shot(const Shot&) = delete;
  Shot& operator=(const Shot&) = delete;
  bool ok() const { return s_ != nullptr; }
  int width() const { return s_->w; }
  int height() const { return s_->h; }
  // The RGBA32 format puts the bytes in the order r, g, b, a on any machine. Rows are stepped by
  // pitch, which may be more than 4 * width; x and y must lie inside the picture.
  Rgb At(int x, int y) const {
    const Uint8* p = static_cast<const Uint8*>(s_->pixels) + y * s_->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }
  // A screen point with y up (as the camera and input give them).
  Rgb AtScreen(float x, float yUp) const {
    // Fractions are cut off before the flip: with 720 rows, yUp 700.5 reads row 719 - 700 = 19.
    // yUp must stay below the height, as the height itself would give row -1.
    return At(static_cast<int>(x), height() - 1 - static_cast<int>(yUp));
  }

 private:
  SDL_Surface* s_;
};

// The limit holds for each channel and includes `tol`: by default 247 matches 255 and 246 does
// not.
inline bool Near(Rgb a, Rgb b, int tol = 8) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    assets_.Write("sprites/red.svg", SolidSvg("#ff0000"));
    assets_.Write("sprites/green.svg", SolidSvg("#00ff00"));
    assets_.Write("sprites/halves.svg", HalvesSvg("#ff0000", "#0000ff"));
    // The file is there but can't be read as a picture, unlike a missing one.
    assets_.Write("sprites/broken.svg", "this is no picture");
    std::filesystem::create_directories(assets_.path() + "/fonts");
    std::filesystem::copy_file(std::string(DD_BINARY_DIR) + "/assets/fonts/DejaVuSans.ttf",
                               assets_.path() + "/fonts/DejaVuSans.ttf");
    TestWorldOptions o;
    o.assetsDir = assets_.path();
    tw_ = std::make_unique<TestWorld>(o);
    std::string error;
    VideoOptions vo;
    vo.headless = true;
    video_ = SdlVideo::Create(vo, &error);
    ASSERT_TRUE(video_) << error;
  }
  void TearDown() override {
    // The world goes before the video. Left to the members' own order, the video, declared last,
    // would be destroyed first; the folder outlives both.
    tw_.reset();
    video_.reset();
  }

  World& w() { return tw_->world(); }
  Assets& assets() { return *w().services().assets; }

  Camera& AddCamera(Vec3 at, float orthographicSize, Color background) {
    GameObject& o = w().CreateObject("Main Camera");
    o.SetTag("MainCamera");
    o.transform().SetPosition(at);
    Camera& c = o.AddComponent<Camera>();
    c.orthographicSize = orthographicSize;
    c.backgroundColor = background;
    return c;
  }

  SpriteRenderer& AddSprite(const std::string& name, const char* sprite, Vec3 at, Vec2 size) {
    GameObject& o = w().CreateObject(name);
    o.transform().SetPosition(at);
    SpriteRenderer& s = o.AddComponent<SpriteRenderer>();
    s.sprite = assets().GetSprite(sprite);
    s.size = size;
    return s;
  }

  GameObject& AddCanvas() {
    GameObject& o = w().CreateObject("Canvas");
    o.AddComponent<Canvas>();
    return o;
  }

  // `anchor` and `pivot` are shares of the parent and of the rect itself, and `position` leads
  // from one to the other; by default it places the rect's centre.
  UIRect& AddRect(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size,
                  Vec2 pivot = {0.5f, 0.5f}) {
    GameObject& o = w().CreateObject(name, &parent);
    UIRect& r = o.AddComponent<UIRect>();
    r.anchor = anchor;
    r.position = position;
    r.size = size;
    r.pivot = pivot;
    return r;
  }

  // The checks are EXPECTs because an ASSERT can't return from a function with a result, so after
  // a failure the caller still gets a shot, maybe an empty one. Each call overwrites the last PNG.
  std::unique_ptr<Shot> Screenshot() {
    const std::string path = assets_.path() + "/shot.png";
    std::string error;
    EXPECT_TRUE(video_->SaveScreenshot(w(), path, &error)) << error;
    if (const char* keep = std::getenv("DD_KEEP_SHOTS")) {
      std::error_code ec;
      std::filesystem::create_directories(assets_.path() + "/fonts");
    // The error code keeps a failed copy from throwing. The name is the test's, so only the last
    // shot of a test is kept.
    std::filesystem::copy_file(path, std::string(keep) + "/" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png",
                                 std::filesystem::copy_options::overwrite_existing, ec);
    }
    auto shot = std::make_unique<Shot>(IMG_Load(path.c_str()));
    EXPECT_TRUE(shot->ok()) << IMG_GetError();
    return shot;
  }

  TempDir assets_;
  std::unique_ptr<TestWorld> tw_;
  std::unique_ptr<SdlVideo> video_;
};

}  // namespace dd::test
