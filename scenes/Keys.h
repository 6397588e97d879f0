// The keys the game reads, as DirectInput scan codes, and the names that scripts and tests use for
// them. The scenes, the scripted runner and the tests all read this one table.
#pragma once

#include <string_view>

#include "platform/Platform.h"

constexpr int KeyEnter = scan_code::Enter;  // 28
constexpr int KeyUp = scan_code::Up;        // 200
constexpr int KeyDown = scan_code::Down;    // 208
constexpr int KeyLeft = scan_code::Left;    // 203
constexpr int KeyRight = scan_code::Right;  // 205
// Read by the frame loop, never by a scene: P (or the pad's Back) pauses, M mutes.
constexpr int KeyPause = scan_code::P;  // 25
constexpr int KeyMute = scan_code::M;   // 50

struct NamedKey {
  std::string_view name;
  int scanCode;
};

inline constexpr NamedKey GameKeys[] = {
    {"Enter", KeyEnter}, {"Up", KeyUp}, {"Down", KeyDown}, {"Left", KeyLeft}, {"Right", KeyRight},
    {"P", KeyPause},     {"M", KeyMute},
};
