#pragma once
// The game's colours (0 to 1 a part) as SDL's bytes, rounded to the nearest.
#include <SDL.h>

#include <algorithm>

#include "platform/math.h"

namespace dd {

inline Uint8 ColorByte(float part) { return static_cast<Uint8>(std::clamp(part, 0.f, 1.f) * 255.f + 0.5f); }

inline SDL_Color ToSdl(Color c) { return {ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a)}; }

}  // namespace dd
