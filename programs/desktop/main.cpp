// main.cpp -- zolvar: the game in a real window on the desktop.
//
// The game reads no command line, file or setting; the environment picks the desktop backend
// (desktop_backends.h). Exit code 0 when the game ends, 1 when there is no graphical display to
// play on. The live recorder and the game benchmark are this very main with hooks of their own
// (main_hooks.h).
#include "platform/desktop.h"
#include "programs/desktop/desktop_backends.h"
#include "programs/desktop/main_hooks.h"
#include "window/ski_form.h"

int main(int argc, char** argv) {
  const std::unique_ptr<platform::MainHooks> hooks = platform::MakeMainHooks(argc, argv);
  if (const int stop = hooks->BeforeDisplay()) return stop;
  // Declared in this order so the game goes before its services and the display closes last.
  const std::unique_ptr<platform::Desktop> desktop = OpenChosenDesktop();
  if (desktop == nullptr) return 1;
  if (const int stop = hooks->DisplayOpened(desktop->ScreenWidthPx())) return stop;
  platform::DesktopServices services(*desktop);
  services.AddObserver(*hooks);
  SkiForm form(services);
  hooks->GameBuilt(form, services);
  return hooks->Finish(services.Play(form.window));
}
