// live_trace.cpp -- zolvar-live-trace: the game in its real window, recording what the replay
// runner needs to play the same run again, and the trace it must print for it.
//
//   zolvar-live-trace --trace TRACE_FILE --record SCENARIO_FILE
//
// It is the game's own main on its own SDL2 backend (the zolvar_sdl2 library, unchanged) and
// its own SkiForm. It only watches: the random values drawn and the message shown (an override
// that calls the backend's own), each handler's event (wrapped handlers and the scheduler's
// after-tick hook), and the ticks the event loop dropped (the scheduler's drop report). When the
// game ends, TRACE_FILE holds one trace line per event exactly as zolvar-replay prints it, and
// SCENARIO_FILE a scenario of the run: the screen width, every random value drawn, every key and
// click at the clock it was delivered, every drop, and 'until' at the last clock reading. It
// exits as the game does. A test program: not installed, not packaged.
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl2/sdl2_platform.h"
#include "tools/replay/replay.h"
#include "tools/replay/scenario.h"
#include "window/ski_form.h"

namespace {

// The backend's services, watched: what the game drew and showed since the last event.
class WatchedServices : public platform::sdl2::Sdl2Services {
 public:
  WatchedServices(int screenWidthPx, std::FILE* record)
      : Sdl2Services(screenWidthPx), record_(record) {}

  double Random() override {
    const double value = Sdl2Services::Random();
    draws_.push_back(value);
    std::fprintf(record_, "random %s\n", replay::ScenarioDecimal(value).c_str());
    return value;
  }
  void MessageBox(const std::string& text) override {
    message_ = text;
    Sdl2Services::MessageBox(text);
  }

  std::vector<double> TakeDraws() {
    std::vector<double> draws;
    draws.swap(draws_);
    return draws;
  }
  std::optional<std::string> TakeMessage() {
    std::optional<std::string> message;
    message.swap(message_);
    return message;
  }

 private:
  std::FILE* record_;
  std::vector<double> draws_;
  std::optional<std::string> message_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string tracePath, recordPath;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--trace") {
      tracePath = argv[i + 1];
    } else if (arg == "--record") {
      recordPath = argv[i + 1];
    }
  }
  if (tracePath.empty() || recordPath.empty() || argc != 5) {
    std::fprintf(stderr, "usage: zolvar-live-trace --trace TRACE_FILE --record SCENARIO_FILE\n");
    return 2;
  }
  std::FILE* trace = std::fopen(tracePath.c_str(), "wb");
  std::FILE* record = std::fopen(recordPath.c_str(), "wb");
  if (trace == nullptr || record == nullptr) {
    std::fprintf(stderr, "zolvar-live-trace: cannot write %s\n",
                 (trace == nullptr ? tracePath : recordPath).c_str());
    return 2;
  }

  // The game's main, step for step, with the watchers attached once the form exists.
  platform::sdl2::Display display;
  if (!display.Ok()) return 1;
  std::fprintf(record, "# zolvar-live-trace: a recording of live play\nscreen %d\n",
               display.ScreenWidthPx());
  WatchedServices services(display.ScreenWidthPx(), record);
  SkiForm form(services);
  platform::Scheduler& scheduler = services.Timers();

  auto report = [&](const std::string& event, std::optional<std::uint16_t> key) {
    const std::string line =
        replay::TraceLine(form, scheduler.Now() / 1000, event, key, services.TakeDraws(),
                          services.TakeMessage(), services.Ended());
    std::fprintf(trace, "%s\n", line.c_str());
  };
  auto load = form.window.Load;
  form.window.Load = [&, load] {
    if (load) load();
    report("Form_Load", std::nullopt);
  };
  auto keyDown = form.Controls.KeyDown;
  form.Controls.KeyDown = [&, keyDown](std::uint16_t keyCode, std::uint16_t shift) {
    std::fprintf(record, "at %s key %u shift %u\n", replay::ScenarioTime(scheduler.Now()).c_str(),
                 unsigned{keyCode}, unsigned{shift});
    if (keyDown) keyDown(keyCode, shift);
    report("KeyDown", keyCode);
  };
  auto click = form.Quit.Click;
  form.Quit.Click = [&, click] {
    std::fprintf(record, "at %s click Quit\n", replay::ScenarioTime(scheduler.Now()).c_str());
    if (click) click();
    report("Click", std::nullopt);
  };
  scheduler.SetAfterTick([&](const platform::Timer& timer) { report(timer.Name(), std::nullopt); });
  scheduler.SetTicksDropped([&](const platform::HandledTick& drop) {
    std::fprintf(record, "at %s drop %s %s\n", replay::ScenarioTime(drop.dueUs).c_str(),
                 drop.timer->Name().c_str(), replay::ScenarioTime(drop.lastDroppedUs).c_str());
  });

  const int exitCode = platform::sdl2::Play(form.window, services);
  std::fprintf(record, "until %s\n", replay::ScenarioTime(scheduler.Now()).c_str());
  const bool written = std::fclose(trace) == 0 && std::fclose(record) == 0;
  if (!written) {
    std::fprintf(stderr, "zolvar-live-trace: cannot write the trace or the recording\n");
    return 2;
  }
  return exitCode;
}
