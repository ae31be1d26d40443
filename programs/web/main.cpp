// main.cpp -- zolvar in a web page: builds the game and hands it to the page's callbacks.
//
// main returns at once; the game lives on in the browser's callbacks until it ends. Built twice:
// zolvar.js for players, and zolvar-record.js (ZOLVAR_PAGE_RECORDER), which index.html?record
// loads, and which also records the session for a test (platform/web/page_recording.h). Without
// the recorder the wasm a player loads is about 11 KB smaller gzipped.
#include <string>

#include "platform/web/web_platform.h"
#include "window/ski_form.h"

#if ZOLVAR_PAGE_RECORDER
#include "platform/web/page_recording.h"
#include "tools/replay/live_recorder.h"
#endif

int main() {
  // Made once and never destroyed: the page's callbacks use them after main has returned.
#if ZOLVAR_PAGE_RECORDER
  static platform::web::WebServices services;
  static replay::LiveRecorder* recorder = nullptr;
  if (platform::web::RecordingAsked()) {
    recorder = new replay::LiveRecorder(
        "zolvar page", [](const std::string& text) { platform::web::RecordTrace(text); },
        [](const std::string& text) { platform::web::RecordScenario(text); });
    platform::web::OpenRecording([] { return recorder->Ending(services.Timers().Now()); });
    recorder->Started(static_cast<int>(services.ScreenWidthTwips()) / platform::kTwipsPerPixel);
    services.AddObserver(*recorder);
  }
  static SkiForm form(services);
  if (recorder != nullptr) recorder->Watch(form, [] { return services.Ended(); });
#else
  static platform::web::WebServices services;
  static SkiForm form(services);
#endif
  services.Play(form.window);
  return 0;
}
