/*
 * Turns field values into JSON and text and back, and holds the table from class name to ClassInfo
 * that ComponentRegistry adds to and searches. Colours are read from hex text or number arrays;
 * sprites, fonts and clips are written as their names.
 */
#include "platform/fields.h"

#include <map>

#include "platform/audio.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace dd {

std::string ObjectRefText(const GameObject* o) { return o ? o->Path() : std::string("null"); }

namespace {
float HexPair(const std::string& s, size_t at, LoadContext& ctx) {
  auto digit = [&](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    ctx.Fail("bad colour \"" + s + "\"");
    return 0;
  };
  // "80" gives 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
  return static_cast<float>(digit(s[at]) * 16 + digit(s[at + 1])) / 255.f;
}
}  // namespace

void FieldCodec<Color>::Read(const Json& j, Color& v, LoadContext& ctx) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if (s.size() != 7 && s.size() != 9) ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    if (s[0] != '#') ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    // Six digits leave alpha at 1, fully opaque.
    v = {HexPair(s, 1, ctx), HexPair(s, 3, ctx), HexPair(s, 5, ctx), s.size() == 9 ? HexPair(s, 7, ctx) : 1.f};
    return;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Starting from ones gives a three-number array an alpha of 1. The numbers are not divided by
    // 255 as hex pairs are.
    float f[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) f[i] = detail::ReadSaneFloat(j[i], ctx, "expected a colour [r, g, b, a]");
    v = {f[0], f[1], f[2], f[3]};
    return;
  }
  ctx.Fail("expected a colour \"#rrggbb\" or [r, g, b, a]");
}

Json FieldCodec<const Sprite*>::Dump(const Sprite* const& v) { return v ? Json(v->name) : Json(nullptr); }
Json FieldCodec<const Font*>::Dump(const Font* const& v) { return v ? Json(v->name) : Json(nullptr); }
Json FieldCodec<const AudioClip*>::Dump(const AudioClip* const& v) { return v ? Json(v->name) : Json(nullptr); }

void FailUnknownMember(LoadContext& ctx, const std::string& member) { ctx.Fail("unknown member \"" + member + "\""); }
void PushFieldName(LoadContext& ctx, const std::string& name) { ctx.PushField(name); }
void PopFieldName(LoadContext& ctx) { ctx.PopField(); }

namespace {
std::map<std::string, const ClassInfo*>& Classes() {
  // Made on first use, so classes can be added during static initialisation too.
  static std::map<std::string, const ClassInfo*> classes;
  return classes;
}
}  // namespace

// Only the address is kept, so info must outlive the registry. A second class of the same name
// replaces the first.
void ComponentRegistry::Add(const ClassInfo& info) { Classes()[info.name] = &info; }

const ClassInfo* ComponentRegistry::Find(const std::string& name) {
  auto it = Classes().find(name);
  return it == Classes().end() ? nullptr : it->second;
}

}  // namespace dd
