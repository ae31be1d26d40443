// replay_test.cpp -- the replay runner: what scenario files it accepts, what it refuses with
// FILE:LINE, the order it delivers things in, and the shape of its trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/game_fixture.h"

namespace {

struct Malformed {
  const char* name;
  const char* text;
  int line;
};

class ReplayRefuses : public ::testing::TestWithParam<Malformed> {};

TEST_P(ReplayRefuses, MalformedScenarioWithItsLine) {
  const auto parsed = replay::ParseScenario(GetParam().text);
  const auto* error = std::get_if<replay::ScenarioError>(&parsed);
  ASSERT_NE(error, nullptr) << "accepted";
  EXPECT_EQ(error->line, GetParam().line) << error->message;
  EXPECT_FALSE(error->message.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayRefuses,
    ::testing::Values(Malformed{"NoUntil", "at 5 key 37\n", 1}, Malformed{"Empty", "", 1},
                      Malformed{"UnknownDirective", "# fine\nwait 5\nuntil 9\n", 2},
                      Malformed{"ExtraWord", "until 9 10\n", 1},
                      Malformed{"MissingWord", "until\n", 1},
                      Malformed{"NegativeTime", "at -5 key 37\nuntil 9\n", 1},
                      Malformed{"SignedNumber", "at +5 key 37\nuntil 9\n", 1},
                      Malformed{"KeyCodeTooBig", "at 5 key 65536\nuntil 9\n", 1},
                      Malformed{"ShiftWithoutValue", "at 5 key 37 shift\nuntil 9\n", 1},
                      Malformed{"ShiftMisspelt", "at 5 key 37 shft 1\nuntil 9\n", 1},
                      Malformed{"ClickOther", "at 5 click OK\nuntil 9\n", 1},
                      Malformed{"UnknownEvent", "at 5 press 37\nuntil 9\n", 1},
                      Malformed{"RandomOne", "random 0.5 1\nuntil 9\n", 1},
                      Malformed{"RandomRoundsToOne", "random 0.99999999999999999999\nuntil 9\n", 1},
                      Malformed{"RandomNegative", "random -0.5\nuntil 9\n", 1},
                      Malformed{"RandomExponent", "random 1e-3\nuntil 9\n", 1},
                      Malformed{"RandomNone", "random\nuntil 9\n", 1},
                      Malformed{"ScreenAfterAt", "at 5 key 37\nscreen 800\nuntil 9\n", 2},
                      Malformed{"SeedTooBig", "seed 18446744073709551616\nuntil 9\n", 1},
                      Malformed{"TimeGoesBack", "at 5 key 37\nat 4 key 37\nuntil 9\n", 2},
                      Malformed{"AfterUntil", "until 9\nat 10 key 37\n", 2},
                      Malformed{"TwoUntils", "until 9\nuntil 10\n", 2},
                      Malformed{"FourDecimals", "at 5.0001 key 37\nuntil 9\n", 1},
                      Malformed{"BareDot", "at 5. key 37\nuntil 9\n", 1},
                      Malformed{"NoWholeMs", "until .5\n", 1},
                      Malformed{"PastTheLastTime", "until 1000000000000.001\n", 1},
                      Malformed{"TwoDots", "at 5.1.2 key 37\nuntil 9\n", 1},
                      Malformed{"SubMsGoesBack", "at 5.5 key 37\nat 5.25 key 37\nuntil 9\n", 2},
                      Malformed{"DropUnknownTimer", "at 50 drop Movetimer 100\nuntil 900\n", 1},
                      Malformed{"DropWithoutUntil", "at 50 drop MoveTimer\nuntil 900\n", 1},
                      Malformed{"DropExtraWord", "at 50 drop MoveTimer 100 1\nuntil 900\n", 1},
                      Malformed{"DropNotAfterTick", "at 50 drop MoveTimer 50\nuntil 900\n", 1},
                      Malformed{"DropBadTime", "at 50 drop MoveTimer 1e3\nuntil 900\n", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Replay, AcceptsCommentsBlankLinesAndEveryDirective) {
  const auto parsed = replay::ParseScenario(
      "# a run\n\nscreen 1280  # wide\nseed 18446744073709551615\nrandom 0.25 0 .5\n"
      "random 0.75\nat 300 key 39\nat 300 key 37 shift 1\nat 900 click Quit\nuntil 1000\n"
      "# the end\n");
  const auto* scenario = std::get_if<replay::Scenario>(&parsed);
  ASSERT_NE(scenario, nullptr) << std::get<replay::ScenarioError>(parsed).message;
  EXPECT_EQ(scenario->screenWidthPx, 1280);
  EXPECT_EQ(scenario->seed, 18446744073709551615ull);
  EXPECT_EQ(scenario->randomValues, (std::vector<double>{0.25, 0, 0.5, 0.75}));
  ASSERT_EQ(scenario->events.size(), 3u);
  EXPECT_EQ(scenario->events[1].keyCode, 37);
  EXPECT_EQ(scenario->events[1].shift, 1);
  EXPECT_EQ(scenario->events[2].kind, replay::ScenarioEvent::Kind::kClickQuit);
  EXPECT_EQ(scenario->untilUs, 1000000);
}

TEST(Replay, AcceptsMicrosecondTimesAndDrops) {
  const auto fine = replay::ParseScenario(
      "at 300.25 key 39\nat 300.5 drop MoveTimer 1000.007\nuntil 999999999999.125\n");
  const auto* scenario = std::get_if<replay::Scenario>(&fine);
  ASSERT_NE(scenario, nullptr) << std::get<replay::ScenarioError>(fine).message;
  ASSERT_EQ(scenario->events.size(), 2u);
  EXPECT_EQ(scenario->events[0].timeUs, 300250);
  EXPECT_EQ(scenario->events[1].kind, replay::ScenarioEvent::Kind::kDropTicks);
  EXPECT_EQ(scenario->events[1].timeUs, 300500);
  EXPECT_EQ(scenario->events[1].timerName, "MoveTimer");
  EXPECT_EQ(scenario->events[1].untilUs, 1000007);
  EXPECT_EQ(scenario->untilUs, 999999999999125);
}

using zolvar_test::TraceField;

// The times of every trace line of one event.
std::vector<std::string> TimesOf(const std::vector<std::string>& trace, const std::string& event) {
  std::vector<std::string> times;
  for (const auto& line : trace) {
    if (TraceField(line, "event") == "\"" + event + "\"") times.push_back(TraceField(line, "t"));
  }
  return times;
}

TEST(Replay, DropLineRepeatsAStallOfTheWorldTick) {
  // Live, the world tick due at 1000 ran 170 ms late; its ticks at 1050, 1100 and 1150 went.
  const auto trace = zolvar_test::ReplayTrace("at 1000 drop MoveTimer 1150\nuntil 1300\n");
  const auto moves = TimesOf(trace, "MoveTimer");
  ASSERT_GE(moves.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(moves.end() - 4, moves.end()),
            (std::vector<std::string>{"1000", "1200", "1250", "1300"}));
  // The speed check was not stalled with it and keeps every tick.
  EXPECT_EQ(TimesOf(trace, "SpeedCheck"), (std::vector<std::string>{"500", "1000"}));
  // A drop whose timer has no tick at that moment changes nothing.
  EXPECT_EQ(zolvar_test::ReplayTrace("at 1010 drop MoveTimer 1150\nuntil 1300\n"),
            zolvar_test::ReplayTrace("until 1300\n"));
}

TEST(Replay, InputBetweenMillisecondsComesAfterTheTicksOfItsMillisecond) {
  const auto trace = zolvar_test::ReplayTrace("at 500.999 key 39\nuntil 500.999\n");
  ASSERT_GE(trace.size(), 3u);
  EXPECT_EQ(TraceField(trace[trace.size() - 2], "event"), "\"SpeedCheck\"");
  EXPECT_EQ(TraceField(trace.back(), "event"), "\"KeyDown\"");
  EXPECT_EQ(TraceField(trace.back(), "t"), "500");
  // Half a millisecond before the tick, the key comes first.
  const auto early = zolvar_test::ReplayTrace("at 499.5 key 39\nuntil 500\n");
  EXPECT_EQ(TraceField(early[early.size() - 3], "event"), "\"KeyDown\"");
}

TEST(Replay, TicksDueWithAnInputRunFirstAndInputKeepsFileOrder) {
  const auto trace =
      zolvar_test::ReplayTrace("at 500 key 39\nat 500 key 39\nat 500 key 37\nuntil 500\n");
  std::vector<std::string> at500;
  for (const auto& line : trace) {
    if (TraceField(line, "t") == "500")
      at500.push_back(TraceField(line, "event") + TraceField(line, "pose"));
  }
  EXPECT_EQ(at500, (std::vector<std::string>{"\"MoveTimer\"\"SDown\"", "\"SpeedCheck\"\"SDown\"",
                                             "\"KeyDown\"\"SRight\"", "\"KeyDown\"\"SXRight\"",
                                             "\"KeyDown\"\"SRight\""}));
}

TEST(Replay, EventsAfterUntilAreNeverDeliveredAndQuitEndsTheTrace) {
  auto trace = zolvar_test::ReplayTrace("at 300 key 39\nat 700 key 39\nuntil 600\n");
  for (const auto& line : trace) EXPECT_NE(TraceField(line, "t"), "700");
  EXPECT_EQ(TraceField(trace.back(), "t"), "600");

  trace = zolvar_test::ReplayTrace("at 120 click Quit\nat 130 key 39\nuntil 5000\n");
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(TraceField(trace.back(), "event"), "\"Click\"");
  EXPECT_EQ(TraceField(trace.back(), "ended"), "true");
  EXPECT_EQ(TraceField(trace.back(), "t"), "120");
}

TEST(Replay, FailedScreenCheckGivesOneLineWithTheMessage) {
  const auto trace = zolvar_test::ReplayTrace("screen 1023\nat 300 key 39\nuntil 5000\n");
  ASSERT_EQ(trace.size(), 1u);
  EXPECT_EQ(TraceField(trace[0], "event"), "\"Form_Load\"");
  EXPECT_EQ(TraceField(trace[0], "message"),
            "\"Please Set Your Screen Resolution to 1024 by 768\"");
  EXPECT_EQ(TraceField(trace[0], "pose"), "null");
  EXPECT_EQ(TraceField(trace[0], "NextColour"), "\"\"");
  EXPECT_EQ(TraceField(trace[0], "ended"), "true");
}

TEST(Replay, TraceCarriesTheWholeStateInWholeTwips) {
  const auto trace = zolvar_test::ReplayTrace("until 0\n");
  ASSERT_EQ(trace.size(), 1u);
  const std::string& line = trace[0];
  EXPECT_EQ(TraceField(line, "t"), "0");
  EXPECT_EQ(TraceField(line, "Speed"), "0");
  EXPECT_EQ(TraceField(line, "NextColour"), "\"Red\"");
  EXPECT_EQ(TraceField(line, "BoardReleased"), "false");
  EXPECT_EQ(TraceField(line, "pose"), "\"SLeft\"");
  EXPECT_EQ(TraceField(line, "board_mode"), "false");
  EXPECT_EQ(TraceField(line, "Finished"), "\"00\"");
  EXPECT_EQ(TraceField(line, "NextGate"), "\"#FF0000\"");
  EXPECT_EQ(TraceField(line, "JumpTimer"), "{\"enabled\":false,\"interval\":0}");
  EXPECT_EQ(TraceField(line, "BlueGates"), "[9240,-10000,2250,750,true]");
  EXPECT_EQ(TraceField(line, "RedGates_picture"), "\"gate\"");
  EXPECT_EQ(TraceField(line, "draws"), "");
  EXPECT_EQ(TraceField(line, "ended"), "");
}

TEST(Replay, DrawsAreListedWithSeventeenDigits) {
  // Tree1 scrolls off the top after a few seconds at 200 twips a tick and is drawn a new place.
  const auto trace = zolvar_test::ReplayTrace("random 0.1\nuntil 3000\n");
  std::string draws;
  for (const auto& line : trace) {
    if (TraceField(line, "draws") != "") {
      draws = TraceField(line, "draws");
      EXPECT_EQ(TraceField(line, "Tree1"), "[786,11520,750,1050,true]");
      break;
    }
  }
  EXPECT_EQ(draws, "[0.10000000000000001]");
}

TEST(Replay, DrawsKeepTrailingZeros) {
  const auto trace = zolvar_test::ReplayTrace("random 0.25\nuntil 3000\n");
  std::string draws;
  for (const auto& line : trace) {
    draws = TraceField(line, "draws");
    if (draws != "") break;
  }
  EXPECT_EQ(draws, "[0.25000000000000000]");
}

TEST(Replay, TheBinaryRefusesWithFileAndLineAndExitCodeTwo) {
  const std::string path = ::testing::TempDir() + "bad_scenario.txt";
  std::ofstream(path) << "at 5 key 37\nbogus\nuntil 9\n";
  const std::string errPath = path + ".err";
  const std::string outPath = path + ".out";
  using zolvar_test::ShellWord;
  const std::string command =
      zolvar_test::ShellLine(ShellWord(ZOLVAR_REPLAY) + " " + ShellWord(path) + " >" +
                             ShellWord(outPath) + " 2>" + ShellWord(errPath));
  EXPECT_EQ(zolvar_test::ExitCode(std::system(command.c_str())), 2);
  std::ifstream err(errPath);
  std::string message;
  std::getline(err, message);
  EXPECT_EQ(message.rfind(path + ":2: ", 0), 0u) << message;
  std::ifstream out(outPath);
  EXPECT_EQ(out.peek(), std::ifstream::traits_type::eof());
}

}  // namespace
