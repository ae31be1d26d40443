// fuzz_scenario.cpp -- libFuzzer target: any bytes as a scenario file for the replay runner.
//
// The bytes go the runner's way: parsed, and either rejected with FILE:LINE: message (the
// message one line, the line inside the file) or played with its trace written out. Virtual
// time is capped at a minute so that every input runs in milliseconds; a crash, a hang or a
// sanitizer report is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <streambuf>
#include <string>

#include "tools/replay/replay.h"
#include "tools/replay/scenario.h"

namespace {

constexpr std::int64_t kLongestRunMs = 60 * 1000;

// Counts what the runner writes and the lines it ends, and keeps only a hash of it.
class CountingBuffer : public std::streambuf {
 public:
  std::size_t lines = 0;
  std::size_t bytes = 0;
  std::uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) {
      ++bytes;
      if (c == '\n') ++lines;
      hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    for (std::streamsize i = 0; i < count; ++i) overflow(traits_type::to_int_type(text[i]));
    return count;
  }
};

void Expect(bool holds, const char* what) {
  if (holds) return;
  std::cerr << "fuzz_scenario: " << what << "\n";
  std::abort();
}

std::size_t LinesIn(const std::string& text) {
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  return lines + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto parsed = replay::ParseScenario(text);
  if (const auto* error = std::get_if<replay::ScenarioError>(&parsed)) {
    Expect(!error->message.empty(), "an error without a message");
    Expect(error->message.find('\n') == std::string::npos, "an error message of several lines");
    Expect(error->line <= LinesIn(text), "an error on a line the file does not have");
    Expect(error->message.size() < 300, "a long error message");
    for (char c : error->message) {
      Expect(static_cast<unsigned char>(c) >= 0x20, "a control byte in an error message");
    }
    // The runner's own first pass finds the same error.
    replay::TextSource source(text);
    const auto checked = replay::CheckScenario(source);
    const auto* found = std::get_if<replay::ScenarioError>(&checked);
    Expect(found && found->line == error->line && found->message == error->message,
           "the first pass over the file finds another error");
    return 0;
  }
  replay::Scenario& scenario = std::get<replay::Scenario>(parsed);
  Expect(scenario.screenWidthPx >= 0, "a negative screen width");
  for (std::size_t i = 1; i < scenario.events.size(); ++i) {
    Expect(scenario.events[i - 1].timeUs <= scenario.events[i].timeUs, "time went back");
  }
  for (double value : scenario.randomValues) {
    Expect(value >= 0.0 && value < 1.0, "a random value outside [0, 1)");
  }
  for (std::size_t i = 0; i < scenario.events.size(); ++i) {
    const replay::ScenarioEvent& event = scenario.events[i];
    if (event.kind != replay::ScenarioEvent::Kind::kDropTicks) continue;
    Expect(event.untilUs > event.timeUs, "a drop that ends before its tick");
    // One tick, one drop: the drops of a timer at one moment agree on their end.
    for (std::size_t j = i + 1; j < scenario.events.size(); ++j) {
      const replay::ScenarioEvent& other = scenario.events[j];
      if (other.timeUs != event.timeUs) break;
      Expect(other.kind != replay::ScenarioEvent::Kind::kDropTicks ||
                 other.timerName != event.timerName || other.untilUs == event.untilUs,
             "two drops of one tick with different ends");
    }
  }
  if (scenario.untilUs > kLongestRunMs * 1000) scenario.untilUs = kLongestRunMs * 1000;

  CountingBuffer buffer;
  std::ostream out(&buffer);
  replay::Run(scenario, replay::RunOptions{}, out);
  // Start-up always writes its line, and every line is ended.
  Expect(buffer.lines >= 1, "no trace line");
  Expect(buffer.bytes > 0, "an empty trace");

  // The runner reads the file again as it plays: that must play the same.
  replay::TextSource source(text);
  const auto checked = replay::CheckScenario(source);
  Expect(std::holds_alternative<replay::ScenarioSettings>(checked), "the first pass refuses it");
  replay::ScenarioSettings settings = std::get<replay::ScenarioSettings>(checked);
  settings.untilUs = scenario.untilUs;
  replay::StreamedScenario streamed(source, settings);
  CountingBuffer streamedBuffer;
  std::ostream streamedOut(&streamedBuffer);
  Expect(
      replay::Run(streamed, replay::RunOptions{}, streamedOut).status == replay::RunStatus::kDone,
      "the streamed run fails");
  Expect(streamedBuffer.hash == buffer.hash && streamedBuffer.bytes == buffer.bytes,
         "the streamed run plays differently");
  return 0;
}
