// main_hooks.h -- what a program built on the game's own main adds to it: the live recorder and
// the game benchmark are the game's main with hooks of their own linked in.
//
// The game's desktop main (programs/desktop/main.cpp) calls MakeMainHooks first and then each
// hook at its step. The game itself links main_hooks_none.cpp, whose hooks do nothing and read no
// command line; a watching program links its own file defining MakeMainHooks instead, and so
// plays exactly the game's main on exactly the backend the game would choose.
#pragma once

#include <memory>

#include "platform/play_observer.h"

class SkiForm;

namespace platform {

class DesktopServices;

// The hooks are also an observer of the game they watch (play_observer.h).
class MainHooks : public PlayObserver {
 public:
  // Before the display is opened: 0 to go on, otherwise the exit code to end with at once,
  // having touched nothing.
  virtual int BeforeDisplay() { return 0; }
  // The display is open (platform/desktop.h: its ScreenWidthPx) and the game not yet built: 0 to
  // go on, otherwise the exit code.
  virtual int DisplayOpened(int /*screenWidthPx*/) { return 0; }
  // The game has been built on `services`, whose observer the hooks already are and whose
  // StandIn() plays as the player would (platform/desktop.h).
  virtual void GameBuilt(SkiForm& /*form*/, DesktopServices& /*services*/) {}
  // Play has returned exitCode: the exit code of the program.
  virtual int Finish(int exitCode) { return exitCode; }
};

// Defined once in each program built on the game's main. Called first thing, with main's
// arguments; never returns null.
std::unique_ptr<MainHooks> MakeMainHooks(int argc, char** argv);

}  // namespace platform
