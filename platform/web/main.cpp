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
EM_JS(void, zolvar_recording_open, (), {
  const trace = [];
  const scenario = [];
  Module.zolvarRecordTrace = function(line) { trace.push(line); };
  Module.zolvarRecordScenario = function(line) { scenario.push(line); };
  Module.zolvarRecording = function() {
    const until = UTF8ToString(Module._zolvar_recording_until());
    return {trace: trace.join(""), scenario: scenario.join("") + until};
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
