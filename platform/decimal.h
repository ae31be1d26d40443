// decimal.h -- whole numbers as the game's texts write them: the replay runner's scenario lines
// and the page's ?seed= read them with the same rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The whole number `word` spells, when it is at most `max`: decimal digits only (no sign, no
// spaces, no exponent; leading zeros are fine), at most 40 of them. nullopt for anything else.
std::optional<std::uint64_t> ParseDigits(std::string_view word, std::uint64_t max);

// A seed of the game's random sequence: any 64-bit value, written as ParseDigits reads it.
std::optional<std::uint64_t> ParseSeed(std::string_view word);

// What a seed may be, for the messages that refuse one.
inline constexpr const char* kSeedRule = "a number from 0 to 18446744073709551615";

}  // namespace platform
