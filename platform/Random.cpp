// RandomUpTo: MT19937 seeded from the clock unless a seed was fixed. The standard library's
// distributions differ between implementations, so the raw MT19937 output is mapped to the range
// here, by rejection: a seed gives the same draws with every compiler.
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>

#include "platform/Platform.h"
#include "platform/PlatformControl.h"

namespace {

std::optional<std::mt19937> engine;

std::mt19937& Engine() {
  if (!engine) {
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    engine.emplace(static_cast<std::uint32_t>(ticks ^ (ticks >> 32)));
  }
  return *engine;
}

}  // namespace

namespace platform_control {

void SeedRandom(std::uint32_t seed) { engine.emplace(seed); }

}  // namespace platform_control

int RandomUpTo(int n) {
  if (n <= 0) return 0;
  const std::uint64_t range = static_cast<std::uint64_t>(n) + 1;
  // The largest multiple of the range that 32 bits hold: outputs at or above it would favour the
  // low values, so they are drawn again.
  const std::uint64_t fair = (std::uint64_t{1} << 32) / range * range;
  std::uint64_t value = 0;
  do {
    value = Engine()();
  } while (value >= fair);
  return static_cast<int>(value % range);
}
