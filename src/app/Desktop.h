#pragma once
// What the desktop tells the game: where its data lives, the user's language
// and where the program's own folders (scenes, assets) are. Main thread only;
// none of these needs SDL to be started.
#include <string>

#include "platform/application.h"

namespace dd {

class Desktop {
 public:
  // The per-user data folder SDL chooses for "DribbleDash" (created by SDL);
  // empty when there is none.
  static std::string DataFolder();
  // Arabic when the first preferred language is "ar", English when it is
  // "en" or the desktop names none, Other for any other language.
  static SystemLanguage PreferredLanguage();
  // Maps a language code ("ar", "en_GB", "fr") the way PreferredLanguage does.
  static SystemLanguage LanguageOf(const std::string& code);
  // `name` beside the executable when that folder exists, else `name` in the
  // current folder (a program started from elsewhere still finds its data).
  static std::string FolderBesideProgram(const std::string& name);
};

}  // namespace dd
