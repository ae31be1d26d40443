// backend.cpp -- the services every backend shares, and the seed of an unrepeatable game.
#include "platform/backend.h"

#include <random>

namespace platform {

BackendServices::BackendServices(std::uint64_t seed)
    : generator_(seed),
      loop_(
          scheduler_, [this] { return ended_; }, nullptr) {
  loop_.SetObservers(&observers_);
}

void BackendServices::MessageBox(const std::string& text) {
  observers_.Each([&](PlayObserver& observer) { observer.MessageShown(text); });
  ShowMessageBox(text);
}

double BackendServices::Random() {
  const double value = NextRandom();
  observers_.Each([&](PlayObserver& observer) { observer.RandomDrawn(value); });
  return value;
}

std::uint64_t SystemSeed() {
  std::random_device device;
  return (std::uint64_t{device()} << 32) | device();
}

}  // namespace platform
