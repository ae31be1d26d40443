// desktop.h -- what a desktop backend implements (its display, its windows, its wait, its
// system's message box), and the one play of the game on it that every desktop backend shares.
//
// A desktop backend (sdl2/, wayland/) implements Desktop and nothing else of the game's; the
// desktop main (programs/desktop/) picks one at run time and plays the game on it with
// DesktopServices, which runs start-up, the wait loop, the end of play and the game's own message
// box in the same order for every one of them. backend.h lists every duty in full.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/frame_painter.h"
#include "platform/platform.h"

namespace platform {

// Where a desktop backend hands each input it reads while it waits (Desktop::Wait), in the order
// it read them. Implemented by the shared play: each call reads the clock once, runs the ticks
// due by then and delivers the input through the event loop, redrawing after its handler. Calls
// after the game has ended or after a close request are ignored.
class DesktopInput {
 public:
  // A key press as a virtual key code (key_codes.h, with the keypad rule of keypad.h) and its
  // shift state (1 Shift, 2 Ctrl, 4 Alt); every repeat of a held key is one more press. A key
  // with no code is handed over as 0: it still wakes the game (the ticks due run).
  virtual void Key(std::uint16_t keyCode, std::uint16_t shift) = 0;
  // The left button went down or up at a pixel of the window (either may lie outside it).
  virtual void LeftPress(int xPx, int yPx) = 0;
  virtual void LeftRelease(int xPx, int yPx) = 0;
  // The window lost its pixels (uncovered, shown again, its buffers made anew): drawn whole.
  virtual void Exposed() = 0;
  // The window manager or compositor asks to close the window: play stops, the exit code is 0.
  virtual void CloseRequested() = 0;
  // Anything else that woke the backend (another button, a move, the focus, the screen ready for
  // a frame again): the ticks due run, and what waited for the screen is drawn.
  virtual void Other() = 0;
  // The display went away (the compositor ended, its connection broke): the ticks due run, play
  // stops, `reason` is said on stderr ("zolvar: REASON"), the exit code is 1.
  virtual void DisplayLost(const std::string& reason) = 0;

 protected:
  ~DesktopInput() = default;
};

// A display of a desktop, open from construction to destruction: made once by the desktop main
// (programs/desktop/desktop_backends.h), before the game is built.
class Desktop {
 public:
  virtual ~Desktop() = default;

  // The width of the screen the window opens on, in the desktop's logical pixels (a scaled
  // output's pixels divided by its scale; the first output where there are several), read once
  // when the display was opened. The game's screen check compares it with 1024.
  virtual int ScreenWidthPx() const = 0;

  // The backend's monotonic clock in microseconds, from any origin, never going back.
  virtual std::int64_t MonotonicUs() const = 0;

  // Which window OpenWindow makes: the game's (at the screen's top-left corner, without a frame
  // or a task bar entry where the system lets a program ask for that), or the game's own
  // message box (centred, with the system's frame where it has one).
  enum class Role { kGame, kMessageBox };
  // Opens a window of the design's size (design.Width, design.Height in twips) titled
  // design.Caption, of a fixed size, shown and raised, and returns how pixels reach it (its
  // Screen, which closes the window when destroyed). The shared code draws it whole right away:
  // a window must not be left showing anything else before that frame. Returns null, with the
  // reason in a player's terms in *whyNot, when no window can be shown.
  virtual std::unique_ptr<Screen> OpenWindow(const Window& design, Role role,
                                             std::string* whyNot) = 0;

  // Waits until input arrives or timeoutMs milliseconds have passed (-1: until input arrives),
  // hands each input read to `input` as it reads it, and returns. It may return sooner, with or
  // without input (a wake of its own); the shared play waits again. Inputs of every window the
  // backend has open go to the one `input` given.
  virtual void Wait(int timeoutMs, DesktopInput& input) = 0;

  // Shows the system's own modal box with `text`, no title and one OK button, and returns once
  // the player has closed it (OK, Enter, Escape): true. False, with the reason in *whyNot (empty
  // when the system simply has none), when there is none to show: the shared code then shows
  // the game's own box in a window of the kMessageBox role.
  virtual bool ShowSystemMessageBox(const std::string& text, std::string* whyNot) = 0;

  // Tells the player that the game cannot open its window, and why: on Linux one line on
  // stderr (ReportNoDisplay in desktop_choice.h), where a program has no console a box.
  virtual void ReportNoDisplay(const std::string& reason) = 0;
};

// What a program that watches the game (programs/desktop/main_hooks.h) may do as the player would,
// on any desktop backend: the game benchmark holds a pose with it and ends a run. Called from an
// observer's call on the game's thread; neither acts inside that call: the shared play hands
// them over once the inputs of the wake being delivered are done, before it waits again.
class StandInPlayer {
 public:
  // A key press, handed over exactly as one the backend read (DesktopInput::Key).
  virtual void PressKey(std::uint16_t keyCode, std::uint16_t shift) = 0;
  // A close request, as the window manager's (DesktopInput::CloseRequested): play ends, exit 0.
  virtual void Close() = 0;

 protected:
  ~StandInPlayer() = default;
};

// The services of the game on a desktop: the shared bookkeeping (backend.h) seeded from the
// system, with the screen's width, the message box and the play of the given display.
class DesktopServices final : public BackendServices {
 public:
  // desktop: open, outliving the services.
  explicit DesktopServices(Desktop& desktop);

  // Plays the game on the desktop until it ends (backend.h): runs start-up before any window
  // exists (the narrow-screen message ends the game before its window, exit code 0); opens the
  // game's window and draws it whole, starts the clock, and from then on waits for the next
  // deadline or input and delivers it, redrawing what each handler changed, until a handler
  // ends the game or the window is asked to close (exit code 0). Exit code 1 when no window
  // could be opened, the player told why (Desktop::ReportNoDisplay), or the display went away.
  int Play(const Window& window) override;

  // The stand-in player of this game's window (not of its message box, which waits for the
  // real player).
  StandInPlayer& StandIn() { return standIn_; }

 private:
  // What the stand-in asked for, until the shared play hands it over.
  class QueuedStandIn final : public StandInPlayer {
   public:
    void PressKey(std::uint16_t keyCode, std::uint16_t shift) override {
      keys_.emplace_back(keyCode, shift);
    }
    void Close() override { close_ = true; }
    // Hands everything asked for to `input` in the order asked, including what the hooks ask
    // for while it is handed over; the close last.
    void HandTo(DesktopInput& input);

   private:
    std::vector<std::pair<std::uint16_t, std::uint16_t>> keys_;
    bool close_ = false;
  };

  // The system's box, else the game's own in a window of its own with an event loop of its
  // own, modal: returns once it is closed. Where neither can be shown, the text goes to stderr
  // with the reasons, so the player still reads why the game ends.
  void ShowMessageBox(const std::string& text) override;
  // The game's own box (message_box_window.h); false, with the reason, if no window opened.
  bool ShowOwnMessageBox(const std::string& text, std::string* whyNot);

  Desktop& desktop_;
  QueuedStandIn standIn_;
};

}  // namespace platform
