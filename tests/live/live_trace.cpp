// live_trace.cpp -- zolvar-live-trace: the game in its real window, recording what the replay
// runner needs to play the same run again, and the trace it must print for it.
//
//   zolvar-live-trace --trace TRACE_FILE --record SCENARIO_FILE
//
// It is the game's own main on its own backend with these hooks linked in
// (programs/desktop/main_hooks.h): they only watch what the backend reports (play_observer.h),
// through the live recorder of every build (tools/replay/live_recorder.h). TRACE_FILE holds one
// trace line per event exactly as zolvar-replay prints it, and SCENARIO_FILE a scenario of the run:
// the screen width, every random value drawn, every key and click at the clock it was
// delivered, every drop, and 'until' at the last clock reading. It exits as the game does.
//
// Neither file is touched before the display is open and both are known to be two different
// files that can be written (names in UTF-8 on every system); a failure names the file and the
// system's reason. The files are written after each event where a replay can stop exactly
// (tests/live/recording_files.h), so the recording replays to the trace byte for byte however
// the program ends: a write that fails during play (a full disk, a file size limit, a reader
// that has gone) ends the game at once with exit code 2; SIGINT, SIGTERM and SIGHUP end it at
// once as they end the game (it dies of the signal); a display that goes away ends it as the
// backend ends the game (exit code 1 on X11). Each says so in one line on stderr. A test
// program: not installed, not packaged.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/desktop.h"
#include "platform/file_names.h"
#include "programs/desktop/main_hooks.h"
#include "tests/live/recording_files.h"
#include "tools/replay/live_recorder.h"
#include "window/ski_form.h"

namespace {

constexpr const char* kUsage = "usage: zolvar-live-trace --trace TRACE_FILE --record SCENARIO_FILE";

class LiveTrace : public platform::MainHooks {
 public:
  LiveTrace(int argc, char** argv)
      : recorder_(
            "zolvar-live-trace", [this](const std::string& text) { files_.AddTrace(text); },
            [this](const std::string& text) { files_.AddRecord(text); }) {
    const std::vector<std::string> args = platform::CommandLineArguments(argc, argv);
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
      if (args[i] == "--trace") tracePath_ = args[i + 1];
      if (args[i] == "--record") recordPath_ = args[i + 1];
    }
    usable_ = args.size() == 4 && !tracePath_.empty() && !recordPath_.empty();
  }

  int BeforeDisplay() override {
    // Messages as on every other system: UTF-8 names, and no CR before a line end.
    platform::BinaryStderr();
    if (!usable_) {
      std::fprintf(stderr, "%s\n", kUsage);
      return 2;
    }
    if (const std::optional<std::string> refusal = files_.Check(tracePath_, recordPath_)) {
      return Fail(*refusal);
    }
    return 0;
  }

  int DisplayOpened(int screenWidthPx) override {
    if (const std::optional<std::string> refusal = files_.Open(tracePath_, recordPath_)) {
      return Fail(*refusal);
    }
    files_.GuardEnds();
    recorder_.Started(screenWidthPx);
    // The first lines at once, so that an output that takes nothing is found before play.
    return Commit("") ? 0 : 2;
  }

  void GameBuilt(SkiForm& form, platform::DesktopServices& services) override {
    services_ = &services;
    recorder_.Watch(form, [&services] { return services.Ended(); });
  }

  void RandomDrawn(double value) override { recorder_.RandomDrawn(value); }
  void MessageShown(const std::string& text) override { recorder_.MessageShown(text); }
  void Delivering(const platform::PlayEvent& event) override { recorder_.Delivering(event); }
  void Delivered(const platform::PlayEvent& event) override {
    recorder_.Delivered(event);
    CommitIfReplayStopsAt(event.clockUs);
  }
  void TicksDropped(const platform::HandledTick& drop) override {
    recorder_.TicksDropped(drop);
    CommitIfReplayStopsAt(drop.dueUs);
  }

  int Finish(int exitCode) override {
    if (failed_) return 2;
    // After the handler that ended the game the replay stops too. Otherwise play stopped between
    // two wakes (a close request, a lost display), unless a timer is still due: then the files
    // stay as the last event at which a replay can stop left them.
    const std::int64_t lastUs = services_->Timers().Now();
    if (services_->Ended()) {
      if (!Commit(recorder_.Ending(lastUs))) return 2;
    } else {
      CommitIfReplayStopsAt(lastUs);
      if (failed_) return 2;
    }
    if (const std::optional<std::string> failure = files_.Close()) return Fail(*failure);
    return exitCode;
  }

 private:
  // The event that ran at clockUs has been recorded. 'until clockUs' replays every tick due by
  // then, so the files may end here only if the live run has run each of them too: no timer is
  // still due by then (a later timer's tick of the same deadline runs next, and so may a timer
  // that a handler armed with Interval 0).
  void CommitIfReplayStopsAt(std::int64_t clockUs) {
    if (failed_) return;
    const std::optional<std::int64_t> nextUs = services_->Timers().NextDeadline();
    if (!nextUs || *nextUs > clockUs) Commit(recorder_.Ending(clockUs));
  }

  bool Commit(const std::string& ending) {
    if (const std::optional<std::string> failure = files_.Commit(ending)) {
      Fail(*failure);
      return false;
    }
    return true;
  }

  int Fail(const std::string& message) {
    if (!failed_) std::fprintf(stderr, "zolvar-live-trace: %s\n", message.c_str());
    failed_ = true;
    // No event is delivered after the one being handled: the game stops where the write failed.
    if (services_ != nullptr) services_->End();
    return 2;
  }

  std::string tracePath_, recordPath_;
  bool usable_ = false;
  bool failed_ = false;
  platform::BackendServices* services_ = nullptr;
  live::RecordingFiles files_;
  replay::LiveRecorder recorder_;
};

}  // namespace

std::unique_ptr<platform::MainHooks> platform::MakeMainHooks(int argc, char** argv) {
  return std::make_unique<LiveTrace>(argc, argv);
}
