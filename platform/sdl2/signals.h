// signals.h -- how a signal ends the game: at once, whatever the display does, and with every
// process the game has started.
//
// Left to itself SDL catches SIGINT and SIGTERM and turns them into a quit event, which only a
// running event loop reads: while the X server is stalled (the game blocks in its connection) or
// while SDL's message box is up (the game waits for the box's process), the signal is lost. And
// SDL's X11 message box runs in a forked process of its own, which would stay on the screen
// after the game is gone. The game has nothing to save, so the system's own ending is the right
// one: the process dies of the signal, and the shell or desktop that sent it sees exactly that.
#pragma once

namespace platform::sdl2 {

// Called by Sdl2Desktop once, before SDL starts. From then on:
// - SIGINT, SIGTERM and SIGHUP keep the action the game was started with: the system's default
//   (the process ends at once, dying of that signal), or ignored if whoever started the game
//   asked for that (nohup, a background job). SDL_NO_SIGNAL_HANDLERS=0 in the environment
//   gives SDL's quit event back instead (the benchmarks' game needs it to write its figures).
// - on Linux, every process forked by the game is killed (SIGKILL) when the game ends in any
//   way, SIGKILL of the game included; a fork whose parent is already gone ends at once.
void EndOnSignalsAtOnce();

}  // namespace platform::sdl2
