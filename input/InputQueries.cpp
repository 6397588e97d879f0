/*
 * Answers questions about keys, mouse and pads from the tracker's frame counters, without changing
 * them. A counter is 0 while its input is up and grows by one per update while it is down, so held
 * means above 0 and pressed means exactly 1. A press therefore stays true for repeated queries
 * until the next update.
 */
#include "input/InputQueries.h"

#include "input/InputTracker.h"

namespace {

const MouseState& Mouse() { return TrackedInput().mouse; }

// The counter of a pad button given by its mask, or null when the mask names no button.
const int* PadCounter(int pad, int buttonMask) {
  if (pad < 1 || pad > PadCount) return nullptr;
  for (int button = 0; button < PadButtonCount; ++button) {
    // Only an exact single bit matches: mask 1 finds button 0, while 0 or a combined mask such as
    // 3 gives null.
    if (static_cast<unsigned>(buttonMask) == 1u << button) {
      return &TrackedInput().padFrames[pad - 1][button];
    }
  }
  return nullptr;
}

}  // namespace

int KeyFrames(int key) { return TrackedInput().keyFrames[key]; }
bool IsKeyHeld(int key) { return KeyFrames(key) > 0; }
bool IsKeyPressed(int key) { return KeyFrames(key) == 1; }
// With interval 10, counts 1, 11 and 21 leave 1; a key that is up leaves 0, so it never repeats.
bool IsKeyRepeat(int key, int interval) { return KeyFrames(key) % interval == 1; }

bool IsAnyKeyHeld(const int* keys, int count) {
  for (int i = 0; i < count; ++i) {
    if (IsKeyHeld(keys[i])) return true;
  }
  return false;
}

bool IsAnyKeyPressed(const int* keys, int count) {
  for (int i = 0; i < count; ++i) {
    if (IsKeyPressed(keys[i])) return true;
  }
  return false;
}

bool IsKeyChord(int a, int b) {
  // Either order works, and so do both keys in one frame, as a count of 1 is also held. Counts 5
  // and 1 make a chord; 6 and 2, a frame later, do not.
  return (IsKeyHeld(a) && IsKeyPressed(b)) || (IsKeyHeld(b) && IsKeyPressed(a));
}

bool IsKeyChordAny(int key, const int* keys, int count) {
  for (int i = 0; i < count; ++i) {
    if (IsKeyChord(key, keys[i])) return true;
  }
  return false;
}

bool IsAnyKeyChord(const int* keysA, const int* keysB, int countA, int countB) {
  for (int i = 0; i < countA; ++i) {
    if (IsKeyChordAny(keysA[i], keysB, countB)) return true;
  }
  return false;
}

int MouseX() { return Mouse().x; }
int MouseY() { return Mouse().y; }
int WheelTotal() { return Mouse().wheelTotal; }
int WheelSteps() { return Mouse().wheelSteps; }
bool IsMouseLeftHeld() { return Mouse().leftFrames > 0; }
bool IsMouseLeftPressed() { return Mouse().leftFrames == 1; }
int MouseLeftFrames() { return Mouse().leftFrames; }
bool IsMouseRightHeld() { return Mouse().rightFrames > 0; }
bool IsMouseRightPressed() { return Mouse().rightFrames == 1; }
int MouseRightFrames() { return Mouse().rightFrames; }
bool IsMouseMiddleHeld() { return Mouse().middleFrames > 0; }
bool IsMouseMiddlePressed() { return Mouse().middleFrames == 1; }
int MouseMiddleFrames() { return Mouse().middleFrames; }

bool IsPadHeld(int pad, int buttonMask) { return PadFrames(pad, buttonMask) > 0; }
bool IsPadPressed(int pad, int buttonMask) { return PadFrames(pad, buttonMask) == 1; }

int PadFrames(int pad, int buttonMask) {
  // An unknown pad or mask reads as 0 frames, so it is neither held nor pressed.
  const int* counter = PadCounter(pad, buttonMask);
  return counter != nullptr ? *counter : 0;
}

bool IsMouseInCircle(double centreX, double centreY, double radius) {
  const double dx = Mouse().x - centreX;
  const double dy = Mouse().y - centreY;
  return dx * dx + dy * dy <= radius * radius;
}

bool IsMouseInRect(double left, double top, double width, double height) {
  return IsMouseInBox(left, top, left + width, top + height);
}

bool IsMouseInBox(double left, double top, double right, double bottom) {
  const double x = Mouse().x;
  const double y = Mouse().y;
  // Half-open, so boxes that share an edge never both contain the pointer.
  return left <= x && x < right && top <= y && y < bottom;
}
