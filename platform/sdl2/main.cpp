// main.cpp -- zolvar: the game in a real window on the desktop.
//
// The game reads no command line, file or setting. Exit code 0 when the game ends, 1 when there
// is no graphical display to play on. The live recorder and the game benchmark are this very
// main with hooks of their own (platform/main_hooks.h).
#include "platform/main_hooks.h"
#include "platform/sdl2/sdl2_platform.h"
#include "window/ski_form.h"

int main(int argc, char** argv) {
  const std::unique_ptr<platform::MainHooks> hooks = platform::MakeMainHooks(argc, argv);
  if (const int stop = hooks->BeforeDisplay()) return stop;
  // Declared in this order so the game goes before its services and SDL closes last.
  platform::sdl2::Display display;
  if (!display.Ok()) return 1;
  if (const int stop = hooks->DisplayOpened(display.ScreenWidthPx())) return stop;
  platform::sdl2::Sdl2Services services(display.ScreenWidthPx());
  services.AddObserver(*hooks);
  SkiForm form(services);
  hooks->GameBuilt(form, services);
  return hooks->Finish(services.Play(form.window));
}
