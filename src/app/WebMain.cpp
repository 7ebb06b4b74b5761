// dribble in a browser page. The page (web/page.js) has turned its address
// into the command line, downloaded the scenes and assets into the page's
// file system and put the stored record into /data. The run goes one frame
// per animation frame of the browser (a headless run as many frames as fit
// in a few milliseconds, again and again), so the page stays responsive and
// needs no threads; the summary goes to the console, which the page copies
// into itself, and the page is told when the run is over.
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/GameHooks.h"
#include "engine/services/page_origin_probe.h"
#include "platform/catching.h"

namespace {

// What the page offers (see web/page.js).
EM_JS(int, dd_page_storage_ok, (), { return Module.ddStorageOk ? 1 : 0; });
EM_JS(int, dd_page_away, (), { return (document.hidden || Module.ddUpright) ? 1 : 0; });
EM_JS(void, dd_page_persist, (), { if (Module.ddPersist) Module.ddPersist(); });
EM_JS(void, dd_page_first_frame, (), { if (Module.ddFirstFrame) Module.ddFirstFrame(); });
EM_JS(void, dd_page_ended, (int code), { if (Module.ddRunEnded) Module.ddRunEnded(code); });

// A headless frame costs well under a millisecond: a batch of them fits in
// one turn of the page's event loop without keeping the page from drawing.
constexpr double kHeadlessBatchMs = 12.0;

struct PageRun {
  std::unique_ptr<dd::GameApp> app;
  int code = dd::GameApp::kOk;
  bool headless = false;
  bool drawnOne = false;
};
PageRun* run = nullptr;

DD_CATCHES void EndRun() {
  emscripten_cancel_main_loop();
  int code = dd::GameApp::kFailed;
  try {
    code = run->app->End(run->code);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dribble: %s\n", e.what());
  }
  std::cout.flush();
  std::fflush(stdout);
  dd_page_ended(code);
}

DD_CATCHES void OneTurn() {
  const double start = emscripten_get_now();
  bool going = true;
  try {
    do {
      going = run->app->Step(run->code);
    } while (going && run->headless && emscripten_get_now() - start < kHeadlessBatchMs);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dribble: %s\n", e.what());
    run->code = dd::GameApp::kFailed;
    going = false;
  }
  if (!going) {
    EndRun();
    return;
  }
  if (!run->drawnOne) {
    run->drawnOne = true;
    dd_page_first_frame();
  }
}

}  // namespace

// Asked by the page for its own words (the message to turn the phone).
extern "C" EMSCRIPTEN_KEEPALIVE int dd_web_in_arabic() {
  return run && run->app && run->app->hooks().gameInArabic && run->app->hooks().gameInArabic() ? 1 : 0;
}

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const dd::CommandLine::Result parsed = dd::CommandLine::Parse(args);
  if (parsed.outcome != dd::CommandLine::Outcome::Run) {
    int code = dd::GameApp::kOk;
    if (parsed.outcome == dd::CommandLine::Outcome::Help) std::fputs(dd::CommandLine::Usage().c_str(), stdout);
    if (parsed.outcome == dd::CommandLine::Outcome::Version) std::fputs(dd::CommandLine::VersionLine().c_str(), stdout);
    if (parsed.outcome == dd::CommandLine::Outcome::Error) {
      std::fprintf(stderr, "dribble: %s\n%s", parsed.error.c_str(), dd::CommandLine::Usage().c_str());
      code = dd::GameApp::kBadRequest;
    }
    std::fflush(stdout);
    dd_page_ended(code);
    return code;
  }
  dd::AppOptions options = parsed.options;
  // The record's folder is the one the page filled from its storage; where
  // the browser keeps nothing for the page, the run plays with the record
  // in memory and says so.
  const bool stored = dd_page_storage_ok() != 0;
  if (options.dataDir.empty() && stored) options.dataDir = "/data";
  run = new PageRun;  // lives as long as the page
  run->headless = options.headless;
  try {
    run->app = std::make_unique<dd::GameApp>(options);
    dd::AppHooks& hooks = run->app->hooks();
    dd::InstallGameHooks(run->app->options(), hooks);
    hooks.away = [] { return dd_page_away() != 0; };
    hooks.network = [] { return std::unique_ptr<dd::Network>(std::make_unique<dd::PageOriginProbe>()); };
    if (stored) hooks.stored = [] { dd_page_persist(); };
    run->code = run->app->Begin();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dribble: %s\n", e.what());
    run->code = dd::GameApp::kFailed;
  }
  if (run->code != dd::GameApp::kOk) {
    dd_page_ended(run->code);
    return run->code;
  }
  emscripten_set_main_loop(OneTurn, 0, 0);
  if (run->headless) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
  return 0;
}
