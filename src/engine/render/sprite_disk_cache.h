#pragma once
// Vector art rasterised on an earlier run, kept in the user's cache folder:
// rasterising the SVG sprites was most of the CPU of a window's start. An
// entry is keyed by the picture's text as it is rasterised, which holds the
// size it is drawn at, so an edited file or another size is a new entry and
// the SVG stays the source. Entries are written whole under a temporary name
// and then renamed; a damaged or foreign entry reads as missing and is made
// again. Each window size makes entries of its own, so the folder is kept
// under kMaxBytes: before the first entry a run writes, the entries used
// longest ago go. Without a folder (headless runs, tests) nothing is kept.
// Main thread only.
#include <SDL.h>

#include <cstdint>
#include <string>

namespace dd {

// What the drawer needs to know of a picture's see-through pixels, kept
// with it so that a picture read back need not be looked through again.
struct SpriteShape {
  bool seeThrough = false;
  int opaqueTop = 0, opaqueBottom = 0;  // rows opaque all across
  SDL_Rect ink{0, 0, 0, 0};             // around every pixel not wholly see-through
};

class SpriteDiskCache {
 public:
  // Where entries live from now on; created when first written. Empty: none.
  static void SetFolder(const std::string& folder);
  static const std::string& folder();

  // The ARGB8888 picture kept for `name` (the sprite's file, for people
  // reading the folder) rasterised from `text`; nullptr when there is none
  // or it is damaged. The caller frees it. `shape` gets what was kept of it.
  static SDL_Surface* Load(const std::string& name, const std::string& text, SpriteShape* shape = nullptr);
  // Keeps an ARGB8888 picture and its shape for the next run; a folder that
  // cannot be written is said once in the log and then left alone.
  static void Store(const std::string& name, const std::string& text, SDL_Surface* picture,
                    const SpriteShape& shape = SpriteShape{});

  static constexpr uintmax_t kMaxBytes = 96u << 20;
  // Takes out the entries used longest ago until the folder holds at most
  // `maxBytes` of them; files of others are left alone.
  static void Trim(uintmax_t maxBytes);

  // The entry's file for `name` and `text` (empty without a folder).
  static std::string PathOf(const std::string& name, const std::string& text);
};

}  // namespace dd
