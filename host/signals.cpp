#include "host/signals.h"

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace host {
namespace {

std::atomic<int> pending{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written in a signal handler");

extern "C" void onStopSignal(int signal) { pending.store(signal, std::memory_order_relaxed); }

void install(int signal) {
  // A signal ignored when the process started (nohup, a shell's background
  // job) stays ignored, as the caller meant.
  struct sigaction old;
  if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  // One-shot: a second signal while the app winds down takes the default
  // action and ends the process. SA_RESTART keeps slow calls from failing.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void installStopSignalHandlers() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  install(SIGINT);
  install(SIGTERM);
}

int pendingStopSignal() { return pending.load(std::memory_order_relaxed); }

const char* stopSignalName(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "a signal";
  }
}

void resetStopSignalForTesting() {
  pending.store(0);
  install(SIGINT);
  install(SIGTERM);
}

}  // namespace host
