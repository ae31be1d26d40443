// game_fixture.h -- a game window on the headless backend, and scenario helpers, for the tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/key_codes.h"
#include "tools/replay/replay.h"
#include "tools/replay/scenario.h"
#include "window/ski_form.h"

namespace zolvar_test {

// The name of one of the form's course images (its row in window/ski_form.h), for failure
// messages that name what differs instead of printing an address.
inline std::string ImageName(const SkiForm& form, const platform::Image* image) {
  for (const CourseImage& row : kCourseImages) {
    if (&(form.*row.member) == image) return row.name;
  }
  return "an image that is no row of ZOLVAR_COURSE_IMAGES";
}

// A fresh game: the window built, start-up not yet run (call Start, which plays it), the
// virtual clock at 0.
struct Game {
  platform::HeadlessPlatform platform;
  SkiForm form{platform};

  // Runs start-up at time 0.
  void Start() { platform.Play(form.window); }
  // Runs the virtual clock to timeMs, handling every tick due on the way.
  void RunUntil(std::int64_t timeMs) { platform.RunUntil(timeMs); }
  void Press(std::uint16_t keyCode, std::uint16_t shift = 0) {
    platform.PressKey(form.Controls, keyCode, shift);
  }
  // Starts the game and lets the start pose settle into SDown (the first FlipTimer tick at
  // 200 ms); the course has not begun to scroll yet.
  void StartSettled() {
    Start();
    RunUntil(200);
  }
};

// Virtual key codes the game acts on (platform/key_codes.h), by short names.
constexpr std::uint16_t kSpace = platform::kKeySpace;
constexpr std::uint16_t kLeft = platform::kKeyLeft;
constexpr std::uint16_t kUp = platform::kKeyUp;
constexpr std::uint16_t kRight = platform::kKeyRight;
constexpr std::uint16_t kDown = platform::kKeyDown;

// One word of a command line for std::system and popen: single quotes for a POSIX shell;
// double quotes for cmd.exe, which runs them on Windows.
inline std::string ShellWord(const std::string& word) {
#ifdef _WIN32
  return "\"" + word + "\"";
#else
  return "'" + word + "'";
#endif
}

// A whole command line for std::system and popen. cmd.exe drops the first and the last quote
// of a line that starts with one, so on Windows the line goes inside one more pair.
inline std::string ShellLine(const std::string& line) {
#ifdef _WIN32
  return "\"" + line + "\"";
#else
  return line;
#endif
}

// The exit code in what std::system returns: a wait status on POSIX, the code itself on Windows.
inline int ExitCode(int systemStatus) {
#ifdef _WIN32
  return systemStatus;
#else
  return WIFEXITED(systemStatus) ? WEXITSTATUS(systemStatus) : -1;
#endif
}

// popen's mode for reading a program's output byte for byte (Windows' "r" turns CR LF into LF).
#ifdef _WIN32
constexpr const char* kPopenReadBytes = "rb";
#else
constexpr const char* kPopenReadBytes = "r";
#endif

// Reads a scenario file of tests/scenarios/.
inline std::string ScenarioText(const std::string& name) {
  std::ifstream file(std::string(ZOLVAR_SOURCE_DIR) + "/tests/scenarios/" + name);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Plays scenario text through the replay runner; returns the trace lines.
inline std::vector<std::string> ReplayTrace(
    const std::string& scenarioText,
    const std::function<void(const SkiForm&, const std::string&)>& afterEvent = {}) {
  const auto parsed = replay::ParseScenario(scenarioText);
  if (const auto* error = std::get_if<replay::ScenarioError>(&parsed)) {
    ADD_FAILURE() << "scenario line " << error->line << ": " << error->message;
    return {};
  }
  std::ostringstream out;
  replay::Run(std::get<replay::Scenario>(parsed), replay::RunOptions{}, out, afterEvent);
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Where the JSON value that starts at `begin` of a trace line ends: at the comma or closing
// bracket after it.
inline std::size_t TraceValueEnd(const std::string& line, std::size_t begin) {
  std::size_t end = begin;
  int depth = 0;
  bool inString = false;
  for (; end < line.size(); ++end) {
    const char c = line[end];
    if (inString) {
      if (c == '\\') {
        ++end;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      if (depth == 0) break;
      --depth;
    } else if (c == ',' && depth == 0) {
      break;
    }
  }
  return end;
}

// The raw JSON text of the first field called `name` in a trace line ("" when it has none):
// a number, a quoted string, or a whole object or array.
inline std::string TraceField(const std::string& line, const std::string& name) {
  const std::string marker = "\"" + name + "\":";
  const std::size_t at = line.find(marker);
  if (at == std::string::npos) return "";
  const std::size_t begin = at + marker.size();
  return line.substr(begin, TraceValueEnd(line, begin) - begin);
}

// Every field of a trace line as (path, raw JSON value), in the line's order; the fields of an
// object come one by one under "outer.inner" (objects.Tree1, timers.Crashtimer.interval), arrays
// and strings whole.
inline std::vector<std::pair<std::string, std::string>> TraceFields(const std::string& line) {
  std::vector<std::pair<std::string, std::string>> fields;
  std::vector<std::string> path;  // the names of the objects we are in
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == '"') {
      const std::size_t close = line.find('"', i + 1);
      if (close == std::string::npos || close + 1 >= line.size() || line[close + 1] != ':') break;
      const std::string name = line.substr(i + 1, close - i - 1);
      const std::size_t value = close + 2;
      if (value < line.size() && line[value] == '{') {
        path.push_back(name);
        i = value + 1;
        continue;
      }
      const std::size_t end = TraceValueEnd(line, value);
      std::string full;
      for (const std::string& outer : path) full += outer + ".";
      fields.emplace_back(full + name, line.substr(value, end - value));
      i = end;
    } else {
      if (c == '}' && !path.empty()) path.pop_back();
      ++i;
    }
  }
  return fields;
}

// The first field in which two trace lines differ, as "objects.Tree1: expected [...], got
// [...]", or "" when they are the same.
inline std::string TraceDifference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  const auto want = TraceFields(expected);
  const auto got = TraceFields(actual);
  for (std::size_t i = 0; i < want.size() || i < got.size(); ++i) {
    if (i >= got.size()) return want[i].first + ": expected " + want[i].second + ", missing";
    if (i >= want.size()) return got[i].first + ": not expected, got " + got[i].second;
    if (want[i].first != got[i].first) {
      return "field " + std::to_string(i + 1) + ": expected " + want[i].first + ", got " +
             got[i].first;
    }
    if (want[i].second != got[i].second) {
      return want[i].first + ": expected " + want[i].second + ", got " + got[i].second;
    }
  }
  return "the same fields, written differently";
}

}  // namespace zolvar_test
