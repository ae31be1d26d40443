// live_trace.cpp -- zolvar-live-trace: the game in its real window, recording what the replay
// runner needs to play the same run again, and the trace it must print for it.
//
//   zolvar-live-trace --trace TRACE_FILE --record SCENARIO_FILE
//
// It is the game's own main on its own SDL2 backend with these hooks linked in
// (platform/main_hooks.h): they only watch what the backend reports (play_observer.h), through
// the live recorder of every build (tools/replay/live_recorder.h). When the game ends,
// TRACE_FILE holds one trace line per event exactly as zolvar-replay prints it, and SCENARIO_FILE
// a scenario of the run: the screen width, every random value drawn, every key and click at the
// clock it was delivered, every drop, and 'until' at the last clock reading. It exits as the
// game does.
//
// Neither file is touched before the display is open and both are known to be two different
// files that can be written; a failure names the file and the system's reason, and a write that
// fails during play ends the game at once with exit code 2. A test program: not installed, not
// packaged.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/backend.h"
#include "platform/main_hooks.h"
#include "tools/replay/live_recorder.h"
#include "window/ski_form.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: zolvar-live-trace --trace TRACE_FILE --record SCENARIO_FILE";

// Why `path` cannot be written to (the system's words), or nothing when it can: an existing file
// that may be written, or a new name in a folder that may be written to.
std::optional<std::string> CannotWrite(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (fs::exists(status)) {
    if (fs::is_directory(status)) return std::strerror(EISDIR);
    if (access(path.c_str(), W_OK) != 0) return std::strerror(errno);
    return std::nullopt;
  }
  if (error && error != std::errc::no_such_file_or_directory) return error.message();
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) folder = ".";
  if (!fs::is_directory(folder, error)) return std::strerror(ENOENT);
  if (access(folder.string().c_str(), W_OK) != 0) return std::strerror(errno);
  return std::nullopt;
}

// Whether two names that can be written to are one file: the same existing file by any name
// or link, or the same new name in the same folder.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  if (fs::exists(a, error) && fs::exists(b, error)) return fs::equivalent(a, b, error);
  return fs::weakly_canonical(fs::absolute(a, error), error) ==
         fs::weakly_canonical(fs::absolute(b, error), error);
}

// One output file, written a line at a time and flushed at every event, so that a write that
// fails is seen when it fails.
struct Output {
  std::string path;
  std::FILE* file = nullptr;
};

class LiveTrace : public platform::MainHooks {
 public:
  LiveTrace(int argc, char** argv)
      : recorder_(
            "zolvar-live-trace", [this](const std::string& text) { Write(trace_, text); },
            [this](const std::string& text) { Write(record_, text); }) {
    for (int i = 1; i + 1 < argc; i += 2) {
      const std::string arg = argv[i];
      if (arg == "--trace") trace_.path = argv[i + 1];
      if (arg == "--record") record_.path = argv[i + 1];
    }
    usable_ = argc == 5 && !trace_.path.empty() && !record_.path.empty();
  }

  int BeforeDisplay() override {
    if (!usable_) {
      std::fprintf(stderr, "%s\n", kUsage);
      return 2;
    }
    for (const Output* output : {&trace_, &record_}) {
      if (const std::optional<std::string> reason = CannotWrite(output->path)) {
        return Fail(*output, *reason);
      }
    }
    if (SameFile(trace_.path, record_.path)) {
      std::fprintf(stderr,
                   "zolvar-live-trace: the trace %s and the recording %s are the same file\n",
                   trace_.path.c_str(), record_.path.c_str());
      return 2;
    }
    return 0;
  }

  int DisplayOpened(int screenWidthPx) override {
    for (Output* output : {&trace_, &record_}) {
      // Binary: the lines end in LF on every system, as the replay runner's do.
      output->file = std::fopen(output->path.c_str(), "wb");
      if (output->file == nullptr) return Fail(*output, std::strerror(errno));
    }
    recorder_.Started(screenWidthPx);
    return Flush() ? 0 : 2;
  }

  void GameBuilt(SkiForm& form, platform::BackendServices& services) override {
    services_ = &services;
    recorder_.Watch(form, [&services] { return services.Ended(); });
  }

  void RandomDrawn(double value) override { recorder_.RandomDrawn(value); }
  void MessageShown(const std::string& text) override { recorder_.MessageShown(text); }
  void Delivering(const platform::PlayEvent& event) override { recorder_.Delivering(event); }
  void Delivered(const platform::PlayEvent& event) override {
    recorder_.Delivered(event);
    Flush();
  }
  void TicksDropped(const platform::HandledTick& drop) override {
    recorder_.TicksDropped(drop);
    Flush();
  }

  int Finish(int exitCode) override {
    if (failed_) return 2;
    Write(record_, recorder_.Ending(services_->Timers().Now()));
    Flush();
    for (Output* output : {&trace_, &record_}) {
      if (std::fclose(output->file) != 0 && !failed_) Fail(*output, std::strerror(errno));
      output->file = nullptr;
    }
    return failed_ ? 2 : exitCode;
  }

 private:
  int Fail(const Output& output, const std::string& reason) {
    if (!failed_) {
      std::fprintf(stderr, "zolvar-live-trace: cannot write %s: %s\n", output.path.c_str(),
                   reason.c_str());
    }
    failed_ = true;
    // No event is delivered after the one being handled: the game stops where the write failed.
    if (services_ != nullptr) services_->End();
    return 2;
  }

  void Write(Output& output, const std::string& text) {
    if (failed_) return;
    if (std::fputs(text.c_str(), output.file) < 0) Fail(output, std::strerror(errno));
  }

  // False (having said why) if either file could not take what was written to it.
  bool Flush() {
    for (Output* output : {&trace_, &record_}) {
      if (failed_) return false;
      if (output->file != nullptr && std::fflush(output->file) != 0) {
        Fail(*output, std::strerror(errno));
      }
    }
    return !failed_;
  }

  Output trace_, record_;
  bool usable_ = false;
  bool failed_ = false;
  platform::BackendServices* services_ = nullptr;
  replay::LiveRecorder recorder_;
};

}  // namespace

std::unique_ptr<platform::MainHooks> platform::MakeMainHooks(int argc, char** argv) {
  return std::make_unique<LiveTrace>(argc, argv);
}
