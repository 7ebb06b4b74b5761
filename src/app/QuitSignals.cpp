/*
 * Keeps the last SIGINT or SIGTERM in a flag that Caught reads back.
 */
#include "app/QuitSignals.h"

#include <SDL.h>

#include <initializer_list>

namespace dd {
namespace {

volatile std::sig_atomic_t caughtSignal = 0;

void OnQuitSignal(int signal) { caughtSignal = signal; }

}  // namespace

void QuitSignals::Install() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = &OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND restores the default action on delivery; SA_RESTART resumes interrupted system
  // calls where possible.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

int QuitSignals::Caught() { return caughtSignal; }

}  // namespace dd
