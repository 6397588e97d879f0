// Out of air without a mouse: a fresh Enter press (a pad's A or Start is Enter) buys the same
// continue as a click on either button.
#include <gtest/gtest.h>

#include "input/InputTracker.h"
#include "support/DiveFixture.h"

namespace {

class DiveKeyboardContinue : public DiveFixture {
 protected:
  void SetUp() override {
    DiveFixture::SetUp();
    Frame();  // the key counts start from nothing held
  }
  // One frame as the frame loop makes it: the hold counters refreshed, then the dive's step.
  void Frame(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      UpdateKeyState();
      UpdateMouseState();
      dive.Update();
    }
  }
  void RunOutOfAir() {
    ClearStage();
    dive.diver.oxygen = 0;
    Frame();
  }
};

bool SameDiver(const Diver& a, const Diver& b) {
  return a.x == b.x && a.y == b.y && a.speed == b.speed && a.oxygen == b.oxygen &&
         a.invincible == b.invincible && a.frame == b.frame && a.invincibleTimer == b.invincibleTimer;
}

TEST_F(DiveKeyboardContinue, AFreshEnterPressBuysWhatAClickBuys) {
  RunOutOfAir();
  StoneCount = 20;
  SetMouse(345, 320, true);
  Frame();
  SetMouse(345, 320, false);
  const Diver afterClick = dive.diver;
  const int stonesAfterClick = StoneCount;

  Restart();
  Frame();
  RunOutOfAir();
  StoneCount = 20;
  Hold({KeyEnter});
  Frame();
  EXPECT_TRUE(SameDiver(dive.diver, afterClick)) << "oxygen " << dive.diver.oxygen << " vs "
                                                 << afterClick.oxygen;
  EXPECT_EQ(StoneCount, stonesAfterClick);
  EXPECT_EQ(StoneCount, 15);
  EXPECT_EQ(dive.diver.speed, 10);
  EXPECT_TRUE(dive.diver.invincible);
}

TEST_F(DiveKeyboardContinue, EnterHeldFromBeforeTheGameOverBuysNothing) {
  ClearStage();
  StoneCount = 20;
  Hold({KeyEnter});
  Frame(2);
  dive.diver.oxygen = 0;
  Frame(10);
  EXPECT_LE(dive.diver.oxygen, 0) << "a held Enter is not a press";
  EXPECT_EQ(StoneCount, 20);
  Hold({});
  Frame();
  Hold({KeyEnter});
  Frame();
  EXPECT_GT(dive.diver.oxygen, 0) << "pressed afresh";
  EXPECT_EQ(StoneCount, 15);
}

TEST_F(DiveKeyboardContinue, OnePressBuysOneContinueEvenIfTheAirRunsOutAgain) {
  RunOutOfAir();
  StoneCount = 0;
  Hold({KeyEnter});
  Frame();
  ASSERT_EQ(StoneCount, -5);
  dive.diver.oxygen = 0;
  Frame(30);
  EXPECT_LE(dive.diver.oxygen, 0);
  EXPECT_EQ(StoneCount, -5) << "the same press, still held";
}

TEST_F(DiveKeyboardContinue, EnterWhileThereIsAirDoesNothing) {
  ClearStage();
  StoneCount = 20;
  const int oxygen = dive.diver.oxygen;
  Hold({KeyEnter});
  Frame();
  EXPECT_EQ(StoneCount, 20);
  EXPECT_EQ(dive.diver.oxygen, oxygen - 1);
}

}  // namespace
