// desktop_play_test.cpp -- the one play every desktop backend shares, on a scripted desktop:
// start-up in its order (Load, the window, the first whole frame, the clock's zero, the loop),
// each input at its own clock reading, frames reported to the observers, exposes drawn whole,
// play ended once however it ends, a stand-in player's inputs, and the game's own message box
// when the system has none.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/key_codes.h"
#include "platform/pixels.h"
#include "platform/play_observer.h"
#include "platform/scheduler.h"

namespace {

using platform::DesktopInput;
using platform::PixelRect;

// A screen that logs each frame it shows as "frame W*H" for its first rectangle, or "frame N
// rects".
struct LoggingScreen : platform::Screen {
  LoggingScreen(int widthPx, int heightPx, std::vector<std::string>& log)
      : frame{widthPx, heightPx, {}}, log(log) {
    frame.pixels.resize(static_cast<std::size_t>(widthPx) * heightPx);
  }
  platform::PixelView BeginFrame() override { return frame.View(); }
  void EndFrame(const std::vector<PixelRect>& rects) override {
    if (rects.size() == 1 && rects[0].w == frame.width && rects[0].h == frame.height) {
      log.push_back("whole frame");
    } else {
      log.push_back("frame of " + std::to_string(rects.size()));
    }
  }
  platform::Frame frame;
  std::vector<std::string>& log;
};

// A desktop whose clock is set by the script and whose every wait runs the script's next step;
// a wait with no step left is a close request.
struct ScriptedDesktop : platform::Desktop {
  int ScreenWidthPx() const override { return screenWidthPx; }
  std::int64_t MonotonicUs() const override { return nowUs; }
  std::unique_ptr<platform::Screen> OpenWindow(const platform::Window& design, Role role,
                                               std::string* whyNot) override {
    log.push_back(role == Role::kGame ? "open game" : "open box");
    if (!opens) {
      *whyNot = "no room";
      return nullptr;
    }
    return std::make_unique<LoggingScreen>(static_cast<int>(design.Width) / 15,
                                           static_cast<int>(design.Height) / 15, log);
  }
  void Wait(int timeoutMs, DesktopInput& input) override {
    log.push_back("wait " + std::to_string(timeoutMs));
    if (steps.empty()) {
      input.CloseRequested();
      return;
    }
    const std::function<void(DesktopInput&)> step = steps.front();
    steps.pop_front();
    step(input);
  }
  bool ShowSystemMessageBox(const std::string& text, std::string* whyNot) override {
    log.push_back("system box " + text);
    *whyNot = systemBoxWhyNot;
    return systemBox;
  }
  void ReportNoDisplay(const std::string& reason) override {
    log.push_back("no display: " + reason);
  }

  int screenWidthPx = 1024;
  std::int64_t nowUs = 5'000'000;  // the backend's clock has an origin of its own
  bool opens = true;
  bool systemBox = false;
  std::string systemBoxWhyNot;
  std::deque<std::function<void(DesktopInput&)>> steps;
  std::vector<std::string> log;
};

// Logs what the observers are told, in the same log as the desktop.
struct LoggingObserver : platform::PlayObserver {
  explicit LoggingObserver(std::vector<std::string>& log) : log(log) {}
  void Delivered(const platform::PlayEvent& event) override {
    if (event.kind == platform::PlayEvent::Kind::kTick) {
      log.push_back("tick@" + std::to_string(event.clockUs));
    } else if (event.kind == platform::PlayEvent::Kind::kKey) {
      log.push_back("key " + std::to_string(event.keyCode) + "@" + std::to_string(event.clockUs));
    } else if (event.kind == platform::PlayEvent::Kind::kClick) {
      log.push_back("click@" + std::to_string(event.clockUs));
    }
  }
  void FramePresented(const std::vector<PixelRect>&, std::int64_t presentedUs) override {
    log.push_back("presented@" + std::to_string(presentedUs));
  }
  void PlayEnded(std::int64_t clockUs) override {
    log.push_back("ended@" + std::to_string(clockUs));
  }
  std::vector<std::string>& log;
};

// A 100 x 50 pixel game: a bar over the top that takes keys (Left moves the image), a Quit
// button at 0..20 x 0..10 px, a 100 ms timer, and the screen check of the real game.
struct SmallGame {
  explicit SmallGame(ScriptedDesktop& desktop) : desktop(desktop), services(desktop) {
    services.AddObserver(observer);
    window.Width = 100 * 15;
    window.Height = 50 * 15;
    bar.Width = 100 * 15;
    bar.Height = 20 * 15;
    bar.Visible = true;
    bar.KeyDown = [this](std::uint16_t key, std::uint16_t) {
      if (key == platform::kKeyLeft) image.Left += 15;
    };
    quit.Width = 20 * 15;
    quit.Height = 10 * 15;
    quit.Caption = "Quit";
    quit.Click = [this] { services.End(); };
    image.Top = 30 * 15;
    image.Picture = &picture;
    window.imagesFrontToBack.push_back(&image);
    window.bar = &bar;
    window.barButtons.push_back(&quit);
    window.Load = [this] {
      if (services.ScreenWidthTwips() < 1024 * 15) {
        services.MessageBox("Too narrow");
        services.End();
      }
    };
  }
  int Play() { return services.Play(window); }
  // The script's steps: the clock moves to atUs of the backend's clock, then the input.
  void At(std::int64_t sinceZeroUs, std::function<void(DesktopInput&)> step) {
    desktop.steps.push_back([this, sinceZeroUs, step](DesktopInput& input) {
      desktop.nowUs = zeroUs + sinceZeroUs;
      step(input);
    });
  }

  ScriptedDesktop& desktop;
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(4 * 4, 1);
  std::vector<platform::Colour> palette = std::vector<platform::Colour>(256, platform::kRed);
  platform::PictureObject picture{4, 4, false, pixels.data(), palette.data()};
  platform::DesktopServices services;
  LoggingObserver observer{desktop.log};
  platform::Image image;
  platform::PictureHolder bar;
  platform::Button quit;
  platform::Window window;
  platform::Timer timer{services.Timers(), "Timer", 100, true, [] {}};
  const std::int64_t zeroUs = 5'000'000;  // where the scripted desktop's clock stands at start
};

TEST(DesktopPlay, StartsInOrderAndReadsTheClockFromTheFirstWholeFrame) {
  ScriptedDesktop desktop;
  SmallGame game(desktop);
  // The timer's first tick is due 100 ms after the first frame: the first wait is for that.
  game.At(40'000, [](DesktopInput& input) { input.Key(platform::kKeyLeft, 0); });
  game.At(100'000, [](DesktopInput&) {});  // woke for the deadline, nothing read
  game.At(130'000, [](DesktopInput& input) { input.LeftPress(5, 5); });
  game.At(150'000, [](DesktopInput& input) { input.LeftRelease(6, 6); });
  EXPECT_EQ(game.Play(), 0);
  EXPECT_EQ(desktop.log, (std::vector<std::string>{
                             "open game", "whole frame", "presented@0", "wait 100", "key 37@40000",
                             "frame of 1", "presented@40000", "wait 60", "tick@100000", "wait 100",
                             "wait 70", "click@150000", "ended@150000"}));
}

TEST(DesktopPlay, ExposesRedrawWholeAndACloseRequestEndsPlayOnce) {
  ScriptedDesktop desktop;
  SmallGame game(desktop);
  game.At(10'000, [](DesktopInput& input) { input.Exposed(); });
  // A backend that reads several inputs in one wait: the close ends play, the rest is dropped.
  game.At(20'000, [](DesktopInput& input) {
    input.Other();
    input.CloseRequested();
    input.Key(platform::kKeyLeft, 0);
    input.Exposed();
  });
  EXPECT_EQ(game.Play(), 0);
  EXPECT_EQ(desktop.log,
            (std::vector<std::string>{"open game", "whole frame", "presented@0", "wait 100",
                                      "whole frame", "presented@10000", "wait 90", "ended@20000"}));
}

// A watching program's stand-in player: what it asks for during a wake is handed over after
// that wake's own inputs, each key as a read key goes (a clock reading, observed, redrawn), a key
// asked for while another is handed over as well, and its close ends play as a close request.
TEST(DesktopPlay, AStandInPlayersKeysAndCloseComeAfterTheWakeAsTheBackendsWould) {
  struct PressesAfterTheTick : platform::PlayObserver {
    void Delivered(const platform::PlayEvent& event) override {
      if (event.kind == platform::PlayEvent::Kind::kTick || keysSeen++ == 0) {
        player->PressKey(platform::kKeyLeft, 0);
      } else {
        player->Close();
      }
    }
    platform::StandInPlayer* player = nullptr;
    int keysSeen = 0;
  };
  ScriptedDesktop desktop;
  SmallGame game(desktop);
  PressesAfterTheTick standIn;
  standIn.player = &game.services.StandIn();
  game.services.AddObserver(standIn);
  game.At(100'000, [](DesktopInput&) {});
  game.At(150'000, [](DesktopInput& input) { input.Key(platform::kKeyLeft, 0); });
  EXPECT_EQ(game.Play(), 0);
  EXPECT_EQ(desktop.log, (std::vector<std::string>{
                             "open game", "whole frame", "presented@0", "wait 100", "tick@100000",
                             "key 37@100000", "frame of 1", "presented@100000", "key 37@100000",
                             "frame of 1", "presented@100000", "ended@100000"}));
  EXPECT_EQ(desktop.steps.size(), 1u);  // the close came before the next wait
}

TEST(DesktopPlay, NoWindowIsReportedAndExitsWithOne) {
  ScriptedDesktop desktop;
  desktop.opens = false;
  SmallGame game(desktop);
  EXPECT_EQ(game.Play(), 1);
  EXPECT_EQ(desktop.log, (std::vector<std::string>{"open game", "no display: no room"}));
}

TEST(DesktopPlay, ANarrowScreenShowsTheSystemBoxAndNoWindow) {
  ScriptedDesktop desktop;
  desktop.screenWidthPx = 800;
  desktop.systemBox = true;
  SmallGame game(desktop);
  EXPECT_EQ(game.Play(), 0);
  EXPECT_EQ(desktop.log, (std::vector<std::string>{"system box Too narrow", "ended@0"}));
}

// Where the system has no box, the game's own is a window of its own with a loop of its own,
// modal: its frames are nobody's to watch, and only Enter, Escape or OK close it.
TEST(DesktopPlay, WithoutASystemBoxTheGamesOwnBoxWaitsForThePlayer) {
  ScriptedDesktop desktop;
  desktop.screenWidthPx = 800;
  SmallGame game(desktop);
  game.At(0, [](DesktopInput& input) { input.Key(platform::kKeyLeft, 0); });
  game.At(0, [](DesktopInput& input) { input.Exposed(); });
  game.At(0, [](DesktopInput& input) { input.Key(platform::kKeyReturn, 0); });
  EXPECT_EQ(game.Play(), 0);
  EXPECT_EQ(desktop.log,
            (std::vector<std::string>{"system box Too narrow", "open box", "whole frame", "wait -1",
                                      "wait -1", "whole frame", "wait -1", "ended@0"}));
  EXPECT_TRUE(desktop.steps.empty());
}

TEST(DesktopPlay, ALostDisplayEndsPlayWithItsReasonAndExitCodeOne) {
  ScriptedDesktop desktop;
  SmallGame game(desktop);
  game.At(30'000, [](DesktopInput& input) {
    input.DisplayLost("the compositor went away");
    input.Key(platform::kKeyLeft, 0);
  });
  testing::internal::CaptureStderr();
  EXPECT_EQ(game.Play(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "zolvar: the compositor went away\n");
  EXPECT_EQ(desktop.log, (std::vector<std::string>{"open game", "whole frame", "presented@0",
                                                   "wait 100", "ended@30000"}));
}

}  // namespace
