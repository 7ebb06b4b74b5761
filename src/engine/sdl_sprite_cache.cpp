/*
 * Loads sprite pictures from disk and keeps them as SDL textures, keyed by path and, for SVG
 * files, by the rounded size they are rasterised at. Get looks the key up and on a miss calls
 * Load, which decodes the file, checks its alpha and uploads it. A path that fails is remembered
 * in failed_ and not read again. EndFrame advances the frame count that Get stamps on entries and
 * destroys those left unused too long.
 */
#include "engine/sdl_sprite_cache.h"

#include <SDL_image.h>

#include <algorithm>

#include "platform/log.h"
#include "platform/render.h"

namespace dd {

namespace {
constexpr int kMaxTexture = 4096;

bool EndsWith(const std::string& s, const char* tail) {
  const std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}
// Whether any pixel of the picture lets what lies behind it show through.
bool HasSeeThroughPixels(SDL_Surface* s) {
  if (!s->format->Amask) return false;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return true;
  bool any = false;
  const int bpp = s->format->BytesPerPixel;
  for (int y = 0; y < s->h && !any; ++y) {
    const Uint8* row = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      Uint32 pixel = 0;
      // Copying the bytes avoids an unaligned read; a pixel narrower than four bytes leaves the
      // rest zero.
      SDL_memcpy(&pixel, row + x * bpp, static_cast<size_t>(bpp));
      if ((pixel & s->format->Amask) != s->format->Amask) {
        any = true;
        break;
      }
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return any;
}
}  // namespace

SdlSpriteCache::~SdlSpriteCache() {
  for (auto& [key, e] : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
}

// Eight steps per doubling: at most 12% larger than asked, few rasterisations.
int SdlSpriteCache::Bucket(int pixels) {
  if (pixels <= 16) return 16;
  int base = 16;
  while (base * 2 < pixels) base *= 2;
  const int step = std::max(1, base / 8);
  // Rounds up to a whole step: 100 gives base 64 and step 8, so 104; 5000 gives 5120, which the
  // limit then cuts to 4096.
  const int b = ((pixels + step - 1) / step) * step;
  return std::min(b, kMaxTexture);
}

SDL_Texture* SdlSpriteCache::Get(const Sprite& sprite, int pixelWidth, int pixelHeight, bool* seeThrough) {
  if (sprite.path.empty()) return nullptr;  // a stand-in for a missing picture
  const bool svg = EndsWith(sprite.path, ".svg") || EndsWith(sprite.path, ".SVG");
  // Other formats use 0 x 0, so such a file has one entry whatever size is asked for.
  const int w = svg ? Bucket(std::max(1, pixelWidth)) : 0;
  const int h = svg ? Bucket(std::max(1, pixelHeight)) : 0;
  const Key key{sprite.path, w, h};
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    Entry e;
    // A failed path still gets an entry with a null texture, so later calls for the same key end
    // at the lookup.
    e.texture = failed_.count(sprite.path) ? nullptr : Load(sprite.path, w, h, svg, &e.seeThrough);
    it = entries_.emplace(key, e).first;
  }
  it->second.lastUsed = frame_;
  if (seeThrough) *seeThrough = it->second.seeThrough;
  return it->second.texture;
}

SDL_Texture* SdlSpriteCache::Load(const std::string& path, int w, int h, bool svg, bool* seeThrough) {
  SDL_Surface* surface = nullptr;
  if (svg) {
    size_t size = 0;
    void* bytes = SDL_LoadFile(path.c_str(), &size);
    // SDL_image keeps a little memory of a file it cannot make sense of, so
    // text that is no SVG at all never reaches it.
    const bool looksLikeSvg =
        bytes && std::string(static_cast<const char*>(bytes), size).find("<svg") != std::string::npos;
    // Sets the reason that the log line below reports; without it SDL_GetError could return an
    // older, unrelated message.
    if (bytes && !looksLikeSvg) SDL_SetError("not an SVG picture");
    if (looksLikeSvg) {
      SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
      if (rw) {
        surface = IMG_LoadSizedSVG_RW(rw, w, h);
        // The stream reads straight from `bytes`, so it is closed before that memory is freed.
        SDL_RWclose(rw);
      }
    }
    SDL_free(bytes);
  } else {
    surface = IMG_Load(path.c_str());
  }
  SDL_Texture* texture = nullptr;
  if (surface) {
    *seeThrough = HasSeeThroughPixels(surface);
    texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
  }
  if (texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  } else {
    // Recorded by path alone, so a failure at one size also stops attempts at the others.
    failed_.insert(path);
    Log("render: cannot load sprite " + path + ": " + SDL_GetError());
  }
  return texture;
}

void SdlSpriteCache::EndFrame(int frames) {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > frames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace dd
