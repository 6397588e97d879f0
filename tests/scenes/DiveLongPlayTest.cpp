// Months of one dive: the counts and positions that grow every frame reach the limits of an int.
// Every value an endless count would give is kept while it fits, and nothing overflows after.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "support/DiveFixture.h"

namespace {

constexpr int Largest = std::numeric_limits<int>::max();
constexpr int Smallest = std::numeric_limits<int>::min();

// The animation cells repeat every 20 counts for two cells and every 48 for four. A count may
// therefore step back by a common multiple, such as 240, without a visible jump.
int TwoCell(std::int64_t count) { return static_cast<int>(count % 20 / 10); }
int FourCell(std::int64_t count) { return static_cast<int>(count % 48 / 12); }

class DiveLongPlay : public DiveFixture {
 protected:
  void SetUp() override {
    DiveFixture::SetUp();
    ClearStage();
  }
};

TEST_F(DiveLongPlay, DiverCountKeepsItsValuesToTheLargestIntAndItsCellsAfter) {
  // A 64-bit twin runs beside the real count. Starting 300 short of the limit, 600 frames cross it
  // about halfway, so both sides are checked.
  std::int64_t endless = Largest - 300;
  dive.diver.frame = static_cast<int>(endless);
  for (int i = 0; i < 600; ++i) {
    dive.diver.oxygen = 3600;  // breathing, so the count runs
    Step();
    ++endless;
    if (endless <= Largest) {
      ASSERT_EQ(dive.diver.frame, endless);
    }
    ASSERT_GE(dive.diver.frame, 0);
    ASSERT_EQ(TwoCell(dive.diver.frame), TwoCell(endless)) << "at " << endless;
    ASSERT_EQ(FourCell(dive.diver.frame), FourCell(endless)) << "at " << endless;
  }
  dive.Draw();
  EXPECT_LT(dive.diver.frame, 1000) << "stepped back after the largest int";
}

TEST_F(DiveLongPlay, SquidBobsAndAnimatesAsAnEndlessCountWouldAcrossTheLargestInt) {
  std::int64_t endless = Largest - 1000;
  dive.squid.counter = static_cast<int>(endless);
  dive.squid.y = 20'000'000;  // where some 18 months of bobbing have taken it
  std::int64_t expectedY = dive.squid.y;
  for (int i = 0; i < 2000; ++i) {
    Step();
    // The count is read before it moves on: phases 0 to 180 are 181 frames down and the other 179
    // go up, which leaves the squid 4 pixels deeper per cycle.
    const std::int64_t phase = endless % 360;
    expectedY += phase <= 180 ? 2 : -2;
    ++endless;
    ASSERT_EQ(dive.squid.y, expectedY) << "at " << endless;
    if (endless <= Largest) {
      ASSERT_EQ(dive.squid.counter, endless);
    }
    ASSERT_GE(dive.squid.counter, 0);
    ASSERT_EQ(TwoCell(dive.squid.counter), TwoCell(endless)) << "at " << endless;
  }
  dive.Draw();
}

TEST_F(DiveLongPlay, SquidStopsSinkingFarBelowTheStageAndKeepsBobbing) {
  dive.squid.y = 999'999'900;
  int deepest = 0;
  int shallowest = Largest;
  for (int i = 0; i < 3600; ++i) {
    Step();
    deepest = std::max(deepest, dive.squid.y);
    // Only the last five cycles are measured, long after the limit was first reached. From there
    // the 179 rising frames of 2 pixels lift the squid by 358.
    if (i >= 1800) shallowest = std::min(shallowest, dive.squid.y);
  }
  EXPECT_EQ(deepest, 1'000'000'000);
  EXPECT_EQ(shallowest, 1'000'000'000 - 358) << "the bob goes on just above the deepest point";
}

TEST_F(DiveLongPlay, SubmarineHeadsLeftToTheEndOfTheIntRangeAndStopsThere) {
  dive.submarineStarted = true;
  // Three steps of 5 lead to Smallest + 2. A fourth would pass the end of the range by 3, so the
  // submarine must stay where it is.
  dive.submarine.x = Smallest + 17;
  const int expected[] = {Smallest + 12, Smallest + 7, Smallest + 2, Smallest + 2, Smallest + 2};
  for (int x : expected) {
    Step();
    EXPECT_EQ(dive.submarine.x, x);
  }
  dive.diver.oxygen = 3600;
  Step();
  // The gap between the two is itself larger than the largest int, so the touch test must work it
  // out in a wider type.
  EXPECT_EQ(dive.diver.oxygen, 3599) << "a submarine that far off never touches the diver";
  dive.Draw();
}

}  // namespace
