// compose_speed.cpp -- zolvar-bench-compose: how fast the frame is composed, headless, while the
// game scrolls with one pose held, redrawing only what changed as the real window does.
//
//   zolvar-bench-compose --hold down|fast|stand [--seconds S] [--seed N] [--cold] [--canvas]
//                        [--report FILE]
//
// Plays S seconds of game time (default 60) on the headless backend's virtual clock, presses the
// keys that keep the pose, and after every handler composes the regions the damage tracker
// reports into a window-sized frame, timing each frame. The course is the seeded headless one,
// so under valgrind --tool=callgrind every run counts the same instructions. --cold evicts the
// processor's caches before every frame, as 50 ms of other programs do to the real window's.
// --canvas also turns each region into a canvas's bytes after composing it, as the web page does,
// and times both (the checksum is then of those bytes).
// Figures, for the
// frames drawn while the course moved at the held pose's Speed (all frames for "stand"):
//   compose.frames, compose.px (median pixels per frame), compose.ns_per_px (median over those
//   frames of each frame's time / its pixels), compose.us (median time per frame),
//   compose.total_px, compose.total_frames (every frame drawn after the first, at every Speed),
//   compose.checksum (of the frame after every redraw: equal checksums, equal pictures shown)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/hold_pose.h"
#include "bench/stats.h"
#include "platform/canvas_bytes.h"
#include "platform/compose.h"
#include "platform/damage_tracker.h"
#include "platform/headless/headless_platform.h"
#include "window/ski_form.h"

namespace {

constexpr std::int64_t kTickMs = 50;

int HeldSpeed(bench::Hold hold) {
  return hold == bench::Hold::kDown ? 200 : hold == bench::Hold::kFast ? 500 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string reportPath;
  bench::Hold hold = bench::Hold::kNone;
  double seconds = 60;
  std::uint64_t seed = 1;
  bool cold = false;
  bool canvas = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--hold" && hasValue) {
      hold = bench::ParseHold(argv[++i]);
    } else if (arg == "--seconds" && hasValue) {
      seconds = std::stod(argv[++i]);
    } else if (arg == "--seed" && hasValue) {
      seed = std::stoull(argv[++i]);
    } else if (arg == "--cold") {
      cold = true;
    } else if (arg == "--canvas") {
      canvas = true;
    } else if (arg == "--report" && hasValue) {
      reportPath = argv[++i];
    } else {
      hold = bench::Hold::kNone;
      break;
    }
  }
  if (hold == bench::Hold::kNone) {
    std::fprintf(stderr,
                 "usage: zolvar-bench-compose --hold down|fast|stand [--seconds S] [--seed N] "
                 "[--cold] [--canvas] [--report FILE]\n");
    return 2;
  }

  platform::HeadlessPlatform headless(seed);
  SkiForm form(headless);
  headless.Play(form.window);
  platform::DamageTracker damage;
  platform::Frame frame = platform::ComposeWholeFrame(form.window);
  damage.Changes(form.window);

  std::vector<double> nsPerPx, pxPerFrame, usPerFrame;
  double totalPx = 0, totalFrames = 0;
  std::uint64_t checksum = 0xCBF29CE484222325ull;
  const int speed = HeldSpeed(hold);
  // Composes what the last handler changed, as the real window does after every handler.
  // Larger than any processor's last-level cache.
  std::vector<std::uint32_t> evict(cold ? 64 << 20 >> 2 : 0, 1);
  volatile std::uint32_t evictSink = 0;
  auto redraw = [&] {
    const std::vector<platform::PixelRect> regions = damage.Changes(form.window);
    if (regions.empty()) return;
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < evict.size(); i += 16) sum += evict[i];
    evictSink = sum;
    double px = 0;
    for (const platform::PixelRect& region : regions) px += double{1} * region.w * region.h;
    const auto start = std::chrono::steady_clock::now();
    for (const platform::PixelRect& region : regions) {
      platform::ComposeFrame(form.window, frame.View(), region);
      if (canvas) platform::ToCanvasBytes(frame.View(), region);
    }
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    totalPx += px;
    ++totalFrames;
    // FNV-1a over the pixels of every region.
    for (const platform::PixelRect& region : regions) {
      for (int y = region.y; y < region.y + region.h; ++y) {
        for (int x = region.x; x < region.x + region.w; ++x) {
          checksum = (checksum ^ frame.pixels[static_cast<std::size_t>(y) * frame.width + x]) *
                     0x100000001B3ull;
        }
      }
    }
    if (form.Speed != speed) return;
    nsPerPx.push_back(ns / px);
    pxPerFrame.push_back(px);
    usPerFrame.push_back(ns / 1000);
  };

  const auto endMs = static_cast<std::int64_t>(seconds * 1000);
  for (std::int64_t nowMs = kTickMs; nowMs <= endMs && !headless.Ended(); nowMs += kTickMs) {
    headless.RunUntil(nowMs);
    redraw();
    if (const std::uint16_t key = bench::NextHoldKey(form, hold)) {
      headless.PressKey(form.Controls, key);
      redraw();
    }
  }

  bench::Report report;
  report.Set("compose.frames", static_cast<double>(nsPerPx.size()));
  report.Set("compose.px", bench::Percentile(pxPerFrame, 50));
  report.Set("compose.ns_per_px", bench::Percentile(nsPerPx, 50));
  report.Set("compose.us", bench::Percentile(usPerFrame, 50));
  report.Set("compose.total_px", totalPx);
  report.Set("compose.total_frames", totalFrames);
  report.Set("compose.checksum", static_cast<double>(checksum >> 12));
  std::printf(
      "%zu frames at Speed %d: median %.0f px, %.1f us, %.3f ns/px; %.0f frames, %.0f px drawn in "
      "all; checksum %016llx\n",
      nsPerPx.size(), speed, bench::Percentile(pxPerFrame, 50), bench::Percentile(usPerFrame, 50),
      bench::Percentile(nsPerPx, 50), totalFrames, totalPx,
      static_cast<unsigned long long>(checksum));
  if (!reportPath.empty() && !report.Write(reportPath)) return 1;
  return 0;
}
