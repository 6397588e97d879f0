// gachadive-replay [--seed N] [--trace FILE] [--shots DIR] [--decode-when-loaded]
//                  [--record-sound FILE] SCRIPT
// Plays the game headless with input from a script and writes a trace line per frame.
// Exit status: 0 when every frame ran and every line and shot was written, 1 when the script is
// malformed or the run failed, 2 when the command line or the script file is unusable.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "tools/replay/Runner.h"
#include "tools/replay/Script.h"

namespace {

constexpr const char* Usage =
    "usage: gachadive-replay [--seed N] [--trace FILE] [--shots DIR] [--decode-when-loaded] "
    "[--record-sound FILE] SCRIPT\n";

struct CommandLine {
  replay::RunOptions options;
  std::string scriptPath;
};

// The options, or what is wrong with them.
std::variant<CommandLine, std::string> ParseArguments(int argc, char** argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool takesValue = argument == "--seed" || argument == "--trace" ||
                            argument == "--shots" || argument == "--record-sound";
    if (takesValue && i + 1 == argc) return argument + " needs a value";
    if (argument == "--seed") {
      const auto seed = replay::ParseNumber<std::uint32_t>(argv[++i]);
      if (const auto* problem = std::get_if<std::string>(&seed)) return "--seed: " + *problem;
      line.options.seed = std::get<std::uint32_t>(seed);
    } else if (argument == "--trace") {
      line.options.tracePath = argv[++i];
    } else if (argument == "--shots") {
      line.options.shotsFolder = argv[++i];
    } else if (argument == "--record-sound") {
      line.options.soundRecording = argv[++i];
    } else if (argument == "--decode-when-loaded") {
      line.options.decodeAhead = false;
    } else if (line.scriptPath.empty() && !argument.starts_with("--")) {
      line.scriptPath = argument;
    } else {
      return "unexpected " + replay::Quoted(argument);
    }
  }
  if (line.scriptPath.empty()) return "no script given";
  return line;
}

struct ScriptFile {
  std::string text;
  std::string problem;  // what kept it from being read; empty once read
};

ScriptFile ReadScript(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return {"", "cannot read " + path + ": a folder"};
  std::ifstream file(path, std::ios::binary);
  if (!file) return {"", "cannot read " + path};
  std::stringstream text;
  text << file.rdbuf();
  if (file.bad()) return {"", "cannot read " + path};
  return {text.str(), ""};
}

// True when writing the trace would write over the script itself, however either is named.
bool TraceIsScript(const CommandLine& line) {
  if (line.options.tracePath.empty()) return false;
  std::error_code error;
  return std::filesystem::equivalent(line.options.tracePath, line.scriptPath, error);
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsedLine = ParseArguments(argc, argv);
  if (const auto* problem = std::get_if<std::string>(&parsedLine)) {
    std::cerr << "gachadive-replay: " << *problem << "\n" << Usage;
    return 2;
  }
  const auto& line = std::get<CommandLine>(parsedLine);
  if (TraceIsScript(line)) {
    std::cerr << "gachadive-replay: the trace " << line.options.tracePath
              << " would overwrite the script " << line.scriptPath << "\n";
    return 2;
  }
  const ScriptFile script = ReadScript(line.scriptPath);
  if (!script.problem.empty()) {
    std::cerr << "gachadive-replay: " << script.problem << "\n";
    return 2;
  }
  auto parsed = replay::ParseScript(script.text);
  if (const auto* error = std::get_if<replay::ScriptError>(&parsed)) {
    std::cerr << line.scriptPath << ":" << error->line << ": " << error->message << "\n";
    return 1;
  }
  return replay::Run(std::get<replay::Script>(parsed), line.options);
}
