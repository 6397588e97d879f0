// Which device the player used last, for the prompts to name what is in their hand: each press
// of a device, or a stick beyond its dead zone, tells it; a release, a resting stick or the
// pointer's motion tells nothing.
#include <gtest/gtest.h>

#include <functional>

#include "scenes/Keys.h"
#include "support/HeadlessPlatform.h"

namespace {

using platform_control::PadControl;
using platform_control::TouchControl;

// Runs each test with one virtual pad already plugged in, so that keyboard, mouse, touch and pad
// can all be driven in the same test.
class InputDevices : public HeadlessPlatform {
 protected:
  void SetUp() override {
    HeadlessPlatform::SetUp();
    pad = platform_control::PlugVirtualPad();
    // A failed assertion here leaves SetUp at once, and GoogleTest then skips the test's body.
    ASSERT_GE(pad, 0);
    PumpMessages();
  }
  // Undoes SetUp in reverse: the pad is unplugged and that pumped through before the base class
  // tears down.
  void TearDown() override {
    platform_control::UnplugVirtualPad(pad);
    PumpMessages();
    HeadlessPlatform::TearDown();
  }
  int pad = -1;
};

TEST_F(InputDevices, TheLatestPressOfAnyDeviceNamesIt) {
  // SetUp has just plugged a pad in, so this also shows that plugging in does not count as using
  // it.
  EXPECT_EQ(LastInputDevice(), InputDevice::Keyboard) << "before anything is used";
  struct Step {
    const char* what;
    // Takes the pad as an argument, so the lambdas in the table need no capture; steps for other
    // devices ignore it.
    std::function<void(int pad)> act;
    InputDevice after;
  };
  // The order matters, as each step starts from what the earlier ones left held. The right stick
  // stays at -30000 while the wheel turns, yet the answer becomes Mouse: a stick that is merely
  // still pushed does not claim the answer back.
  const Step steps[] = {
      {"the stick within its dead zone",
       [](int p) { platform_control::SetVirtualPad(p, PadControl::StickX, 12000); }, InputDevice::Keyboard},
      {"the stick beyond its dead zone",
       [](int p) { platform_control::SetVirtualPad(p, PadControl::StickX, 30000); }, InputDevice::Pad},
      {"Enter pressed", [](int) { platform_control::PressKey(KeyEnter, true); }, InputDevice::Keyboard},
      {"the stick let back to the centre",
       [](int p) { platform_control::SetVirtualPad(p, PadControl::StickX, 0); }, InputDevice::Keyboard},
      {"the pad's A pressed", [](int p) { platform_control::SetVirtualPad(p, PadControl::A, 1); },
       InputDevice::Pad},
      {"Enter let go", [](int) { platform_control::PressKey(KeyEnter, false); }, InputDevice::Pad},
      {"a finger on the screen",
       [](int) { platform_control::HoldTouch(TouchControl::Tap, true); }, InputDevice::Touch},
      {"the pad's A let go", [](int p) { platform_control::SetVirtualPad(p, PadControl::A, 0); },
       InputDevice::Touch},
      {"the pointer moved", [](int) { platform_control::MoveMouse(300, 200); }, InputDevice::Touch},
      {"the left button pressed",
       [](int) { platform_control::PressMouseButton(LeftMouseButton, true); }, InputDevice::Mouse},
      {"the finger lifted", [](int) { platform_control::HoldTouch(TouchControl::Tap, false); },
       InputDevice::Mouse},
      {"the right stick beyond its dead zone",
       [](int p) { platform_control::SetVirtualPad(p, PadControl::RightStickX, -30000); },
       InputDevice::Pad},
      {"the wheel turned", [](int) { platform_control::TurnWheel(120); }, InputDevice::Mouse},
      {"the touch stick pushed",
       [](int) { platform_control::HoldTouch(TouchControl::Stick, true, 900, 0); }, InputDevice::Touch},
      {"the pad's D-pad pressed", [](int p) { platform_control::SetVirtualPad(p, PadControl::Right, 1); },
       InputDevice::Pad},
      {"an arrow key pressed", [](int) { platform_control::PressKey(KeyRight, true); },
       InputDevice::Keyboard},
  };
  for (const Step& step : steps) {
    step.act(pad);
    // Pumped once per step, so that each answer is down to that step's action alone.
    PumpMessages();
    EXPECT_EQ(LastInputDevice(), step.after) << step.what;
  }
  // Lets go of the key, button and touch stick the table leaves held; the pad's own controls go
  // with it in TearDown.
  platform_control::PressKey(KeyRight, false);
  platform_control::PressMouseButton(LeftMouseButton, false);
  platform_control::HoldTouch(TouchControl::Stick, false);
  PumpMessages();
}

}  // namespace
