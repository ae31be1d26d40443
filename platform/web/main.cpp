// main.cpp -- zolvar in a web page: builds the game and hands it to the page's callbacks.
//
// main returns at once; the game lives on in the browser's callbacks until it ends. Built twice:
// zolvar.js for players, and zolvar-record.js (ZOLVAR_PAGE_RECORDER), which index.html?record
// loads, and which also records the session for a test (below). Without the recorder the wasm a
// player loads is about 11 KB smaller gzipped.
#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include "platform/web/web_platform.h"
#include "window/ski_form.h"

#if ZOLVAR_PAGE_RECORDER
#include "tools/replay/live_recorder.h"

// ---- The recording, on the page's side: Module.zolvarRecording() ----

// clang-format off
EM_JS(bool, zolvar_recording_asked, (), {
  return new URLSearchParams(location.search).has('record');
});

// The lines so far live in JavaScript's memory, which grows; the game's memory is fixed.
// Module.zolvarRecording() returns {trace, scenario}: the trace as zolvar-replay prints it and
// the scenario that makes it print it, up to the page's last clock reading.
//
// A session left recording for hours would at last make a text longer than the browser can hold
// (about 2^29 characters in Chromium), and lose it all: the recording stops instead once its
// two texts hold Module.zolvarRecordingLimitChars characters (2^27, some 100 minutes of play;
// a test may lower it). It stops at the end of the page's callback that reached the limit,
// between two callbacks, where the recording so far replays whole to the page's clock then; the
// game plays on, unrecorded. From then on zolvarRecording() returns that recording, with
// `stopped`, which says so (and the console said it when it stopped).
EM_JS(void, zolvar_recording_open, (), {
  const trace = [];
  const scenario = [];
  let chars = 0;
  let stopping = false;
  let stopped = null;  // {until, note} once stopped
  Module.zolvarRecordingLimitChars = 1 << 27;
  const stop = function() {
    const until = UTF8ToString(Module._zolvar_recording_until());
    stopped = {until: until, note: "The recording stopped at its limit of " +
        Module.zolvarRecordingLimitChars + " characters, at " + until.trim() + ": it replays " +
        "up to there, and what was played after is not in it."};
    console.warn("zolvar: " + stopped.note);
  };
  const take = function(lines, text) {
    if (stopped) return;
    lines.push(text);
    chars += text.length;
    if (chars >= Module.zolvarRecordingLimitChars && !stopping) {
      stopping = true;
      queueMicrotask(stop);  // once this callback of the page has returned, all of it recorded
    }
  };
  Module.zolvarRecordTrace = function(line) { take(trace, line); };
  Module.zolvarRecordScenario = function(text) { take(scenario, text); };
  Module.zolvarRecording = function() {
    const until = stopped ? stopped.until : UTF8ToString(Module._zolvar_recording_until());
    const recording = {trace: trace.join(""), scenario: scenario.join("") + until};
    if (stopped) recording.stopped = stopped.note;
    return recording;
  };
});

EM_JS(void, zolvar_record_trace, (const char* text), {
  Module.zolvarRecordTrace(UTF8ToString(text));
});
EM_JS(void, zolvar_record_scenario, (const char* text), {
  Module.zolvarRecordScenario(UTF8ToString(text));
});
// clang-format on

namespace {

// Made once and never destroyed: the page's callbacks use them after main has returned.
platform::web::WebServices* services = nullptr;
replay::LiveRecorder* recorder = nullptr;

}  // namespace

// The end of the scenario at the page's last clock reading: every tick due by then has run, since
// JavaScript asks between two of the page's callbacks.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zolvar_recording_until() {
  static std::string line;
  line = recorder->Ending(services->Timers().Now());
  return line.c_str();
}
#endif

int main() {
#if ZOLVAR_PAGE_RECORDER
  services = new platform::web::WebServices;
  if (zolvar_recording_asked()) {
    zolvar_recording_open();
    recorder = new replay::LiveRecorder(
        "zolvar page", [](const std::string& text) { zolvar_record_trace(text.c_str()); },
        [](const std::string& text) { zolvar_record_scenario(text.c_str()); });
    recorder->Started(static_cast<int>(services->ScreenWidthTwips()) / platform::kTwipsPerPixel);
    services->AddObserver(*recorder);
  }
  static SkiForm form(*services);
  if (recorder != nullptr) recorder->Watch(form, [] { return services->Ended(); });
  services->Play(form.window);
#else
  static platform::web::WebServices services;
  static SkiForm form(services);
  services.Play(form.window);
#endif
  return 0;
}
