/*
 * Writes a script into a test's folder, runs the runner on it through the shell, and turns the
 * trace and error files it leaves into values a test can compare. The other functions load a
 * stored script, search a parsed trace, or parse a script in-process without starting the runner.
 */
#include "support/ReplayRun.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <memory>

#include <cstdlib>
#include <fstream>
#include <sstream>

ReplayResult RunReplay(const TestFolder& folder, const std::string& script,
                       const std::string& extraArguments,
                       const std::function<bool(const std::string&)>& keep) {
  // The temporary stream closes at the end of this statement, so the script is on disk before the
  // runner opens it.
  std::ofstream(folder.File("script.txt")) << script;
  const std::string command = "cd '" + folder.Path().string() + "' && '" GACHADIVE_REPLAY "' " +
                              extraArguments + " --trace trace.jsonl script.txt 2> errors.txt";
  ReplayResult result;
  const int status = std::system(command.c_str());
  // Stays -1 when the shell did not exit normally, which no expected exit code equals.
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
    // Returns the line's own frame number, not its index, so a trace thinned by keep still gives
    // true frames.
    if (line.contains(field) && line[field] == value) return line["frame"].get<int>();
  }
  return -1;
}

std::vector<replay::Directive> DirectivesOf(const std::string& script) {
  std::string text = script;
  // The stream reads from text itself, so text is declared first and outlives it.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
      fmemopen(text.data(), text.size(), "rb"), std::fclose);
  std::vector<replay::Directive> directives;
  if (!file) {
    ADD_FAILURE() << "fmemopen failed";
    return directives;
  }
  replay::ScriptReader reader(file.get());
  for (;;) {
    auto next = reader.Next();
    if (const auto* error = std::get_if<replay::ScriptError>(&next)) {
      ADD_FAILURE() << "line " << error->line << ": " << error->message;
      return directives;
    }
    const auto& directive = std::get<std::optional<replay::Directive>>(next);
    if (!directive) return directives;
    directives.push_back(*directive);
  }
}
