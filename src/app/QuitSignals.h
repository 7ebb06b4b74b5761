#pragma once
// Ctrl-C and a kill (SIGINT, SIGTERM) end the run as a quit would, between
// two frames, so no save is cut short; the process then ends with the
// conventional status, 128 + the signal. A second signal, while the first
// is still waited for, ends the process at once (the default action): a
// save replaces the record atomically, so even that loses nothing.
//
// Install on the main thread before SDL starts (SDL's own handlers, which
// would turn the signal into a window-closed quit, are kept off).
#include <csignal>

namespace dd {

class QuitSignals {
 public:
  static void Install();
  // The signal caught so far, or 0.
  static int Caught();
  // 128 + the signal: what the shell reports for a process it killed.
  static int ExitStatus(int signal) { return 128 + signal; }
};

}  // namespace dd
