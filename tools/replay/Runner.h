#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/replay/Script.h"

namespace replay {

struct RunOptions {
  std::optional<std::uint32_t> seed;
  std::string tracePath;    // empty: standard output
  std::string shotsFolder = ".";
};

// Runs the game's frame loop, scene manager and scenes on the platform with headless devices,
// unpaced, feeding the script's input; returns the exit code.
int Run(const Script& script, const RunOptions& options);

}  // namespace replay
