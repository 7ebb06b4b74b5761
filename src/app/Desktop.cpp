/*
 * Asks SDL for the data folder, the language list and the program's location, copies each answer
 * into C++ values and frees SDL's memory. When SDL has no answer, the result is an empty folder,
 * English or the bare folder name.
 */
#include "app/Desktop.h"

#include <SDL.h>

#include <filesystem>

namespace dd {

std::string Desktop::DataFolder() {
  char* path = SDL_GetPrefPath("DribbleDash", "DribbleDash");
  if (!path) return "";
  std::string folder = path;
  SDL_free(path);
  return folder;
}

SystemLanguage Desktop::LanguageOf(const std::string& code) {
  // Keeps what stands before the first separator: "en_GB" gives "en". Without a separator, substr
  // takes the whole code.
  const std::string lang = code.substr(0, code.find_first_of("_-."));
  if (lang == "ar") return SystemLanguage::Arabic;
  if (lang == "en" || lang.empty() || lang == "C" || lang == "POSIX") return SystemLanguage::English;
  return SystemLanguage::Other;
}

SystemLanguage Desktop::PreferredLanguage() {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return SystemLanguage::English;
  const std::string first = locales[0].language ? locales[0].language : "";
  SDL_free(locales);
  return LanguageOf(first);
}

std::string Desktop::FolderBesideProgram(const std::string& name) {
  if (char* base = SDL_GetBasePath()) {
    const std::filesystem::path beside = std::filesystem::path(base) / name;
    SDL_free(base);
    std::error_code ec;
    if (std::filesystem::is_directory(beside, ec)) return beside.string();
  }
  return name;
}

}  // namespace dd
