#include "engine/render/sdl_scene_drawer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/sdl_color.h"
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

}  // namespace

void SdlSceneDrawer::Draw(World& w, const GameArea& area) {
  areaWidth_ = area.width;
  areaHeight_ = area.height;
  pixels_ = 0;
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // The bars beside or above the game area, where there are any.
  int targetW = 0, targetH = 0;
  SDL_GetRendererOutputSize(renderer_, &targetW, &targetH);
  viewport_ = SDL_Rect{0, 0, targetW, targetH};
  if (area.x != 0 || area.y != 0 || area.width != targetW || area.height != targetH) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    Count(SDL_FRect{0.f, 0.f, float(targetW), float(targetH)});
  }
  const SDL_Rect viewport{area.x, area.y, area.width, area.height};
  viewport_ = viewport;
  SDL_RenderSetViewport(renderer_, &viewport);
  if (const Camera* camera = Camera::main(w)) DrawSprites(w, *camera);
  DrawCanvases(w);
  SDL_RenderSetViewport(renderer_, nullptr);
  sprites_.EndFrame();
  texts_.EndFrame();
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
  SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, 255);
  SDL_RenderFillRect(renderer_, &r);
  Count(SDL_FRect{float(r.x), float(r.y), float(r.w), float(r.h)});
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

// A texture's filter is read when SDL sends the copies it has queued, not
// when each is asked for: the waiting copies go first, then it changes.
void SetScaleMode(SDL_Renderer* renderer, SDL_Texture* texture, SDL_ScaleMode mode) {
  SDL_ScaleMode now = SDL_ScaleModeNearest;
  if (SDL_GetTextureScaleMode(texture, &now) == 0 && now == mode) return;
  SDL_RenderFlush(renderer);
  SDL_SetTextureScaleMode(texture, mode);
}

bool IsTurned(float degrees) { return std::fabs(std::remainder(degrees, 360.f)) > 1e-3f; }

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
  SDL_SetTextureBlendMode(c.texture, c.blend);
  // Pixel for pixel needs no filtering; only a turned picture is smoothed.
  SetScaleMode(renderer_, c.texture, c.turned ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_SetTextureColorMod(c.texture, c.tint.r, c.tint.g, c.tint.b);
  SDL_SetTextureAlphaMod(c.texture, c.tint.a);
  const bool blended = c.blend != SDL_BLENDMODE_NONE;
  if (c.turned) {
    SDL_RenderCopyExF(renderer_, c.texture, &c.src, &c.turnedDst, c.angle, nullptr, SDL_FLIP_NONE);
    Note(c.turnedDst, blended);
  } else {
    SDL_RenderCopy(renderer_, c.texture, &c.src, &c.dst);
    Note(SDL_FRect{float(c.dst.x), float(c.dst.y), float(c.dst.w), float(c.dst.h)}, blended);
  }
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
          SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
          SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
          SDL_RenderFillRectF(renderer_, &dst);
          Count(dst);
          continue;
        }
        const SDL_FRect box = toSdl(r);
        const SdlSpriteCache::Picture pic = sprites_.Tinted(*img->sprite, static_cast<int>(std::lround(box.w)),
                                                            static_cast<int>(std::lround(box.h)), false, col);
        if (!pic.texture) continue;
        const SDL_Color mod = pic.tinted ? SDL_Color{255, 255, 255, 255} : col;
        // Pixel for pixel; a partly filled image shows the left of its picture.
        const SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(static_cast<float>(pic.width) * fill))),
                           pic.height};
        const SDL_Rect at{static_cast<int>(std::lround(box.x)), static_cast<int>(std::lround(box.y)), src.w, src.h};
        const bool blended = pic.seeThrough || mod.a < 255;
        SDL_SetTextureBlendMode(pic.texture, blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SetScaleMode(renderer_, pic.texture, SDL_ScaleModeNearest);
        SDL_SetTextureColorMod(pic.texture, mod.r, mod.g, mod.b);
        SDL_SetTextureAlphaMod(pic.texture, mod.a);
        SDL_RenderCopy(renderer_, pic.texture, &src, &at);
        Note(SDL_FRect{float(at.x), float(at.y), float(at.w), float(at.h)}, blended);
        SDL_SetTextureColorMod(pic.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(pic.texture, 255);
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
          if (sb.texture) SDL_RenderCopyF(renderer_, sb.texture, nullptr, &sdst);
          if (sb.texture) NoteLabel(*text, {sdst, box, sb.ink, px, shade, true});
        }
        SDL_RenderCopyF(renderer_, block.texture, nullptr, &dst);
        NoteLabel(*text, {dst, box, block.ink, px, text->color, false});
      }
    }
  }
}

// The part of `dst` (viewport pixels) on the target.
void SdlSceneDrawer::Count(const SDL_FRect& dst) {
  const float x0 = std::max(dst.x, 0.f), y0 = std::max(dst.y, 0.f);
  const float x1 = std::min(dst.x + dst.w, static_cast<float>(viewport_.w));
  const float y1 = std::min(dst.y + dst.h, static_cast<float>(viewport_.h));
  if (x1 > x0 && y1 > y0) pixels_ += std::lround((x1 - x0) * (y1 - y0));
}

void SdlSceneDrawer::Note(const SDL_FRect& dst, bool seeThrough) {
  Count(dst);
  if (!record_) return;
  DrawnQuad q;
  q.dst = dst;
  q.blended = seeThrough;
  record_->push_back(std::move(q));
}

void SdlSceneDrawer::NoteLabel(const Text& text, const LabelDrawn& drawn) {
  Count(drawn.dst);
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
