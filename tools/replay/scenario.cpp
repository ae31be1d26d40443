// scenario.cpp -- a strict line-by-line reader: anything it does not understand is an error.
#include "tools/replay/scenario.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/decimal.h"
#include "tools/replay/scenario_syntax.h"
#include "window/form_roster.h"

namespace replay {

namespace {

// Virtual times are capped far beyond any sensible run so that microseconds never overflow.
using syntax::kMaxLineBytes;
using syntax::kMaxTimeMs;

// What is wrong with a time that does not read: which one it is, quoted, and the rule.
std::string BadTime(const char* which, std::string_view word) {
  // Excerpt keeps the message on one line even if the word holds control bytes or is very long.
  // The limit is spelled out in this text while ParseTimeUs tests kMaxTimeMs, so the two have to
  // change together.
  return std::string(which) + " " + Excerpt(word) +
         " must be a number of milliseconds up to 1000000000000, with at most three decimals";
}

// The reader asks its source for this much at a time.
constexpr std::size_t kReadBytes = 65536;

// Quoted excerpts are cut once they are this long, escapes included.
constexpr std::size_t kExcerptChars = 40;

// CR counts as a blank because NextLine leaves the CR of a CR LF end in the line; this way it
// falls away as trailing space. LF is not needed here, since lines are cut at it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The next word of `rest` (blanks are spaces, tabs and CRs), which it then no longer holds;
// empty when none is left.
std::string_view TakeWord(std::string_view& rest) {
  std::size_t begin = 0;
  while (begin < rest.size() && IsBlank(rest[begin])) ++begin;
  std::size_t end = begin;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  // If only blanks are left, begin and end both stand at the end of the text, so the word is empty
  // and callers take that as their stop sign. The word is a view into the caller's bytes, not a
  // copy.
  const std::string_view word = rest.substr(begin, end - begin);
  rest.remove_prefix(end);
  return word;
}

using platform::ParseDigits;

// Milliseconds with up to three decimals (the clock counts microseconds): 1500, 1500.25.
std::optional<std::int64_t> ParseTimeUs(std::string_view word) {
  const std::size_t dot = word.find('.');
  const auto wholeMs = ParseDigits(word.substr(0, dot), kMaxTimeMs);
  if (!wholeMs) return std::nullopt;
  // The whole part is already at most kMaxTimeMs, which is what keeps this multiplication within
  // 64 bits.
  std::int64_t us = static_cast<std::int64_t>(*wholeMs) * 1000;
  if (dot == std::string_view::npos) return us;
  const std::string_view decimals = word.substr(dot + 1);
  if (decimals.empty() || decimals.size() > 3) return std::nullopt;
  const auto fraction = ParseDigits(decimals, 999);
  if (!fraction) return std::nullopt;
  // The number of decimals picks the scale. For 1500.25 the fraction reads as 25 with two digits,
  // so it is multiplied by scale[1] = 10 to give 250, and the result is 1500250 microseconds.
  const std::int64_t scale[] = {100, 10, 1};
  us += static_cast<std::int64_t>(*fraction) * scale[decimals.size() - 1];
  // A whole part exactly at the limit passes the first check, so decimals on top of it must be
  // caught here.
  if (us > static_cast<std::int64_t>(kMaxTimeMs) * 1000) return std::nullopt;
  return us;
}

bool AllDigits(std::string_view word) {
  if (word.empty()) return false;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A decimal fraction such as 0.25, 0 or .5, which must lie in [0, 1) once read.
std::optional<double> ParseFraction(std::string_view word) {
  const std::size_t dot = word.find('.');
  const std::string_view whole = word.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? "" : word.substr(dot + 1);
  // Refuses an empty word and a lone dot. One side of the dot may be missing only in front, as in
  // .5.
  if (whole.empty() && fraction.empty()) return std::nullopt;
  if (!whole.empty() && !AllDigits(whole)) return std::nullopt;
  // AllDigits is false for an empty text, so "0." is refused, and a second dot as in 0.1.2 fails
  // because it lands in the fraction.
  if (dot != std::string_view::npos && !AllDigits(fraction)) return std::nullopt;
  if (word.size() > 400) return std::nullopt;
  // strtod needs a terminating zero, which a view does not have, hence the copy. The checks above
  // matter too: strtod alone would also accept signs, exponents, hex, inf and nan.
  const std::string digits(word);
  const double value = std::strtod(digits.c_str(), nullptr);
  // The range is tested on the converted value, not on the text: 0.99999999999999999999 rounds to
  // 1.0 as a double and is refused.
  if (!(value >= 0.0 && value < 1.0)) return std::nullopt;
  return value;
}

// "MoveTimer, SpeedCheck, ... or Crashtimer": the names a drop line may give.
std::string TimerNames() {
  std::string names;
  // The loop must go by reference: the last entry is recognised by its address, and a copy would
  // never match it.
  for (const auto& timer : form_roster::kTimers) {
    if (!names.empty()) names += &timer == std::end(form_roster::kTimers) - 1 ? " or " : ", ";
    names += timer.name;
  }
  return names;
}

// A CR that does not end its line: the file's lines end in CR alone (classic Mac OS), so what
// looks like many lines reads as one.
bool HasBareCr(std::string_view line) {
  if (line.find('\r') == std::string_view::npos) return false;
  // CRs at the very end belong to the line end and are ignored, so "a\r" is fine while "a\rb" and
  // "a\rb\r" are reported. A line of nothing but CRs has no content and gives false.
  const std::size_t content = line.find_last_not_of('\r');
  return content != std::string_view::npos && line.substr(0, content).find('\r') != line.npos;
}

constexpr const char* kBareCrHint =
    " (its lines end in CR alone, old Mac style: save the file with LF or CR LF line ends)";

}  // namespace

// The length is tested before each byte and counts the opening quote, so plain text is cut after
// 39 characters: fifty letters a give 39 of them in quotes, then "... (50 bytes)". A last escape
// may run up to three characters over. Backslash and quote are escaped as well, so an escape in
// the output cannot be mistaken for input text.
std::string Excerpt(std::string_view text, bool sayLength) {
  std::string out = "'";
  std::size_t shown = 0;
  for (; shown < text.size() && out.size() < kExcerptChars; ++shown) {
    // Plain char may be signed; without this cast a byte from 0x80 up could be negative and index
    // outside kHex.
    const unsigned char c = static_cast<unsigned char>(text[shown]);
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '\'') {
      out += static_cast<char>(c);
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  out += '\'';
  if (shown < text.size()) {
    out += "...";
    if (sayLength) out += " (" + std::to_string(text.size()) + " bytes)";
  }
  return out;
}

std::optional<std::size_t> TextSource::ReadAt(std::uint64_t offset, char* buffer, std::size_t size,
                                              std::string& /*reason*/) {
  // Testing the offset first keeps the subtraction below from wrapping around. The 0 returned here
  // is a value that means the end, unlike an empty optional, which means a failed read.
  if (offset >= text_.size()) return 0;
  const std::size_t count = std::min<std::size_t>(size, text_.size() - offset);
  std::memcpy(buffer, text_.data() + offset, count);
  return count;
}

// The buffer holds a longest line, its CR and a full read block. NextLine calls Fill only with at
// most kMaxLineBytes + 1 bytes unread, so there is room for kReadBytes each time; a request for no
// bytes would return 0 and look like the end of the source. The source is kept by reference and
// must outlive the reader.
ScenarioReader::ScenarioReader(ByteSource& source, std::uint64_t linesBefore)
    : source_(source), buffer_(kMaxLineBytes + 1 + kReadBytes), lineNumber_(linesBefore) {}

void ScenarioReader::Fail(std::uint64_t line, std::string message) {
  // The first error stays; later ones do not replace it.
  if (!error_) error_ = ScenarioError{line, std::move(message)};
}

// Reads more of the source behind what is left unread; false if it could not.
bool ScenarioReader::Fill() {
  // Moving the unread bytes to the front makes room behind them, and the ranges may overlap, hence
  // memmove. This invalidates the views NextLine has handed out, so a line must be finished with
  // before the next one is asked for.
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  std::string reason;
  const std::optional<std::size_t> count =
      source_.ReadAt(sourceOffset_, buffer_.data() + end_, buffer_.size() - end_, reason);
  if (!count) {
    // Nothing read yet: the file as a whole cannot be read (a directory, say).
    Fail(sourceOffset_ == 0 ? 0 : lineNumber_ + 1, "cannot read the scenario file: " + reason);
    return false;
  }
  // Only a count of zero marks the end. A short read is normal, and the callers loop until they
  // have what they need.
  if (*count == 0) sourceEnded_ = true;
  sourceOffset_ += *count;
  end_ += *count;
  return true;
}

// False means either the end of the input or an error, and Next looks at error_ to tell them
// apart. The line returned lacks its LF but may still end in CR.
bool ScenarioReader::NextLine(std::string_view& line) {
  if (!started_) {
    started_ = true;
    // The source may deliver fewer than three bytes at a time, so this reads on until a byte-order
    // mark could be seen whole or the input ends.
    while (!sourceEnded_ && end_ < 3) {
      if (!Fill()) return false;
    }
    const std::string_view start(buffer_.data(), end_);
    if (start.substr(0, 3) == "\xEF\xBB\xBF") {
      begin_ = 3;  // UTF-8's byte-order mark says nothing a scenario needs
    } else if (start.substr(0, 2) == "\xFF\xFE" || start.substr(0, 2) == "\xFE\xFF") {
      Fail(1, "the file is UTF-16 (it starts with a byte-order mark); save it as UTF-8 or ASCII");
      return false;
    }
  }
  for (;;) {
    // Taken anew on each pass, because Fill moves the unread bytes.
    const char* first = buffer_.data() + begin_;
    const void* newline = std::memchr(first, '\n', end_ - begin_);
    // Once the source has ended, leftover bytes without an LF count as a last line.
    if (newline || (sourceEnded_ && begin_ < end_)) {
      const std::size_t length =
          newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - first)
                  : end_ - begin_;
      // The limit leaves out the line end, CR LF as well as LF.
      const bool crLf = newline && length > 0 && first[length - 1] == '\r';
      // A line that fails this test does not reach the Fill below: it leaves enough bytes unread
      // for the length check further down to report it.
      if (length - (crLf ? 1 : 0) <= kMaxLineBytes) {
        line = std::string_view(first, length);
        begin_ += newline ? length + 1 : length;
        ++lineNumber_;
        if (bareCrLine_ == 0 && HasBareCr(line)) bareCrLine_ = lineNumber_;
        return true;
      }
    }
    if (sourceEnded_ && begin_ == end_) return false;
    // A line of the longest length may still be waiting for the LF after its CR.
    const std::size_t unread = end_ - begin_;
    // With exactly one byte over the limit, a CR there may be half of a CR LF, so one more read
    // decides. If an LF follows, the line is accepted on the next pass; if anything else follows,
    // the unread bytes exceed the limit plus one and the line is refused.
    if (unread > kMaxLineBytes + 1 ||
        (unread == kMaxLineBytes + 1 && (sourceEnded_ || first[kMaxLineBytes] != '\r'))) {
      // The true length is unknown because the rest has not been looked at, so the excerpt is told
      // not to give one.
      const std::string_view start(first, kMaxLineBytes);
      Fail(lineNumber_ + 1, "the line is longer than " + std::to_string(kMaxLineBytes) +
                                " bytes; it starts " + Excerpt(start, false) +
                                (HasBareCr(start) ? kBareCrHint : ""));
      return false;
    }
    if (!Fill()) return false;
  }
}

bool ScenarioReader::Next(ScenarioHandler& handler) {
  // An error is final: every later call returns false and reads nothing more.
  if (error_) return false;
  std::string_view line;
  while (NextLine(line)) {
    if (line.empty()) continue;
    if (const std::optional<std::string> message = Parse(line, handler)) {
      Fail(lineNumber_, *message + (HasBareCr(line) ? kBareCrHint : ""));
      return false;
    }
    // True if something other than a blank stands before the comment mark. On a blank line without
    // a comment both searches give npos, so the comparison is false and the loop goes on.
    if (line.find_first_not_of(" \t\r") < line.find(syntax::kComment)) return true;
  }
  if (!error_ && !sawUntil_) {
    Fail(lineNumber_ == 0 ? 1 : lineNumber_,
         std::string("missing 'until' line at the end") + (bareCrLine_ ? kBareCrHint : ""));
  }
  return false;
}

// Checks one line (without its LF) against the lines before it and hands on what it says;
// returns what is wrong with it, if anything.
std::optional<std::string> ScenarioReader::Parse(std::string_view line, ScenarioHandler& handler) {
  const std::size_t hash = line.find(syntax::kComment);
  if (hash != std::string_view::npos) line = line.substr(0, hash);
  std::string_view rest = line;
  const std::string_view directive = TakeWord(rest);
  if (directive.empty()) return std::nullopt;
  // Tested before the directive is looked at, so a second 'until' is refused too.
  if (sawUntil_) return "nothing but comments may follow 'until'";
  // Every directive but 'random' takes at most five words after its name.
  std::string_view words[6];
  std::size_t count = 0;
  // A 'random' line can hold any number of values, so its words stay in `rest` for its own branch.
  if (directive != syntax::kRandom) {
    for (std::string_view word = TakeWord(rest); !word.empty(); word = TakeWord(rest)) {
      // The sixth slot exists to show that there are too many words: a count of 6 matches none of
      // the counts accepted below, however long the line is.
      if (count == 6) break;
      words[count++] = word;
    }
  }

  if (directive == syntax::kScreen) {
    if (count != 1) return "'screen' takes one width in pixels";
    if (sawAt_) return "'screen' must come before any 'at' line";
    const auto width = ParseDigits(words[0], 100000);
    if (!width) return "screen width must be a number from 0 to 100000";
    handler.Screen(static_cast<int>(*width));
  } else if (directive == syntax::kSeed) {
    if (count != 1) return "'seed' takes one number";
    const auto seed = platform::ParseSeed(words[0]);
    if (!seed) return std::string("seed must be ") + platform::kSeedRule;
    handler.Seed(*seed);
  } else if (directive == syntax::kRandom) {
    // Checked in full before any value is handed on, so a bad value hands on nothing.
    const std::string_view values = rest;
    std::size_t valueCount = 0;
    for (std::string_view word = TakeWord(rest); !word.empty(); word = TakeWord(rest)) {
      if (!ParseFraction(word))
        return "random value " + Excerpt(word) + " is not a decimal in [0, 1)";
      ++valueCount;
    }
    if (valueCount == 0) return "'random' takes one or more values in [0, 1)";
    // TakeWord has used up `rest`, so the second pass starts again from the saved view. It sees
    // the same words, which is why ParseFraction can be dereferenced without a test.
    rest = values;
    for (std::string_view word = TakeWord(rest); !word.empty(); word = TakeWord(rest)) {
      handler.Random(*ParseFraction(word));
    }
  } else if (directive == syntax::kAt) {
    if (count < 2) return "'at' takes a time and an event";
    const auto timeUs = ParseTimeUs(words[0]);
    if (!timeUs) return BadTime("the time", words[0]);
    ScenarioEvent event;
    event.timeUs = *timeUs;
    // Equal times are allowed, so several events can share one moment.
    if (sawAt_ && event.timeUs < lastAtUs_) return "time goes back";
    // Drops are compared only within one moment, so the table is emptied as soon as the time moves
    // on.
    if (!sawAt_ || event.timeUs != lastAtUs_) momentDrops_.fill(MomentDrop{});
    if (words[1] == syntax::kKey) {
      if (count != 3 && count != 5) return "expected 'at MS key CODE' or 'at MS key CODE shift S'";
      const auto code = ParseDigits(words[2], 65535);
      if (!code) return "key code must be a number from 0 to 65535";
      event.kind = ScenarioEvent::Kind::kKey;
      event.keyCode = static_cast<std::uint16_t>(*code);
      if (count == 5) {
        if (words[3] != syntax::kShift) return "expected 'shift' after the key code";
        const auto shift = ParseDigits(words[4], 65535);
        if (!shift) return "shift state must be a number from 0 to 65535";
        event.shift = static_cast<std::uint16_t>(*shift);
      }
    } else if (words[1] == syntax::kClick) {
      if (count != 3 || words[2] != syntax::kQuit) {
        return "expected '" + std::string(syntax::kClickForm) + "'";
      }
      event.kind = ScenarioEvent::Kind::kClickQuit;
    } else if (words[1] == syntax::kDrop) {
      if (count != 4) return "expected '" + std::string(syntax::kDropForm) + "'";
      const auto* timer = form_roster::Find(form_roster::kTimers, words[2]);
      if (!timer) return "unknown timer " + Excerpt(words[2]) + " (" + TimerNames() + ")";
      const auto untilUs = ParseTimeUs(words[3]);
      if (!untilUs) return BadTime("the drop's end", words[3]);
      if (*untilUs <= event.timeUs) return "ticks can only be dropped after the tick";
      // A timer ticks at most once a moment, so one drop follows that tick: the same line again
      // changes nothing, another end contradicts the first.
      MomentDrop& earlier =
          momentDrops_[static_cast<std::size_t>(timer - std::begin(form_roster::kTimers))];
      if (earlier.line != 0 && earlier.untilUs != *untilUs) {
        return "a second drop of " + std::string(words[2]) + " at " + ScenarioTime(event.timeUs) +
               " with another end (line " + std::to_string(earlier.line) +
               " drops its ticks up to " + ScenarioTime(earlier.untilUs) + ")";
      }
      if (earlier.line == 0) earlier = MomentDrop{lineNumber_, *untilUs};
      event.kind = ScenarioEvent::Kind::kDropTicks;
      // Copied, because the words point into the read buffer, which later reads overwrite.
      event.timerName = std::string(words[2]);
      event.untilUs = *untilUs;
    } else {
      return "unknown event " + Excerpt(words[1]) + " (expected 'key', 'click' or 'drop')";
    }
    // Reached only when the whole line is valid, so a refused line never gets to the handler.
    sawAt_ = true;
    lastAtUs_ = event.timeUs;
    handler.Event(event);
  } else if (directive == syntax::kUntil) {
    if (count != 1) return "'until' takes one time";
    const auto untilUs = ParseTimeUs(words[0]);
    if (!untilUs) return BadTime("the 'until' time", words[0]);
    sawUntil_ = true;
    handler.Until(*untilUs);
  } else {
    return "unknown directive " + Excerpt(directive);
  }
  return std::nullopt;
}

std::optional<ScenarioError> ReadScenario(ByteSource& source, ScenarioHandler& handler) {
  // The loop needs no body: each call has already passed its line to the handler. It also ends on
  // an error, so a handler may have received part of a scenario by then.
  ScenarioReader reader(source);
  while (reader.Next(handler)) {
  }
  return reader.Error();
}

std::variant<Scenario, ScenarioError> ParseScenario(std::string_view text) {
  // Collects everything the lines say into one Scenario.
  class Collector : public ScenarioHandler {
   public:
    Scenario scenario;
    void Screen(int widthPx) override { scenario.screenWidthPx = widthPx; }
    void Seed(std::uint64_t seed) override { scenario.seed = seed; }
    void Random(double value) override { scenario.randomValues.push_back(value); }
    void Event(const ScenarioEvent& event) override { scenario.events.push_back(event); }
    void Until(std::int64_t untilUs) override { scenario.untilUs = untilUs; }
  } collector;
  TextSource source(text);
  // Whatever was collected before the error is thrown away. Without an error untilUs has been set,
  // since a missing 'until' is one; screen and seed keep their defaults if no line gave them.
  if (std::optional<ScenarioError> error = ReadScenario(source, collector)) return *error;
  return std::move(collector.scenario);
}

ScenarioSettings ScenarioInMemory::Settings() const {
  return ScenarioSettings{scenario_.screenWidthPx, scenario_.seed, scenario_.untilUs};
}

// NextEvent and NextDrop walk the same list with separate positions, each passing over what the
// other returns. With a key at 10, a drop at 10 and a click at 20, this gives the key and then the
// click, while NextDrop gives the drop, in whatever order the two are called.
std::optional<ScenarioEvent> ScenarioInMemory::NextEvent() {
  const std::vector<ScenarioEvent>& events = scenario_.events;
  while (nextEvent_ < events.size() && events[nextEvent_].kind == ScenarioEvent::Kind::kDropTicks) {
    ++nextEvent_;
  }
  if (nextEvent_ == events.size()) return std::nullopt;
  return events[nextEvent_++];
}

std::optional<ScenarioEvent> ScenarioInMemory::NextDrop() {
  const std::vector<ScenarioEvent>& events = scenario_.events;
  while (nextDrop_ < events.size() && events[nextDrop_].kind != ScenarioEvent::Kind::kDropTicks) {
    ++nextDrop_;
  }
  if (nextDrop_ == events.size()) return std::nullopt;
  return events[nextDrop_++];
}

std::optional<double> ScenarioInMemory::NextRandom() {
  if (nextRandom_ == scenario_.randomValues.size()) return std::nullopt;
  return scenario_.randomValues[nextRandom_++];
}

std::variant<ScenarioSettings, ScenarioError> CheckScenario(ByteSource& source) {
  // Random values and events go to the base class's empty methods: they are checked like the rest
  // but not kept, so memory does not grow with the file.
  class Settings : public ScenarioHandler {
   public:
    ScenarioSettings settings;
    void Screen(int widthPx) override { settings.screenWidthPx = widthPx; }
    void Seed(std::uint64_t seed) override { settings.seed = seed; }
    void Until(std::int64_t untilUs) override { settings.untilUs = untilUs; }
  } handler;
  if (std::optional<ScenarioError> error = ReadScenario(source, handler)) return *error;
  return handler.settings;
}

void StreamedScenario::Picker::Random(double value) {
  if (wantRandom) randomValues.push_back(value);
}

void StreamedScenario::Picker::Event(const ScenarioEvent& event) {
  // Equal flags mean a match: a drop when drops are wanted, a key or click when they are not.
  if (wantDrops == (event.kind == ScenarioEvent::Kind::kDropTicks)) event_ = event;
}

// The readers share the source but keep their own offsets and line state, so one can run ahead of
// the others. The source must outlive this object. events_ keeps its default flags, which select
// keys and clicks.
StreamedScenario::StreamedScenario(ByteSource& source, ScenarioSettings settings)
    : settings_(settings), eventReader_(source), dropReader_(source), randomReader_(source) {
  drops_.wantDrops = true;
  randoms_.wantRandom = true;
}

void StreamedScenario::Check(const ScenarioReader& reader) {
  // All three readers report into one error_, and the first failure is the one kept.
  if (reader.Error() && !error_) {
    error_ = ScenarioError{reader.Error()->line,
                           "the file changed since it was checked: " + reader.Error()->message};
  }
}

std::optional<ScenarioEvent> StreamedScenario::Next(ScenarioReader& reader, Picker& picker) {
  // Cleared first, so that the end of the input does not return the previous event again.
  picker.event_.reset();
  while (!picker.event_ && reader.Next(picker)) {
  }
  Check(reader);
  // A failure seen by another reader counts here too and holds back even an event just found.
  return error_ ? std::nullopt : picker.event_;
}

std::optional<ScenarioEvent> StreamedScenario::NextEvent() { return Next(eventReader_, events_); }

std::optional<ScenarioEvent> StreamedScenario::NextDrop() { return Next(dropReader_, drops_); }

std::optional<double> StreamedScenario::NextRandom() {
  // Values are fetched a line at a time. A line without random values leaves the list empty and
  // the position at 0, so the two are equal again and the loop reads on.
  while (nextRandom_ == randoms_.randomValues.size()) {
    if (randomsEnded_ || error_) return std::nullopt;
    randoms_.randomValues.clear();
    nextRandom_ = 0;
    // Next returns false at the end and on an error alike; either way the list is still empty, and
    // the next pass returns nothing.
    randomsEnded_ = !randomReader_.Next(randoms_);
    Check(randomReader_);
  }
  return randoms_.randomValues[nextRandom_++];
}

std::string ScenarioDecimal(double value) {
  char buffer[80];
  std::snprintf(buffer, sizeof buffer, "%.60f", value);
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  // Stripping zeros stops at the point, so digits before it are kept: 0.25 loses its 58 trailing
  // zeros, and 0 shrinks to "0." and then to "0".
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string ScenarioTime(std::int64_t us) {
  char buffer[40];
  // 1500000 gives "1500" and 1500250 gives "1500.250". The padding to three digits matters: 5
  // microseconds must read .005, since ParseTimeUs would take .5 as 500.
  if (us % 1000 == 0) {
    std::snprintf(buffer, sizeof buffer, "%" PRId64, us / 1000);
  } else {
    std::snprintf(buffer, sizeof buffer, "%" PRId64 ".%03" PRId64, us / 1000, us % 1000);
  }
  return buffer;
}

}  // namespace replay
