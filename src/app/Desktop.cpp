#include "app/Desktop.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

namespace dd {

std::string Desktop::DataFolder() {
#if DD_BROWSER
  return "";  // a page has no folder of its own but the one its storage fills
#endif
  char* path = SDL_GetPrefPath("DribbleDash", "DribbleDash");
  if (!path) return "";
  std::string folder = path;
  SDL_free(path);
  return folder;
}

std::string Desktop::CacheFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/DribbleDash";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/DribbleDash";
  return "";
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

#ifndef DD_INSTALLED_DATA
#define DD_INSTALLED_DATA "../share/dribbledash"
#endif
const char* const Desktop::kInstalledData = DD_INSTALLED_DATA;

namespace {
// The folder of the running program with links resolved (SDL reads
// /proc/self/exe), so a link to it in another folder still finds the data.
std::string ProgramFolder() {
  char* base = SDL_GetBasePath();
  if (!base) return "";
  std::string folder = base;
  SDL_free(base);
  return folder;
}

bool IsFolder(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_directory(p, ec);
}
}  // namespace

std::string Desktop::FindDataRoot(const std::string& programFolder) {
  if (programFolder.empty()) return "";
  const std::filesystem::path program(programFolder);
  // The build folder first: a developer's build beside an older install runs its own data.
  if (IsFolder(program / "scenes")) return program.string();
  const std::filesystem::path installed = (program / kInstalledData).lexically_normal();
  if (IsFolder(installed / "scenes")) return installed.string();
  return "";
}

std::string Desktop::FindGameFolder(const std::string& programFolder, const std::string& name) {
  if (!programFolder.empty()) {
    const std::filesystem::path program(programFolder);
    if (IsFolder(program / name)) return (program / name).string();
    const std::filesystem::path installed = (program / kInstalledData / name).lexically_normal();
    if (IsFolder(installed)) return installed.string();
  }
  return name;
}

std::string Desktop::GameFolder(const std::string& name) { return FindGameFolder(ProgramFolder(), name); }

std::string Desktop::DataRoot() { return FindDataRoot(ProgramFolder()); }

}  // namespace dd
