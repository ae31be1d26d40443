// web_platform.cpp -- the page's canvas, keys, clicks, message box and the chain of timeouts
// that runs the game's timers.
#include "platform/web/web_platform.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/canvas_bytes.h"
#include "platform/decimal.h"
#include "platform/event_loop.h"
#include "platform/frame_painter.h"
#include "platform/game_on_screen.h"
#include "platform/push_buttons.h"
#include "platform/web/key_codes.h"

// ---- The page's side, in JavaScript (index.html holds the elements they use) ----

// clang-format off
EM_JS(int, zolvar_page_width_px, (), { return window.innerWidth | 0; });

// The page address's seed=, as UTF-8 into out when it fits in size - 1 bytes. Returns its length
// in bytes (so a longer one is known to be longer, never cut short), -1 when the address has no
// seed and -2 when it has more than one.
EM_JS(int, zolvar_page_seed, (char* out, int size), {
  const seeds = new URLSearchParams(location.search).getAll('seed');
  if (seeds.length !== 1) return seeds.length === 0 ? -1 : -2;
  const length = lengthBytesUTF8(seeds[0]);
  if (length < size) stringToUTF8(seeds[0], out, size);
  return length;
});

// The address's seed= as a refusal quotes it (index.html says how), into out (size bytes, UTF-8).
EM_JS(void, zolvar_page_seed_quoted, (char* out, int size), {
  stringToUTF8(zolvarPage.quoted(new URLSearchParams(location.search).get('seed') || ""), out, size);
});

// The canvas shows the frame at `pixels` (RGBA bytes, width x height); one ImageData lives over
// that memory for the whole game, so presenting a rectangle copies nothing on the wasm side.
// Opaque, and of the usual kind: a desynchronized canvas costs the browser less per update, but
// on some compositing paths (Chromium's own choice on a machine without a GPU) it never reaches
// the screen at all, though the canvas holds every frame.
EM_JS(void, zolvar_canvas_open, (const void* pixels, int width, int height), {
  const canvas = document.getElementById('canvas');
  // Setting a size, even the same one, makes the canvas's pixels anew.
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
  canvas.hidden = false;
  Module.zolvarContext = canvas.getContext('2d', {alpha: false});
  Module.zolvarImage =
      new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
});

EM_JS(void, zolvar_canvas_put, (int x, int y, int width, int height), {
  Module.zolvarContext.putImageData(Module.zolvarImage, 0, 0, x, y, width, height);
});

// Where the canvas's top-left corner lies in the page's viewport, in CSS pixels.
EM_JS(double, zolvar_canvas_left, (), {
  return document.getElementById('canvas').getBoundingClientRect().left;
});
EM_JS(double, zolvar_canvas_top, (), {
  return document.getElementById('canvas').getBoundingClientRect().top;
});

// The first frame waits under the start card for the player's word (index.html).
EM_JS(void, zolvar_show_start, (), { zolvarPage.showStart(); });
// The run starts: the card goes, and the game's area takes the keyboard's focus.
EM_JS(void, zolvar_begin_run, (), { zolvarPage.begin(); });

// The page cannot play the game it was asked for; index.html shows why.
EM_JS(void, zolvar_show_trouble, (const char* text), {
  zolvarPage.cannotStart(UTF8ToString(text));
});

EM_JS(void, zolvar_show_message, (const char* text), {
  const box = document.getElementById('message');
  document.getElementById('message-text').textContent = UTF8ToString(text);
  box.showModal();
  document.getElementById('message-ok').focus();
});

// The game is over: the last frame stays, dimmed, under a note with a way to play again; a game
// that ended at start-up (the narrow-screen check) gets the page's line on what to do instead. A
// message still open stays in front until the player closes it. The focus stays where it was, so
// that a key pressed out of habit does not press "Play again".
EM_JS(void, zolvar_show_ended, (bool atStart), {
  const show = function() { zolvarPage.showEnded(atStart); };
  const box = document.getElementById('message');
  if (box.open) {
    box.addEventListener('close', show, {once: true});
  } else {
    show();
  }
});
// clang-format on

namespace platform::web {

namespace {

// What tests and benchmarks read from the page (the zolvar_probe_* functions below): an observer
// of the game's ticks (play_observer.h), and the count of the canvas's updates.
struct Probe : PlayObserver {
  void Delivered(const PlayEvent& event) override {
    if (event.kind != PlayEvent::Kind::kTick || event.timer->Name() != "MoveTimer") return;
    // A tick's clock reads its deadline; the wake's reading says how late it ran.
    moveLatenessUs[moveTicks++ % kLatenessKept] =
        static_cast<std::int32_t>(event.wokeUs - event.clockUs);
  }
  void TicksDropped(const HandledTick& drop) override { droppedTicks += drop.droppedTicks; }

  int framesPresented = 0;      // updates of the canvas, the first whole one included
  double firstFrameMs = -1;     // when the first one was put on the canvas, from navigation start
  double runStartMs = -1;       // when the player's word started the run, from navigation start
  double firstRunFrameMs = -1;  // when the run's first update was put on the canvas
  int moveTicks = 0;
  std::int64_t droppedTicks = 0;  // ticks of any timer overrun by a late one (a hidden tab)
  // How late each MoveTimer tick ran, for the last kLatenessKept ticks (tick i at
  // i % kLatenessKept): a page left open for a day must not run out of its fixed memory.
  static constexpr int kLatenessKept = 1 << 16;
  std::vector<std::int32_t> moveLatenessUs = std::vector<std::int32_t>(kLatenessKept);
} probe;

// The game in the page: its frame, its timeout and its input, from start to End.
//
// HOW IT WAITS: first for the player's word, with the first frame on the canvas under the start
// card and no timeout at all; then one browser timeout for the event loop's next deadline, made
// anew after every handler; nothing blocks. ITS CLOCK: performance.now() (emscripten_get_now),
// zero when the run starts. HOW PIXELS REACH THE SCREEN: composed into a frame in wasm memory,
// turned into the canvas's bytes in place and put on the canvas a rectangle at a time. HOW INPUT
// ARRIVES: the page's keydown events as the desktop's key codes (key_codes.h), the left button's
// presses on the canvas and releases anywhere as clicks of the bar's buttons.
class Page : private Screen {
 public:
  Page(const Window& design, WebServices& services)
      : design_(design),
        services_(services),
        loop_(services.Loop()),
        // Not zeroed: the first frame composes every pixel before any reaches the canvas, and
        // writing 3 MB of zeros first would hold the first frame back.
        pixels_(new std::uint32_t[static_cast<std::size_t>(WidthPx(design)) * HeightPx(design)]),
        frame_{pixels_.get(), WidthPx(design), HeightPx(design), WidthPx(design)},
        buttons_(design) {}

  void Start() {
    if (!loop_.Load(design_)) {  // the narrow-screen message: the canvas is never shown
      Finish(true);
      return;
    }
    zolvar_canvas_open(frame_.pixels, frame_.width, frame_.height);
    shown_.emplace(services_, design_, static_cast<Screen&>(*this), [] {
      // performance.now() in microseconds.
      return static_cast<std::int64_t>(std::llround(emscripten_get_now() * 1000.0));
    });
    // The game's first frame stands under the start card until the player's key or click: no
    // timeout runs meanwhile, so no tick, no random value and no clock reading.
    zolvar_show_start();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Page::OnKeyDown);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Page::OnKeyUp);
    emscripten_set_mousedown_callback("#start", this, true, &Page::OnStartClick);
  }

 private:
  static int WidthPx(const Window& design) {
    return static_cast<int>(design.Width) / kTwipsPerPixel;
  }
  static int HeightPx(const Window& design) {
    return static_cast<int>(design.Height) / kTwipsPerPixel;
  }

  // The player's word: the run starts now. The key or click that gave it reaches no handler of
  // the game.
  void BeginRun() {
    started_ = true;
    emscripten_set_mousedown_callback("#start", nullptr, true, nullptr);
    zolvar_begin_run();
    // The timers count from the moment the run starts.
    probe.runStartMs = emscripten_get_now();
    shown_->StartClock();
    emscripten_set_mousedown_callback("#canvas", this, true, &Page::OnMouseDown);
    // On the whole page: a press on the button that is released off the canvas clicks nothing.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Page::OnMouseUp);
    Arm();
  }

  std::int64_t NowUs() const { return shown_->NowUs(); }

  // One pending timeout, for the next deadline: handlers arm and disarm timers, so it is made
  // anew after every one of them.
  void Arm() {
    if (timeoutId_ != 0) emscripten_clear_timeout(timeoutId_);
    timeoutId_ = 0;
    const int waitMs = loop_.WaitMs(NowUs());
    if (waitMs < 0) return;  // only input can wake it
    timeoutId_ = emscripten_set_timeout(&Page::OnTimeout, waitMs, this);
  }

  static void OnTimeout(void* userData) {
    Page& page = *static_cast<Page*>(userData);
    page.timeoutId_ = 0;
    if (!page.loop_.RunDueTicks(page.NowUs())) {
      page.Finish(false);
      return;
    }
    page.Arm();
  }

  // The event loop has run the ticks that fell due before an input, then the input and its
  // redraw; `goesOn` is what it returned.
  void AfterInput(bool goesOn) {
    if (!goesOn) {
      Finish(false);
      return;
    }
    Arm();
  }

  static EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* userData) {
    Page& page = *static_cast<Page*>(userData);
    const std::uint16_t keyCode = VirtualKeyCode(event->code, event->key, event->keyCode);
    if (keyCode == 0) return EM_FALSE;
    // true: the browser's default action is prevented. Only for the keys that scroll the page,
    // and not with Ctrl, Alt or Meta held (Alt+Left goes back a page), so that every shortcut of
    // the browser still works.
    const bool shortcut = event->ctrlKey || event->altKey || event->metaKey;
    const EM_BOOL keepsTheKey = ScrollsThePage(keyCode) && !shortcut ? EM_TRUE : EM_FALSE;
    if (!page.started_) {
      if (!StartsTheRun(keyCode, event->ctrlKey, event->altKey, event->metaKey)) return EM_FALSE;
      page.startKey_ = keyCode;
      page.BeginRun();
      return keepsTheKey;
    }
    // The key that started the run, still held: its repeats only started it too.
    if (event->repeat && keyCode == page.startKey_) return keepsTheKey;
    page.startKey_ = 0;
    // Held keys repeat, and each repeat is one more press, as on the desktop. The bar holds the
    // keyboard focus for the whole game.
    const std::uint16_t shift = ShiftState(event->shiftKey, event->ctrlKey, event->altKey);
    page.AfterInput(page.loop_.DeliverKey(page.NowUs(), keyCode, shift));
    return keepsTheKey;
  }

  static EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* event, void* userData) {
    Page& page = *static_cast<Page*>(userData);
    if (VirtualKeyCode(event->code, event->key, event->keyCode) == page.startKey_) {
      page.startKey_ = 0;
    }
    return EM_FALSE;
  }

  // A press on the start card, over the game's area. true: the press moves no focus, so the
  // game's area keeps the focus the start gives it.
  static EM_BOOL OnStartClick(int, const EmscriptenMouseEvent* event, void* userData) {
    Page& page = *static_cast<Page*>(userData);
    if (event->button != 0 || page.started_) return EM_FALSE;
    page.BeginRun();
    return EM_TRUE;
  }

  static EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* event, void* userData) {
    Page& page = *static_cast<Page*>(userData);
    if (event->button != 0) return EM_FALSE;
    page.buttons_.Press(static_cast<int>(event->targetX), static_cast<int>(event->targetY));
    return EM_FALSE;
  }

  static EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent* event, void* userData) {
    Page& page = *static_cast<Page*>(userData);
    if (event->button != 0) return EM_FALSE;
    const int x = static_cast<int>(std::floor(event->clientX - zolvar_canvas_left()));
    const int y = static_cast<int>(std::floor(event->clientY - zolvar_canvas_top()));
    if (const Button* clicked = page.buttons_.Release(x, y)) {
      page.AfterInput(page.loop_.DeliverClick(page.NowUs(), *clicked));
    }
    return EM_FALSE;
  }

  // How the pixels reach the canvas (frame_painter.h). Composing draws every pixel of a rectangle
  // afresh, so the frame may hold the canvas's bytes between two updates.
  PixelView BeginFrame() override { return frame_; }
  void Composed(const PixelRect& rect) override {
    // From 0x00RRGGBB words into the canvas's R, G, B, A bytes in place, then onto the canvas.
    ToCanvasBytes(frame_, rect);
    zolvar_canvas_put(rect.x, rect.y, rect.w, rect.h);
  }
  void EndFrame(const std::vector<PixelRect>&) override {
    if (probe.framesPresented++ == 0) probe.firstFrameMs = emscripten_get_now();
    if (started_ && probe.firstRunFrameMs < 0) probe.firstRunFrameMs = emscripten_get_now();
  }

  // Nothing is handled or drawn after End() (the loop has stopped itself): the timeout and every
  // listener go.
  void Finish(bool atStart) {
    if (timeoutId_ != 0) emscripten_clear_timeout(timeoutId_);
    timeoutId_ = 0;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_mousedown_callback("#canvas", nullptr, true, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    zolvar_show_ended(atStart);
  }

  const Window& design_;
  WebServices& services_;
  EventLoop& loop_;
  std::unique_ptr<std::uint32_t[]> pixels_;
  PixelView frame_;
  std::optional<GameOnScreen> shown_;  // from the first frame on
  long timeoutId_ = 0;
  bool started_ = false;        // the player has given the word
  std::uint16_t startKey_ = 0;  // the key that started the run, until it is released
  PushButtons buttons_;
};

}  // namespace

namespace {

// Longer than any seed ParseSeed reads, so that a longer value is refused whole.
constexpr int kSeedTextBytes = 64;
// Room for a refused value as its refusal quotes it (index.html's quoted): 48 characters of
// at most 6 bytes each, and the count of the rest.
constexpr int kSeedQuotedBytes = 48 * 6 + 64;

// What the address's seed= asks for: the replay runner's "seed N" reads the same values the same
// way (ParseSeed), so the page replays what the runner plays. Without one, a seed from the
// browser's random source; an address whose seed= cannot be read is refused (refusal says why).
WebServices::PageSeed AddressSeed() {
  char text[kSeedTextBytes] = {};
  const int length = zolvar_page_seed(text, sizeof text);
  if (length == -2) {
    return {"The address has more than one seed=; give one, or none for a random course."};
  }
  if (length >= 0) {
    const std::optional<std::uint64_t> seed =
        length < kSeedTextBytes
            ? ParseSeed(std::string_view(text, static_cast<std::size_t>(length)))
            : std::nullopt;
    if (seed) return {"", *seed};
    // The value as given, not cut at a NUL or hiding what does not show.
    char quoted[kSeedQuotedBytes] = {};
    zolvar_page_seed_quoted(quoted, sizeof quoted);
    return {std::string("The address's seed=") + quoted + " is not a seed: a seed is " + kSeedRule +
            ", as in a replay scenario's seed line. Without seed= the course is a random one."};
  }
  return {"", SystemSeed()};
}

}  // namespace

WebServices::WebServices() : WebServices(AddressSeed()) {}

WebServices::WebServices(PageSeed seed)
    : BackendServices(seed.seed), seedRefusal_(std::move(seed.refusal)) {
  SetScreenWidthPx(zolvar_page_width_px());
  AddObserver(probe);
}

void WebServices::ShowMessageBox(const std::string& text) { zolvar_show_message(text.c_str()); }

int WebServices::Play(const Window& window) {
  static Page* page = nullptr;  // lives as long as the page; Play is called once
  if (!SeedRefusal().empty()) {
    zolvar_show_trouble(SeedRefusal().c_str());
    return 0;
  }
  page = new Page(window, *this);
  page->Start();
  return 0;
}

}  // namespace platform::web

// ---- What the tests and benchmarks read, through Module._zolvar_probe_* ----
extern "C" {
EMSCRIPTEN_KEEPALIVE int zolvar_probe_frames_presented() {
  return platform::web::probe.framesPresented;
}
// When the first frame was put on the canvas, in ms from navigation start; -1 before.
EMSCRIPTEN_KEEPALIVE double zolvar_probe_first_frame_ms() {
  return platform::web::probe.firstFrameMs;
}
// When the run started, and when its first update was put on the canvas, in ms from navigation
// start; -1 before.
EMSCRIPTEN_KEEPALIVE double zolvar_probe_run_start_ms() { return platform::web::probe.runStartMs; }
EMSCRIPTEN_KEEPALIVE double zolvar_probe_first_run_frame_ms() {
  return platform::web::probe.firstRunFrameMs;
}
EMSCRIPTEN_KEEPALIVE int zolvar_probe_move_ticks() { return platform::web::probe.moveTicks; }
EMSCRIPTEN_KEEPALIVE double zolvar_probe_dropped_ticks() {
  return static_cast<double>(platform::web::probe.droppedTicks);
}
// How late the index-th MoveTimer tick (from 0) ran, in microseconds; -1 for a tick that has not
// run yet or is no longer kept.
EMSCRIPTEN_KEEPALIVE int zolvar_probe_move_lateness_us(int index) {
  using platform::web::Probe;
  const Probe& probe = platform::web::probe;
  if (index < 0 || index >= probe.moveTicks || index < probe.moveTicks - Probe::kLatenessKept) {
    return -1;
  }
  return probe.moveLatenessUs[index % Probe::kLatenessKept];
}
}
