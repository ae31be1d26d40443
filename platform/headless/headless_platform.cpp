// headless_platform.cpp -- the virtual clock, scripted input and the seeded random source.
#include "platform/headless/headless_platform.h"

namespace platform {

namespace {
constexpr std::int64_t kUsPerMs = 1000;
}

HeadlessPlatform::HeadlessPlatform(std::uint64_t seed) : generatorState_(seed) {}

float HeadlessPlatform::ScreenWidthTwips() {
  return static_cast<float>(screenWidthPx_) * kTwipsPerPixel;
}

void HeadlessPlatform::MessageBox(const std::string& text) { message_ = text; }

double HeadlessPlatform::Random() {
  double value;
  if (!queuedRandom_.empty()) {
    value = queuedRandom_.front();
    queuedRandom_.pop_front();
  } else {
    // splitmix64, top 53 bits: every value is a multiple of 2^-53 in [0, 1).
    std::uint64_t z = (generatorState_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    value = static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
  }
  draws_.push_back(value);
  return value;
}

void HeadlessPlatform::Start(const Window& window) {
  scheduler_.SetNow(0);
  if (window.Load) window.Load();
}

void HeadlessPlatform::RunUntil(std::int64_t timeMs) {
  const std::int64_t targetUs = timeMs * kUsPerMs;
  while (!ended_) {
    const std::optional<std::int64_t> next = scheduler_.NextDeadline();
    if (!next || *next > targetUs) break;
    // A handler sees the clock at its own deadline, so ticks it arms count from there.
    if (*next > scheduler_.Now()) scheduler_.SetNow(*next);
    scheduler_.RunOneDue();
  }
  if (!ended_ && targetUs > scheduler_.Now()) scheduler_.SetNow(targetUs);
}

void HeadlessPlatform::PressKey(const PictureHolder& focus, std::uint16_t keyCode,
                                std::uint16_t shift) {
  if (!ended_ && focus.KeyDown) focus.KeyDown(keyCode, shift);
}

void HeadlessPlatform::Click(const Button& button) {
  if (!ended_ && button.Click) button.Click();
}

std::vector<double> HeadlessPlatform::TakeDraws() {
  std::vector<double> draws;
  draws.swap(draws_);
  return draws;
}

std::optional<std::string> HeadlessPlatform::TakeMessage() {
  std::optional<std::string> message;
  message.swap(message_);
  return message;
}

}  // namespace platform
