// The keys the game reads, as DirectInput scan codes, and the names that scripts and tests use for
// them. The scenes, the scripted runner and the tests all read this one table.
#pragma once

#include <string_view>

constexpr int KeyEnter = 28;
constexpr int KeyUp = 200;
constexpr int KeyDown = 208;
constexpr int KeyLeft = 203;
constexpr int KeyRight = 205;
// Read by the frame loop, never by a scene: P (or the pad's Back) pauses, M mutes.
constexpr int KeyPause = 25;
constexpr int KeyMute = 50;

struct NamedKey {
  std::string_view name;
  int scanCode;
};

inline constexpr NamedKey GameKeys[] = {
    {"Enter", KeyEnter}, {"Up", KeyUp}, {"Down", KeyDown}, {"Left", KeyLeft}, {"Right", KeyRight},
    {"P", KeyPause},     {"M", KeyMute},
};
