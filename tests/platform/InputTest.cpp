// Device input through the platform's own state: what SDL's events (and the runner's) set.
#include <gtest/gtest.h>

#include "scenes/Keys.h"
#include "support/HeadlessPlatform.h"

namespace {

using Input = HeadlessPlatform;

struct KeyCase {
  int directInputCode;
  const char* name;
};

TEST_F(Input, KeysAreNamedByDirectInputScanCodes) {
  const KeyCase keys[] = {{KeyEnter, "Enter"}, {KeyUp, "Up"},       {KeyDown, "Down"},
                          {KeyLeft, "Left"},   {KeyRight, "Right"}, {0x39, "Space"},
                          {0x2C, "Z"},         {0x9C, "keypad Enter"}, {0x01, "Escape"},
                          {0xD3, "Delete"}};
  for (const KeyCase& key : keys) {
    platform_control::PressKey(key.directInputCode, true);
    PumpMessages();
    char state[256] = {};
    ReadKeyboard(state);
    EXPECT_EQ(IsKeyDown(key.directInputCode), 1) << key.name;
    int down = 0;
    for (char byte : state) down += byte;
    EXPECT_EQ(down, 1) << key.name << " sets its own byte only";
    EXPECT_EQ(state[key.directInputCode], 1) << key.name;
    platform_control::PressKey(key.directInputCode, false);
    PumpMessages();
    EXPECT_EQ(IsKeyDown(key.directInputCode), 0) << key.name;
  }
  EXPECT_EQ(IsKeyDown(-1), 0);
  EXPECT_EQ(IsKeyDown(256), 0);
}

TEST_F(Input, MousePositionAndButtons) {
  platform_control::MoveMouse(-20, 600);
  platform_control::PressMouseButton(1, true);
  platform_control::PressMouseButton(4, true);
  PumpMessages();
  int x = 0, y = 0;
  GetMousePosition(&x, &y);
  EXPECT_EQ(x, -20) << "not clamped";
  EXPECT_EQ(y, 600);
  EXPECT_EQ(GetMouseButtons(), 1 | 4);
  platform_control::PressMouseButton(1, false);
  PumpMessages();
  EXPECT_EQ(GetMouseButtons(), 4);

  SetMousePosition(480, 270);
  GetMousePosition(&x, &y);
  EXPECT_EQ(x, 480);
  EXPECT_EQ(y, 270);
  EXPECT_EQ(ShowMouseCursor(1), 0);
}

TEST_F(Input, WheelStepsCarryTheirRemainder) {
  struct Turn {
    int delta;
    int steps;
  };
  // Notches are 120; a part turn waits in the remainder, toward zero in both directions.
  const Turn turns[] = {{60, 0}, {90, 1}, {-30, 0}, {-200, -1}, {-100, -1}, {0, 0}};
  for (const Turn& turn : turns) {
    if (turn.delta != 0) platform_control::TurnWheel(turn.delta);
    PumpMessages();
    EXPECT_EQ(TakeWheelSteps(1), turn.steps) << "after turning " << turn.delta;
  }
  platform_control::TurnWheel(240);  // on top of the -60 still waiting
  PumpMessages();
  EXPECT_EQ(TakeWheelSteps(0), 1);
  EXPECT_EQ(TakeWheelSteps(1), 1) << "without reset the count stays";
  EXPECT_EQ(TakeWheelSteps(1), 0);
}

TEST_F(Input, KeyboardStandsInForTheFirstPad) {
  EXPECT_EQ(CountPads(), 0);
  platform_control::PressKey(KeyUp, true);
  platform_control::PressKey(0x2C, true);  // Z: button 0
  PumpMessages();
  EXPECT_EQ(ReadPadButtons(KeyboardAndFirstPad), 8 | 16);
  EXPECT_EQ(ReadPadButtons(2), 0);
}

// Only a key that went down among a frame's events is held for that frame after it is let go:
// a held key repeating (a down while down) and let go is let go in the very next frame.
TEST_F(Input, AHeldKeyLetGoAfterItsRepeatsIsNotHeldAFrameLonger) {
  platform_control::PressKey(KeyRight, true);
  PumpMessages();
  EXPECT_EQ(IsKeyDown(KeyRight), 1);
  PumpMessages();
  EXPECT_EQ(IsKeyDown(KeyRight), 1) << "still held";
  platform_control::PressKey(KeyRight, true);
  platform_control::PressKey(KeyRight, false);
  PumpMessages();
  EXPECT_EQ(IsKeyDown(KeyRight), 0);
  EXPECT_EQ(ReadPadButtons(KeyboardAndFirstPad), 0) << "nor as the first pad's right";
}

}  // namespace
