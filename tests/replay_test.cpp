// replay_test.cpp -- the replay runner: what scenario files it accepts, what it refuses with
// FILE:LINE, the order it delivers things in, and the shape of its trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "tests/game_fixture.h"
#include "tests/run_program.h"
#include "tools/replay/scenario_syntax.h"
#include "tools/replay/scenario_writer.h"
#include "window/form_roster.h"

namespace {

struct Malformed {
  const char* name;
  std::string text;
  std::uint64_t line;
  const char* says = "";  // a piece of the message, if it matters
};

// gtest finds this overload through the type's namespace and prints the case by its name. Without
// it a failing test would show the struct as raw bytes.
void PrintTo(const Malformed& malformed, std::ostream* out) { *out << malformed.name; }

class ReplayRefuses : public ::testing::TestWithParam<Malformed> {};

// ParseScenario returns a variant, and get_if gives null when it holds a Scenario instead of an
// error. The ASSERT must therefore come before error is dereferenced.
TEST_P(ReplayRefuses, MalformedScenarioWithItsLine) {
  const auto parsed = replay::ParseScenario(GetParam().text);
  const auto* error = std::get_if<replay::ScenarioError>(&parsed);
  ASSERT_NE(error, nullptr) << "accepted";
  EXPECT_EQ(error->line, GetParam().line) << error->message;
  EXPECT_FALSE(error->message.empty());
  // A case that leaves says at its default passes here with any wording, because an empty piece is
  // found at position 0 of every string.
  EXPECT_NE(error->message.find(GetParam().says), std::string::npos) << error->message;
}

// Many texts sit just past a limit: 65536 is one above the largest key code, 18446744073709551616
// is 2^64 and so one above the largest seed, and LineTooLong has 2 + 65535 = 65537 bytes.
// RandomRoundsToOne is written below 1, but the nearest double is 1. The lambda at the end makes
// the name a part of the test's name, so names must be unique and hold just letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayRefuses,
    ::testing::Values(
        Malformed{"NoUntil", "at 5 key 37\n", 1}, Malformed{"Empty", "", 1},
        Malformed{"UnknownDirective", "# fine\nwait 5\nuntil 9\n", 2},
        Malformed{"ExtraWord", "until 9 10\n", 1}, Malformed{"MissingWord", "until\n", 1},
        Malformed{"NegativeTime", "at -5 key 37\nuntil 9\n", 1, "the time '-5' must be"},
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
        Malformed{"NoWholeMs", "until .5\n", 1, "the 'until' time '.5' must be"},
        Malformed{"PastTheLastTime", "until 1000000000000.001\n", 1,
                  "'1000000000000.001' must be a number of milliseconds up to 1000000000000"},
        Malformed{"TwoDots", "at 5.1.2 key 37\nuntil 9\n", 1},
        Malformed{"SubMsGoesBack", "at 5.5 key 37\nat 5.25 key 37\nuntil 9\n", 2},
        Malformed{"DropUnknownTimer", "at 50 drop Movetimer 100\nuntil 900\n", 1},
        Malformed{"DropWithoutUntil", "at 50 drop MoveTimer\nuntil 900\n", 1},
        Malformed{"DropExtraWord", "at 50 drop MoveTimer 100 1\nuntil 900\n", 1},
        Malformed{"DropNotAfterTick", "at 50 drop MoveTimer 50\nuntil 900\n", 1},
        Malformed{"DropBadTime", "at 50 drop MoveTimer 1e3\nuntil 900\n", 1,
                  "the drop's end '1e3' must be"},
        // One tick of a timer, one drop after it: a second end contradicts the first.
        Malformed{"DropTwiceWithAnotherEnd",
                  "at 900 drop MoveTimer 1000\nat 900 key 39\nat 900 drop MoveTimer 1100\n"
                  "until 2000\n",
                  3, "a second drop of MoveTimer at 900 with another end (line 1 drops"},
        Malformed{"DropTwiceAfterOthers",
                  "at 1000 drop SpeedCheck 1600\nat 1000 drop MoveTimer 1300\n"
                  "at 1000 drop SpeedCheck 1600\nat 1000 drop SpeedCheck 2100\nuntil 3000\n",
                  4, "a second drop of SpeedCheck"},
        // Files from other systems and editors say what is wrong with them.
        Malformed{"CrOnlyLineEnds", "at 5 key 37\runtil 9\r", 1, "CR alone"},
        Malformed{"CrOnlyAllComment", "# a run\runtil 9\r", 1, "CR alone"},
        Malformed{"Utf16", "\xFF\xFEu\0n\0", 1, "UTF-16"},
        Malformed{"Utf16BigEndian", "\xFE\xFF\0u\0n", 1, "UTF-16"},
        Malformed{"LineTooLong", "# " + std::string(65535, '-') + "\nuntil 9\n", 1,
                  "longer than 65536 bytes"},
        // Quoted input is escaped and cut short.
        Malformed{"ControlBytesEscaped", "\x1b[2Jwipe 5\nuntil 9\n", 1,
                  "unknown directive '\\x1B[2Jwipe'"},
        Malformed{"LongWordCut", "at 5 " + std::string(5000, 'k') + " 37\nuntil 9\n", 1,
                  "'kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk'... (5000 bytes)"},
        Malformed{"LongRandomCut", "random 0." + std::string(500, '1') + "\nuntil 9\n", 1,
                  "... (502 bytes) is not a decimal"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever else the reader learnt, a file it read before reads the same.
TEST(Replay, AcceptsAByteOrderMarkAndCrAsABlank) {
  // Carriage returns stand before a line feed, between two words and doubled at a line's end. The
  // line of 65536 spaces is exactly at the length limit, and the last line has no line feed at
  // all. Unlike the refused CrOnly cases, this text does have line feeds.
  const std::string text =
      "random 0.5\nat 5 key 37\r\nat 6\rkey\t39\r\r\n" + std::string(65536, ' ') + "\nuntil 9";
  // The second round puts the three bytes of a UTF-8 byte order mark in front. They must not
  // become part of the first word, or random would be an unknown directive.
  for (const std::string& variant : {text, "\xEF\xBB\xBF" + text}) {
    const auto parsed = replay::ParseScenario(variant);
    const auto* scenario = std::get_if<replay::Scenario>(&parsed);
    // The message after << is evaluated only when the assertion fails, so std::get is not asked
    // for an error the variant does not hold.
    ASSERT_NE(scenario, nullptr) << std::get<replay::ScenarioError>(parsed).message;
    ASSERT_EQ(scenario->events.size(), 2u);
    EXPECT_EQ(scenario->events[1].keyCode, 39);
    EXPECT_EQ(scenario->untilUs, 9000);
  }
}

// Line numbers must be counted in 64 bits, since a streamed file can have more lines than 32 bits
// can count.
TEST(Replay, LineNumbersPastFourBillion) {
  replay::TextSource text("\n# fine\nbogus 1\nuntil 9\n");
  replay::ScenarioReader reader(text, (1ull << 32) - 1);
  replay::ScenarioHandler ignored;
  // The handler does nothing with what is read. The loop stops when Next returns false, and
  // Error() then has to say that a bad line was the reason.
  while (reader.Next(ignored)) {
  }
  ASSERT_TRUE(reader.Error().has_value());
  EXPECT_EQ(reader.Error()->line, (1ull << 32) + 2);
}

TEST(Replay, AcceptsCommentsBlankLinesAndEveryDirective) {
  const auto parsed = replay::ParseScenario(
      "# a run\n\nscreen 1280  # wide\nseed 18446744073709551615\nrandom 0.25 0 .5\n"
      "random 0.75\nat 300 key 39\nat 300 key 37 shift 1\nat 900 click Quit\nuntil 1000\n"
      "# the end\n");
  const auto* scenario = std::get_if<replay::Scenario>(&parsed);
  ASSERT_NE(scenario, nullptr) << std::get<replay::ScenarioError>(parsed).message;
  EXPECT_EQ(scenario->screenWidthPx, 1280);
  EXPECT_EQ(scenario->seed, 18446744073709551615ull);
  // Values from several random lines are joined in file order, three from the first and one from
  // the second. A random value may start with its dot, as .5 does here, though a time may not.
  EXPECT_EQ(scenario->randomValues, (std::vector<double>{0.25, 0, 0.5, 0.75}));
  ASSERT_EQ(scenario->events.size(), 3u);
  // Both keys are at 300 ms, so this index also checks that events of the same time keep their
  // file order.
  EXPECT_EQ(scenario->events[1].keyCode, 37);
  EXPECT_EQ(scenario->events[1].shift, 1);
  EXPECT_EQ(scenario->events[2].kind, replay::ScenarioEvent::Kind::kClickQuit);
  EXPECT_EQ(scenario->untilUs, 1000000);
}

// Times are written in milliseconds with up to three decimals and held as whole microseconds:
// 300.25 becomes 300250 and 1000.007 becomes 1000007. No digit may be lost, even near the top of
// the range.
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
  // On a drop event untilUs is the end of the dropped stretch; the field of the same name on the
  // scenario is the end of the run.
  EXPECT_EQ(scenario->events[1].untilUs, 1000007);
  EXPECT_EQ(scenario->untilUs, 999999999999125);
}

// What the writer writes, the reader reads back exactly: every directive, the extreme values.
TEST(ScenarioWriter, WritesWhatTheReaderReadsBack) {
  // 9007199254740992 is 2^53, which makes this the largest double below 1. Written with fifteen
  // decimals it would round to 1, a value the reader refuses, so it tests that the writer keeps
  // enough digits.
  const double kLargest = 1.0 - 1.0 / 9007199254740992.0;
  replay::Scenario written;
  written.screenWidthPx = 800;
  written.seed = 18446744073709551615ull;
  // Even positions get multiples of 1/64, which are exact in binary, and odd positions get the
  // largest value. The loop starts with 0, the lowest value allowed.
  for (int i = 0; i < 19; ++i) written.randomValues.push_back(i % 2 ? kLargest : i / 64.0);
  // Fields that a kind does not use keep their defaults. The comparison at the end covers all of
  // them, so a value set on an event that the writer has no place for would fail the test.
  auto event = [](std::int64_t timeUs, replay::ScenarioEvent::Kind kind) {
    replay::ScenarioEvent e;
    e.timeUs = timeUs;
    e.kind = kind;
    return e;
  };
  using Kind = replay::ScenarioEvent::Kind;
  // The times must not go back from one event to the next, or the reader would refuse the text.
  // The key code set below is the largest it accepts.
  written.events.push_back(event(0, Kind::kKey));
  written.events.back().keyCode = 65535;
  written.events.push_back(event(233418, Kind::kKey));
  written.events.back().keyCode = zolvar_test::kRight;
  written.events.back().shift = 1;
  // The drop's end has to lie after its tick: 1000.052 ms to 1150.052 ms. Both carry microseconds,
  // so a writer that rounded to milliseconds would be caught.
  written.events.push_back(event(1000052, Kind::kDropTicks));
  written.events.back().timerName = "MoveTimer";
  written.events.back().untilUs = 1150052;
  written.events.push_back(event(2731999, Kind::kClickQuit));
  // This is the last time the format allows, 1000000000000 ms, in microseconds.
  written.untilUs = 1000000000000000;

  std::ostringstream text;
  replay::ScenarioWriter writer(text);
  // The line breaks inside the comment are deliberate. Each part needs its own # when written, or
  // the reader would take the rest as a directive.
  writer.Comment("a recording\n\nof every directive");
  // The screen line has to come before the events, since the reader refuses one after an at line.
  writer.Screen(written.screenWidthPx);
  writer.Seed(written.seed);
  // Values drawn between events are written where they were drawn.
  for (std::size_t i = 0; i < 10; ++i) writer.Random(written.randomValues[i]);
  for (const replay::ScenarioEvent& e : written.events) {
    if (e.kind == Kind::kKey) writer.Key(e.timeUs, e.keyCode, e.shift);
    if (e.kind == Kind::kClickQuit) writer.Click(e.timeUs);
    if (e.kind == Kind::kDropTicks) writer.Drop(e.timeUs, e.timerName, e.untilUs);
    // Comparing addresses works because e is a reference to the element in the vector, not a copy.
    // After the second event the remaining nine values, positions 10 to 18, are written.
    if (&e == &written.events[1]) {
      for (std::size_t i = 10; i < written.randomValues.size(); ++i) {
        writer.Random(written.randomValues[i]);
      }
    }
  }
  // This call comes last because the reader refuses whatever follows the until line except
  // comments and blank lines.
  writer.Until(written.untilUs);

  const auto parsed = replay::ParseScenario(text.str());
  const auto* read = std::get_if<replay::Scenario>(&parsed);
  ASSERT_NE(read, nullptr) << std::get<replay::ScenarioError>(parsed).message << "\n" << text.str();
  EXPECT_EQ(read->screenWidthPx, written.screenWidthPx);
  EXPECT_EQ(read->seed, written.seed);
  // The values were split around two events, but the reader gathers them in one list in file
  // order, so the list must equal the one written. Doubles are compared exactly, without a
  // tolerance.
  EXPECT_EQ(read->randomValues, written.randomValues);
  ASSERT_EQ(read->events.size(), written.events.size());
  for (std::size_t i = 0; i < written.events.size(); ++i) {
    const replay::ScenarioEvent& a = written.events[i];
    const replay::ScenarioEvent& b = read->events[i];
    // std::tie builds tuples of references, so one comparison covers all six fields of an event.
    EXPECT_EQ(std::tie(a.timeUs, a.kind, a.keyCode, a.shift, a.timerName, a.untilUs),
              std::tie(b.timeUs, b.kind, b.keyCode, b.shift, b.timerName, b.untilUs))
        << "event " << i;
  }
  EXPECT_EQ(read->untilUs, written.untilUs);
  // rfind with position 0 tests just the start of the text. The blank line of the comment has
  // become a lone #.
  EXPECT_EQ(text.str().rfind("# a recording\n#\n# of every directive\n", 0), 0u) << text.str();
}

// The format's table in the documentation and the fuzz dictionary say what the reader reads.
TEST(ScenarioSyntax, TheDocumentationAndTheFuzzDictionaryFollowIt) {
  const std::string docs =
      zolvar_test::ReadWholeFile(std::string(ZOLVAR_SOURCE_DIR) + "/docs/replay.md");
  // Each form must fill a table cell on its own, in backticks with one space on either side.
  // Padding the column to line it up would make this search fail.
  for (std::string_view form : replay::syntax::kForms) {
    EXPECT_NE(docs.find("| `" + std::string(form) + "` |"), std::string::npos) << form;
  }
  const std::string dictionary =
      zolvar_test::ReadWholeFile(std::string(ZOLVAR_SOURCE_DIR) + "/tests/fuzz/scenario.dict");
  using namespace replay::syntax;
  // The directive words are listed by hand, so a new one must be added here to be checked. Timer
  // names come from the roster and follow it by themselves.
  std::vector<std::string_view> words = {kScreen, kSeed,  kRandom, kAt,   kUntil,
                                         kKey,    kShift, kClick,  kQuit, kDrop};
  for (const auto& timer : form_roster::kTimers) words.push_back(timer.name);
  for (std::string_view word : words) {
    EXPECT_NE(dictionary.find(word), std::string::npos) << word;
  }
  // The dictionary must hold the time limit as plain decimal digits, so a change of kMaxTimeMs
  // needs a change there too.
  EXPECT_NE(dictionary.find(std::to_string(kMaxTimeMs)), std::string::npos);
}

using zolvar_test::TraceField;

// The times of every trace line of one event.
std::vector<std::string> TimesOf(const std::vector<std::string>& trace, const std::string& event) {
  std::vector<std::string> times;
  for (const auto& line : trace) {
    // TraceField gives a JSON string with its quotes, hence the quotes around the event name.
    // Times are numbers and come back bare, in the order of the trace.
    if (TraceField(line, "event") == "\"" + event + "\"") times.push_back(TraceField(line, "t"));
  }
  return times;
}

// MoveTimer ticks every 50 ms. The tick at the drop's own time still runs, and those after it are
// removed up to and including the end, so 1200 follows 1000.
TEST(Replay, DropLineRepeatsAStallOfTheWorldTick) {
  // Live, the world tick due at 1000 ran 170 ms late; its ticks at 1050, 1100 and 1150 went.
  const auto trace = zolvar_test::ReplayTrace("at 1000 drop MoveTimer 1150\nuntil 1300\n");
  const auto moves = TimesOf(trace, "MoveTimer");
  // At least four ticks must exist before end() - 4 is formed. Just the last four matter here, as
  // the earlier ones come before the drop.
  ASSERT_GE(moves.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(moves.end() - 4, moves.end()),
            (std::vector<std::string>{"1000", "1200", "1250", "1300"}));
  // The speed check was not stalled with it and keeps every tick.
  EXPECT_EQ(TimesOf(trace, "SpeedCheck"), (std::vector<std::string>{"500", "1000"}));
  // A drop whose timer has no tick at that moment changes nothing.
  EXPECT_EQ(zolvar_test::ReplayTrace("at 1010 drop MoveTimer 1150\nuntil 1300\n"),
            zolvar_test::ReplayTrace("until 1300\n"));
}

// Which ticks of a timer a scenario with drops leaves, from a moment on.
struct DropCase {
  const char* name;
  std::string text;
  // The timer whose ticks are compared. It need not be one that the scenario drops first, which
  // lets a case check the effect of one timer's drops on another's.
  const char* timer;
  std::vector<std::string> ticksFrom1000;  // the timer's tick times from 1000 ms on
};

void PrintTo(const DropCase& drop, std::ostream* out) { *out << drop.name; }

std::string Repeat(const std::string& line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += line;
  return out;
}

class ReplayDrops : public ::testing::TestWithParam<DropCase> {};

TEST_P(ReplayDrops, EveryDropOfAMomentActsOnce) {
  const DropCase& c = GetParam();
  std::vector<std::string> ticks;
  // Ticks before 1000 ms are left out because the drops in these cases begin at 1000 or later. The
  // expected lists then hold just the part a drop can change.
  for (const std::string& time : TimesOf(zolvar_test::ReplayTrace(c.text), c.timer)) {
    if (std::stoll(time) >= 1000) ticks.push_back(time);
  }
  EXPECT_EQ(ticks, c.ticksFrom1000);
}

const std::string kFiveSpeedCheckDrops = Repeat("at 1000 drop SpeedCheck 1600\n", 5);

// SpeedCheck ticks every 500 ms, so a drop from 1000 to 1600 removes the tick at 1500 and leaves
// 2000 as the next one. For MoveTimer a drop from 1000 to 1300 removes 1050 to 1300 and leaves
// 1350. At 1010 no timer ticks, so that drop removes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayDrops,
    ::testing::Values(
        // Repeats of one drop change nothing more, and hide no drop after them.
        DropCase{"RepeatsHideNoOtherDrop",
                 kFiveSpeedCheckDrops + "at 1000 drop MoveTimer 1300\nuntil 1500\n",
                 "MoveTimer",
                 {"1000", "1350", "1400", "1450", "1500"}},
        DropCase{"RepeatsActOnce",
                 kFiveSpeedCheckDrops + "at 1000 drop MoveTimer 1300\nuntil 2500\n",
                 "SpeedCheck",
                 {"1000", "2000", "2500"}},
        DropCase{"TimersInEitherOrder",
                 "at 1000 drop MoveTimer 1300\n" + kFiveSpeedCheckDrops + "until 2500\n",
                 "SpeedCheck",
                 {"1000", "2000", "2500"}},
        DropCase{"NoTickAtThatMoment",
                 "at 1010 drop MoveTimer 1150\nuntil 1200\n",
                 "MoveTimer",
                 {"1000", "1050", "1100", "1150", "1200"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A handler that re-arms its own timer starts a fresh count: a live run drops nothing after
// such a tick, and a replay given a drop for it must not either.
TEST(Replay, DropAfterAHandlerReArmedItsTimerDoesNothing) {
  // The round without re-arming is the control: it shows that the same planned drop does remove
  // ticks when the handler leaves the timer alone.
  for (const bool rearms : {false, true}) {
    platform::HeadlessPlatform platform(1);
    // The handler needs the timer, which does not exist yet while its constructor takes the
    // lambda. The pointer is captured by reference and set right after, before RunUntilUs can run
    // the handler.
    platform::Timer* self = nullptr;
    platform::Timer timer(platform.Timers(), "Rearming", 100, true, [&] {
      if (rearms) self->SetEnabled(true);
    });
    self = &timer;
    std::vector<std::int64_t> ticksMs;
    platform.SetAfterTick([&](const platform::Timer&) { ticksMs.push_back(platform.NowMs()); });
    // The times are in microseconds: the drop belongs to the tick at 100 ms and reaches to 350 ms.
    // Left on its grid the timer loses 200 and 300 and goes on at 400.
    platform.PlanDrop("Rearming", 100000, 350000);
    platform.RunUntilUs(600000);
    EXPECT_EQ(ticksMs, rearms ? (std::vector<std::int64_t>{100, 200, 300, 400, 500, 600})
                              : (std::vector<std::int64_t>{100, 400, 500, 600}))
        << (rearms ? "re-armed" : "left on its grid");
  }
}

// The ticks of 500 ms run before a key at 500.999, and the trace shows the key's time cut to whole
// milliseconds. The until time equals the key's time, so this also checks that the end of the run
// is inclusive.
TEST(Replay, InputBetweenMillisecondsComesAfterTheTicksOfItsMillisecond) {
  const auto trace = zolvar_test::ReplayTrace("at 500.999 key 39\nuntil 500.999\n");
  ASSERT_GE(trace.size(), 3u);
  EXPECT_EQ(TraceField(trace[trace.size() - 2], "event"), "\"SpeedCheck\"");
  EXPECT_EQ(TraceField(trace.back(), "event"), "\"KeyDown\"");
  EXPECT_EQ(TraceField(trace.back(), "t"), "500");
  // Half a millisecond before the tick, the key comes first.
  const auto early = zolvar_test::ReplayTrace("at 499.5 key 39\nuntil 500\n");
  // Two ticks, MoveTimer and SpeedCheck, fall at 500 after the key, which puts the key third from
  // the end.
  EXPECT_EQ(TraceField(early[early.size() - 3], "event"), "\"KeyDown\"");
}

// The pose shows the order as well as the event names do: both ticks still see SDown, the first
// key 39 gives SRight, the second SXRight, and key 37 goes back to SRight.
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
  // The run goes up to and including its until time, so the tick at 600 is the last line.
  EXPECT_EQ(TraceField(trace.back(), "t"), "600");

  // Quit ends the run long before its until time. The key at 130 leaves no line, and the click's
  // own line carries the ended mark.
  trace = zolvar_test::ReplayTrace("at 120 click Quit\nat 130 key 39\nuntil 5000\n");
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(TraceField(trace.back(), "event"), "\"Click\"");
  EXPECT_EQ(TraceField(trace.back(), "ended"), "true");
  EXPECT_EQ(TraceField(trace.back(), "t"), "120");
}

TEST(Replay, FailedScreenCheckGivesOneLineWithTheMessage) {
  // A width of 1023 is one pixel short of the 1024 in the message. The run ends while loading, so
  // neither the key nor a single tick is traced.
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
  // With an end at 0 no timer has ticked, so the single line shows the state right after loading.
  const auto trace = zolvar_test::ReplayTrace("until 0\n");
  ASSERT_EQ(trace.size(), 1u);
  const std::string& line = trace[0];
  EXPECT_EQ(TraceField(line, "t"), "0");
  EXPECT_EQ(TraceField(line, "Speed"), "0");
  EXPECT_EQ(TraceField(line, "NextColour"), "\"Red\"");
  EXPECT_EQ(TraceField(line, "BoardReleased"), "false");
  EXPECT_EQ(TraceField(line, "pose"), "\"SLeft\"");
  EXPECT_EQ(TraceField(line, "board_mode"), "false");
  // Finished is text, not a number: the quotes and the leading zero are part of what the trace
  // must show.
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
      // The place is checked on the line that lists the draw, so the new place and the random
      // value behind it are seen to belong to the same event.
      EXPECT_EQ(TraceField(line, "Tree1"), "[786,11520,750,1050,true]");
      break;
    }
  }
  // If no line listed a draw, the check inside the loop did not run and draws is still empty, so
  // this comparison fails. With seventeen decimals the double nearest to 0.1 ends in 1.
  EXPECT_EQ(draws, "[0.10000000000000001]");
}

TEST(Replay, DrawsKeepTrailingZeros) {
  const auto trace = zolvar_test::ReplayTrace("random 0.25\nuntil 3000\n");
  std::string draws;
  for (const auto& line : trace) {
    draws = TraceField(line, "draws");
    if (draws != "") break;
  }
  // 0.25 is exact in binary, so its last digits are all zeros. A format that strips trailing zeros
  // would print 0.25 and change the trace.
  EXPECT_EQ(draws, "[0.25000000000000000]");
}

TEST(Replay, TheBinaryRefusesWithFileAndLineAndExitCodeTwo) {
  const std::string path = ::testing::TempDir() + "bad_scenario.txt";
  // The temporary stream is destroyed at the end of this statement, which writes out and closes
  // the file before the program is started.
  std::ofstream(path) << "at 5 key 37\nbogus\nuntil 9\n";
  const std::string errPath = path + ".err";
  const std::string outPath = path + ".out";
  using zolvar_test::ShellWord;
  // Each path is quoted as a word of its own for the shell. The two outputs go to separate files
  // so that the message and the trace can be checked apart.
  const std::string command =
      zolvar_test::ShellLine(ShellWord(ZOLVAR_REPLAY) + " " + ShellWord(path) + " >" +
                             ShellWord(outPath) + " 2>" + ShellWord(errPath));
  // std::system returns a status in the system's own form, so ExitCode is needed to get the
  // program's exit code from it.
  EXPECT_EQ(zolvar_test::ExitCode(std::system(command.c_str())), 2);
  std::ifstream err(errPath);
  std::string message;
  std::getline(err, message);
  EXPECT_EQ(message.rfind(path + ":2: ", 0), 0u) << message;
  std::ifstream out(outPath);
  EXPECT_EQ(out.peek(), std::ifstream::traits_type::eof());
}

// Runs the feed to its end and returns the trace. The status check is an EXPECT because an ASSERT
// cannot be used in a function that returns a value. The text written before a failed run stopped
// is returned too.
std::string Trace(replay::ScenarioFeed& feed,
                  replay::RunStatus expected = replay::RunStatus::kDone) {
  std::ostringstream out;
  EXPECT_EQ(replay::Run(feed, replay::RunOptions{}, out).status, expected);
  return out.str();
}

// zolvar-replay reads its file again as it plays, each kind of line when the run gets to it; it
// plays every file as the whole scenario in memory plays it.
TEST(Replay, StreamedRunPlaysAsTheScenarioInMemory) {
  std::vector<std::string> texts = {
      // A drop after an input of its own moment, and more drop lines at one moment than there
      // are timers.
      "at 1000 key 39\nat 1000 drop MoveTimer 1150\nat 1000 key 37\nuntil 1300\n",
      "at 500 drop SpeedCheck 1000\nat 500 drop MoveTimer 600\nat 500 drop MoveTimer 600\n"
      "at 500 drop FlipTimer 900\nat 500 drop MoveTimer 600\nat 500 drop SpeedCheck 1000\n"
      "at 500 drop MoveTimer 600\nat 510 key 39\nat 2000 drop MoveTimer 2300\nuntil 3000\n",
      // Random values and a seed after the input they come into play before.
      "at 100 key 39\nrandom 0.1 0.2\nat 9000 key 37\nrandom 0.9\nseed 7\nuntil 30000\n"};
  // Scenario files in these folders join the test by themselves. One that is meant to be refused
  // needs a name starting with invalid, or the parse check below fails on it.
  for (const char* folder : {"/tests/scenarios", "/tests/fuzz/corpus", "/docs"}) {
    for (const auto& entry :
         std::filesystem::directory_iterator(ZOLVAR_SOURCE_DIR + std::string(folder))) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() == ".txt" && name.rfind("invalid", 0) != 0) {
        texts.push_back(zolvar_test::ReadWholeFile(entry.path().string()));
      }
    }
  }
  for (const std::string& text : texts) {
    const auto parsed = replay::ParseScenario(text);
    ASSERT_TRUE(std::holds_alternative<replay::Scenario>(parsed)) << text;
    replay::ScenarioInMemory inMemory(std::get<replay::Scenario>(parsed));
    replay::TextSource source(text);
    // The check must come first, because its settings are needed to build the streamed scenario.
    // The same source is then read a second time during the run.
    const auto checked = replay::CheckScenario(source);
    ASSERT_TRUE(std::holds_alternative<replay::ScenarioSettings>(checked)) << text;
    replay::StreamedScenario streamed(source, std::get<replay::ScenarioSettings>(checked));
    // Both feeds must end as done and give the same trace, byte for byte. A failure shows just the
    // first 200 characters of the scenario, as some of the texts may be long.
    EXPECT_EQ(Trace(streamed), Trace(inMemory)) << text.substr(0, 200);
  }
}

TEST(Replay, StreamedRunStopsWhenTheFileChangedSinceItWasChecked) {
  replay::TextSource checkedText("at 100 key 39\nat 200 key 37\nuntil 5000\n");
  replay::TextSource changedText("at 100 key 39\nat 50 key 37\nuntil 5000\n");
  replay::StreamedScenario streamed(
      changedText, std::get<replay::ScenarioSettings>(replay::CheckScenario(checkedText)));
  const std::string trace = Trace(streamed, replay::RunStatus::kInputFailed);
  ASSERT_TRUE(streamed.Error().has_value());
  EXPECT_EQ(streamed.Error()->line, 2u);
  EXPECT_NE(streamed.Error()->message.find("changed"), std::string::npos);
  // The run has to stop at the bad line and not play on to its until time, so no trace line may
  // carry 5000.
  EXPECT_EQ(trace.find("\"t\":5000"), std::string::npos);
}

}  // namespace
