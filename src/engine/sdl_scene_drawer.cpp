/*
 * Draws one frame of a world through an SDL renderer: the camera's background and sprites first,
 * then the UI canvases on top. Draw runs the passes in that order and stores the area height,
 * which both passes use to turn y-up coordinates into SDL's y-down ones. Textures come from two
 * caches, sprites_ and texts_, which are told the frame has ended once both passes are done. When
 * record_ is set, the textured copies are also appended to it in drawing order.
 */
#include "engine/sdl_scene_drawer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui_order.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace dd {

namespace {

// Clamps before scaling, so out-of-range colours cannot wrap round in a Uint8. Adding 0.5 rounds
// to nearest: 0.5 becomes 127.5 + 0.5 = 128, and 1 gives 255.
Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

struct Drawn {
  const SpriteRenderer* sprite;
  float z;
  // Position in the unsorted list. It breaks ties, because std::sort alone may reorder equal
  // elements and make overlapping sprites flicker.
  size_t order;
};

}  // namespace

void SdlSceneDrawer::Draw(World& w, const GameArea& area) {
  areaHeight_ = area.height;
  // SDL_RenderClear ignores the viewport, so the whole target turns black, bars around the game
  // area included. The camera's background is therefore a filled rectangle, which the viewport
  // does confine.
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect viewport{area.x, area.y, area.width, area.height};
  SDL_RenderSetViewport(renderer_, &viewport);
  // Without a main camera the area stays black and no sprites are drawn, but the canvases still
  // are.
  if (const Camera* camera = Camera::main(w)) {
    const SDL_Color bg = ToSdl(camera->backgroundColor);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    const SDL_Rect all{0, 0, area.width, area.height};
    SDL_RenderFillRect(renderer_, &all);
    DrawSprites(w, *camera);
  }
  DrawCanvases(w);
  SDL_RenderSetViewport(renderer_, nullptr);
  // Must follow both passes, since sprites and UI images fetch from the same sprite cache.
  sprites_.EndFrame();
  texts_.EndFrame();
}

// Sprites by sortingOrder, then farther (larger z) first, then creation order.
void SdlSceneDrawer::DrawSprites(World& w, const Camera& camera) {
  std::vector<Drawn> list;
  for (GameObject* o : w.Objects()) {
    if (!o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      const auto* s = dynamic_cast<const SpriteRenderer*>(c.get());
      if (s && s->isActiveAndEnabled() && s->sprite) list.push_back({s, o->transform().position().z, list.size()});
    }
  }
  std::sort(list.begin(), list.end(), [](const Drawn& a, const Drawn& b) {
    if (a.sprite->sortingOrder != b.sprite->sortingOrder) return a.sprite->sortingOrder < b.sprite->sortingOrder;
    if (a.z != b.z) return a.z > b.z;
    return a.order < b.order;
  });

  const float upp = camera.unitsPerPixel();
  // The sizes below divide by this value.
  if (upp <= 0.f) return;
  for (const Drawn& d : list) {
    const SpriteRenderer& s = *d.sprite;
    const Transform& t = s.transform();
    const Vec3 centre = t.position();
    const Quat rot = t.rotation();
    const float tilesX = std::max(std::fabs(s.tiling.x), 1e-3f);
    const float tilesY = std::max(std::fabs(s.tiling.y), 1e-3f);
    // Pixel width of one copy of the texture, not of the whole sprite: 8 units at 0.25 units per
    // pixel with 2 tiles asks for 8 / 0.25 / 2 = 16 pixels.
    const int pw = static_cast<int>(std::ceil(std::fabs(s.size.x) / upp / tilesX));
    const int ph = static_cast<int>(std::ceil(std::fabs(s.size.y) / upp / tilesY));
    if (pw <= 0 || ph <= 0) continue;
    bool seeThrough = false;
    SDL_Texture* tex = sprites_.Get(*s.sprite, pw, ph, &seeThrough);
    if (!tex) continue;
    const SDL_Color tint = ToSdl(s.color);

    // The sprite is cut where the repeated texture wraps, so each piece maps
    // onto one whole or partial copy of the texture.
    auto cuts = [](float offset, float tiles) {
      std::vector<std::pair<float, float>> out;  // (sprite share from, texture coordinate from)
      const float start = offset, end = offset + tiles;
      float a = start;
      while (a < end - 1e-5f) {
        float b = std::min(std::floor(a) + 1.f, end);
        if (b - a < 1e-5f) b = std::min(a + 1.f, end);
        out.push_back({(a - start) / tiles, a});
        a = b;
      }
      // The closing entry is only an end mark: n pieces give n + 1 entries, which is why the loops
      // below read i and i + 1.
      out.push_back({1.f, end});
      return out;
    };
    const auto xs = cuts(s.textureOffset.x, tilesX);
    const auto ys = cuts(s.textureOffset.y, tilesY);
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex, tint.a);
    // Each piece is drawn turned about its own centre, which lies where the
    // turned sprite puts it; SDL's angle runs clockwise on the screen.
    const double angle = -static_cast<double>(rot.ZDegrees());
    const float w = std::fabs(s.size.x), h = std::fabs(s.size.y);
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      const float u0 = xs[i].second - std::floor(xs[i].second);
      // Adds the piece's length instead of wrapping its end, so a piece from 1 to 2 becomes 0 to 1
      // and not 0 to 0.
      const float u1 = u0 + (xs[i + 1].second - xs[i].second);
      for (size_t j = 0; j + 1 < ys.size(); ++j) {
        const float v0 = ys[j].second - std::floor(ys[j].second);
        const float v1 = v0 + (ys[j + 1].second - ys[j].second);
        float lx = ((xs[i].first + xs[i + 1].first) * 0.5f - 0.5f) * w;
        const float ly = ((ys[j].first + ys[j + 1].first) * 0.5f - 0.5f) * h;
        // Mirrors where the piece sits; SDL_FLIP_HORIZONTAL below mirrors only the texels inside
        // it. A flipped sprite of several pieces needs both.
        if (s.flipX) lx = -lx;
        const Vec3 sp = camera.WorldToScreenPoint(centre + rot.Rotate({lx, ly, 0.f}));
        const float dw = (xs[i + 1].first - xs[i].first) * w / upp;
        const float dh = (ys[j + 1].first - ys[j].first) * h / upp;
        // Neighbouring pieces of a repeated texture overlap by a pixel, so no
        // seam of background shows where rounding leaves a gap between them.
        const float padX = xs.size() > 2 ? 1.f : 0.f, padY = ys.size() > 2 ? 1.f : 0.f;
        const SDL_FRect dst{sp.x - dw * 0.5f, static_cast<float>(areaHeight_) - sp.y - dh * 0.5f, dw + padX,
                            dh + padY};
        // Texture rows run downwards; the sprite's share runs upwards.
        const int sx0 = static_cast<int>(std::lround(u0 * tw)), sx1 = static_cast<int>(std::lround(u1 * tw));
        // With 64 rows, v from 0 to 0.25 selects rows 48 to 64, the bottom quarter of the texture.
        const int sy0 = static_cast<int>(std::lround((1.f - v1) * th));
        const int sy1 = static_cast<int>(std::lround((1.f - v0) * th));
        const SDL_Rect src{sx0, sy0, std::max(1, sx1 - sx0), std::max(1, sy1 - sy0)};
        SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, nullptr, s.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        Note(dst, seeThrough);
      }
    }
    // Colour and alpha mods stay on a texture after the copy, so they are put back to neutral.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  }
}

void SdlSceneDrawer::DrawCanvases(World& w) {
  const float scale = Canvas::Scale(w);
  // In an area 720 high at scale 2, a rect with y 10 and height 20 gets its top edge at 720 - 30 *
  // 2 = 660.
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
      if (const auto* img = dynamic_cast<const Image*>(c.get())) {
        const float fill = std::clamp(img->fillAmount, 0.f, 1.f);
        if (fill <= 0.f) continue;
        SDL_FRect dst = toSdl(r);
        // The fill keeps the left part. The source rectangle is cut by the same share, so a
        // quarter-full image shows a quarter of its texture, not all of it squeezed.
        dst.w *= fill;
        const SDL_Color col = ToSdl(img->color);
        if (!img->sprite) {
          // Draw left blending off, which would make a translucent fill overwrite what lies
          // beneath.
          SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
          SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
          SDL_RenderFillRectF(renderer_, &dst);
          continue;
        }
        bool seeThrough = false;
        // Asks for the size of the full rect, so a changing fill does not change the requested
        // texture size.
        SDL_Texture* tex = sprites_.Get(*img->sprite, static_cast<int>(std::ceil(r.w * scale)),
                                        static_cast<int>(std::ceil(r.h * scale)), &seeThrough);
        if (!tex) continue;
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        const SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(tw * fill))), th};
        SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(tex, col.a);
        SDL_RenderCopyF(renderer_, tex, &src, &dst);
        Note(dst, seeThrough || col.a < 255);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
      } else if (const auto* text = dynamic_cast<const Text*>(c.get())) {
        if (!text->font || text->text.empty()) continue;
        const int px = static_cast<int>(std::lround(static_cast<float>(text->fontSize) * scale));
        const int align = text->alignment == TextAlign::Left ? 0 : text->alignment == TextAlign::Center ? 1 : 2;
        const SDL_FRect box = toSdl(r);
        const int wrap = text->wrap ? static_cast<int>(box.w) : 0;
        const SdlTextCache::Block block = texts_.Get(text->text, text->font->path, px, text->color, align, wrap);
        if (!block.texture) continue;
        const float bw = static_cast<float>(block.width), bh = static_cast<float>(block.height);
        const float x = align == 0 ? box.x : align == 1 ? box.x + (box.w - bw) * 0.5f : box.x + box.w - bw;
        // Whole-pixel positions keep the rendered text from being resampled and blurred.
        const SDL_FRect dst{std::round(x), std::round(box.y + (box.h - bh) * 0.5f), bw, bh};
        if (text->shadow) {
          // Half the text's own alpha, so the shadow fades along with the text.
          const Color shade{0.f, 0.f, 0.f, 0.5f * text->color.a};
          // block.texture is still drawn after this second fetch, so the cache must not release it
          // in between.
          const SdlTextCache::Block sb = texts_.Get(text->text, text->font->path, px, shade, align, wrap);
          // Grows with the canvas scale but never drops below one pixel: 1.5 gives 3, 0.1 gives 1.
          const float off = std::max(1.f, std::round(2.f * scale));
          const SDL_FRect sdst{dst.x + off, dst.y + off, bw, bh};
          if (sb.texture) SDL_RenderCopyF(renderer_, sb.texture, nullptr, &sdst);
          if (sb.texture) NoteLabel(sdst, *text, px, shade);
        }
        SDL_RenderCopyF(renderer_, block.texture, nullptr, &dst);
        NoteLabel(dst, *text, px, text->color);
      }
    }
  }
}

void SdlSceneDrawer::Note(const SDL_FRect& dst, bool seeThrough) {
  if (!record_) return;
  DrawnQuad q;
  q.dst = dst;
  q.blended = seeThrough;
  record_->push_back(std::move(q));
}

// Reads text.font unchecked; DrawCanvases has already skipped texts without one. The colour is
// passed separately because the shadow's differs from the text's, and pixels is the scaled size,
// not fontSize.
void SdlSceneDrawer::NoteLabel(const SDL_FRect& dst, const Text& text, int pixels, Color color) {
  if (!record_) return;
  DrawnQuad q;
  q.dst = dst;
  q.blended = true;
  q.text = text.text;
  q.fontPath = text.font->path;
  q.fontPixels = pixels;
  q.color = ToSdl(color);
  record_->push_back(std::move(q));
}

}  // namespace dd
