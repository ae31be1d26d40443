// page_recording.cpp -- the recording's lines kept on the page's side, and its last line.
#include "platform/web/page_recording.h"

#include <emscripten/emscripten.h>

#include <utility>

// clang-format off
EM_JS(bool, zolvar_recording_asked, (), {
  return new URLSearchParams(location.search).has('record');
});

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

// Set once, and used by the page's calls after main has returned.
std::function<std::string()>* ending = nullptr;

}  // namespace

// The end of the scenario at the page's last clock reading, for Module.zolvarRecording().
extern "C" EMSCRIPTEN_KEEPALIVE const char* zolvar_recording_until() {
  static std::string line;
  line = (*ending)();
  return line.c_str();
}

namespace platform::web {

bool RecordingAsked() { return zolvar_recording_asked(); }

void OpenRecording(std::function<std::string()> endingLine) {
  ending = new std::function<std::string()>(std::move(endingLine));
  zolvar_recording_open();
}

void RecordTrace(const std::string& text) { zolvar_record_trace(text.c_str()); }
void RecordScenario(const std::string& text) { zolvar_record_scenario(text.c_str()); }

}  // namespace platform::web
