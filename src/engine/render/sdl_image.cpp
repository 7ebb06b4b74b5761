/*
 * Fills a table of SDL_image function pointers, from the linked library or by name at run time,
 * and hands out its address. The linked build never returns null; the other can, so callers must
 * check.
 */
#include "engine/render/sdl_image.h"

#include <SDL_image.h>

#include <type_traits>

#include "engine/system/late_library.h"

namespace dd {
namespace {

// The header writes these pointer types out by hand; a mismatch with SDL_image's own declarations
// stops the build here.
static_assert(std::is_same_v<decltype(SdlImage::LoadSizedSVG_RW), decltype(&::IMG_LoadSizedSVG_RW)>);
static_assert(std::is_same_v<decltype(SdlImage::Load), decltype(&::IMG_Load)>);
static_assert(std::is_same_v<decltype(SdlImage::SavePNG), decltype(&::IMG_SavePNG)>);

}  // namespace

const SdlImage* SdlImage::Get() {
#if DD_LINKED_LIBRARIES
  static const SdlImage linked = [] {
    IMG_Init(IMG_INIT_PNG);
    return SdlImage{&::IMG_LoadSizedSVG_RW, &::IMG_Load, &::IMG_SavePNG};
  }();
  return &linked;
#else
  const SdlImage* image = LateLibrary::Once<SdlImage>(
      "libSDL2_image-2.0.so.0", "render", "pictures are drawn as nothing", [](LateLibrary& library, SdlImage& calls) {
        decltype(&::IMG_Init) init = nullptr;
        // All four names must be found before init runs.
        if (!library.Find("IMG_Init", init) || !library.Find("IMG_LoadSizedSVG_RW", calls.LoadSizedSVG_RW) ||
            !library.Find("IMG_Load", calls.Load) || !library.Find("IMG_SavePNG", calls.SavePNG))
          return false;
        init(IMG_INIT_PNG);
        return true;
      });
  if (!image) SDL_SetError("SDL_image cannot be loaded (the log says why)");
  return image;
#endif
}

}  // namespace dd
