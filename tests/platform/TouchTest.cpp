// The touch screen's controls as the keys they stand for: what the page reports and the runner
// sends take the same path, SDL's event queue.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "scenes/Keys.h"
#include "support/HeadlessPlatform.h"

namespace {

using Touch = HeadlessPlatform;
using platform_control::TouchControl;

// The game's keys a finger holds now, by name, in the order of GameKeys.
std::string KeysHeld() {
  std::string held;
  for (const NamedKey& key : GameKeys) {
    if (IsKeyDown(key.scanCode) == 1) held += (held.empty() ? "" : " ") + std::string(key.name);
  }
  return held;
}

struct StickCase {
  int x;
  int y;
  const char* keys;
};

TEST_F(Touch, TheStickSteersEightWaysBeyondItsDeadZone) {
  const StickCase cases[] = {
      {0, 0, ""},
      {250, -150, ""},               // within the dead zone: a resting thumb keeps still
      {1000, 0, "Right"},
      {-1000, 0, "Left"},
      {0, -1000, "Up"},
      {0, 1000, "Down"},
      {700, 700, "Down Right"},
      {-700, -700, "Up Left"},
      {1000, -400, "Right"},         // within 22.5 degrees of an axis: that axis alone
      {1000, -430, "Up Right"},      // beyond it: the diagonal
      {-5000, 2500, "Down Left"},    // past the rim steers as at it
      {320, 0, "Right"},
      // Any int a script sends is measured as it is, the most negative included.
      {std::numeric_limits<int>::min(), 0, "Left"},
      {0, std::numeric_limits<int>::min(), "Up"},
      {std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), "Up Left"},
      {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), "Up Right"},
      {std::numeric_limits<int>::max(), -1, "Right"},
  };
  for (const StickCase& c : cases) {
    platform_control::HoldTouch(TouchControl::Stick, true, c.x, c.y);
    PumpMessages();
    EXPECT_EQ(KeysHeld(), c.keys) << "thumb at " << c.x << ", " << c.y;
  }
  platform_control::HoldTouch(TouchControl::Stick, false);
  PumpMessages();
  EXPECT_EQ(KeysHeld(), "");
}

struct ButtonCase {
  TouchControl control;
  int key;
  const char* name;
};

TEST_F(Touch, AFingerElsewhereIsEnterAndTheButtonsArePauseAndMute) {
  const ButtonCase cases[] = {
      {TouchControl::Tap, KeyEnter, "Enter"}, {TouchControl::Pause, KeyPause, "P"}, {TouchControl::Mute, KeyMute, "M"}};
  for (const ButtonCase& c : cases) {
    platform_control::HoldTouch(c.control, true);
    PumpMessages();
    EXPECT_EQ(KeysHeld(), c.name);
    EXPECT_EQ(platform_control::KeysHeldByTouch(), std::vector<int>{c.key}) << c.name;
    platform_control::HoldTouch(c.control, false);
    PumpMessages();
    EXPECT_EQ(KeysHeld(), "") << c.name << " let go";
    EXPECT_TRUE(platform_control::KeysHeldByTouch().empty()) << c.name;
  }
}

// A quick tap lands and lifts between two frames: the frame must still see it, once.
TEST_F(Touch, ATapWithinOnePumpIsHeldForThatPumpOnly) {
  platform_control::HoldTouch(TouchControl::Tap, true);
  platform_control::HoldTouch(TouchControl::Tap, false);
  PumpMessages();
  EXPECT_EQ(KeysHeld(), "Enter");
  PumpMessages();
  EXPECT_EQ(KeysHeld(), "");

  platform_control::HoldTouch(TouchControl::Tap, true);
  PumpMessages();
  platform_control::HoldTouch(TouchControl::Tap, false);
  PumpMessages();
  EXPECT_EQ(KeysHeld(), "") << "held over a pump, it is let go at once";
}

// A flick lands on the stick and lifts between two frames: the frame steers where it landed.
TEST_F(Touch, AStickFlickWithinOnePumpSteersForThatPumpOnly) {
  platform_control::HoldTouch(TouchControl::Stick, true, 0, 1000);
  platform_control::HoldTouch(TouchControl::Stick, true, -900, 0);
  platform_control::HoldTouch(TouchControl::Stick, false);
  PumpMessages();
  EXPECT_EQ(KeysHeld(), "Left") << "where the thumb was last";
  EXPECT_EQ(platform_control::KeysHeldByTouch(), std::vector<int>{KeyLeft});
  PumpMessages();
  EXPECT_EQ(KeysHeld(), "");

  platform_control::HoldTouch(TouchControl::Stick, true, 100, 0);
  platform_control::HoldTouch(TouchControl::Stick, false);
  PumpMessages();
  EXPECT_EQ(KeysHeld(), "") << "a flick within the dead zone steers nowhere";
}

}  // namespace
