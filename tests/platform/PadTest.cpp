// Pads through SDL's game controller API, here a virtual one plugged in and out while the game
// runs: the D-pad and the left stick are the arrow keys, A and Start are Enter.
#include <gtest/gtest.h>

#include <SDL.h>

#include "input/InputQueries.h"
#include "input/InputTracker.h"
#include "scenes/Keys.h"
#include "support/HeadlessPlatform.h"

namespace {

constexpr int PlayKeys[] = {KeyEnter, KeyUp, KeyDown, KeyLeft, KeyRight};

class Pads : public HeadlessPlatform {
 protected:
  void SetUp() override {
    HeadlessPlatform::SetUp();
    // SDL drops pad events while no window of the program has the keyboard focus, and the
    // headless window never has it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc pad{};
    pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    pad.naxes = SDL_CONTROLLER_AXIS_MAX;
    pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    pad.name = "virtual test pad";
    deviceIndex = SDL_JoystickAttachVirtualEx(&pad);
    ASSERT_GE(deviceIndex, 0) << SDL_GetError();
    joystick = SDL_JoystickOpen(deviceIndex);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    PumpMessages();  // the platform hears of the new pad
  }
  void TearDown() override {
    if (joystick != nullptr) Unplug();
    HeadlessPlatform::TearDown();
  }
  void Unplug() {
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    SDL_JoystickDetachVirtual(deviceIndex);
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

  int deviceIndex = -1;
  SDL_Joystick* joystick = nullptr;
};

TEST_F(Pads, DPadStickAndButtonsPlayAsTheKeys) {
  ASSERT_EQ(CountPads(), 1) << "the virtual pad is a game controller";
  struct Case {
    const char* what;
    int button;  // or -1 for the axis
    SDL_GameControllerAxis axis;
    Sint16 value;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"A", SDL_CONTROLLER_BUTTON_A, {}, 1, {KeyEnter}},
      {"Start", SDL_CONTROLLER_BUTTON_START, {}, 1, {KeyEnter}},
      {"B", SDL_CONTROLLER_BUTTON_B, {}, 1, {}},
      {"D-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, {}, 1, {KeyUp}},
      {"D-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, {}, 1, {KeyDown}},
      {"D-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, {}, 1, {KeyLeft}},
      {"D-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {}, 1, {KeyRight}},
      {"stick right", -1, SDL_CONTROLLER_AXIS_LEFTX, 32767, {KeyRight}},
      {"stick left", -1, SDL_CONTROLLER_AXIS_LEFTX, -32768, {KeyLeft}},
      {"stick up", -1, SDL_CONTROLLER_AXIS_LEFTY, -32768, {KeyUp}},
      {"stick down", -1, SDL_CONTROLLER_AXIS_LEFTY, 32767, {KeyDown}},
      {"stick a little right: dead zone", -1, SDL_CONTROLLER_AXIS_LEFTX, 12000, {}},
      {"stick a little up: dead zone", -1, SDL_CONTROLLER_AXIS_LEFTY, -12000, {}},
      {"right stick", -1, SDL_CONTROLLER_AXIS_RIGHTX, 32767, {}},
  };
  for (const Case& c : cases) {
    auto set = [&](bool on) {
      if (c.button >= 0) {
        SDL_JoystickSetVirtualButton(joystick, c.button, on ? 1 : 0);
      } else {
        SDL_JoystickSetVirtualAxis(joystick, c.axis, on ? c.value : 0);
      }
      PumpMessages();
    };
    set(true);
    EXPECT_EQ(HeldKeys(), c.keys) << c.what;
    UpdateKeyState();
    for (int key : c.keys) EXPECT_EQ(KeyFrames(key), 1) << c.what << ": the tracker counts it too";
    set(false);
    EXPECT_EQ(HeldKeys(), std::vector<int>{}) << c.what << " let go";
    UpdateKeyState();
  }
}

TEST_F(Pads, APadUnpluggedWhileHeldLetsGoAndANewOneIsTakenIn) {
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
  PumpMessages();
  ASSERT_EQ(IsKeyDown(KeyEnter), 1);
  Unplug();
  EXPECT_EQ(CountPads(), 0);
  EXPECT_EQ(IsKeyDown(KeyEnter), 0) << "nothing stays held by a pad that is gone";

  SDL_VirtualJoystickDesc pad{};
  pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  pad.naxes = SDL_CONTROLLER_AXIS_MAX;
  pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  deviceIndex = SDL_JoystickAttachVirtualEx(&pad);
  ASSERT_GE(deviceIndex, 0);
  joystick = SDL_JoystickOpen(deviceIndex);
  PumpMessages();
  EXPECT_EQ(CountPads(), 1) << "plugged in while the game runs";
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
  PumpMessages();
  EXPECT_EQ(IsKeyDown(KeyRight), 1);
}

}  // namespace
