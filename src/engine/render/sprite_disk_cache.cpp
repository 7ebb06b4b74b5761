/*
 * Keeps each picture as one file: a Header, then the pixel rows end to end. Store and Load hash
 * the text and build the same path from it, so a look-up is a single fopen with no index to keep.
 * Load also stamps the file with the current time, and Trim sorts by that stamp. The folder and
 * the two flags beside it are process-wide state that SetFolder sets anew; while the folder is
 * empty, loading, storing and trimming return at once.
 */
#include "engine/render/sprite_disk_cache.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/log.h"

namespace dd {
namespace {

// Header goes to disk just as it lies in memory, so a change to its fields or to the pixel layout
// needs a new value here. Files with the old value then read as missing.
constexpr char kMagic[8] = {'D', 'D', 'S', 'P', 'R', 'T', '0', '2'};
constexpr uint32_t kMaxSide = 4096;

struct Header {
  char magic[8];
  uint64_t key;  // the text's hash, again: a renamed entry is not taken for another
  uint32_t width, height;
  int32_t seeThrough, opaqueTop, opaqueBottom;
  int32_t inkX, inkY, inkW, inkH;
};

// Within the picture, or no entry of ours.
bool Sound(const Header& h) {
  // Load has already held both sides to 1..kMaxSide, so these casts keep the values.
  const int32_t w = static_cast<int32_t>(h.width), hh = static_cast<int32_t>(h.height);
  // The far edges may equal the picture's size: a height of 64 allows opaqueBottom 64 but not 65.
  // Equal top and bottom also pass.
  return (h.seeThrough == 0 || h.seeThrough == 1) && h.opaqueTop >= 0 && h.opaqueTop <= h.opaqueBottom &&
         h.opaqueBottom <= hh && h.inkX >= 0 && h.inkY >= 0 && h.inkW >= 0 && h.inkH >= 0 && h.inkX + h.inkW <= w &&
         h.inkY + h.inkH <= hh;
}

// A surface whose pixels are not cleared first: they are all read in at once.
SDL_Surface* Uncleared(int w, int h) {
  // The memory must come from SDL_malloc, as SDL_FreeSurface hands it to SDL_free once the flag
  // below is cleared. A 100 by 50 picture takes 20000 bytes, in rows of 400.
  void* pixels = SDL_malloc(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  if (!pixels) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    SDL_free(pixels);
    return nullptr;
  }
  s->flags &= ~static_cast<Uint32>(SDL_PREALLOC);  // SDL_FreeSurface frees the pixels with it
  return s;
}

std::string& Folder() {
  static std::string folder;
  return folder;
}

// Set by the first Store that fails; later ones then return at once until SetFolder is called
// again.
bool& WriteFailed() {
  static bool failed = false;
  return failed;
}

// Set by the first Store that gets as far as trimming, so the folder is scanned for it once per
// SetFolder.
bool& Trimmed() {
  static bool trimmed = false;
  return trimmed;
}

// Store's temporary files end in .argb.tmp and a process id, so their extension differs and Trim
// passes over them.
bool IsEntry(const std::filesystem::path& p) { return p.extension() == ".argb"; }

// FNV-1a, 64 bits.
uint64_t Hash(const std::string& text) {
  // The result is part of the file name and of the header, so a changed hash turns every kept
  // entry into a miss.
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// "art/Big Ball.svg" becomes "Big_Ball". Sprites with the same stem are told apart by the text's
// hash in PathFor.
std::string Stem(const std::string& name) {
  std::string stem = std::filesystem::path(name).stem().string();
  for (char& c : stem)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) c = '_';
  return stem.substr(0, 64);
}

}  // namespace

void SpriteDiskCache::SetFolder(const std::string& folder) {
  Folder() = folder;
  WriteFailed() = false;
  Trimmed() = false;
}

void SpriteDiskCache::Trim(uintmax_t maxBytes) {
  namespace fs = std::filesystem;
  if (Folder().empty()) return;
  struct Kept {
    fs::file_time_type used;
    uintmax_t bytes;
    fs::path path;
  };
  std::vector<Kept> kept;
  uintmax_t total = 0;
  std::error_code ec;
  // A folder that does not exist yet sets ec, so the loop is skipped and nothing is trimmed.
  for (fs::directory_iterator it(Folder(), ec), end; !ec && it != end; it.increment(ec)) {
    if (!IsEntry(it->path())) continue;
    std::error_code e;
    const uintmax_t bytes = it->file_size(e);
    const fs::file_time_type used = it->last_write_time(e);
    if (e) continue;
    kept.push_back({used, bytes, it->path()});
    total += bytes;
  }
  std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.used < b.used; });
  // With a limit of 96 and entries of 50, 30 and 20, oldest first, the total of 100 drops to 50
  // after one removal and the loop stops.
  for (const Kept& k : kept) {
    if (total <= maxBytes) break;
    std::error_code e;
    // A file that cannot be removed still counts, so the next oldest goes in its place.
    if (fs::remove(k.path, e)) total -= k.bytes;
  }
}

const std::string& SpriteDiskCache::folder() { return Folder(); }

namespace {
// The entry's file for a text of hash `key`: the text is hashed once a look-up.
std::string PathFor(const std::string& name, uint64_t key) {
  // Sixteen digits and the closing zero byte.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
  return (std::filesystem::path(Folder()) / (Stem(name) + "-" + hex + ".argb")).string();
}
}  // namespace

std::string SpriteDiskCache::PathOf(const std::string& name, const std::string& text) {
  return Folder().empty() ? "" : PathFor(name, Hash(text));
}

SDL_Surface* SpriteDiskCache::Load(const std::string& name, const std::string& text, SpriteShape* shape) {
  if (Folder().empty()) return nullptr;
  const uint64_t key = Hash(text);
  const std::string path = PathFor(name, key);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  SDL_Surface* s = nullptr;
  Header h{};
  // The order matters: the sizes are bounded before Sound casts them and before memory is asked
  // for.
  if (std::fread(&h, sizeof h, 1, f) == 1 && std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 &&
      h.key == key && h.width >= 1 && h.height >= 1 && h.width <= kMaxSide && h.height <= kMaxSide &&
      Sound(h)) {
    s = Uncleared(static_cast<int>(h.width), static_cast<int>(h.height));
    // The rows lie end to end in the surface as in the file.
    if (s && std::fread(s->pixels, static_cast<size_t>(h.width) * 4, h.height, f) != h.height) {
      SDL_FreeSurface(s);
      s = nullptr;
    }
    // Anything after the pixels is no entry of ours.
    if (s && std::fgetc(f) != EOF) {
      SDL_FreeSurface(s);
      s = nullptr;
    }
  }
  std::fclose(f);
  if (s) {
    // Used now: the last to go when the folder is trimmed.
    std::error_code ec;
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now(), ec);
  }
  if (s && shape) {
    shape->seeThrough = h.seeThrough != 0;
    shape->opaqueTop = h.opaqueTop;
    shape->opaqueBottom = h.opaqueBottom;
    shape->ink = SDL_Rect{h.inkX, h.inkY, h.inkW, h.inkH};
  }
  return s;
}

void SpriteDiskCache::Store(const std::string& name, const std::string& text, SDL_Surface* picture,
                            const SpriteShape& shape) {
  // Header does not record the pixel format, and Load assumes ARGB8888.
  if (Folder().empty() || WriteFailed() || !picture || picture->format->format != SDL_PIXELFORMAT_ARGB8888) return;
  const uint64_t key = Hash(text);
  const std::string path = PathFor(name, key);
  std::error_code ec;
  std::filesystem::create_directories(Folder(), ec);
  if (!Trimmed()) {
    Trimmed() = true;
    Trim(kMaxBytes);
  }
  // The process id keeps two running copies from writing to the same temporary file.
  const std::string temp = path + ".tmp" + std::to_string(static_cast<long>(getpid()));
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  bool ok = f != nullptr;
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.key = key;
  h.width = static_cast<uint32_t>(picture->w);
  h.height = static_cast<uint32_t>(picture->h);
  h.seeThrough = shape.seeThrough;
  h.opaqueTop = shape.opaqueTop;
  h.opaqueBottom = shape.opaqueBottom;
  h.inkX = shape.ink.x;
  h.inkY = shape.ink.y;
  h.inkW = shape.ink.w;
  h.inkH = shape.ink.h;
  ok = ok && std::fwrite(&h, sizeof h, 1, f) == 1;
  const size_t row = static_cast<size_t>(picture->w) * 4;
  // Row by row, because the pitch may be wider than the pixels, while Load expects rows without
  // gaps.
  for (int y = 0; ok && y < picture->h; ++y)
    ok = std::fwrite(static_cast<const Uint8*>(picture->pixels) + static_cast<ptrdiff_t>(y) * picture->pitch, row, 1,
                     f) == 1;
  // fclose comes first in the expression so that the file is closed even after a failed write; it
  // can also report buffered data that did not reach the disk.
  if (f) ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    std::remove(temp.c_str());
    WriteFailed() = true;
    Log("render: cannot keep rasterised sprites in " + Folder() + ": " + std::strerror(errno));
  }
}

}  // namespace dd
