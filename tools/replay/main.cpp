// gachadive-replay [--seed N] [--trace FILE] [--shots DIR] [--decode-when-loaded]
//                  [--record-sound FILE] SCRIPT
// Plays the game headless with input from a script and writes a trace line per frame.
// Exit status: 0 when every frame ran and the trace, the recording and every shot were written
// whole, 1 when the script is malformed or the run failed, 2 when the command line, the script
// file or a place to write is unusable (no folder to write in, two names for one file). A signal
// that ends it ends it as that signal would, once its temporary files are removed.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/PlatformControl.h"
#include "tools/replay/Runner.h"
#include "tools/replay/Script.h"
#include "tools/replay/Shots.h"
#include "tools/replay/Signals.h"
#include "tools/replay/SystemFiles.h"

namespace {

constexpr const char* Usage =
    "usage: gachadive-replay [--seed N] [--trace FILE] [--shots DIR] [--decode-when-loaded] "
    "[--record-sound FILE] SCRIPT\n";

struct CommandLine {
  replay::RunOptions options;
  std::string scriptPath;
};

// The options, or what is wrong with them.
std::variant<CommandLine, std::string> ParseArguments(const std::vector<std::string>& argv) {
  CommandLine line;
  const std::size_t argc = argv.size();
  for (std::size_t i = 1; i < argc; ++i) {
    const std::string& argument = argv[i];
    const bool takesName = argument == "--trace" || argument == "--shots" || argument == "--record-sound";
    const bool takesValue = takesName || argument == "--seed";
    if (takesValue && i + 1 == argc) return argument + " needs a value";
    // An empty name is no file, and an empty shots folder would put the shots in the root.
    if (takesName && argv[i + 1].empty()) return argument + " needs a name, not an empty one";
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

std::filesystem::path WhereItLeads(const std::string& path) {
  std::error_code error;
  return std::filesystem::weakly_canonical(std::filesystem::absolute(replay::SystemPath(path), error),
                                           error);
}

// True when two names lead to one file, however either is spelled: the same file where both are
// found (links followed, a hard link is the file), else the same place.
bool SameFile(const std::string& one, const std::string& other) {
  std::error_code error;
  const std::filesystem::path first = replay::SystemPath(one), second = replay::SystemPath(other);
  if (std::filesystem::exists(first, error) && std::filesystem::exists(second, error)) {
    return std::filesystem::equivalent(first, second, error);
  }
  return WhereItLeads(one) == WhereItLeads(other);
}

struct NamedFile {
  const char* what;
  std::string name;
};

// The files a run reads or writes by the names on its command line.
std::vector<NamedFile> FilesNamed(const CommandLine& line) {
  std::vector<NamedFile> files{{"the script", line.scriptPath}};
  if (!line.options.tracePath.empty()) files.push_back({"the trace", line.options.tracePath});
  if (!line.options.soundRecording.empty()) {
    files.push_back({"the sound recording", line.options.soundRecording});
  }
  return files;
}

// Which of the named files would be written over another, or none: each needs a file of its own.
std::optional<std::string> FilesThatAreOne(const CommandLine& line) {
  const std::vector<NamedFile> files = FilesNamed(line);
  for (std::size_t later = 1; later < files.size(); ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      if (SameFile(files[later].name, files[earlier].name)) {
        return std::string(files[later].what) + " " + files[later].name + " would overwrite " +
               files[earlier].what + " " + files[earlier].name;
      }
    }
  }
  return std::nullopt;
}

struct ScriptCheck {
  std::optional<std::pair<std::string, int>> problem;  // with the exit code it gives
  bool takesShots = false;
};

// Reads the whole script once before any frame runs: a malformed line, or a shot that would
// replace the script, the trace or the recording, stops the run before it starts.
ScriptCheck CheckScript(std::FILE* script, const CommandLine& line) {
  const std::vector<NamedFile> files = FilesNamed(line);
  const std::filesystem::path shots = replay::SystemPath(line.options.shotsFolder);
  ScriptCheck check;
  replay::ScriptReader reader(script);
  for (;;) {
    auto next = reader.Next();
    if (const auto* error = std::get_if<replay::ScriptError>(&next)) {
      check.problem.emplace(line.scriptPath + ":" + std::to_string(error->line) + ": " + error->message, 1);
      return check;
    }
    const auto& directive = std::get<std::optional<replay::Directive>>(next);
    if (!directive) return check;
    const auto* shot = std::get_if<replay::TakeShot>(&*directive);
    if (shot == nullptr) continue;
    check.takesShots = true;
    const std::string shotPath = replay::Utf8Path(shots / replay::SystemPath(shot->name + ".png"));
    for (const NamedFile& file : files) {
      if (!SameFile(shotPath, file.name)) continue;
      check.problem.emplace("gachadive-replay: the shot " + shot->name + " (line " +
                                std::to_string(reader.Line()) + ") would replace " + file.what +
                                " " + file.name,
                            2);
      return check;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  replay::CatchEndingSignals();
  const auto parsedLine = ParseArguments(replay::Arguments(argc, argv));
  if (const auto* problem = std::get_if<std::string>(&parsedLine)) {
    std::cerr << "gachadive-replay: " << *problem << "\n" << Usage;
    return 2;
  }
  const auto& line = std::get<CommandLine>(parsedLine);
  if (const auto clash = FilesThatAreOne(line)) {
    std::cerr << "gachadive-replay: " << *clash << "\n";
    return 2;
  }
  std::string problem;
  const platform_control::OpenFile script = OpenScript(line.scriptPath, problem);
  if (!script) {
    std::cerr << "gachadive-replay: " << problem << "\n";
    return 2;
  }
  const ScriptCheck checked = CheckScript(script.get(), line);
  if (checked.problem) {
    std::cerr << checked.problem->first << "\n";
    return checked.problem->second;
  }
  if (checked.takesShots) {
    const std::string unusable = replay::ShotsFolderProblem(line.options.shotsFolder);
    if (!unusable.empty()) {
      std::cerr << "gachadive-replay: " << unusable << "\n";
      return 2;
    }
  }
  std::rewind(script.get());
  replay::ScriptReader reader(script.get());
  return replay::Run(reader, line.scriptPath, line.options);
}
