// game_bench.cpp -- zolvar-bench-game: the game in its real window, on whichever desktop backend
// the game would choose, with the measuring points a benchmark needs and the game does without.
//
//   zolvar-bench-game --report FILE [--hold down|fast|stand] [--reference-timer]
//                     [--warmup-ms N] [--exit-after-first-frame] [--ticks-csv FILE]
//
// It is the game's own main on its own backend with these hooks linked in
// (programs/desktop/main_hooks.h): the backend reports each key with the moment it was read, each
// tick with its deadline and its wake, when a frame is begun, composed and handed to the display
// (play_observer.h). Nothing here changes what the game does, except that --hold plays the keys
// a player would press to keep one pose, through the shared play's stand-in player
// (platform/desktop.h) as if the backend had read them. The program ends like the game (a close
// request, Quit) or at SIGTERM or SIGINT, and then writes its figures to FILE, one "name value" a
// line:
//   tick.*   MoveTimer's ticks: period, drift, lateness against its deadlines, drops, bursts
//   ref.*    the same for a plain 50 ms timer run beside it (--reference-timer): a thread that
//            sleeps 50 ms from each of its wakes, as SDL_AddTimer's timer thread does
//   input.*  key read -> frame with the new pose presented, for every key that changed it
//            (input.keys: every key read, input.count: those that changed the pose)
//   speed.N.ticks, speed.N.cpu_pct  world ticks after the warm-up at Speed N and the process's
//            CPU use (% of one core) between them; speed.all.ticks for every Speed
//   frame.px, frame.rects, frame.compose_cpu_us, frame.present_cpu_us  per frame after the
//            first (which is the whole window): pixels, rectangles, CPU time from fetching the
//            surface to handing the frame over (composing it), CPU time of the handing over
//   frame.compose_ns_per_px_p50  the median over those frames of composing time per pixel
//   first_present_ns (CLOCK_MONOTONIC), presents, peak_rss_kib, crashes, jumps
// --ticks-csv also writes every MoveTimer tick as due_us,handled_us,stamp_us, for a closer look.
#include <time.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/hold_pose.h"
#include "bench/stats.h"
#include "platform/backend.h"
#include "platform/desktop.h"
#include "platform/pixels.h"
#include "programs/desktop/main_hooks.h"
#include "window/ski_form.h"

namespace {

constexpr std::int64_t kMovePeriodUs = 50000;

// The benchmark's own monotonic clock, in microseconds: its stamps are only ever compared with
// each other, never with the backend's clock.
std::int64_t StampUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// CPU time of the whole process (every thread), or of the calling thread, in nanoseconds.
std::int64_t CpuNs(clockid_t clock) {
  timespec cpu{};
  clock_gettime(clock, &cpu);
  return std::int64_t{cpu.tv_sec} * 1000000000 + cpu.tv_nsec;
}
std::int64_t ProcessCpuNs() { return CpuNs(CLOCK_PROCESS_CPUTIME_ID); }
std::int64_t ThreadCpuNs() { return CpuNs(CLOCK_THREAD_CPUTIME_ID); }

// The timer beside the game's, the way a program's timer usually works (SDL_AddTimer's thread
// among them): a thread of its own sleeps the period from each of its wakes, so every late wake
// pushes all later ticks back. It only stamps each wake into a buffer sized for far more than
// one run.
class ReferenceTimer {
 public:
  static constexpr int kMaxTicks = 1 << 16;

  ~ReferenceTimer() { Stop(); }

  void Start() {
    started_ = true;
    startUs_ = StampUs();
    thread_ = std::thread([this] {
      std::int64_t wokeUs = startUs_;
      while (!stop_.load(std::memory_order_relaxed)) {
        std::this_thread::sleep_for(std::chrono::microseconds(wokeUs + kMovePeriodUs - StampUs()));
        wokeUs = StampUs();
        const int i = ticks_.load(std::memory_order_relaxed);
        if (i < kMaxTicks) {
          stampUs_[i] = wokeUs;
          ticks_.store(i + 1, std::memory_order_release);
        }
      }
    });
  }
  bool Started() const { return started_; }
  void Stop() {
    if (!thread_.joinable()) return;
    stop_.store(true, std::memory_order_relaxed);
    thread_.join();
  }

  std::int64_t StartUs() const { return startUs_; }
  std::vector<std::int64_t> StampsUs() const {
    const int ticks = ticks_.load(std::memory_order_acquire);
    return std::vector<std::int64_t>(stampUs_.begin(), stampUs_.begin() + ticks);
  }

 private:
  std::array<std::int64_t, kMaxTicks> stampUs_{};
  std::atomic<int> ticks_{0};
  std::atomic<bool> stop_{false};
  std::int64_t startUs_ = 0;
  bool started_ = false;
  std::thread thread_;
};

// Set by SIGTERM or SIGINT, the way the suite and a person end a run. A handler may do no more
// than set a flag: the next observer call (MoveTimer's tick, every 50 ms) closes the window.
volatile std::sig_atomic_t endAsked = 0;
extern "C" void AskToEnd(int) { endAsked = 1; }

struct SpeedShare {
  int ticks = 0;
  std::int64_t wallUs = 0;
  std::int64_t cpuNs = 0;
};

// Everything measured in one run.
struct Probe {
  SkiForm* form = nullptr;
  platform::Scheduler* scheduler = nullptr;
  platform::StandInPlayer* player = nullptr;
  bench::Hold hold = bench::Hold::kNone;
  bool exitAfterFirstFrame = false;
  std::int64_t warmupUs = 0;

  // MoveTimer: when each tick was due and handled (the scheduler's clock: its deadline and the
  // reading of the wake that ran it), and an independent reading of the same moment on the
  // benchmark's own clock (StampUs).
  std::vector<std::int64_t> moveDueUs, moveHandledUs, moveStampUs;
  std::int64_t nextMoveDueUs = 0;
  ReferenceTimer* reference = nullptr;

  // Input: the key read last (on the backend's clock), while its frame is still to come.
  bool keyPending = false;
  bool keyChangedPose = false;
  std::int64_t keyReadUs = 0;
  std::vector<double> inputLatencyMs;
  int keysRead = 0;
  int keysWithoutFrame = 0;
  bool holdKeyQueued = false;

  std::int64_t firstPresentNs = 0;
  int presents = 0;
  // Of every frame after the first, which is the whole window: its pixels, and the CPU time
  // from fetching the surface to handing it over (composing) and of the handing over.
  double presentedPx = 0, presentedRects = 0;
  std::vector<double> composeNsPerPx;  // each frame's composing time / its pixels
  std::int64_t drawStartCpuNs = 0, composeCpuNs = 0, presentCpuNs = 0;

  // CPU between consecutive world ticks after the warm-up, by the Speed the course moved at.
  std::map<int, SpeedShare> speedShares;
  std::int64_t lastTickUs = -1, lastCpuReadNs = 0;
  int lastTickSpeed = 0;
  bool cpuClosed = false;

  void OnKeyRead(std::int64_t readUs) {
    ++keysRead;
    if (keyPending) ++keysWithoutFrame;
    keyPending = true;
    keyChangedPose = false;
    keyReadUs = readUs;
  }

  void OnPresent(const std::vector<platform::PixelRect>& rects, std::int64_t presentedUs,
                 std::int64_t presentStartCpuNs) {
    if (presents > 0) {
      double framePx = 0;
      for (const platform::PixelRect& rect : rects) framePx += static_cast<double>(rect.w) * rect.h;
      presentedPx += framePx;
      presentedRects += static_cast<double>(rects.size());
      const std::int64_t frameComposeNs = presentStartCpuNs - drawStartCpuNs;
      composeCpuNs += frameComposeNs;
      if (framePx > 0) composeNsPerPx.push_back(static_cast<double>(frameComposeNs) / framePx);
      presentCpuNs += ThreadCpuNs() - presentStartCpuNs;
    }
    if (presents++ == 0) {
      firstPresentNs = bench::MonotonicNs();
      if (exitAfterFirstFrame) player->Close();
    }
    if (keyPending && keyChangedPose && CoversSkier(rects)) {
      inputLatencyMs.push_back(static_cast<double>(presentedUs - keyReadUs) / 1000.0);
      keyPending = false;
    }
  }

  bool CoversSkier(const std::vector<platform::PixelRect>& rects) const {
    const platform::Image& skier = form->Zolvar;
    const int x0 = static_cast<int>(skier.Left) / platform::kTwipsPerPixel;
    const int y0 = static_cast<int>(skier.Top) / platform::kTwipsPerPixel;
    const int x1 = x0 + static_cast<int>(skier.Width()) / platform::kTwipsPerPixel;
    const int y1 = y0 + static_cast<int>(skier.Height()) / platform::kTwipsPerPixel;
    for (const platform::PixelRect& rect : rects) {
      if (rect.x < x1 && x0 < rect.x + rect.w && rect.y < y1 && y0 < rect.y + rect.h) return true;
    }
    return false;
  }

  // After the game's KeyDown: did the key change the pose?
  void OnKeyHandled(const platform::PictureObject* poseBefore) {
    holdKeyQueued = false;
    keyChangedPose = form->Zolvar.Picture != poseBefore;
    // A key the game ignored draws nothing new: there is no frame to wait for.
    if (!keyChangedPose) keyPending = false;
  }

  // handledUs: the reading of the wake that ran the tick.
  void OnTick(const platform::Timer& timer, std::int64_t handledUs) {
    if (&timer != &form->MoveTimer) return;
    const std::int64_t stampUs = StampUs();
    if (moveDueUs.empty() && reference != nullptr) reference->Start();
    moveDueUs.push_back(nextMoveDueUs);
    moveHandledUs.push_back(handledUs);
    moveStampUs.push_back(stampUs);
    nextMoveDueUs = timer.DueUs();
    CountCpu(handledUs, stampUs);
    PressHoldKey();
  }

  // The process's CPU clock is a system call, dearer in a virtual machine than the game's whole
  // tick while it stands still: it is read only where the Speed changes (and at the end), and
  // what it counted since the reading before goes to the Speed the course had until then.
  void CountCpu(std::int64_t handledUs, std::int64_t stampUs) {
    if (handledUs < warmupUs || cpuClosed) return;
    if (lastTickUs >= 0) {
      SpeedShare& share = speedShares[lastTickSpeed];
      ++share.ticks;
      share.wallUs += stampUs - lastTickUs;
    }
    if (lastTickUs < 0 || form->Speed != lastTickSpeed) ReadCpuFor(lastTickSpeed);
    lastTickUs = stampUs;
    lastTickSpeed = form->Speed;
  }

  // Charges the CPU since the last reading to `speed` (nothing before the first reading).
  void ReadCpuFor(int speed) {
    const std::int64_t cpuNs = ProcessCpuNs();
    if (lastTickUs >= 0) speedShares[speed].cpuNs += cpuNs - lastCpuReadNs;
    lastCpuReadNs = cpuNs;
  }

  // The run ends: the time since the last tick, and its CPU, go to the Speed of that tick.
  void CloseCpu() {
    if (cpuClosed) return;
    cpuClosed = true;
    if (lastTickUs < 0) return;
    speedShares[lastTickSpeed].wallUs += StampUs() - lastTickUs;
    ReadCpuFor(lastTickSpeed);
  }

  // Presses the next key towards the held pose, as the player would once the keys act again.
  void PressHoldKey() {
    if (holdKeyQueued) return;
    const std::uint16_t key = bench::NextHoldKey(*form, hold);
    if (key == 0) return;
    player->PressKey(key, 0);
    holdKeyQueued = true;
  }

  bool WriteTicks(const std::string& path) const {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    std::fprintf(file, "due_us,handled_us,stamp_us\n");
    for (std::size_t i = 0; i < moveDueUs.size(); ++i) {
      std::fprintf(file, "%lld,%lld,%lld\n", static_cast<long long>(moveDueUs[i]),
                   static_cast<long long>(moveHandledUs[i]),
                   static_cast<long long>(moveStampUs[i]));
    }
    return std::fclose(file) == 0;
  }

  bench::Report Figures() {
    CloseCpu();
    bench::Report report;
    bench::AddTickFigures(
        report, "tick.", bench::AnalyseTicks(moveHandledUs, moveDueUs, moveStampUs, kMovePeriodUs));
    if (reference != nullptr && reference->Started()) {
      reference->Stop();
      const std::vector<std::int64_t> stampUs = reference->StampsUs();
      std::vector<std::int64_t> dueUs;
      for (std::size_t i = 1; i <= stampUs.size(); ++i) {
        dueUs.push_back(reference->StartUs() + static_cast<std::int64_t>(i) * kMovePeriodUs);
      }
      bench::AddTickFigures(report, "ref.",
                            bench::AnalyseTicks(stampUs, dueUs, stampUs, kMovePeriodUs));
    }
    report.Set("input.keys", keysRead);
    report.Set("input.count", static_cast<double>(inputLatencyMs.size()));
    report.Set("input.p50_ms", bench::Percentile(inputLatencyMs, 50));
    report.Set("input.p99_ms", bench::Percentile(inputLatencyMs, 99));
    report.Set("input.max_ms", bench::Percentile(inputLatencyMs, 100));
    report.Set("input.without_frame", keysWithoutFrame + (keyPending ? 1 : 0));
    int ticksAfterWarmup = 0;
    for (const auto& [speed, share] : speedShares) {
      ticksAfterWarmup += share.ticks;
      const std::string prefix = "speed." + std::to_string(speed) + ".";
      report.Set(prefix + "ticks", share.ticks);
      report.Set(prefix + "cpu_pct", share.wallUs > 0 ? 100.0 * static_cast<double>(share.cpuNs) /
                                                            (1000.0 * share.wallUs)
                                                      : 0.0);
    }
    report.Set("speed.all.ticks", ticksAfterWarmup);
    report.Set("first_present_ns", static_cast<double>(firstPresentNs));
    report.Set("presents", presents);
    const double frames = presents > 1 ? presents - 1 : 1;
    report.Set("frame.px", presentedPx / frames);
    report.Set("frame.rects", presentedRects / frames);
    report.Set("frame.compose_ns_per_px_p50", bench::Percentile(composeNsPerPx, 50));
    report.Set("frame.compose_cpu_us", static_cast<double>(composeCpuNs) / 1000 / frames);
    report.Set("frame.present_cpu_us", static_cast<double>(presentCpuNs) / 1000 / frames);
    report.Set("peak_rss_kib", static_cast<double>(bench::PeakRssKib()));
    report.Set("crashes", static_cast<double>(SkiForm::Count(form->Crashes)));
    report.Set("jumps", static_cast<double>(SkiForm::Count(form->Jumps)));
    return report;
  }
};

// The probe attached to the game's main: it parses the command line, watches the game and writes
// the figures when it ends.
class GameBench : public platform::MainHooks {
 public:
  GameBench(int argc, char** argv) {
    for (int i = 1; i < argc && exitCode_ == 0; ++i) {
      const std::string arg = argv[i];
      const bool hasValue = i + 1 < argc;
      if (arg == "--report" && hasValue) {
        reportPath_ = argv[++i];
      } else if (arg == "--hold" && hasValue) {
        probe_.hold = bench::ParseHold(argv[++i]);
      } else if (arg == "--warmup-ms" && hasValue) {
        probe_.warmupUs = std::stoll(argv[++i]) * 1000;
      } else if (arg == "--ticks-csv" && hasValue) {
        ticksPath_ = argv[++i];
      } else if (arg == "--reference-timer") {
        withReference_ = true;
      } else if (arg == "--exit-after-first-frame") {
        probe_.exitAfterFirstFrame = true;
      } else {
        std::fprintf(stderr, "zolvar-bench-game: unknown argument %s\n", arg.c_str());
        exitCode_ = 2;
      }
    }
    if (exitCode_ == 0 && reportPath_.empty()) {
      std::fprintf(stderr,
                   "usage: zolvar-bench-game --report FILE [--hold down|fast|stand] "
                   "[--reference-timer] [--warmup-ms N] [--exit-after-first-frame] "
                   "[--ticks-csv FILE]\n");
      exitCode_ = 2;
    }
  }

  int BeforeDisplay() override { return exitCode_; }

  // SIGTERM must end play, not the process, or the figures would never be written. Caught once
  // the display is open, so that nothing the backend set up meanwhile takes them over.
  int DisplayOpened(int) override {
    std::signal(SIGTERM, AskToEnd);
    std::signal(SIGINT, AskToEnd);
    return 0;
  }

  void GameBuilt(SkiForm& form, platform::DesktopServices& services) override {
    probe_.form = &form;
    probe_.scheduler = &services.Timers();
    probe_.player = &services.StandIn();
    probe_.nextMoveDueUs = form.MoveTimer.DueUs();
    if (withReference_) probe_.reference = &reference_;
  }

  void Delivering(const platform::PlayEvent& event) override {
    if (event.kind != platform::PlayEvent::Kind::kKey) return;
    probe_.OnKeyRead(event.wokeUs);
    poseBefore_ = probe_.form->Zolvar.Picture;
  }

  void Delivered(const platform::PlayEvent& event) override {
    if (event.kind == platform::PlayEvent::Kind::kKey) probe_.OnKeyHandled(poseBefore_);
    if (event.kind == platform::PlayEvent::Kind::kTick) probe_.OnTick(*event.timer, event.wokeUs);
    if (endAsked != 0) probe_.player->Close();
  }

  void FrameBegun() override { probe_.drawStartCpuNs = ThreadCpuNs(); }
  void FrameComposed(const std::vector<platform::PixelRect>&) override {
    presentStartCpuNs_ = ThreadCpuNs();
  }
  void FramePresented(const std::vector<platform::PixelRect>& rects,
                      std::int64_t presentedUs) override {
    probe_.OnPresent(rects, presentedUs, presentStartCpuNs_);
  }

  // A signal, a close request or Quit ends the run here.
  void PlayEnded(std::int64_t) override { probe_.CloseCpu(); }

  int Finish(int exitCode) override {
    reference_.Stop();
    if (!ticksPath_.empty() && !probe_.WriteTicks(ticksPath_)) {
      std::fprintf(stderr, "zolvar-bench-game: cannot write %s\n", ticksPath_.c_str());
    }
    if (!probe_.Figures().Write(reportPath_)) {
      std::fprintf(stderr, "zolvar-bench-game: cannot write %s\n", reportPath_.c_str());
      return 1;
    }
    return exitCode;
  }

 private:
  Probe probe_;
  ReferenceTimer reference_;
  std::string reportPath_, ticksPath_;
  bool withReference_ = false;
  int exitCode_ = 0;
  const platform::PictureObject* poseBefore_ = nullptr;
  std::int64_t presentStartCpuNs_ = 0;
};

}  // namespace

std::unique_ptr<platform::MainHooks> platform::MakeMainHooks(int argc, char** argv) {
  return std::make_unique<GameBench>(argc, argv);
}
