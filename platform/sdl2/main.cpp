// main.cpp -- zolvar: the game in a real window on the desktop.
//
// The game reads no command line, file or setting. Exit code 0 when the game ends, 1 when there
// is no graphical display to play on.
#include "platform/sdl2/sdl2_platform.h"
#include "window/ski_form.h"

int main() {
  // Declared in this order so the game goes before its services and SDL closes last.
  platform::sdl2::Display display;
  if (!display.Ok()) return 1;
  platform::sdl2::Sdl2Services services(display.ScreenWidthPx());
  SkiForm form(services);
  return platform::sdl2::Play(form.window, services);
}
