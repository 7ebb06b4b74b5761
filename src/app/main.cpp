// dribble: parse the command line, build the run, run it.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/GameHooks.h"

// Maps each way a launch can end to an exit code: help and version print to stdout and count as
// success, a bad command line prints its error and the usage to stderr, and only the remaining
// outcome builds a GameApp.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const dd::CommandLine::Result parsed = dd::CommandLine::Parse(args);
  if (parsed.outcome == dd::CommandLine::Outcome::Help) {
    std::fputs(dd::CommandLine::Usage().c_str(), stdout);
    return dd::GameApp::kOk;
  }
  if (parsed.outcome == dd::CommandLine::Outcome::Version) {
    std::fputs(dd::CommandLine::VersionLine().c_str(), stdout);
    return dd::GameApp::kOk;
  }
  if (parsed.outcome == dd::CommandLine::Outcome::Error) {
    std::fprintf(stderr, "dribble: %s\n%s", parsed.error.c_str(), dd::CommandLine::Usage().c_str());
    return dd::GameApp::kBadRequest;
  }
  try {
    // Built inside the try, so a throwing constructor also ends in kFailed.
    dd::GameApp app(parsed.options);
    // Must precede Run, which blocks until its exit code is ready.
    dd::InstallGameHooks(app.options(), app.hooks());
    return app.Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dribble: %s\n", e.what());
    return dd::GameApp::kFailed;
  }
}
