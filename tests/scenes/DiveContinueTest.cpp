// Out of air: the pointer, the two click areas and the paid revive.
#include <gtest/gtest.h>

#include "platform/PlatformControl.h"
#include "support/DiveFixture.h"

namespace {

class DiveContinue : public DiveFixture {
 protected:
  // Out of air, after the first frame of the game over has centred the pointer.
  void RunOutOfAir() {
    ClearStage();
    dive.diver.oxygen = 0;
    Step();
  }
};

struct ClickCase {
  int x, y;
  bool revives;
};

TEST_F(DiveContinue, EitherAreaRevivesAndItsEdgesAreInside) {
  const ClickCase cases[] = {
      {340, 316, true},  {450, 358, true},  {504, 316, true},  {615, 358, true},
      {400, 337, true},  {560, 337, true},  {339, 337, false}, {451, 337, false},
      {503, 337, false}, {616, 337, false}, {400, 315, false}, {560, 359, false},
      {480, 270, false},  // where the pointer is put: between the areas and above them
  };
  for (const ClickCase& c : cases) {
    Restart();
    RunOutOfAir();
    StoneCount = 20;
    SetMouse(c.x, c.y, true);
    Step();
    EXPECT_EQ(dive.diver.oxygen > 0, c.revives) << c.x << "," << c.y;
    EXPECT_EQ(StoneCount, c.revives ? 15 : 20) << c.x << "," << c.y;
    EXPECT_EQ(dive.mouseX, c.x);
    EXPECT_EQ(dive.mouseY, c.y);
    SetMouse(c.x, c.y, false);
  }
}

TEST_F(DiveContinue, ReviveRestoresAirSpeedAndInvincibilityWhereTheDiverSank) {
  RunOutOfAir();
  const int x = dive.diver.x;
  SetMouse(345, 320, true);
  Hold({KeyRight});
  Step();
  EXPECT_TRUE(dive.diver.invincible);
  EXPECT_EQ(dive.diver.speed, 10);
  EXPECT_EQ(dive.diver.x, x + 10) << "the keys of the reviving frame already move";
  EXPECT_EQ(dive.diver.oxygen, 3600 - 5) << "and that frame already breathes";
}

TEST_F(DiveContinue, CostIsFiveStonesOnceEvenBelowZero) {
  for (int stones : {3, 0, -7}) {
    Restart();
    RunOutOfAir();
    StoneCount = stones;
    SetMouse(345, 320, true);
    Step(30);  // the button stays held
    EXPECT_EQ(StoneCount, stones - 5);
  }
}

TEST_F(DiveContinue, HeldButtonRevivesAsSoonAsThePointerEntersAnArea) {
  RunOutOfAir();
  SetMouse(470, 337, true);
  Step(3);
  EXPECT_LE(dive.diver.oxygen, 0);
  SetMouse(450, 337, true);
  Step();
  EXPECT_GT(dive.diver.oxygen, 0);
}

TEST_F(DiveContinue, OnlyTheFirstGameOverCentresThePointer) {
  SetMouse(100, 100, false);
  RunOutOfAir();
  int x = 0, y = 0;
  GetMousePosition(&x, &y);
  EXPECT_EQ(x, 480);
  EXPECT_EQ(y, 270);
  EXPECT_TRUE(dive.pointerCentred);
  SetMouse(345, 320, true);
  Step();
  SetMouse(700, 50, false);
  dive.diver.oxygen = 0;
  Step();
  GetMousePosition(&x, &y);
  EXPECT_EQ(x, 700) << "the second game over leaves the pointer where the player put it";
  EXPECT_EQ(y, 50);
}

// In a window of another size the centred pointer must land on the window pixel that shows the
// frame's centre, and read back there; a warp to the frame's own coordinates would miss it.
TEST_F(DiveContinue, TheCentredPointerLandsOnTheFramesCentreInAScaledWindow) {
  struct SizeCase {
    int width, height;
    platform_control::WindowPoint centre;  // the window pixel showing frame pixel (480, 270)
  };
  const SizeCase sizes[] = {
      {1920, 1080, {961, 541}},  // twice the size: the middle of frame pixel 480 is 961
      {1366, 768, {683, 384}},   // an odd size: the frame 1365 wide, scaled by 1.42
  };
  for (const SizeCase& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    Restart();
    platform_control::ResizeWindow(size.width, size.height);
    ASSERT_EQ(PresentFrame(), 0);  // the frame takes in the window's size as it is shown
    SetMouse(100, 100, false);
    RunOutOfAir();
    const platform_control::WindowPoint warp = platform_control::LatestPointerWarp();
    EXPECT_EQ(warp, size.centre) << "sent to " << warp.x << ", " << warp.y;
    // The pointer's own event from there reads as the centre again.
    platform_control::MoveMouse(warp.x, warp.y);
    ASSERT_EQ(PumpMessages(), 0);
    int x = 0, y = 0;
    GetMousePosition(&x, &y);
    EXPECT_EQ(x, 480);
    EXPECT_EQ(y, 270);
  }
}

TEST_F(DiveContinue, InvincibilityAfterAContinueDependsOnTheTimer) {
  struct Case {
    const char* after;
    int timer;
    int framesAfterIgnored;
  };
  const Case cases[] = {{"a plain drain", 0, 120}, {"a submarine touch", 1, 119}};
  for (const Case& c : cases) {
    Restart();
    RunOutOfAir();
    dive.diver.invincibleTimer = c.timer;
    SetMouse(345, 320, true);
    Step();  // the frame of the continue
    SetMouse(345, 320, false);
    ASSERT_TRUE(dive.diver.invincible);
    int ignored = 0;
    while (true) {
      dive.squid = {dive.diver.x, dive.diver.y + 1, 16, 0, 0};
      const int before = dive.diver.oxygen;
      Step();
      if (before - dive.diver.oxygen > 1) break;
      ++ignored;
      ASSERT_LT(ignored, 500);
    }
    EXPECT_EQ(ignored, c.framesAfterIgnored) << c.after;
  }
}

}  // namespace
