// Questions scene code can ask of the tracked input. Keys are DirectInput scan codes 0..255,
// pads are numbered 1..4 and their buttons named by mask (1 << i).
#pragma once

int KeyFrames(int key);
bool IsKeyHeld(int key);
bool IsKeyPressed(int key);
bool IsKeyRepeat(int key, int interval);  // true at counts 1, interval + 1, 2 * interval + 1, ...
bool IsAnyKeyHeld(const int* keys, int count);
bool IsAnyKeyPressed(const int* keys, int count);
bool IsKeyChord(int a, int b);  // one held and the other pressed in this frame
bool IsKeyChordAny(int key, const int* keys, int count);
bool IsAnyKeyChord(const int* keysA, const int* keysB, int countA, int countB);

int MouseX();
int MouseY();
int WheelTotal();
int WheelSteps();
bool IsMouseLeftHeld();
bool IsMouseLeftPressed();
int MouseLeftFrames();
bool IsMouseRightHeld();
bool IsMouseRightPressed();
int MouseRightFrames();
bool IsMouseMiddleHeld();
bool IsMouseMiddlePressed();
int MouseMiddleFrames();

bool IsPadHeld(int pad, int buttonMask);
bool IsPadPressed(int pad, int buttonMask);
int PadFrames(int pad, int buttonMask);

// The pointer against shapes: a circle's edge is inside, a rectangle's right and bottom edges
// are outside.
bool IsMouseInCircle(double centreX, double centreY, double radius);
bool IsMouseInRect(double left, double top, double width, double height);
bool IsMouseInBox(double left, double top, double right, double bottom);
