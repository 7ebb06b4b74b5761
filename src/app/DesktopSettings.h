#pragma once
// The player's desktop settings: how loud the music and the effects are,
// which keys jump, go back, pause and switch fullscreen, and whether the
// window was last fullscreen. They live in the file `Settings` beside the
// saved record (key "Settings" of the same store), never in the record.
//
// The file is read with the record's care: the store takes no file over its
// size limit nor one that is not a regular file, and the text goes through
// ParseJsonCarefully (platform/stored_json.h) with the limits below: at most
// kMaxBytes, nested no deeper than kMaxDepth, no NUL, no member named twice;
// it must be a JSON object. A member of the wrong type, a volume outside 0..1
// or a key name SDL does not know costs only that member (its default is
// used); one key bound to two actions keeps the default keys. Anything wrong
// at all marks the file as
// damaged: it is logged and kept aside as "Settings.damaged" when the
// settings are next saved, which Load does at once, so the file the player
// finds afterwards is whole again. Main thread only.
#include <string>

#include "platform/store.h"

namespace dd {

struct KeyBindings {
  // SDL key names ("Space", "W", "Left Shift"), as SDL_GetKeyName gives them.
  std::string jump = "Space";
  std::string back = "Escape";
  std::string pause = "P";
  std::string fullscreen = "F11";
  bool operator==(const KeyBindings& o) const {
    return jump == o.jump && back == o.back && pause == o.pause && fullscreen == o.fullscreen;
  }
};

struct DesktopSettings {
  static constexpr const char* kKey = "Settings";
  static constexpr size_t kMaxBytes = 64 * 1024;
  static constexpr int kMaxDepth = 4;
  static constexpr size_t kMaxMembers = 100;

  double musicVolume = 1.0;    // 0 (silent) .. 1 (as the scene sets it): every music track
  double effectsVolume = 1.0;  // every other sound
  bool fullscreen = false;
  KeyBindings keys;

  bool operator==(const DesktopSettings& o) const {
    return musicVolume == o.musicVolume && effectsVolume == o.effectsVolume && fullscreen == o.fullscreen &&
           keys == o.keys;
  }

  struct Reading {
    bool present = false;  // there was a text at all
    std::string problem;   // empty when the text was whole
  };
  // Reads `text` into `into` (which keeps its values for members the text
  // lacks or gets wrong) and says what was wrong.
  static Reading FromText(const std::string& text, DesktopSettings& into);
  // Indented JSON, for a player who edits it by hand.
  std::string ToText() const;

  // The stored settings, or the defaults. A missing file stays missing (a
  // start writes nothing: a save waits on the disk); a damaged one is logged,
  // kept aside and written anew with what could be read.
  static DesktopSettings Load(KeyValueStore& store);
  void Save(KeyValueStore& store) const;
};

}  // namespace dd
