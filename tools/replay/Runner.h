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
  bool decodeAhead = true;  // false: every file is decoded when it is loaded, as without threads
  std::string soundRecording;  // not empty: what the mixer plays is written there, frames paced
};

// Runs the game's frame loop, scene manager and scenes on the platform with headless devices
// (whatever the environment asks for), unpaced unless it records the sound, feeding the script's
// input. Returns the exit code: 0 once every frame ran and the trace, the recording and every shot
// were written whole and put in place; otherwise it names the problem on standard error and stops
// at the first one, a malformed line of the script included (named with scriptName); the trace
// and recording files then stay as they were. 2 when one of them cannot even be opened.
int Run(ScriptReader& script, const std::string& scriptName, const RunOptions& options);

}  // namespace replay
