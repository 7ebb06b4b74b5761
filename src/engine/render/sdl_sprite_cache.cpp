#include "engine/render/sdl_sprite_cache.h"

#include <algorithm>
#include <cstdlib>

#include "engine/assets/gzip_text.h"
#include "engine/render/sdl_image.h"
#include "engine/render/sprite_disk_cache.h"
#include "engine/render/sdl_textures.h"
#include "platform/log.h"
#include "platform/render.h"

namespace dd {

namespace {
constexpr int kMaxTexture = 4096;

bool EndsWith(const std::string& s, const char* tail) {
  const std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Takes attribute `name` out of the tag text, returning its value ("" when absent).
std::string TakeAttribute(std::string& tag, const std::string& name) {
  for (size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
    if (at == 0 || !IsSpace(tag[at - 1])) continue;
    size_t p = at + name.size();
    while (p < tag.size() && IsSpace(tag[p])) ++p;
    if (p >= tag.size() || tag[p] != '=') continue;
    ++p;
    while (p < tag.size() && IsSpace(tag[p])) ++p;
    if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) continue;
    const size_t end = tag.find(tag[p], p + 1);
    if (end == std::string::npos) return "";
    std::string value = tag.substr(p + 1, end - p - 1);
    tag.erase(at, end + 1 - at);
    return value;
  }
  return "";
}

// The picture told to fill exactly w x h pixels, stretched on each axis as
// the sprite is: its root element gets that size and gives up its aspect.
std::string StretchedSvg(const std::string& text, int w, int h) {
  const size_t open = text.find("<svg");
  const size_t close = open == std::string::npos ? open : text.find('>', open);
  if (close == std::string::npos) return text;
  std::string tag = text.substr(open + 4, close - open - 4);
  const bool selfClosing = !tag.empty() && tag.back() == '/';
  if (selfClosing) tag.pop_back();
  const std::string width = TakeAttribute(tag, "width"), height = TakeAttribute(tag, "height");
  TakeAttribute(tag, "preserveAspectRatio");
  std::string box = TakeAttribute(tag, "viewBox");
  if (box.empty()) {
    const double bw = std::atof(width.c_str()), bh = std::atof(height.c_str());
    if (bw > 0 && bh > 0) box = "0 0 " + std::to_string(bw) + " " + std::to_string(bh);
  }
  std::string root = "<svg width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
                     "\" preserveAspectRatio=\"none\"";
  if (!box.empty()) root += " viewBox=\"" + box + "\"";
  root += tag;
  if (selfClosing) root += "/";
  return text.substr(0, open) + root + text.substr(close);
}

// Which rows of the picture are opaque all across (the longest run of them),
// and the box around what is not wholly see-through.
void FindOpaqueRows(SDL_Surface* s, SdlSpriteCache::Picture& p) {
  p.seeThrough = false;
  p.opaqueTop = 0;
  p.opaqueBottom = s->h;
  p.ink = SDL_Rect{0, 0, s->w, s->h};
  if (!s->format->Amask) return;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) {
    p.seeThrough = true;
    p.opaqueBottom = 0;
    return;
  }
  const int bpp = s->format->BytesPerPixel;
  const Uint32 amask = s->format->Amask;
  int runStart = 0, bestStart = 0, bestEnd = 0;
  int left = s->w, right = 0, top = s->h, bottom = 0;
  for (int y = 0; y <= s->h; ++y) {
    bool opaque = y < s->h;
    if (y < s->h) {
      const Uint8* row = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
      for (int x = 0; x < s->w; ++x) {
        Uint32 pixel = 0;
        SDL_memcpy(&pixel, row + x * bpp, static_cast<size_t>(bpp));
        const Uint32 alpha = pixel & amask;
        if (alpha != amask) opaque = false;
        if (alpha != 0) {
          left = std::min(left, x);
          right = std::max(right, x + 1);
          top = std::min(top, y);
          bottom = y + 1;
        }
      }
    }
    if (opaque) continue;
    if (y < s->h) p.seeThrough = true;
    if (y - runStart > bestEnd - bestStart) bestStart = runStart, bestEnd = y;
    runStart = y + 1;
  }
  p.opaqueTop = bestStart;
  p.opaqueBottom = bestEnd;
  p.ink = right > left ? SDL_Rect{left, top, right - left, bottom - top} : SDL_Rect{0, 0, 0, 0};
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

bool IsSvg(const std::string& path) {
  return EndsWith(path, ".svg") || EndsWith(path, ".SVG") || EndsWith(path, ".svgz") || EndsWith(path, ".SVGZ");
}

// Mirrors a 32-bit surface left to right, in place.
void Mirror(SDL_Surface* s) {
  if (s->format->BytesPerPixel != 4 || (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0)) return;
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
    std::reverse(row, row + s->w);
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

// Each channel times the tint's, over 255, rounded down: what SDL's software
// renderer does to every pixel of a tinted copy, done once.
void Tint(SDL_Surface* s, SDL_Color tint) {
  if (s->format->BytesPerPixel != 4 || (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0)) return;
  auto times = [](Uint32 channel, Uint8 by) { return channel * by / 255u; };
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const Uint32 p = row[x];
      row[x] = times(p >> 24, tint.a) << 24 | times((p >> 16) & 255u, tint.r) << 16 |
               times((p >> 8) & 255u, tint.g) << 8 | times(p & 255u, tint.b);
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

bool Same(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

SdlSpriteCache::SdlSpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info{};
  bakeTints_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlSpriteCache::~SdlSpriteCache() {
  for (auto& [key, e] : entries_) {
    if (e.picture.texture) SDL_DestroyTexture(e.picture.texture);
    if (e.tint.baked.texture) SDL_DestroyTexture(e.tint.baked.texture);
  }
}

SdlSpriteCache::Entry* SdlSpriteCache::Find(const Sprite& sprite, int pixelWidth, int pixelHeight, bool mirrored) {
  if (sprite.path.empty()) return nullptr;  // a stand-in for a missing picture
  const bool svg = IsSvg(sprite.path);
  const int w = svg ? std::clamp(pixelWidth, 1, kMaxTexture) : 0;
  const int h = svg ? std::clamp(pixelHeight, 1, kMaxTexture) : 0;
  const Key key{sprite.path, mirrored, w, h};
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    Entry e;
    if (!failed_.count(sprite.path)) e.picture = Load(sprite.path, w, h, svg, mirrored);
    it = entries_.emplace(key, e).first;
  }
  it->second.lastUsed = frame_;
  latestSize_[{sprite.path, mirrored}] = {w, h};
  return &it->second;
}

SdlSpriteCache::Picture SdlSpriteCache::Get(const Sprite& sprite, int pixelWidth, int pixelHeight, bool mirrored) {
  const Entry* e = Find(sprite, pixelWidth, pixelHeight, mirrored);
  return e ? e->picture : Picture{};
}

SdlSpriteCache::Picture SdlSpriteCache::Tinted(const Sprite& sprite, int pixelWidth, int pixelHeight, bool mirrored,
                                               SDL_Color tint) {
  Entry* e = Find(sprite, pixelWidth, pixelHeight, mirrored);
  if (!e) return {};
  if (!bakeTints_ || !e->picture.texture || Same(tint, SDL_Color{255, 255, 255, 255})) return e->picture;
  TintState& t = e->tint;
  // A run of frames asking for one tint; a frame without it starts a new run.
  if (!Same(t.asked, tint) || t.askedLast < frame_ - 1) {
    t.asked = tint;
    t.askedSince = frame_;
  }
  t.askedLast = frame_;
  if (t.baked.texture && Same(t.bakedTint, tint)) return t.baked;
  if (frame_ - t.askedSince + 1 < kSteadyFrames) return e->picture;
  const bool svg = IsSvg(sprite.path);
  Picture baked = Load(sprite.path, svg ? e->picture.width : 0, svg ? e->picture.height : 0, svg, mirrored, &tint);
  if (!baked.texture) return e->picture;
  if (t.baked.texture) SDL_DestroyTexture(t.baked.texture);
  t.baked = baked;
  t.bakedTint = tint;
  return baked;
}

const std::string* SdlSpriteCache::SvgText(const std::string& path) {
  auto it = svgText_.find(path);
  if (it != svgText_.end()) return &it->second;
  size_t size = 0;
  void* bytes = SDL_LoadFile(path.c_str(), &size);
  if (!bytes) return nullptr;
  std::string text(static_cast<const char*>(bytes), size);
  SDL_free(bytes);
  // A compressed picture is kept as its text: that is what is rasterised,
  // and what its rasterised copies on disk are found by.
  if (IsGzip(text)) {
    std::string plain;
    if (!Gunzip(text, &plain)) {
      SDL_SetError("damaged compressed picture");
      return nullptr;
    }
    text = std::move(plain);
  }
  return &(svgText_[path] = std::move(text));
}

namespace {
// In the target's own pixel order, so a copy is a copy, with no reordering
// of every pixel's channels.
SDL_Surface* InTargetOrder(SDL_Surface* surface) {
  if (!surface || surface->format->format == SDL_PIXELFORMAT_ARGB8888) return surface;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  return converted;
}
}  // namespace

SDL_Surface* SdlSpriteCache::Rasterise(const std::string& path, int w, int h, bool svg, SpriteShape& shape,
                                       bool& known) {
  known = false;
  if (!svg) {
    const SdlImage* image = SdlImage::Get();
    return image ? InTargetOrder(image->Load(path.c_str())) : nullptr;  // else SDL_GetError() says why
  }
  const std::string* text = SvgText(path);
  if (!text) return nullptr;
  // SDL_image keeps a little memory of a file it cannot make sense of, so
  // text that is no SVG at all never reaches it.
  if (text->find("<svg") == std::string::npos) {
    SDL_SetError("not an SVG picture");
    return nullptr;
  }
  const std::string sized = StretchedSvg(*text, w, h);
  // Rasterised on an earlier run: SDL_image need not even be opened.
  if (SDL_Surface* kept = SpriteDiskCache::Load(path, sized, &shape)) {
    known = true;
    return kept;
  }
  const SdlImage* image = SdlImage::Get();
  if (!image) return nullptr;
  SDL_Surface* surface = nullptr;
  if (SDL_RWops* rw = SDL_RWFromConstMem(sized.data(), static_cast<int>(sized.size()))) {
    surface = InTargetOrder(image->LoadSizedSVG_RW(rw, 0, 0));
    SDL_RWclose(rw);
  }
  if (surface && !SpriteDiskCache::folder().empty()) {
    Picture p;
    FindOpaqueRows(surface, p);
    shape = SpriteShape{p.seeThrough, p.opaqueTop, p.opaqueBottom, p.ink};
    known = true;
    SpriteDiskCache::Store(path, sized, surface, shape);
  }
  return surface;
}

SdlSpriteCache::Picture SdlSpriteCache::Load(const std::string& path, int w, int h, bool svg, bool mirrored,
                                             const SDL_Color* tint) {
  SpriteShape shape;
  bool known = false;
  SDL_Surface* surface = Rasterise(path, w, h, svg, shape, known);
  Picture p;
  if (surface) {
    if (mirrored) Mirror(surface);
    if (tint) Tint(surface, *tint);
    if (known && !tint) {
      // Mirroring moves the ink across and leaves the rows as they were.
      p.seeThrough = shape.seeThrough;
      p.opaqueTop = shape.opaqueTop;
      p.opaqueBottom = shape.opaqueBottom;
      p.ink = shape.ink;
      if (mirrored && p.ink.w > 0) p.ink.x = surface->w - p.ink.x - p.ink.w;
    } else {
      FindOpaqueRows(surface, p);
    }
    p.texture = MakeTextureFrom(renderer_, surface);
    p.width = surface->w;
    p.height = surface->h;
    SDL_FreeSurface(surface);
  }
  if (p.texture) {
    // Opaque art is copied, not blended: the same picture at a fraction of the cost.
    SDL_SetTextureBlendMode(p.texture, p.seeThrough ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    p.tinted = tint != nullptr;
  } else {
    // A tinted picture that cannot be made leaves the plain one to be tinted.
    if (!tint) {
      failed_.insert(path);
      Log("render: cannot load sprite " + path + ": " + SDL_GetError());
    }
    p = Picture{};
  }
  return p;
}

void SdlSpriteCache::EndFrame(int frames) {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    const auto& [path, mirrored, w, h] = it->first;
    const bool superseded = latestSize_[{path, mirrored}] != std::make_pair(w, h);
    if (superseded && frame_ - it->second.lastUsed > frames) {
      if (it->second.picture.texture) SDL_DestroyTexture(it->second.picture.texture);
      if (it->second.tint.baked.texture) SDL_DestroyTexture(it->second.tint.baked.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace dd
