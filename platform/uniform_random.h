// uniform_random.h -- the seeded uniform sequence of the headless backend and of a seeded page.
//
// Called by the headless backend's Random() and by the web page's, so that a page given the
// seed of a replay draws the very same values as the replay runner.
#pragma once

#include <cstdint>

namespace platform {

// splitmix64 from the seed, the top 53 bits of each output divided by 2^53: every value is a
// multiple of 2^-53 in [0, 1).
class UniformRandom {
 public:
  explicit UniformRandom(std::uint64_t seed) : state_(seed) {}

  double Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
  }

 private:
  std::uint64_t state_;
};

}  // namespace platform
