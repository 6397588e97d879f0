#include "support/ReplayRun.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

ReplayResult RunReplay(const TestFolder& folder, const std::string& script,
                       const std::string& extraArguments,
                       const std::function<bool(const std::string&)>& keep) {
  std::ofstream(folder.File("script.txt")) << script;
  const std::string command = "cd '" + folder.Path().string() + "' && '" GACHADIVE_REPLAY "' " +
                              extraArguments + " --trace trace.jsonl script.txt 2> errors.txt";
  ReplayResult result;
  const int status = std::system(command.c_str());
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream trace(folder.File("trace.jsonl"));
  for (std::string line; std::getline(trace, line);) {
    if (!keep || keep(line)) result.trace.push_back(nlohmann::json::parse(line));
  }
  std::stringstream errors;
  errors << std::ifstream(folder.File("errors.txt")).rdbuf();
  result.errors = errors.str();
  return result;
}

std::string RecordedScript(const std::string& name) {
  std::stringstream text;
  text << std::ifstream(std::string(GACHADIVE_TESTS) + "/replays/" + name).rdbuf();
  return text.str();
}

int FirstFrameWhere(const std::vector<nlohmann::json>& trace, const std::string& field,
                    const nlohmann::json& value) {
  for (const nlohmann::json& line : trace) {
    if (line.contains(field) && line[field] == value) return line["frame"].get<int>();
  }
  return -1;
}
