// main.cpp -- zolvar-replay: plays a scenario file on the headless backend and prints its trace.
//
//   zolvar-replay SCENARIO [--no-trace] [--png FILE]
//
// A malformed scenario gives FILE:LINE: message on stderr and exit code 2, and no trace.
#include <fstream>
#include <iostream>
#include <sstream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "tools/replay/replay.h"

int main(int argc, char** argv) {
  std::string path;
  replay::RunOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--no-trace") {
      options.trace = false;
    } else if (arg == "--png" && i + 1 < argc) {
      options.pngPath = argv[++i];
    } else if (path.empty() && !arg.empty() && arg[0] != '-') {
      path = arg;
    } else {
      path.clear();
      break;
    }
  }
  if (path.empty()) {
    std::cerr << "usage: zolvar-replay SCENARIO [--no-trace] [--png FILE]\n";
    return 2;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::cerr << path << ":0: cannot open the scenario file\n";
    return 2;
  }
  std::ostringstream text;
  text << file.rdbuf();
  const auto parsed = replay::ParseScenario(text.str());
  if (const auto* error = std::get_if<replay::ScenarioError>(&parsed)) {
    std::cerr << path << ':' << error->line << ": " << error->message << '\n';
    return 2;
  }
#ifdef _WIN32
  // The trace is the same bytes on every system: no CR before each line end on Windows.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::ios::sync_with_stdio(false);
  if (!replay::Run(std::get<replay::Scenario>(parsed), options, std::cout)) {
    std::cerr << options.pngPath << ": cannot write the frame\n";
    return 1;
  }
  return 0;
}
