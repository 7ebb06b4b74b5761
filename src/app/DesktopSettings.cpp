/*
 * Converts the player's volumes, fullscreen choice and key bindings to JSON text and back. Load
 * starts from the defaults and lets FromText write each acceptable member over them, so one bad
 * member does not cost the others. When FromText reports a problem, Load keeps the old text aside
 * and saves what it could use.
 */
#include "app/DesktopSettings.h"

#include <SDL.h>

#include <map>

#include "platform/json.h"
#include "platform/log.h"
#include "platform/stored_json.h"

namespace dd {
namespace {

bool KnownKeyName(const std::string& name) {
  return !name.empty() && SDL_GetScancodeFromName(name.c_str()) != SDL_SCANCODE_UNKNOWN;
}

}  // namespace

// Absent text leaves `present` false and reports no problem. Text that cannot be parsed, or is no
// object, leaves `into` untouched.
DesktopSettings::Reading DesktopSettings::FromText(const std::string& text, DesktopSettings& into) {
  Reading r;
  JsonLimits limits;
  limits.maxBytes = kMaxBytes;
  limits.maxDepth = kMaxDepth;
  limits.maxMembers = kMaxMembers;
  JsonRead read = ParseJsonCarefully(text, limits);
  if (read.kind == JsonRead::Kind::Absent) return r;
  r.present = true;
  if (read.kind == JsonRead::Kind::Damaged) {
    r.problem = read.problem;
    return r;
  }
  const Json j = std::move(read.value);
  if (!j.is_object()) {
    r.problem = "not a JSON object";
    return r;
  }

  // Keeps the first problem only; later ones are still skipped over but not reported.
  auto note = [&](const std::string& why) {
    if (r.problem.empty()) r.problem = why;
  };
  auto readVolume = [&](const char* name, double& out) {
    auto it = j.find(name);
    if (it == j.end()) return;
    // The type test comes first so that the number is read only from a number; both 0 and 1 are
    // allowed.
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
      // Works on a copy: a bad name costs just that binding, but a clash must drop the whole set.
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
      // Checked after all the actions are read, so swapping two keys is no clash. Actions missing
      // from the text take part with the key they already had. If jump and pause are both "P",
      // pause fails to enter the map and `taken[code]` names jump.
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
  // Indented for the player's eyes; the key names are SDL's, always UTF-8.
  return j.dump(2) + "\n";
}

// With nothing stored, the defaults are returned and nothing is written.
DesktopSettings DesktopSettings::Load(KeyValueStore& store) {
  DesktopSettings s;
  const std::string text = store.GetString(kKey);
  const Reading r = FromText(text, s);
  if (!r.problem.empty()) {
    Log(std::string("settings: the file ") + kKey + " is damaged (" + r.problem +
        "); it is kept aside and its other members are used");
    // Must come before Save, which replaces the text under the same key.
    store.KeepDamaged(kKey, text);
    s.Save(store);
  }
  return s;
}

void DesktopSettings::Save(KeyValueStore& store) const { store.SetString(kKey, ToText()); }

}  // namespace dd
