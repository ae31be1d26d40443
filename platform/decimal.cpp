// decimal.cpp -- reading whole numbers written in decimal digits.
#include "platform/decimal.h"

#include <limits>

namespace platform {

// Reads left to right, one digit at a time, leaving at the first non-digit; a seed goes through
// the same loop with the largest 64-bit value as its bound.
std::optional<std::uint64_t> ParseDigits(std::string_view word, std::uint64_t max) {
  if (word.empty() || word.size() > 40) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so the product cannot wrap: with max 255 and value 25, digit 6 is
    // refused because (255 - 6) / 10 is 24.
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<std::uint64_t> ParseSeed(std::string_view word) {
  return ParseDigits(word, std::numeric_limits<std::uint64_t>::max());
}

}  // namespace platform
