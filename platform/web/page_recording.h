// page_recording.h -- the page's side of a recording of live play (index.html?record): where
// the lines of the trace and the scenario go, and how the page asks for them.
//
// Used by the recording page's main only (zolvar-record.js); the page a player loads links none
// of it. Module.zolvarRecording() returns {trace, scenario}: the trace as zolvar-replay prints
// it and the scenario that makes it print it, up to the page's last clock reading. The lines so
// far live in JavaScript's memory, which grows; the game's memory is fixed.
#pragma once

#include <functional>
#include <string>

namespace platform::web {

// Whether the page's address asks for a recording (?record).
bool RecordingAsked();

// Opens Module.zolvarRecording; `ending` gives the scenario's last line at the page's last
// clock reading, each time the page asks (between two of its callbacks, so every tick due by
// then has run). Called once, before the game is built.
void OpenRecording(std::function<std::string()> ending);

// One more piece of the trace or of the scenario, as the recorder writes it.
void RecordTrace(const std::string& text);
void RecordScenario(const std::string& text);

}  // namespace platform::web
