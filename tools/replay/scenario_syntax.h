// scenario_syntax.h -- the words and line forms of a scenario file, in one place.
//
// The reader (scenario.cpp) checks lines against them and the writer (scenario_writer.cpp)
// writes them; a test holds the fuzz dictionary (tests/fuzz/scenario.dict) and the format's
// table in docs/replay.md to the same forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace replay::syntax {

// Directives: the first word of a line.
inline constexpr std::string_view kScreen = "screen";
inline constexpr std::string_view kSeed = "seed";
inline constexpr std::string_view kRandom = "random";
inline constexpr std::string_view kAt = "at";
inline constexpr std::string_view kUntil = "until";
// Events: the word after an 'at' line's time, and the words they take.
inline constexpr std::string_view kKey = "key";
inline constexpr std::string_view kShift = "shift";
inline constexpr std::string_view kClick = "click";
inline constexpr std::string_view kQuit = "Quit";
inline constexpr std::string_view kDrop = "drop";
// The rest of a line from here on is a comment.
inline constexpr char kComment = '#';

// The longest line, line end excluded, and the latest time any line may give.
inline constexpr std::size_t kMaxLineBytes = 65536;
inline constexpr std::uint64_t kMaxTimeMs = 1000000000000ull;  // about 31 years
// A writer puts at most this many values on one 'random' line.
inline constexpr std::size_t kRandomsPerLine = 8;

// Every form a line can take, as messages and the documentation write it.
inline constexpr std::string_view kScreenForm = "screen W";
inline constexpr std::string_view kSeedForm = "seed N";
inline constexpr std::string_view kRandomForm = "random R1 R2 ...";
inline constexpr std::string_view kKeyForm = "at MS key CODE [shift S]";
inline constexpr std::string_view kClickForm = "at MS click Quit";
inline constexpr std::string_view kDropForm = "at MS drop TIMER UNTIL";
inline constexpr std::string_view kUntilForm = "until MS";
inline constexpr std::string_view kForms[] = {kScreenForm, kSeedForm, kRandomForm, kKeyForm,
                                              kClickForm,  kDropForm, kUntilForm};

}  // namespace replay::syntax
