// signals.cpp -- SDL keeps its hands off SIGINT and SIGTERM, and the processes the game forks
// (SDL's message box) are tied to the game's life.
#include "platform/sdl2/signals.h"

#include <SDL.h>

#if defined(__linux__)
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace platform::sdl2 {

#if defined(__linux__)
namespace {

// Written by the forking process just before each fork; the child reads its own copy.
pid_t forkingPid = 0;

void RememberForkingProcess() { forkingPid = getpid(); }

// Runs in every child right after fork, before the child does anything else.
void DieWithForkingProcess() {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have ended between the fork and the line above: no signal will come then.
  if (getppid() != forkingPid) _exit(1);
}

}  // namespace
#endif

void EndOnSignalsAtOnce() {
  // The quit event SDL would make of a signal is what loses it. SDL_NO_SIGNAL_HANDLERS=0 in the
  // environment still wins over this (signals.h).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
#if defined(__linux__)
  // Once per process, however many times a desktop is opened.
  static const bool registered =
      pthread_atfork(RememberForkingProcess, nullptr, DieWithForkingProcess) == 0;
  (void)registered;
#endif
}

}  // namespace platform::sdl2
