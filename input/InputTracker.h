// For how many frames in a row each key, mouse button and pad button has been held, with the
// pointer position and the wheel. Refreshed once a frame by the frame loop (pads excepted: no
// scene reads them), read through the queries of InputQueries.h.
#pragma once

#include <array>

struct MouseState {
  int x = 0;
  int y = 0;
  int leftFrames = 0;
  int rightFrames = 0;
  int middleFrames = 0;
  int wheelTotal = 0;
  int wheelSteps = 0;
};

struct InputTrackerState {
  std::array<int, 256> keyFrames{};
  MouseState mouse;
  std::array<std::array<int, 32>, 4> padFrames{};
};

constexpr int PadCount = 4;
constexpr int PadButtonCount = 32;

int UpdateKeyState();
int UpdateMouseState();
int UpdatePadState();

const InputTrackerState& TrackedInput();
