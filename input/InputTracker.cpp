#include "input/InputTracker.h"

#include <climits>

#include "platform/Platform.h"

namespace {

InputTrackerState tracked;

// A hold of 2^31 frames (over a year) stays at the largest count instead of overflowing.
void Count(int& frames, bool held) {
  if (!held) {
    frames = 0;
  } else if (frames < INT_MAX) {
    ++frames;
  }
}

void CountPad(std::array<int, PadButtonCount>& row, int stateWord) {
  for (int button = 0; button < PadButtonCount; ++button) {
    Count(row[button], (stateWord & (1u << button)) != 0);
  }
}

}  // namespace

int UpdateKeyState() {
  char keys[256] = {};
  ReadKeyboard(keys);
  for (int code = 0; code < 256; ++code) Count(tracked.keyFrames[code], keys[code] != 0);
  return 0;
}

int UpdateMouseState() {
  MouseState& mouse = tracked.mouse;
  GetMousePosition(&mouse.x, &mouse.y);
  const int buttons = GetMouseButtons();
  Count(mouse.leftFrames, (buttons & 1) != 0);
  Count(mouse.rightFrames, (buttons & 2) != 0);
  Count(mouse.middleFrames, (buttons & 4) != 0);
  mouse.wheelSteps = TakeWheelSteps(1);
  mouse.wheelTotal += mouse.wheelSteps;
  return 0;
}

int UpdatePadState() {
  // Pad 1 is the keyboard and the first pad together; pads 2 to 4 are the platform's pads 2 to 4.
  CountPad(tracked.padFrames[0], ReadPadButtons(KeyboardAndFirstPad));
  const int pads = CountPads() < PadCount ? CountPads() : PadCount;
  for (int pad = 2; pad <= pads; ++pad) CountPad(tracked.padFrames[pad - 1], ReadPadButtons(pad));
  return 0;
}

const InputTrackerState& TrackedInput() { return tracked; }
