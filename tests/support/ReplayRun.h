// Runs the scripted runner, as a player's recording would be run, and reads its trace.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "support/TestFiles.h"
#include "tools/replay/Script.h"

struct ReplayResult {
  int exitCode = -1;
  std::vector<nlohmann::json> trace;  // one object per frame
  std::string errors;                 // what it wrote to standard error
};

// The script runs with the folder as working directory (where the game's files are read from).
// Only the trace lines that keep accepts are parsed and kept: a long run's trace is large.
ReplayResult RunReplay(const TestFolder& folder, const std::string& script,
                       const std::string& extraArguments = "",
                       const std::function<bool(const std::string&)>& keep = {});

// The script's directives as the runner reads them; the test fails on a malformed line.
std::vector<replay::Directive> DirectivesOf(const std::string& script);

// A script kept beside the tests, under tests/replays/.
std::string RecordedScript(const std::string& name);

// The first frame at which a trace field has the value, or -1.
int FirstFrameWhere(const std::vector<nlohmann::json>& trace, const std::string& field,
                    const nlohmann::json& value);
