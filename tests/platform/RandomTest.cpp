#include <gtest/gtest.h>

#include <vector>

#include "platform/Platform.h"
#include "platform/PlatformControl.h"

namespace {

std::vector<int> Draws(std::uint32_t seed, int bound, int count) {
  platform_control::SeedRandom(seed);
  std::vector<int> draws;
  for (int i = 0; i < count; ++i) draws.push_back(RandomUpTo(bound));
  return draws;
}

TEST(Random, SeedGivesTheSameDrawsOnEveryCompiler) {
  // Fixed by MT19937's definition and our own mapping (its first output for the default seed,
  // 3499211612, gives 12): a change here breaks recorded runs.
  EXPECT_EQ(Draws(5489, 99, 8), (std::vector<int>{12, 2, 34, 85, 4, 91, 29, 85}));
  EXPECT_EQ(Draws(1, 99, 10), Draws(1, 99, 10));
  EXPECT_NE(Draws(1, 99, 10), Draws(2, 99, 10));
}

TEST(Random, CoversZeroToTheBoundInclusiveEvenly) {
  platform_control::SeedRandom(7);
  std::vector<int> counts(100);
  constexpr int Draws = 200000;
  for (int i = 0; i < Draws; ++i) {
    const int value = RandomUpTo(99);
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 99);
    ++counts[value];
  }
  for (int value = 0; value < 100; ++value) {
    EXPECT_NEAR(counts[value], Draws / 100, 200) << "value " << value;
  }
  EXPECT_EQ(RandomUpTo(0), 0);
  EXPECT_EQ(RandomUpTo(-5), 0);
}

}  // namespace
