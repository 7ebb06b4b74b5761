#include "engine/sdl_image.h"

#include <SDL_image.h>
#include <dlfcn.h>

#include <string>
#include <type_traits>

#include "platform/log.h"

namespace dd {
namespace {

constexpr const char* kImageLibrary = "libSDL2_image-2.0.so.0";

// The pointers are filled by name at run time, so these checks tie their types to SDL_image's own
// declarations.
static_assert(std::is_same_v<decltype(SdlImage::LoadSizedSVG_RW), decltype(&::IMG_LoadSizedSVG_RW)>);
static_assert(std::is_same_v<decltype(SdlImage::Load), decltype(&::IMG_Load)>);
static_assert(std::is_same_v<decltype(SdlImage::SavePNG), decltype(&::IMG_SavePNG)>);

std::string fault;  // why the library cannot be used; empty when it can

// The call `name` of `library`, as the type SDL_image's header gives it.
template <class Call>
bool Find(void* library, const char* name, Call& to) {
  to = reinterpret_cast<Call>(dlsym(library, name));
  if (!to) fault = std::string("SDL_image has no ") + name;
  return to != nullptr;
}

}  // namespace

const SdlImage* SdlImage::Get() {
  static const SdlImage* loaded = []() -> const SdlImage* {
    void* library = dlopen(kImageLibrary, RTLD_NOW | RTLD_LOCAL);
    static SdlImage image;  // the library stays loaded with it
    decltype(&::IMG_Init) init = nullptr;
    if (!library) {
      fault = std::string("cannot load SDL_image: ") + dlerror();
    } else if (Find(library, "IMG_Init", init) &&
               Find(library, "IMG_LoadSizedSVG_RW", image.LoadSizedSVG_RW) && Find(library, "IMG_Load", image.Load) &&
               Find(library, "IMG_SavePNG", image.SavePNG)) {
      init(IMG_INIT_PNG);
      return &image;
    }
    Log("render: " + fault);
    return nullptr;
  }();
  if (!loaded) SDL_SetError("%s", fault.c_str());
  return loaded;
}

}  // namespace dd
