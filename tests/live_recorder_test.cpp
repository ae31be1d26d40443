// live_recorder_test.cpp -- the live recorder's scenario, read at any moment of a run (a page is
// asked for its recording whenever a test likes), is one the replay runner reads back exactly.
#include "tools/replay/live_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "tools/replay/scenario.h"

namespace {

// Draws since the last line of another kind: none, one, a full 'random' line, one past it.
class LiveRecorderEnding : public testing::TestWithParam<int> {};

TEST_P(LiveRecorderEnding, ReadsBackWhateverLineIsOpen) {
  std::string trace, scenario;
  replay::LiveRecorder recorder(
      "test", [&](const std::string& text) { trace += text; },
      [&](const std::string& text) { scenario += text; });
  recorder.Started(800);
  std::vector<double> drawn = {0.25};
  recorder.RandomDrawn(drawn[0]);
  platform::PlayEvent key;
  key.kind = platform::PlayEvent::Kind::kKey;
  key.clockUs = key.wokeUs = 1500;
  key.keyCode = platform::kKeyLeft;
  key.shift = 1;
  recorder.Delivering(key);
  for (int i = 0; i < GetParam(); ++i) {
    drawn.push_back(i / 16.0);
    recorder.RandomDrawn(drawn.back());
  }

  const std::string ending = recorder.Ending(2000250);
  // Asking again changes nothing: the recording so far goes on as it was.
  EXPECT_EQ(recorder.Ending(2000250), ending);
  const auto parsed = replay::ParseScenario(scenario + ending);
  ASSERT_TRUE(std::holds_alternative<replay::Scenario>(parsed))
      << std::get<replay::ScenarioError>(parsed).message << "\n"
      << scenario + ending;
  const auto& read = std::get<replay::Scenario>(parsed);
  EXPECT_EQ(read.screenWidthPx, 800);
  EXPECT_EQ(read.randomValues, drawn);
  ASSERT_EQ(read.events.size(), 1u);
  EXPECT_EQ(read.events[0].timeUs, 1500);
  EXPECT_EQ(read.events[0].keyCode, 37);
  EXPECT_EQ(read.events[0].shift, 1);
  EXPECT_EQ(read.untilUs, 2000250);
  EXPECT_TRUE(trace.empty());
}

INSTANTIATE_TEST_SUITE_P(DrawsSinceTheLastLine, LiveRecorderEnding, testing::Values(0, 1, 8, 9));

}  // namespace
