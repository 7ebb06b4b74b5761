#include "engine/render/sdl_scene_drawer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/sdl_color.h"
#include "engine/render/sdl_textures.h"
#include "engine/ui/ui_order.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace dd {

namespace {

struct Drawn {
  const SpriteRenderer* sprite;
  float z;
  size_t order;
};

// A texture's filter is read when SDL sends the copies it has queued, not
// when each is asked for: the waiting copies go first, then it changes.
void SetScaleMode(SDL_Renderer* renderer, SDL_Texture* texture, SDL_ScaleMode mode) {
  SDL_ScaleMode now = SDL_ScaleModeNearest;
  if (SDL_GetTextureScaleMode(texture, &now) == 0 && now == mode) return;
  SDL_RenderFlush(renderer);
  SDL_SetTextureScaleMode(texture, mode);
}

}  // namespace

void SdlSceneDrawer::Draw(World& w, const GameArea& area) {
  areaWidth_ = area.width;
  areaHeight_ = area.height;
  pixels_ = 0;
  ops_.clear();
  if (const Camera* camera = Camera::main(w)) DrawSprites(w, *camera);
  DrawCanvases(w);

  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // The bars beside or above the game area, where there are any.
  int targetW = 0, targetH = 0;
  SDL_GetRendererOutputSize(renderer_, &targetW, &targetH);
  clip_ = SDL_Rect{0, 0, targetW, targetH};
  if (area.x != 0 || area.y != 0 || area.width != targetW || area.height != targetH) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    Count(SDL_FRect{0.f, 0.f, float(targetW), float(targetH)});
  }
  const SDL_Rect viewport{area.x, area.y, area.width, area.height};
  if (!DrawChangedParts(viewport)) {
    SDL_RenderSetViewport(renderer_, &viewport);
    clip_ = SDL_Rect{0, 0, area.width, area.height};
    for (const Op& op : ops_) Run(op);
  }
  SDL_RenderSetViewport(renderer_, nullptr);
  shownOps_.swap(ops_);
  sprites_.EndFrame();
  texts_.EndFrame();
}

namespace {

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool SameRect(const SDL_FRect& a, const SDL_FRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Whole pixels an op may touch: its rectangle, or a turned one's reach.
SDL_Rect Reach(const SdlSceneDrawer::Op& op) {
  SDL_FRect r = op.dst;
  if (op.turned) {
    const float half = 0.5f * std::hypot(r.w, r.h);
    r = SDL_FRect{r.x + 0.5f * r.w - half, r.y + 0.5f * r.h - half, 2.f * half, 2.f * half};
  }
  const int x0 = static_cast<int>(std::floor(r.x)) - 1, y0 = static_cast<int>(std::floor(r.y)) - 1;
  const int x1 = static_cast<int>(std::ceil(r.x + r.w)) + 1, y1 = static_cast<int>(std::ceil(r.y + r.h)) + 1;
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

bool SdlSceneDrawer::Op::operator==(const Op& o) const {
  return texture == o.texture && SameRect(src, o.src) && SameRect(dst, o.dst) && angle == o.angle &&
         turned == o.turned && blend == o.blend && SameColor(mod, o.mod) && linear == o.linear;
}

// Where the frame differs from the one shown before, the boxes around each
// op that came, went or changed, merged where they touch; false when the
// frame must be drawn whole (the first frame), or when drawing the boxes and copying the kept picture would fill no fewer
// pixels than drawing the frame whole (a scrolling level).
bool SdlSceneDrawer::ChangedBoxes(std::vector<SDL_Rect>& boxes) const {
  boxes.clear();
  if (shownOps_.empty()) return false;
  auto size = [](const SDL_Rect& r) { return static_cast<int64_t>(r.w) * r.h; };
  auto add = [&](SDL_Rect r) {
    // Grown to take in each box it meets where the two together are no
    // bigger than both apart (a box drawn again over another is still right,
    // only dearer), until there is none.
    for (size_t k = 0; k < boxes.size();) {
      SDL_Rect both;
      SDL_UnionRect(&r, &boxes[k], &both);
      if (SDL_HasIntersection(&r, &boxes[k]) && size(both) <= size(r) + size(boxes[k])) {
        r = both;
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(k));
        k = 0;
      } else {
        ++k;
      }
    }
    boxes.push_back(r);
  };
  // The two lists lined up in order: an op of either that has no match in
  // the other (a tile that scrolled in, a frame of an animation) is where the
  // pictures may differ; a pixel under matched ops alone is as it was.
  constexpr size_t kLookAhead = 8;
  const std::vector<Op>& now = ops_;
  const std::vector<Op>& before = shownOps_;
  size_t i = 0, j = 0;
  while (i < now.size() && j < before.size()) {
    if (now[i] == before[j]) {
      ++i, ++j;
      continue;
    }
    size_t d = 1;
    while (d <= kLookAhead && !(j + d < before.size() && now[i] == before[j + d]) &&
           !(i + d < now.size() && now[i + d] == before[j]))
      ++d;
    if (d <= kLookAhead && j + d < before.size() && now[i] == before[j + d]) {
      for (; d > 0; --d) add(Reach(before[j++]));  // gone
    } else if (d <= kLookAhead) {
      for (; d > 0; --d) add(Reach(now[i++]));  // new
    } else {
      add(Reach(now[i++]));
      add(Reach(before[j++]));
    }
  }
  for (; i < now.size(); ++i) add(Reach(now[i]));
  for (; j < before.size(); ++j) add(Reach(before[j]));
  const SDL_Rect area{0, 0, areaWidth_, areaHeight_};
  for (SDL_Rect& b : boxes)
    if (!SDL_IntersectRect(&b, &area, &b)) b = SDL_Rect{0, 0, 0, 0};
  auto filled = [&](const SDL_Rect& within) {
    int64_t sum = 0;
    SDL_Rect part;
    for (const Op& op : ops_) {
      const SDL_Rect reach = Reach(op);
      if (SDL_IntersectRect(&reach, &within, &part)) sum += static_cast<int64_t>(part.w) * part.h;
    }
    return sum;
  };
  int64_t kept = static_cast<int64_t>(area.w) * area.h;
  for (const SDL_Rect& b : boxes) kept += filled(b);
  return kept < filled(area);
}

// A frame that changed in a few places only is drawn into the picture kept
// of the last one, there alone, and that picture is copied to the target:
// an idle title screen costs one copy and its moving parts. False when the
// frame is to be drawn straight onto the target.
bool SdlSceneDrawer::DrawChangedParts(const SDL_Rect& viewport) {
  std::vector<SDL_Rect>& boxes = boxes_;
  const bool fewChanges = retain_ && ChangedBoxes(boxes);
  quietFrames_ = fewChanges ? quietFrames_ + 1 : 0;
  // Making the kept picture costs a frame drawn whole and copied: worth it
  // only once the frames have stayed like this a while, not for a frame of
  // a scrolling level that happens to hold still.
  if (!fewChanges || (!keptValid_ && quietFrames_ < kQuietFrames)) {
    keptValid_ = false;
    return false;
  }
  if (!kept_ || keptWidth_ != viewport.w || keptHeight_ != viewport.h) {
    if (kept_) SDL_DestroyTexture(kept_);
    kept_ = MakeTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, viewport.w, viewport.h);
    keptWidth_ = viewport.w;
    keptHeight_ = viewport.h;
    keptValid_ = false;
    if (!kept_) {
      retain_ = false;  // this renderer draws into no textures: every frame whole
      return false;
    }
    SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
  }
  SDL_RenderFlush(renderer_);
  if (SDL_SetRenderTarget(renderer_, kept_) != 0) {
    retain_ = false;
    return false;
  }
  SDL_RenderSetViewport(renderer_, nullptr);
  if (!keptValid_) boxes.assign(1, SDL_Rect{0, 0, viewport.w, viewport.h});
  for (const SDL_Rect& box : boxes) {
    if (box.w <= 0 || box.h <= 0) continue;
    SDL_RenderSetClipRect(renderer_, &box);
    clip_ = box;
    for (const Op& op : ops_) {
      const SDL_Rect reach = Reach(op);
      if (SDL_HasIntersection(&reach, &box)) Run(op);
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderFlush(renderer_);
  SDL_SetRenderTarget(renderer_, nullptr);
  keptValid_ = true;
  SDL_RenderSetViewport(renderer_, nullptr);
  SetScaleMode(renderer_, kept_, SDL_ScaleModeNearest);
  const SDL_Rect whole{0, 0, viewport.w, viewport.h};
  SDL_RenderCopy(renderer_, kept_, &whole, &viewport);
  clip_ = viewport;
  Count(SDL_FRect{float(viewport.x), float(viewport.y), float(viewport.w), float(viewport.h)});
  return true;
}

SdlSceneDrawer::~SdlSceneDrawer() {
  if (kept_) SDL_DestroyTexture(kept_);
}

void SdlSceneDrawer::Run(const Op& op) {
  if (!op.texture) {
    SDL_SetRenderDrawBlendMode(renderer_, op.blend);
    SDL_SetRenderDrawColor(renderer_, op.mod.r, op.mod.g, op.mod.b, op.mod.a);
    SDL_RenderFillRectF(renderer_, &op.dst);
    Count(op.dst);
    return;
  }
  SDL_SetTextureBlendMode(op.texture, op.blend);
  SetScaleMode(renderer_, op.texture, op.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_SetTextureColorMod(op.texture, op.mod.r, op.mod.g, op.mod.b);
  SDL_SetTextureAlphaMod(op.texture, op.mod.a);
  if (op.turned)
    SDL_RenderCopyExF(renderer_, op.texture, &op.src, &op.dst, op.angle, nullptr, SDL_FLIP_NONE);
  else
    SDL_RenderCopyF(renderer_, op.texture, &op.src, &op.dst);
  Count(op.dst);
}

// Sprites by sortingOrder, then farther (larger z) first, then creation order.
void SdlSceneDrawer::DrawSprites(World& w, const Camera& camera) {
  std::vector<Drawn> list;
  for (GameObject* o : w.Objects()) {
    if (!o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      const auto* s = ComponentCast<SpriteRenderer>(c.get());
      if (s && s->isActiveAndEnabled() && s->sprite) list.push_back({s, o->transform().position().z, list.size()});
    }
  }
  std::sort(list.begin(), list.end(), [](const Drawn& a, const Drawn& b) {
    if (a.sprite->sortingOrder != b.sprite->sortingOrder) return a.sprite->sortingOrder < b.sprite->sortingOrder;
    if (a.z != b.z) return a.z > b.z;
    return a.order < b.order;
  });
  const float upp = camera.unitsPerPixel();
  const SDL_Color bg = ToSdl(camera.backgroundColor);
  const SDL_Rect all{0, 0, areaWidth_, areaHeight_};
  if (upp <= 0.f) {
    FillBackground(all, bg);
    return;
  }
  copies_.clear();
  for (const Drawn& d : list) PlanSprite(*d.sprite, camera, upp);
  if (cutHidden_) {
    LeaveOutHiddenRows();
    // The camera's background shows only in the rows the opaque art leaves
    // uncovered (a level's sky and grass leave none).
    cover_.ShownRows(ScreenCover::Rect{0, 0, areaWidth_, areaHeight_}, 0, rows_);
    for (const ScreenCover::Rows& run : rows_) FillBackground(SDL_Rect{0, run.first, areaWidth_, run.second - run.first}, bg);
  } else if (list.empty() || !HidesArea(*list.front().sprite, camera, upp)) {
    FillBackground(all, bg);
  }
  for (const SpriteCopy& c : copies_) Submit(c);
}

void SdlSceneDrawer::FillBackground(const SDL_Rect& r, SDL_Color colour) {
  Op op;
  op.dst = SDL_FRect{float(r.x), float(r.y), float(r.w), float(r.h)};
  op.mod = SDL_Color{colour.r, colour.g, colour.b, 255};
  ops_.push_back(op);
}

namespace {

// One piece of a sprite along one axis: where it lands on the screen and
// where it starts in the texture, the same number of pixels in both.
struct Span {
  int dst0, dst1;
  int src0;
};

// The pieces along one axis of a sprite `length` pixels long starting at
// screen pixel `start`, showing `tiles` repeats of a texture `texturePixels`
// long, shifted by `offset` texture lengths. The sprite is cut where the
// texture wraps. `reversed`: the texture runs against the screen axis (rows
// run down while the sprite's shares run up; a mirrored sprite's columns).
std::vector<Span> Spans(float start, float length, float offset, float tiles, int texturePixels, bool reversed) {
  struct Cut {
    float p0, p1, u0, u1;  // share of the sprite, share of one texture
  };
  std::vector<Cut> cuts;
  const float end = offset + tiles;
  for (float a = offset; a < end - 1e-5f;) {
    float b = std::min(std::floor(a) + 1.f, end);
    if (b - a < 1e-5f) b = std::min(a + 1.f, end);
    const float u0 = a - std::floor(a);
    cuts.push_back({(a - offset) / tiles, (b - offset) / tiles, u0, u0 + (b - a)});
    a = b;
  }
  std::vector<Span> out;
  const int t = texturePixels;
  for (Cut c : cuts) {
    if (reversed) c = {1.f - c.p1, 1.f - c.p0, 1.f - c.u1, 1.f - c.u0};
    Span s;
    s.dst0 = static_cast<int>(std::lround(start + c.p0 * length));
    s.src0 = std::clamp(static_cast<int>(std::lround(c.u0 * static_cast<float>(t))), 0, t - 1);
    // A whole sprite is its texture, pixel for pixel; pieces meet edge to edge.
    s.dst1 = cuts.size() == 1 ? s.dst0 + static_cast<int>(std::lround((c.u1 - c.u0) * static_cast<float>(t)))
                              : static_cast<int>(std::lround(start + c.p1 * length));
    const int width = std::min(s.dst1 - s.dst0, t);
    if (width <= 0) continue;
    s.dst1 = s.dst0 + width;
    if (s.src0 + width > t) s.src0 = t - width;
    out.push_back(s);
  }
  return out;
}

// The texture's size along one axis: one repeat's length on the screen. Where
// the sprite is cut into pieces, rounded up, so pieces that meet edge to edge
// never leave a column between them.
int TexturePixels(float length, float tiles, float offset) {
  const float repeat = length / tiles;
  const bool whole = std::fabs(tiles - 1.f) < 1e-5f && std::fabs(offset - std::round(offset)) < 1e-5f;
  return static_cast<int>(whole ? std::lround(repeat) : std::ceil(repeat - 1e-3f));
}

// Fewer opaque rows than this are not worth a copy of their own.
constexpr int kMinOpaqueRows = 8;
// A copy costs about as much as filling this many pixels: hidden rows inside
// a copy are left out only where they hold more.
constexpr int kWorthACut = 128 * 128;

bool IsTurned(float degrees) { return std::fabs(std::remainder(degrees, 360.f)) > 1e-3f; }

// A pixel-for-pixel copy of `src` to `dst` cut down to the part of the
// picture inside `ink`: blended, the rest would change nothing. False when
// nothing is left.
bool TrimToInk(SDL_Rect& src, SDL_Rect& dst, const SDL_Rect& ink) {
  const int x0 = std::max(src.x, ink.x), x1 = std::min(src.x + src.w, ink.x + ink.w);
  const int y0 = std::max(src.y, ink.y), y1 = std::min(src.y + src.h, ink.y + ink.h);
  if (x1 <= x0 || y1 <= y0) return false;
  dst = SDL_Rect{dst.x + (x0 - src.x), dst.y + (y0 - src.y), x1 - x0, y1 - y0};
  src = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
  return true;
}

}  // namespace

// One unstretched piece. Where the picture is opaque all across, those rows
// are copied without blending (`split`), the ragged rest blended.
void SdlSceneDrawer::PlanPiece(const SdlSpriteCache::Picture& pic, const SpriteCopy& piece, bool split) {
  const SDL_Rect& src = piece.src;
  const int top = std::clamp(pic.opaqueTop, src.y, src.y + src.h);
  const int bottom = std::clamp(pic.opaqueBottom, top, src.y + src.h);
  if (!split || bottom - top < kMinOpaqueRows) {
    copies_.push_back(piece);
    return;
  }
  auto rows = [&](int from, int to, SDL_BlendMode mode) {
    if (to <= from) return;
    SpriteCopy c = piece;
    c.blend = mode;
    c.src = SDL_Rect{src.x, from, src.w, to - from};
    c.dst = SDL_Rect{piece.dst.x, piece.dst.y + (from - src.y), piece.dst.w, to - from};
    copies_.push_back(c);
  };
  rows(src.y, top, SDL_BLENDMODE_BLEND);
  rows(top, bottom, SDL_BLENDMODE_NONE);
  rows(bottom, src.y + src.h, SDL_BLENDMODE_BLEND);
}

// An opaque, untinted, unturned sprite of one whole picture that covers the
// game area from edge to edge.
bool SdlSceneDrawer::HidesArea(const SpriteRenderer& s, const Camera& camera, float upp) {
  const float w = std::fabs(s.size.x) / upp, h = std::fabs(s.size.y) / upp;
  const bool whole = std::fabs(std::fabs(s.tiling.x) - 1.f) < 1e-5f && std::fabs(std::fabs(s.tiling.y) - 1.f) < 1e-5f &&
                     s.textureOffset.x == 0.f && s.textureOffset.y == 0.f;
  if (!whole || IsTurned(s.transform().rotation().ZDegrees()) || ToSdl(s.color).a != 255) return false;
  const Vec3 c = camera.WorldToScreenPoint(s.transform().position());
  const float left = c.x - 0.5f * w, top = static_cast<float>(areaHeight_) - c.y - 0.5f * h;
  // Where pixel edges round to (see Spans), with a pixel to spare.
  if (left > -1.f || top > -1.f || left + w < static_cast<float>(areaWidth_) + 1.f ||
      top + h < static_cast<float>(areaHeight_) + 1.f)
    return false;
  const SdlSpriteCache::Picture pic = sprites_.Get(*s.sprite, static_cast<int>(std::lround(w)),
                                                   static_cast<int>(std::lround(h)), s.flipX);
  return pic.texture && !pic.seeThrough;
}

// The texture is rasterised at the size one repeat of it covers on the
// screen and copied without stretching; art off the screen is not drawn.
void SdlSceneDrawer::PlanSprite(const SpriteRenderer& s, const Camera& camera, float upp) {
  const Transform& t = s.transform();
  const float tilesX = std::max(std::fabs(s.tiling.x), 1e-3f);
  const float tilesY = std::max(std::fabs(s.tiling.y), 1e-3f);
  const float w = std::fabs(s.size.x) / upp, h = std::fabs(s.size.y) / upp;  // on screen
  const int texW = TexturePixels(w, tilesX, s.textureOffset.x), texH = TexturePixels(h, tilesY, s.textureOffset.y);
  if (texW <= 0 || texH <= 0) return;
  const Vec3 centre = camera.WorldToScreenPoint(t.position());
  const float cx = centre.x, cy = static_cast<float>(areaHeight_) - centre.y;  // y down
  const float degrees = t.rotation().ZDegrees();
  const bool turned = IsTurned(degrees);
  // Whatever the turn, the sprite lies within its half-diagonal of its centre.
  const float reach = turned ? 0.5f * std::hypot(w, h) : 0.f;
  const float rx = turned ? reach : 0.5f * w, ry = turned ? reach : 0.5f * h;
  if (cx + rx < 0.f || cx - rx > static_cast<float>(areaWidth_) || cy + ry < 0.f ||
      cy - ry > static_cast<float>(areaHeight_))
    return;
  const SDL_Color tint = ToSdl(s.color);
  const SdlSpriteCache::Picture pic = sprites_.Tinted(*s.sprite, texW, texH, s.flipX, tint);
  if (!pic.texture) return;
  SpriteCopy copy;
  copy.texture = pic.texture;
  if (!pic.tinted) copy.tint = tint;
  const bool blended = pic.seeThrough || copy.tint.a != 255;
  copy.blend = blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  const float left = cx - 0.5f * w, top = cy - 0.5f * h;
  const auto xs = Spans(left, w, s.textureOffset.x, tilesX, pic.width, s.flipX);
  const auto ys = Spans(top, h, s.textureOffset.y, tilesY, pic.height, true);
  // SDL's angle runs clockwise on the screen, the game's anticlockwise.
  copy.angle = -static_cast<double>(degrees);
  const float cosA = std::cos(static_cast<float>(copy.angle) * kPi / 180.f);
  const float sinA = std::sin(static_cast<float>(copy.angle) * kPi / 180.f);
  const size_t first = copies_.size();
  for (const Span& x : xs) {
    for (const Span& y : ys) {
      copy.src = SDL_Rect{x.src0, y.src0, x.dst1 - x.dst0, y.dst1 - y.dst0};
      if (!turned) {
        copy.dst = SDL_Rect{x.dst0, y.dst0, copy.src.w, copy.src.h};
        if (blended && !TrimToInk(copy.src, copy.dst, pic.ink)) continue;
        if (copy.dst.x >= areaWidth_ || copy.dst.y >= areaHeight_ || copy.dst.x + copy.dst.w <= 0 ||
            copy.dst.y + copy.dst.h <= 0)
          continue;
        PlanPiece(pic, copy, blended && copy.tint.a == 255);
        continue;
      }
      // A turned piece turns about its own centre, which lies where the
      // turned sprite puts it.
      const float px = 0.5f * static_cast<float>(x.dst0 + x.dst1) - cx;
      const float py = 0.5f * static_cast<float>(y.dst0 + y.dst1) - cy;
      const float qx = cx + px * cosA - py * sinA, qy = cy + px * sinA + py * cosA;
      copy.turned = true;
      copy.turnedDst = SDL_FRect{qx - 0.5f * static_cast<float>(copy.src.w), qy - 0.5f * static_cast<float>(copy.src.h),
                                 static_cast<float>(copy.src.w), static_cast<float>(copy.src.h)};
      copies_.push_back(copy);
    }
  }
  // The pieces of an unturned sprite lie side by side, never over each
  // other, so their order does not matter: those copied the same way go
  // together, and SDL sends each such run as one draw.
  if (!turned)
    std::stable_sort(copies_.begin() + static_cast<std::ptrdiff_t>(first), copies_.end(),
                     [](const SpriteCopy& a, const SpriteCopy& b) { return a.blend < b.blend; });
}

// From the front of the frame backwards: each copy keeps the rows that the
// opaque copies in front of it leave showing, then hides what it covers
// itself if it is copied opaque. A turned copy is drawn whole and hides
// nothing.
void SdlSceneDrawer::LeaveOutHiddenRows() {
  cover_.Reset(areaWidth_, areaHeight_);
  shown_.clear();
  for (auto it = copies_.rbegin(); it != copies_.rend(); ++it) {
    const SpriteCopy& c = *it;
    if (c.turned) {
      shown_.push_back(c);
      continue;
    }
    const ScreenCover::Rect r{c.dst.x, c.dst.y, c.dst.w, c.dst.h};
    cover_.ShownRows(r, kWorthACut, rows_);
    for (auto run = rows_.rbegin(); run != rows_.rend(); ++run) {
      SpriteCopy part = c;
      part.src.y += run->first - c.dst.y;
      part.src.h = run->second - run->first;
      part.dst.y = run->first;
      part.dst.h = part.src.h;
      shown_.push_back(part);
    }
    if (c.blend == SDL_BLENDMODE_NONE) cover_.Add(r);
  }
  copies_.assign(shown_.rbegin(), shown_.rend());
}

void SdlSceneDrawer::Submit(const SpriteCopy& c) {
  Op op;
  op.texture = c.texture;
  op.src = c.src;
  op.blend = c.blend;
  op.mod = c.tint;
  // Pixel for pixel needs no filtering; only a turned picture is smoothed.
  op.linear = c.turned;
  op.turned = c.turned;
  op.angle = c.angle;
  op.dst = c.turned ? c.turnedDst : SDL_FRect{float(c.dst.x), float(c.dst.y), float(c.dst.w), float(c.dst.h)};
  ops_.push_back(op);
  Note(op.dst, c.blend != SDL_BLENDMODE_NONE);
}

void SdlSceneDrawer::DrawCanvases(World& w) {
  const float scale = Canvas::Scale(w);
  auto toSdl = [&](const UIRect::Rect& r) {
    // Canvas units (y up) to an SDL rectangle of the viewport (y down).
    return SDL_FRect{r.x * scale, static_cast<float>(areaHeight_) - (r.y + r.h) * scale, r.w * scale, r.h * scale};
  };
  for (GameObject* o : UiDrawOrder(w)) {
    const UIRect* rect = o->GetComponent<UIRect>();
    if (!rect || !rect->isActiveAndEnabled()) continue;
    const UIRect::Rect r = rect->CanvasRect();
    for (const auto& c : o->components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (const auto* img = ComponentCast<Image>(c.get())) {
        const float fill = std::clamp(img->fillAmount, 0.f, 1.f);
        if (fill <= 0.f) continue;
        SDL_FRect dst = toSdl(r);
        dst.w *= fill;
        const SDL_Color col = ToSdl(img->color);
        if (!img->sprite) {
          Op op;
          op.dst = dst;
          op.blend = SDL_BLENDMODE_BLEND;
          op.mod = col;
          ops_.push_back(op);
          continue;
        }
        const SDL_FRect box = toSdl(r);
        const SdlSpriteCache::Picture pic = sprites_.Tinted(*img->sprite, static_cast<int>(std::lround(box.w)),
                                                            static_cast<int>(std::lround(box.h)), false, col);
        if (!pic.texture) continue;
        const SDL_Color mod = pic.tinted ? SDL_Color{255, 255, 255, 255} : col;
        // Pixel for pixel; a partly filled image shows the left of its picture.
        SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(static_cast<float>(pic.width) * fill))),
                     pic.height};
        SDL_Rect at{static_cast<int>(std::lround(box.x)), static_cast<int>(std::lround(box.y)), src.w, src.h};
        const bool blended = pic.seeThrough || mod.a < 255;
        if (blended && !TrimToInk(src, at, pic.ink)) continue;
        Op op;
        op.texture = pic.texture;
        op.src = src;
        op.dst = SDL_FRect{float(at.x), float(at.y), float(at.w), float(at.h)};
        op.blend = blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
        op.mod = mod;
        ops_.push_back(op);
        Note(op.dst, blended);
      } else if (const auto* text = ComponentCast<Text>(c.get())) {
        if (!text->font || text->text.empty()) continue;
        int px = static_cast<int>(std::lround(static_cast<float>(text->fontSize) * scale));
        const int align = text->alignment == TextAlign::Left ? 0 : text->alignment == TextAlign::Center ? 1 : 2;
        const SDL_FRect box = toSdl(r);
        const int wrap = text->wrap ? static_cast<int>(box.w) : 0;
        if (text->fit)
          px = texts_.FitPixels(text->text, text->font->path, px, static_cast<int>(box.w), static_cast<int>(box.h),
                                text->wrap);
        const SdlTextCache::Block block = texts_.Get(text->text, text->font->path, px, text->color, align, wrap);
        if (!block.texture) continue;
        const float bw = static_cast<float>(block.width), bh = static_cast<float>(block.height);
        const float x = align == 0 ? box.x : align == 1 ? box.x + (box.w - bw) * 0.5f : box.x + box.w - bw;
        const SDL_FRect dst{std::round(x), std::round(box.y + (box.h - bh) * 0.5f), bw, bh};
        if (text->shadow) {
          const Color shade{0.f, 0.f, 0.f, 0.5f * text->color.a};
          const SdlTextCache::Block sb = texts_.Get(text->text, text->font->path, px, shade, align, wrap);
          const float off = std::max(1.f, std::round(2.f * scale));
          const SDL_FRect sdst{dst.x + off, dst.y + off, bw, bh};
          if (sb.texture) CopyInk(sb, sdst);
          if (sb.texture) NoteLabel(*text, {sdst, box, sb.ink, px, shade, true});
        }
        CopyInk(block, dst);
        NoteLabel(*text, {dst, box, block.ink, px, text->color, false});
      }
    }
  }
}

// A label block at `dst`, its see-through margins left out.
void SdlSceneDrawer::CopyInk(const SdlTextCache::Block& block, const SDL_FRect& dst) {
  const SDL_Rect& ink = block.ink;
  if (ink.w <= 0 || ink.h <= 0) return;
  const SDL_FRect at{dst.x + static_cast<float>(ink.x), dst.y + static_cast<float>(ink.y), static_cast<float>(ink.w),
                     static_cast<float>(ink.h)};
  Op op;
  op.texture = block.texture;
  op.src = ink;
  op.dst = at;
  op.blend = SDL_BLENDMODE_BLEND;
  ops_.push_back(op);
}

// The part of `dst` (viewport pixels) on the target.
void SdlSceneDrawer::Count(const SDL_FRect& dst) {
  const float x0 = std::max(dst.x, static_cast<float>(clip_.x)), y0 = std::max(dst.y, static_cast<float>(clip_.y));
  const float x1 = std::min(dst.x + dst.w, static_cast<float>(clip_.x + clip_.w));
  const float y1 = std::min(dst.y + dst.h, static_cast<float>(clip_.y + clip_.h));
  if (x1 > x0 && y1 > y0) pixels_ += std::lround((x1 - x0) * (y1 - y0));
}

void SdlSceneDrawer::Note(const SDL_FRect& dst, bool seeThrough) {
  if (!record_) return;
  DrawnQuad q;
  q.dst = dst;
  q.blended = seeThrough;
  record_->push_back(std::move(q));
}

void SdlSceneDrawer::NoteLabel(const Text& text, const LabelDrawn& drawn) {
  if (!record_) return;
  DrawnQuad q;
  q.dst = drawn.dst;
  q.blended = true;
  q.text = text.text;
  q.fontPath = text.font->path;
  q.fontPixels = drawn.pixels;
  q.color = ToSdl(drawn.color);
  q.shadow = drawn.shadow;
  q.box = drawn.box;
  q.ink = SDL_FRect{drawn.dst.x + static_cast<float>(drawn.ink.x), drawn.dst.y + static_cast<float>(drawn.ink.y),
                    static_cast<float>(drawn.ink.w), static_cast<float>(drawn.ink.h)};
  record_->push_back(std::move(q));
}

}  // namespace dd

