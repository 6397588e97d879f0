// An X server of the benchmark's own (Xvfb), so that a real window is measured with no display.
#pragma once

#include <sys/types.h>

#include <string>

// Starts Xvfb with one screen of the size ("1920x1080x24") on a display number it picks itself.
// The server dies with this program and stays up between two games (no reset when the last
// client goes). Its pid and, in displayName, ":N"; -1 if it did not start.
pid_t StartXvfb(const std::string& screen, std::string& displayName);
