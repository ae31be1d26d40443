// sdl2_platform.cpp -- the real window on SDL2: desktop check, window surface drawing, and the
// wait for the next timer deadline or the next input, which hands each wake to the event loop.
#include "platform/sdl2/sdl2_platform.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/compose.h"
#include "platform/event_loop.h"
#include "platform/frame_painter.h"
#include "platform/keypad.h"
#include "platform/push_buttons.h"
#include "platform/sdl2/signals.h"
#include "platform/sdl2/wait_event.h"
#include "platform/sdl2/x11_errors.h"
#include "platform/text.h"

namespace platform::sdl2 {

namespace {

constexpr std::int64_t kUsPerSecond = 1000000;
constexpr std::int64_t kUsPerMs = 1000;

#ifdef _WIN32
// A program of the Windows desktop has no console to write to: the reason goes into a box.
void ReportNoDisplay(const char* reason) {
  const std::string text = std::string("This game could not open its window: ") + reason;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Zolvar", text.c_str(), nullptr);
}
#else
void ReportNoDisplay(const char* reason) {
  std::fprintf(stderr, "zolvar: this game needs a graphical display (X11 or Wayland): %s\n",
               reason);
}
#endif

// Why SDL found no desktop, in a player's terms: the displays named in the environment that could
// not be opened, or that none is named. SDL's own words ("x11 not available") name neither.
std::string UnreachableDisplays() {
#ifdef _WIN32
  return SDL_GetError();  // Windows names no display in the environment: SDL's own words
#else
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool hasX11 = x11 != nullptr && *x11 != '\0';
  const bool hasWayland = wayland != nullptr && *wayland != '\0';
  if (!hasX11 && !hasWayland) return "no display is set (neither DISPLAY nor WAYLAND_DISPLAY)";
  std::string reason = "could not open the display ";
  if (hasX11) reason += std::string("\"") + x11 + "\" (DISPLAY)";
  if (hasX11 && hasWayland) reason += " nor ";
  if (hasWayland) reason += std::string("\"") + wayland + "\" (WAYLAND_DISPLAY)";
  return reason;
#endif
}

// Left to itself, Debian's SDL falls back to drivers that show nothing ("offscreen", a console's
// "KMSDRM") when no desktop is reachable, and SDL_VIDEODRIVER can still ask for one ("dummy");
// only these two (and Windows' own) put a window in front of a player.
bool IsDesktopDriver(const char* driver) {
  return driver != nullptr &&
         (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0 ||
          std::strcmp(driver, "windows") == 0);
}

// The monotonic clock in microseconds since the clock was made.
class Clock {
 public:
  Clock() : frequency_(SDL_GetPerformanceFrequency()), originTicks_(SDL_GetPerformanceCounter()) {}
  std::int64_t NowUs() const {
    const Uint64 ticks = SDL_GetPerformanceCounter() - originTicks_;
    // Split into whole seconds and the rest, so ticks * 10^6 cannot overflow in a long session.
    const Uint64 seconds = ticks / frequency_;
    const Uint64 rest = ticks % frequency_;
    return static_cast<std::int64_t>(seconds) * kUsPerSecond +
           static_cast<std::int64_t>(rest * kUsPerSecond / frequency_);
  }

 private:
  Uint64 frequency_;
  Uint64 originTicks_;
};

// Milliseconds to sleep until deadlineUs, rounded up so the wait never ends before a tick is
// due (a wake-up a millisecond early would only find nothing to do and sleep again).
int WaitMsUntil(std::int64_t deadlineUs, std::int64_t nowUs) {
  const std::int64_t waitUs = std::max<std::int64_t>(0, deadlineUs - nowUs);
  return static_cast<int>(std::min<std::int64_t>((waitUs + kUsPerMs - 1) / kUsPerMs, INT_MAX));
}

// The one game window and the surface it is drawn through.
class GameWindow : private Screen {
 public:
  // observers: told of every frame (play_observer.h), or none.
  explicit GameWindow(const Window& design, const PlayObservers* observers = nullptr)
      : design_(design), painter_(design, *this, observers) {}
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;
  ~GameWindow() {
    if (staging_ != nullptr) SDL_FreeSurface(staging_);
    // SDL may still have a wake-up message to this window on its way (x11_errors.h), whether
    // the game's window or its message box.
    IgnoreX11Errors();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
  }

  // Creates the window hidden at xPx, yPx (or an SDL_WINDOWPOS_ value) with the extra SDL
  // window flags, then shows it and draws it whole. False (with the reason in SDL_GetError) if
  // SDL could not make it or gave it no surface to draw into: a window that shows nothing is
  // never shown.
  bool Open(int xPx, int yPx, Uint32 flags) {
    const int widthPx = painter_.WidthPx();
    const int heightPx = painter_.HeightPx();
    window_ = SDL_CreateWindow(design_.Caption.c_str(), xPx, yPx, widthPx, heightPx,
                               flags | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) return false;
    // Equal size limits tell the window manager the size is fixed.
    SDL_SetWindowMinimumSize(window_, widthPx, heightPx);
    SDL_SetWindowMaximumSize(window_, widthPx, heightPx);
    SDL_ClearError();
    if (SDL_GetWindowSurface(window_) == nullptr) {
      // SDL leaves the reason empty when its driver has no framebuffer of its own and the
      // texture one is not allowed.
      if (*SDL_GetError() == '\0') {
        SDL_SetError("SDL's \"%s\" video driver gave the window no surface to draw into",
                     SDL_GetCurrentVideoDriver());
      }
      return false;
    }
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    painter_.RedrawAll();
    return true;
  }

  FramePainter& Painter() { return painter_; }

 private:
  // Fetched for every frame: SDL makes the surface anew after a size change and hands back the
  // same one otherwise. The common case composes straight into the surface, which has the
  // compositor's own pixel layout; any other layout is composed into a buffer of our own that
  // SDL converts while it copies.
  PixelView BeginFrame() override {
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr) return PixelView{};
    const Uint32 format = surface_->format->format;
    direct_ = format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888;
    hasAlpha_ = format == SDL_PIXELFORMAT_ARGB8888;
    if (direct_) {
      if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return PixelView{};
      return PixelView{static_cast<std::uint32_t*>(surface_->pixels), surface_->w, surface_->h,
                       surface_->pitch / 4};
    }
    if (staging_ == nullptr || staging_->w != surface_->w || staging_->h != surface_->h) {
      if (staging_ != nullptr) SDL_FreeSurface(staging_);
      staging_ =
          SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32, SDL_PIXELFORMAT_XRGB8888);
      if (staging_ == nullptr) return PixelView{};
    }
    return PixelView{static_cast<std::uint32_t*>(staging_->pixels), staging_->w, staging_->h,
                     staging_->pitch / 4};
  }

  void Composed(const PixelRect& rect) override {
    if (direct_) {
      // A compositing desktop would see through pixels whose alpha is 0.
      if (!hasAlpha_) return;
      auto* pixels = static_cast<std::uint32_t*>(surface_->pixels);
      const int pitchPixels = surface_->pitch / 4;
      for (int y = rect.y; y < rect.y + rect.h; ++y) {
        std::uint32_t* row = pixels + y * pitchPixels;
        for (int x = rect.x; x < rect.x + rect.w; ++x) row[x] |= 0xFF000000u;
      }
      return;
    }
    SDL_Rect source{rect.x, rect.y, rect.w, rect.h}, target = source;  // SDL may clip them
    SDL_BlitSurface(staging_, &source, surface_, &target);
  }

  void EndFrame(const std::vector<PixelRect>& rects) override {
    if (direct_ && SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    if (rects.empty()) return;
    std::vector<SDL_Rect> sdlRects;
    sdlRects.reserve(rects.size());
    for (const PixelRect& rect : rects)
      sdlRects.push_back(SDL_Rect{rect.x, rect.y, rect.w, rect.h});
    SDL_UpdateWindowSurfaceRects(window_, sdlRects.data(), static_cast<int>(sdlRects.size()));
  }

  const Window& design_;
  FramePainter painter_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the frame's, between BeginFrame and EndFrame
  SDL_Surface* staging_ = nullptr;
  bool direct_ = false;
  bool hasAlpha_ = false;
};

// Hands one SDL event read at readUs to the event loop: key presses to the bar, left clicks to
// the bar's buttons, anything else as an input that runs the ticks due by then. Returns false
// once the program has ended or the window manager asked to close the window.
bool DeliverEvent(const SDL_Event& event, std::int64_t readUs, EventLoop& loop,
                  PushButtons& buttons) {
  switch (event.type) {
    case SDL_QUIT:  // a close request of the window manager (signals.h: never a signal)
      loop.RunDueTicks(readUs);
      return false;
    case SDL_KEYDOWN:
      // Held keys repeat, and each repeat is one more press, as on the desktop the game was
      // made for.
      return loop.DeliverKey(readUs, VirtualKeyCode(event.key.keysym.sym, event.key.keysym.mod),
                             ShiftState(event.key.keysym.mod));
    case SDL_MOUSEBUTTONDOWN:
      return loop.DeliverInput(readUs, [&] {
        if (event.button.button == SDL_BUTTON_LEFT) buttons.Press(event.button.x, event.button.y);
      });
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) {
        if (const Button* clicked = buttons.Release(event.button.x, event.button.y)) {
          return loop.DeliverClick(readUs, *clicked);
        }
      }
      return loop.DeliverInput(readUs, nullptr);
    default:
      return loop.DeliverInput(readUs, nullptr);
  }
}

bool NeedsFullRedraw(const SDL_Event& event) {
  if (event.type != SDL_WINDOWEVENT) return false;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      return true;
    default:
      return false;
  }
}

// Keys outside the letter, digit, function-key and keypad-digit runs, by their desktop codes.
constexpr struct {
  SDL_Keycode sdlKeycode;
  std::uint16_t virtualKey;
} kNamedKeys[] = {
    {SDLK_BACKSPACE, 8},      {SDLK_TAB, 9},
    {SDLK_RETURN, 13},        {SDLK_KP_ENTER, 13},
    {SDLK_LSHIFT, 16},        {SDLK_RSHIFT, 16},
    {SDLK_LCTRL, 17},         {SDLK_RCTRL, 17},
    {SDLK_LALT, 18},          {SDLK_RALT, 18},
    {SDLK_PAUSE, 19},         {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, 27},        {SDLK_SPACE, 32},
    {SDLK_PAGEUP, 33},        {SDLK_PAGEDOWN, 34},
    {SDLK_END, 35},           {SDLK_HOME, 36},
    {SDLK_LEFT, 37},          {SDLK_UP, 38},
    {SDLK_RIGHT, 39},         {SDLK_DOWN, 40},
    {SDLK_PRINTSCREEN, 44},   {SDLK_INSERT, 45},
    {SDLK_DELETE, 46},        {SDLK_LGUI, 91},
    {SDLK_RGUI, 92},          {SDLK_APPLICATION, 93},
    {SDLK_KP_0, 96},          {SDLK_KP_MULTIPLY, 106},
    {SDLK_KP_PLUS, 107},      {SDLK_KP_MINUS, 109},
    {SDLK_KP_PERIOD, 110},    {SDLK_KP_DIVIDE, 111},
    {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145},
    {SDLK_SEMICOLON, 186},    {SDLK_EQUALS, 187},
    {SDLK_COMMA, 188},        {SDLK_MINUS, 189},
    {SDLK_PERIOD, 190},       {SDLK_SLASH, 191},
    {SDLK_BACKQUOTE, 192},    {SDLK_LEFTBRACKET, 219},
    {SDLK_BACKSLASH, 220},    {SDLK_RIGHTBRACKET, 221},
    {SDLK_QUOTE, 222},
};

// The code of the key itself: the keypad's keys as they are with Num Lock on.
std::uint16_t KeyItself(SDL_Keycode sdlKeycode) {
  if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return 'A' + (sdlKeycode - SDLK_a);
  if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return '0' + (sdlKeycode - SDLK_0);
  if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) return 112 + (sdlKeycode - SDLK_F1);
  if (sdlKeycode >= SDLK_F13 && sdlKeycode <= SDLK_F24) return 124 + (sdlKeycode - SDLK_F13);
  if (sdlKeycode >= SDLK_KP_1 && sdlKeycode <= SDLK_KP_9) return 97 + (sdlKeycode - SDLK_KP_1);
  for (const auto& key : kNamedKeys) {
    if (key.sdlKeycode == sdlKeycode) return key.virtualKey;
  }
  return 0;
}

}  // namespace

std::uint16_t VirtualKeyCode(std::int32_t sdlKeycode, std::uint16_t sdlKeymod) {
  // SDL names the keypad's keys by their digits whatever Num Lock says.
  const std::uint16_t key = KeyItself(sdlKeycode);
  return (sdlKeymod & KMOD_NUM) != 0 ? key : KeypadKeyWithoutNumLock(key);
}

std::uint16_t ShiftState(std::uint16_t sdlKeymod) {
  std::uint16_t shift = 0;
  if (sdlKeymod & KMOD_SHIFT) shift |= 1;
  if (sdlKeymod & KMOD_CTRL) shift |= 2;
  if (sdlKeymod & KMOD_ALT) shift |= 4;
  return shift;
}

Sdl2Services::Sdl2Services(int screenWidthPx) : BackendServices(SystemSeed()) {
  SetScreenWidthPx(screenWidthPx);
}

void Sdl2Services::ShowMessageBox(const std::string& text) {
  if (ShowSdlMessageBox(text)) return;
  const std::string sdlReason = SDL_GetError();
  if (ShowOwnMessageBox(text)) return;
  std::string reason = SDL_GetError();
  if (!sdlReason.empty()) reason = sdlReason + "; " + reason;
  std::fprintf(stderr, "zolvar: %s (no message box could be shown: %s)\n", text.c_str(),
               reason.c_str());
}

namespace {

// Runs `show` with zenity out of reach. SDL 2.26 falls back to running zenity whenever its own
// box fails, and zenity's box comes with a title of two quote marks (SDL asks for --title="").
// The game's own box is the better fallback; PATH is only looked at when SDL starts a program.
// Windows has no zenity.
template <typename Show>
int WithoutZenity(Show show) {
#ifdef _WIN32
  return show();
#else
  const char* path = std::getenv("PATH");
  const std::string savedPath = path != nullptr ? path : "";
  setenv("PATH", "/nonexistent", 1);
  const int result = show();
  if (path != nullptr) {
    setenv("PATH", savedPath.c_str(), 1);
  } else {
    unsetenv("PATH");
  }
  return result;
#endif
}

}  // namespace

bool Sdl2Services::ShowSdlMessageBox(const std::string& text) {
  SDL_ClearError();
  const char* driver = SDL_GetCurrentVideoDriver();
  // Its own box on X11, the system's on Windows; elsewhere SDL's only box is zenity's.
  if (driver == nullptr ||
      (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "windows") != 0)) {
    return false;
  }
  const SDL_MessageBoxButtonData ok{
      SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
  const SDL_MessageBoxData box{
      SDL_MESSAGEBOX_INFORMATION, nullptr, "", text.c_str(), 1, &ok, nullptr};
  int pressed = 0;
  return WithoutZenity([&] { return SDL_ShowMessageBox(&box, &pressed); }) == 0;
}

bool Sdl2Services::ShowOwnMessageBox(const std::string& text) {
  // The box is drawn as the score bar is: a bar of the button face colour filling the window
  // within its frame, one label per line of text, and the OK button centred below them.
  constexpr int kMarginPx = 12, kButtonWidthPx = 75, kButtonHeightPx = 23, kMinWidthPx = 160;
  constexpr Colour kButtonFace = 0xD4D0C8;
  // A thin dark frame shows through around the bar: on Wayland the box has no frame of the
  // desktop's, and a grey desktop would swallow its edge.
  constexpr Colour kFrame = 0x404040;
  constexpr int kFramePx = 1;
  std::vector<std::string> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const int lineHeightPx = LineHeight(Font::kLabel);
  int textWidthPx = 0;
  for (const std::string& line : lines) {
    textWidthPx = std::max(textWidthPx, TextWidth(line, Font::kLabel));
  }
  // The bar's size; the window adds the frame.
  const int widthPx =
      std::max({textWidthPx + 2 * kMarginPx, kButtonWidthPx + 2 * kMarginPx, kMinWidthPx});
  const int buttonTopPx = kMarginPx + static_cast<int>(lines.size()) * lineHeightPx + kMarginPx;
  const int heightPx = buttonTopPx + kButtonHeightPx + kMarginPx;
  auto twips = [](int px) { return static_cast<float>(px * kTwipsPerPixel); };

  bool closed = false;
  PictureHolder face;
  face.Left = twips(kFramePx);
  face.Top = twips(kFramePx);
  face.Width = twips(widthPx);
  face.Height = twips(heightPx);
  face.BackColor = kButtonFace;
  face.Visible = true;
  // Enter and Escape end the box as the OK button does.
  face.KeyDown = [&closed](std::uint16_t keyCode, std::uint16_t) {
    if (keyCode == 13 || keyCode == 27) closed = true;
  };
  std::vector<Label> labels(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    labels[i].Left = twips(kMarginPx);
    labels[i].Top = twips(kMarginPx + static_cast<int>(i) * lineHeightPx);
    labels[i].Width = twips(textWidthPx);
    labels[i].Height = twips(lineHeightPx);
    labels[i].Caption = lines[i];
  }
  Button ok;
  ok.Left = twips((widthPx - kButtonWidthPx) / 2);
  ok.Top = twips(buttonTopPx);
  ok.Width = twips(kButtonWidthPx);
  ok.Height = twips(kButtonHeightPx);
  ok.Caption = "OK";
  ok.Click = [&closed] { closed = true; };

  Window design;
  design.Width = twips(widthPx + 2 * kFramePx);
  design.Height = twips(heightPx + 2 * kFramePx);
  design.BackColor = kFrame;
  design.bar = &face;
  for (const Label& label : labels) design.barLabels.push_back(&label);
  design.barButtons.push_back(&ok);

  GameWindow boxWindow(design);
  if (!boxWindow.Open(SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 0)) return false;
  // The box is a window of its own with no timers: its keys and its button go through an event
  // loop of its own, as the game's do.
  Scheduler noTimers;
  EventLoop loop(
      noTimers, [&closed] { return closed; }, [&boxWindow] { boxWindow.Painter().Update(); });
  loop.Load(design);
  PushButtons buttons(design);
  SDL_Event event;
  while (!closed) {
    // A close request of the window manager arrives as SDL_QUIT; a signal ends the whole
    // process at once (signals.h).
    if (!SDL_WaitEvent(&event)) continue;
    if (NeedsFullRedraw(event)) {
      boxWindow.Painter().RedrawAll();
      continue;
    }
    if (!DeliverEvent(event, 0, loop, buttons)) break;
  }
  return true;
}

Display::Display() {
  EndOnSignalsAtOnce();
  GuardX11Errors();
  // A click on the window while another one has the focus is a click for the game too: SDL
  // would drop the press that focuses the window, and Quit would take two clicks.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Only a desktop will do. Wayland is tried only inside a Wayland session: outside one, its
  // client library prints a complaint of its own before SDL gives up on it.
#ifdef _WIN32
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "windows");
#else
  SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? "x11,wayland" : "x11");
#endif
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    ReportNoDisplay(UnreachableDisplays().c_str());
    return;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!IsDesktopDriver(driver)) {
    const std::string reason =
        std::string("SDL found only its \"") + (driver ? driver : "none") + "\" video driver";
    ReportNoDisplay(reason.c_str());
    return;
  }
  // On X11 (and Windows) the window surface must be the driver's plain framebuffer, never a
  // texture of an OpenGL renderer, which costs far more. SDL 2.26's wayland driver has no plain
  // framebuffer: there the texture is the only way to a visible window. SDL reads the hint when
  // the first window surface is made.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, std::strcmp(driver, "wayland") == 0 ? "1" : "0");
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    ReportNoDisplay(SDL_GetError());
    return;
  }
  // Keys are read as key presses only; text input would open an input method for nothing.
  SDL_StopTextInput();
  screenWidthPx_ = mode.w;
  BeginEventWaits();
  ok_ = true;
}

Display::~Display() {
  if (ok_) EndEventWaits();
  IgnoreX11Errors();
  SDL_Quit();
}

int Play(const Window& window, Sdl2Services& services) {
  EventLoop loop(
      services.Timers(), [&services] { return services.Ended(); }, nullptr);
  loop.SetObservers(&services.Observers());
  if (!loop.Load(window)) {  // the narrow-screen message: no window is ever made
    loop.Stop();
    return 0;
  }

  GameWindow gameWindow(window, &services.Observers());
  // The top-left corner, off the task bar (a Wayland compositor places the window itself and
  // ignores both).
  if (!gameWindow.Open(0, 0, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR)) {
    ReportNoDisplay(SDL_GetError());
    return 1;
  }
  PushButtons buttons(window);
  // The timers count from the moment the player first sees the window.
  Clock clock;
  gameWindow.Painter().SetClock([&clock] { return clock.NowUs(); });
  loop.SetRedraw([&gameWindow] { gameWindow.Painter().Update(); });

  // Each turn of the loop:
  // 1. sleeps until the next deadline or until input arrives, whichever comes first;
  // 2. reads the clock once and hands it to the event loop, which runs the ticks due by then;
  // 3. delivers the input event, if one came, at that same reading.
  // The loop stops after the handler that called End(), or at a close request.
  SDL_Event event;
  for (;;) {
    const auto deadlineUs = loop.NextWakeUs();
    const bool got =
        WaitForEvent(&event, deadlineUs ? WaitMsUntil(*deadlineUs, clock.NowUs()) : -1);
    const std::int64_t wokeUs = clock.NowUs();
    if (!got || NeedsFullRedraw(event)) {
      if (!loop.RunDueTicks(wokeUs)) break;
      if (got) gameWindow.Painter().RedrawAll();
      continue;
    }
    if (!DeliverEvent(event, wokeUs, loop, buttons)) break;
  }
  loop.Stop();
  return 0;
}

}  // namespace platform::sdl2
