#pragma once
// SDL_image, opened the first time a picture is rasterised or written rather
// than when the program starts: it brings the TIFF, JPEG and WebP libraries
// (and theirs) with it, whose loading cost a headless run that draws nothing
// more than any of its own start-up work. Main thread only.
#include <SDL.h>

namespace dd {

class SdlImage {
 public:
  // The library's calls the game makes, found once; nullptr, having said why
  // once in the log (and each time in SDL_GetError()), when the library or
  // one of its calls is missing.
  // The library stays open, and started, for the rest of the process.
  static const SdlImage* Get();

  SDL_Surface* (*LoadSizedSVG_RW)(SDL_RWops* src, int width, int height) = nullptr;
  SDL_Surface* (*Load)(const char* file) = nullptr;
  int (*SavePNG)(SDL_Surface* surface, const char* file) = nullptr;
};

}  // namespace dd
