#include "app/DesktopSettings.h"

#include <SDL.h>

#include <map>

#include "platform/json.h"
#include "platform/log.h"

namespace dd {
namespace {

// How deep the text's arrays and objects nest, looked at before the parser
// sees it; strings are skipped so brackets inside them do not count.
int NestingDepth(const std::string& text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') inString = true;
    if (c == '{' || c == '[') deepest = std::max(deepest, ++depth);
    if (c == '}' || c == ']') --depth;
  }
  return deepest;
}

bool KnownKeyName(const std::string& name) {
  return !name.empty() && SDL_GetScancodeFromName(name.c_str()) != SDL_SCANCODE_UNKNOWN;
}

}  // namespace

DesktopSettings::Reading DesktopSettings::FromText(const std::string& text, DesktopSettings& into) {
  Reading r;
  if (text.empty()) return r;
  r.present = true;
  auto damaged = [&](const std::string& why) {
    r.problem = why;
    return r;
  };
  if (text.size() > kMaxBytes) return damaged("larger than " + std::to_string(kMaxBytes) + " bytes");
  if (text.find('\0') != std::string::npos) return damaged("holds a NUL byte");
  if (NestingDepth(text) > kMaxDepth) return damaged("nested deeper than " + std::to_string(kMaxDepth) + " levels");
  const Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) return damaged("not valid JSON");
  if (!j.is_object()) return damaged("not a JSON object");

  auto note = [&](const std::string& why) {
    if (r.problem.empty()) r.problem = why;
  };
  auto readVolume = [&](const char* name, double& out) {
    auto it = j.find(name);
    if (it == j.end()) return;
    if (!it->is_number() || it->get<double>() < 0.0 || it->get<double>() > 1.0) {
      note(std::string(name) + " must be a number from 0 to 1");
      return;
    }
    out = it->get<double>();
  };
  readVolume("musicVolume", into.musicVolume);
  readVolume("effectsVolume", into.effectsVolume);
  if (auto it = j.find("fullscreen"); it != j.end()) {
    if (it->is_boolean()) {
      into.fullscreen = it->get<bool>();
    } else {
      note("fullscreen must be true or false");
    }
  }
  if (auto it = j.find("keys"); it != j.end()) {
    if (!it->is_object()) {
      note("keys must be an object");
    } else {
      KeyBindings keys = into.keys;
      const std::pair<const char*, std::string*> actions[] = {
          {"jump", &keys.jump}, {"back", &keys.back}, {"pause", &keys.pause}, {"fullscreen", &keys.fullscreen}};
      for (const auto& [action, slot] : actions) {
        auto k = it->find(action);
        if (k == it->end()) continue;
        if (!k->is_string() || !KnownKeyName(k->get<std::string>())) {
          note(std::string("keys.") + action + " is no key name SDL knows");
          continue;
        }
        *slot = k->get<std::string>();
      }
      // One key for two actions would leave one of them unreachable.
      std::map<SDL_Scancode, const char*> taken;
      bool clash = false;
      for (const auto& [action, slot] : actions) {
        const SDL_Scancode code = SDL_GetScancodeFromName(slot->c_str());
        if (!taken.emplace(code, action).second) {
          note(std::string("keys.") + action + " and keys." + taken[code] + " are the same key");
          clash = true;
        }
      }
      if (!clash) into.keys = keys;
    }
  }
  return r;
}

std::string DesktopSettings::ToText() const {
  Json j = Json::object();
  j["musicVolume"] = musicVolume;
  j["effectsVolume"] = effectsVolume;
  j["fullscreen"] = fullscreen;
  j["keys"] = Json{{"jump", keys.jump}, {"back", keys.back}, {"pause", keys.pause}, {"fullscreen", keys.fullscreen}};
  return j.dump(2) + "\n";
}

DesktopSettings DesktopSettings::Load(KeyValueStore& store) {
  DesktopSettings s;
  const std::string text = store.GetString(kKey);
  const Reading r = FromText(text, s);
  if (!r.problem.empty()) {
    Log(std::string("settings: the file ") + kKey + " is damaged (" + r.problem +
        "); it is kept aside and its other members are used");
    store.KeepDamaged(kKey, text);
  }
  if (!r.problem.empty()) s.Save(store);
  return s;
}

void DesktopSettings::Save(KeyValueStore& store) const { store.SetString(kKey, ToText()); }

}  // namespace dd
