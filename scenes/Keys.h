// The keys the scenes read, as DirectInput scan codes.
#pragma once

constexpr int KeyEnter = 28;
constexpr int KeyUp = 200;
constexpr int KeyDown = 208;
constexpr int KeyLeft = 203;
constexpr int KeyRight = 205;
