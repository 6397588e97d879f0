// Pads through SDL's game controller API, here a virtual one plugged in and out while the game
// runs: the D-pad and the left stick are the arrow keys, A and Start are Enter, Back is P.
#include <gtest/gtest.h>

#include <functional>

#include "input/InputQueries.h"
#include "input/InputTracker.h"
#include "scenes/Keys.h"
#include "support/HeadlessPlatform.h"

namespace {

constexpr int PlayKeys[] = {KeyEnter, KeyUp, KeyDown, KeyLeft, KeyRight, KeyPause, KeyMute};

using platform_control::PadControl;

class Pads : public HeadlessPlatform {
 protected:
  void SetUp() override {
    HeadlessPlatform::SetUp();
    pad = platform_control::PlugVirtualPad();
    ASSERT_GE(pad, 0);
    PumpMessages();  // the platform hears of the new pad
  }
  void TearDown() override {
    if (pad >= 0) Unplug();
    HeadlessPlatform::TearDown();
  }
  void Unplug() {
    platform_control::UnplugVirtualPad(pad);
    pad = -1;
    PumpMessages();
  }
  // The play keys that read as held now.
  static std::vector<int> HeldKeys() {
    std::vector<int> held;
    for (int key : PlayKeys) {
      if (IsKeyDown(key) != 0) held.push_back(key);
    }
    return held;
  }

  int pad = -1;
};

TEST_F(Pads, DPadStickAndButtonsPlayAsTheKeys) {
  ASSERT_EQ(CountPads(), 1) << "the virtual pad is a game controller";
  struct Case {
    const char* what;
    PadControl control;
    int value;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"A", PadControl::A, 1, {KeyEnter}},
      {"Start", PadControl::Start, 1, {KeyEnter}},
      {"Back", PadControl::Back, 1, {KeyPause}},
      {"B", PadControl::B, 1, {}},
      {"D-pad up", PadControl::Up, 1, {KeyUp}},
      {"D-pad down", PadControl::Down, 1, {KeyDown}},
      {"D-pad left", PadControl::Left, 1, {KeyLeft}},
      {"D-pad right", PadControl::Right, 1, {KeyRight}},
      {"stick right", PadControl::StickX, 32767, {KeyRight}},
      {"stick left", PadControl::StickX, -32768, {KeyLeft}},
      {"stick up", PadControl::StickY, -32768, {KeyUp}},
      {"stick down", PadControl::StickY, 32767, {KeyDown}},
      {"stick a little right: dead zone", PadControl::StickX, 12000, {}},
      {"stick a little up: dead zone", PadControl::StickY, -12000, {}},
      {"right stick", PadControl::RightStickX, 32767, {}},
  };
  for (const Case& c : cases) {
    platform_control::SetVirtualPad(pad, c.control, c.value);
    PumpMessages();
    EXPECT_EQ(HeldKeys(), c.keys) << c.what;
    UpdateKeyState();
    for (int key : c.keys) EXPECT_EQ(KeyFrames(key), 1) << c.what << ": the tracker counts it too";
    platform_control::SetVirtualPad(pad, c.control, 0);
    PumpMessages();
    EXPECT_EQ(HeldKeys(), std::vector<int>{}) << c.what << " let go";
    UpdateKeyState();
  }
}

TEST_F(Pads, APadUnpluggedWhileHeldLetsGoAndANewOneIsTakenIn) {
  platform_control::SetVirtualPad(pad, PadControl::A, 1);
  PumpMessages();
  ASSERT_EQ(IsKeyDown(KeyEnter), 1);
  Unplug();
  EXPECT_EQ(CountPads(), 0);
  EXPECT_EQ(IsKeyDown(KeyEnter), 0) << "nothing stays held by a pad that is gone";

  pad = platform_control::PlugVirtualPad();
  ASSERT_GE(pad, 0);
  PumpMessages();
  EXPECT_EQ(CountPads(), 1) << "plugged in while the game runs";
  platform_control::SetVirtualPad(pad, PadControl::Right, 1);
  PumpMessages();
  EXPECT_EQ(IsKeyDown(KeyRight), 1);
}

// A press and its release both between two frames, as a quick tap during a slow frame: the frame
// after them counts it held once, the next one let go. Keys, mouse buttons and pad buttons alike.
TEST_F(Pads, APressAndReleaseBetweenTwoFramesIsHeldForOneFrame) {
  struct Case {
    const char* what;
    std::function<void(bool)> press;
    std::function<int()> framesHeld;  // as the tracker counts them
  };
  auto key = [](int code) { return [code](bool down) { platform_control::PressKey(code, down); }; };
  auto padButton = [this](PadControl control) {
    return [this, control](bool down) { platform_control::SetVirtualPad(pad, control, down ? 1 : 0); };
  };
  auto keyFrames = [](int code) { return [code] { return KeyFrames(code); }; };
  auto mouseButton = [](int bit) { return [bit](bool down) { platform_control::PressMouseButton(bit, down); }; };
  const Case cases[] = {
      {"Enter", key(KeyEnter), keyFrames(KeyEnter)},
      {"P", key(KeyPause), keyFrames(KeyPause)},
      {"Right", key(KeyRight), keyFrames(KeyRight)},
      {"the left mouse button", mouseButton(1), MouseLeftFrames},
      {"the right mouse button", mouseButton(2), MouseRightFrames},
      {"the pad's A", padButton(PadControl::A), keyFrames(KeyEnter)},
      {"the pad's Start", padButton(PadControl::Start), keyFrames(KeyEnter)},
      {"the pad's Back", padButton(PadControl::Back), keyFrames(KeyPause)},
      {"the D-pad's right", padButton(PadControl::Right), keyFrames(KeyRight)},
  };
  auto frame = [] {
    PumpMessages();
    UpdateKeyState();
    UpdateMouseState();
  };
  for (const Case& c : cases) {
    c.press(true);
    c.press(false);
    frame();
    EXPECT_EQ(c.framesHeld(), 1) << c.what << " is held in the frame after the tap";
    frame();
    EXPECT_EQ(c.framesHeld(), 0) << c.what << " is let go in the next";
  }
}

}  // namespace
