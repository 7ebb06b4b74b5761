#pragma once
// The host application: language, quitting, frame rate and screen sleep.
#include <string>

namespace dd {

enum class SystemLanguage { English, Arabic, Other };

class Application {
 public:
  virtual ~Application() = default;
  virtual SystemLanguage systemLanguage() const = 0;
  virtual void Quit() = 0;

  int targetFrameRate = -1;
  bool neverSleep = false;  // the screen never dims while the game runs
  bool quitRequested = false;
};

// An application with a fixed language, for tests and headless runs.
class FixedApplication : public Application {
 public:
  explicit FixedApplication(SystemLanguage lang = SystemLanguage::English) : lang_(lang) {}
  SystemLanguage systemLanguage() const override { return lang_; }
  void SetLanguage(SystemLanguage l) { lang_ = l; }
  void Quit() override { quitRequested = true; }

 private:
  SystemLanguage lang_;
};

}  // namespace dd
