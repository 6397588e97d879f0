// Runs the scripted runner, as a player's recording would be run, and reads its trace.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/TestFiles.h"

struct ReplayResult {
  int exitCode = -1;
  std::vector<nlohmann::json> trace;  // one object per frame
  std::string errors;                 // what it wrote to standard error
};

// The script runs with the folder as working directory (where the game's files are read from).
ReplayResult RunReplay(const TestFolder& folder, const std::string& script,
                       const std::string& extraArguments = "");

// The first frame at which a trace field has the value, or -1.
int FirstFrameWhere(const std::vector<nlohmann::json>& trace, const std::string& field,
                    const nlohmann::json& value);
