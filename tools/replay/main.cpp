// gachadive-replay [--seed N] [--trace FILE] [--shots DIR] [--decode-when-loaded]
//                  [--record-sound FILE] SCRIPT
// Plays the game headless with input from a script and writes a trace line per frame.
// Exit status: 0 when every frame ran and every line and shot was written, 1 when the script is
// malformed or the run failed, 2 when the command line or the script file is unusable.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "platform/PlatformControl.h"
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

// The script opened for reading, or none with the reason: only a regular file, opened without
// waiting (a FIFO or device would block the run or never end).
platform_control::OpenFile OpenScript(const std::string& path, std::string& problem) {
  platform_control::OpenFile file = platform_control::OpenRegularFile(path, problem);
  if (!file) problem = "cannot read " + path + ": " + problem;
  return file;
}

// True when writing the trace would write over the script itself, however either is named.
bool TraceIsScript(const CommandLine& line) {
  if (line.options.tracePath.empty()) return false;
  std::error_code error;
  return std::filesystem::equivalent(line.options.tracePath, line.scriptPath, error);
}

std::filesystem::path WhereItLeads(const std::string& path) {
  std::error_code error;
  return std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
}

// Reads the whole script once before any frame runs: a malformed line, or a shot that would
// replace the trace, stops the run before it starts. The problem, with the exit code it gives.
std::optional<std::pair<std::string, int>> CheckScript(std::FILE* script, const CommandLine& line) {
  const auto trace = line.options.tracePath.empty()
                         ? std::optional<std::filesystem::path>()
                         : WhereItLeads(line.options.tracePath);
  const std::filesystem::path shots = WhereItLeads(line.options.shotsFolder);
  replay::ScriptReader reader(script);
  for (;;) {
    auto next = reader.Next();
    if (const auto* error = std::get_if<replay::ScriptError>(&next)) {
      return std::pair(line.scriptPath + ":" + std::to_string(error->line) + ": " + error->message, 1);
    }
    const auto& directive = std::get<std::optional<replay::Directive>>(next);
    if (!directive) return std::nullopt;
    const auto* shot = std::get_if<replay::TakeShot>(&*directive);
    if (shot != nullptr && trace && shots / (shot->name + ".png") == *trace) {
      return std::pair("gachadive-replay: the shot " + shot->name + " (line " +
                           std::to_string(reader.Line()) + ") would replace the trace " +
                           line.options.tracePath,
                       2);
    }
  }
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
  std::string problem;
  const platform_control::OpenFile script = OpenScript(line.scriptPath, problem);
  if (!script) {
    std::cerr << "gachadive-replay: " << problem << "\n";
    return 2;
  }
  if (const auto checked = CheckScript(script.get(), line)) {
    std::cerr << checked->first << "\n";
    return checked->second;
  }
  std::rewind(script.get());
  replay::ScriptReader reader(script.get());
  return replay::Run(reader, line.scriptPath, line.options);
}
