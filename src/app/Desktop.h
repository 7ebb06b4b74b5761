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
  // The user's cache folder for the game: $XDG_CACHE_HOME/DribbleDash, else
  // ~/.cache/DribbleDash; empty when neither is known. Not created here.
  static std::string CacheFolder();
  // Arabic when the first preferred language is "ar", English when it is
  // "en" or the desktop names none, Other for any other language.
  static SystemLanguage PreferredLanguage();
  // Maps a language code ("ar", "en_GB", "fr") the way PreferredLanguage does.
  static SystemLanguage LanguageOf(const std::string& code);
  // The game's own folder `name` ("scenes", "assets") for the running
  // program: see FindGameFolder, from the program's real folder.
  static std::string GameFolder(const std::string& name);
  // The game's data: in a build folder it sits beside the program
  // (`programFolder`/name); an install keeps it in `kInstalledData` from the
  // program's folder (bin/../share/dribbledash/name), so any prefix works and
  // a moved one keeps working. The first of those that is a folder, else
  // `name` in the current folder.
  static std::string FindGameFolder(const std::string& programFolder, const std::string& name);
  // The game's data folder, `name` left out: where gamecontrollerdb.txt is
  // looked for. Empty when neither layout is found.
  static std::string FindDataRoot(const std::string& programFolder);
  static std::string DataRoot();
  static const char* const kInstalledData;
};

}  // namespace dd
