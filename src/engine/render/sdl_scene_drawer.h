#pragma once
// Draws one frame of a world into an SDL renderer: the bars around the game
// area, the main camera's background and sprites, then the canvases. Owns the
// texture caches of that renderer. Main thread only; must die before the
// renderer it was made for.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/screen_cover.h"
#include "engine/render/sdl_sprite_cache.h"
#include "engine/render/sdl_text_cache.h"
#include "engine/render/sdl_video.h"

namespace dd {

class World;
class Camera;
class Text;
class SpriteRenderer;

// One copy the drawer asked SDL for, as the frame's benchmark replays it.
struct DrawnQuad {
  SDL_FRect dst{};          // on the target, as drawn
  bool blended = false;     // copied with blending (the picture's see-through rows)
  std::string text;         // a label: its text, font file and pixel size
  std::string fontPath;
  int fontPixels = 0;
  SDL_Color color{255, 255, 255, 255};
  bool shadow = false;      // a label's shadow, drawn under it
  SDL_FRect box{};          // a label's rectangle
  SDL_FRect ink{};          // where its text shows something
};

class SdlSceneDrawer {
 public:
  explicit SdlSceneDrawer(SDL_Renderer* renderer) : renderer_(renderer), sprites_(renderer), texts_(renderer) {}
  ~SdlSceneDrawer();
  SdlSceneDrawer(const SdlSceneDrawer&) = delete;
  SdlSceneDrawer& operator=(const SdlSceneDrawer&) = delete;

  // Draws into the renderer's whole target with the game in `area` (whose
  // size is w.screen()). Does not present.
  void Draw(World& w, const GameArea& area);
  // Every copy of the following frames is appended to `out` (nullptr: none).
  void RecordInto(std::vector<DrawnQuad>* out) { record_ = out; }
  // Whether rows of sprites that opaque art in front hides are left out (the
  // default). Off, every sprite is copied whole: the same picture, slower.
  void CutHiddenRows(bool on) { cutHidden_ = on; }
  // The pixels the last Draw filled, every copy and fill counted whole (on
  // the target), however many times a pixel was drawn over: the frame's fill
  // cost, which a screen's worth (width x height) is the least of.
  int64_t pixelsDrawn() const { return pixels_; }
  // Whether a frame that differs from the last in a few places only is drawn
  // there alone, into a picture of the last frame kept in a texture, which is
  // then copied to the target whole (the default; the same picture), where
  // that fills fewer pixels than drawing it whole. Off, every frame is drawn
  // whole onto the target.
  void RetainUnchanged(bool on) { retain_ = on; }

  // One fill or copy of the frame, worked out before any is made; the frame
  // shown last is kept as its list, to see where the next one differs.
  struct Op {
    SDL_Texture* texture = nullptr;  // nullptr: a fill of `mod`
    SDL_Rect src{};
    SDL_FRect dst{};  // a turned copy's rectangle before the turn
    double angle = 0.0;
    bool turned = false;
    bool linear = false;  // smoothed (a turned picture)
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_Color mod{255, 255, 255, 255};  // tint, or the fill's colour
    bool operator==(const Op& o) const;
  };

 private:
  // One copy of a sprite's picture, worked out for the whole frame before
  // any is drawn, so what opaque art in front hides can be left out.
  struct SpriteCopy {
    SDL_Texture* texture = nullptr;
    SDL_Rect src{}, dst{};  // unturned: pixel for pixel
    SDL_FRect turnedDst{};  // turned by `angle` about its centre
    double angle = 0.0;
    bool turned = false;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_Color tint{255, 255, 255, 255};
  };
  void DrawSprites(World& w, const Camera& camera);
  void PlanSprite(const SpriteRenderer& s, const Camera& camera, float unitsPerPixel);
  bool HidesArea(const SpriteRenderer& s, const Camera& camera, float unitsPerPixel);
  void PlanPiece(const SdlSpriteCache::Picture& pic, const SpriteCopy& piece, bool split);
  void LeaveOutHiddenRows();
  void Submit(const SpriteCopy& c);
  void FillBackground(const SDL_Rect& r, SDL_Color colour);
  void CopyInk(const SdlTextCache::Block& block, const SDL_FRect& dst);
  void DrawCanvases(World& w);
  void Note(const SDL_FRect& dst, bool seeThrough);
  void Run(const Op& op);
  bool ChangedBoxes(std::vector<SDL_Rect>& boxes) const;
  bool DrawChangedParts(const SDL_Rect& viewport);
  void Count(const SDL_FRect& dst);
  struct LabelDrawn {
    SDL_FRect dst, box;
    SDL_Rect ink;  // within the block
    int pixels;
    Color color;
    bool shadow;
  };
  void NoteLabel(const Text& text, const LabelDrawn& drawn);

  SDL_Renderer* renderer_;
  SdlSpriteCache sprites_;
  SdlTextCache texts_;
  std::vector<SpriteCopy> copies_, shown_;  // this frame's, kept for their room
  ScreenCover cover_;
  std::vector<ScreenCover::Rows> rows_;
  bool cutHidden_ = true;
  int areaWidth_ = 0, areaHeight_ = 0;
  std::vector<DrawnQuad>* record_ = nullptr;
  int64_t pixels_ = 0;
  SDL_Rect clip_{};  // where fills and copies land now, to count them
  std::vector<Op> ops_, shownOps_;
  std::vector<SDL_Rect> boxes_;
  bool retain_ = true;
  SDL_Texture* kept_ = nullptr;  // the last frame's picture, game-area sized
  int keptWidth_ = 0, keptHeight_ = 0;
  bool keptValid_ = false;
  int quietFrames_ = 0;  // frames running that changed in a few places only
  static constexpr int kQuietFrames = 30;
};

}  // namespace dd
