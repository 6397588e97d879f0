// gachadive-replay [--seed N] [--trace FILE] [--shots DIR] SCRIPT
// Plays the game headless with input from a script and writes a trace line per frame.
#include <charconv>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "tools/replay/Runner.h"
#include "tools/replay/Script.h"

namespace {

constexpr const char* Usage =
    "usage: gachadive-replay [--seed N] [--trace FILE] [--shots DIR] SCRIPT\n";

std::optional<replay::RunOptions> ParseArguments(int argc, char** argv, std::string& scriptPath) {
  replay::RunOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--seed" && hasValue) {
      const std::string value = argv[++i];
      std::uint32_t seed = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seed);
      if (error != std::errc{} || end != value.data() + value.size()) return std::nullopt;
      options.seed = seed;
    } else if (argument == "--trace" && hasValue) {
      options.tracePath = argv[++i];
    } else if (argument == "--shots" && hasValue) {
      options.shotsFolder = argv[++i];
    } else if (scriptPath.empty() && !argument.starts_with("--")) {
      scriptPath = argument;
    } else {
      return std::nullopt;
    }
  }
  if (scriptPath.empty()) return std::nullopt;
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  std::string scriptPath;
  const auto options = ParseArguments(argc, argv, scriptPath);
  if (!options) {
    std::cerr << Usage;
    return 2;
  }
  std::ifstream file(scriptPath);
  if (!file) {
    std::cerr << "gachadive-replay: cannot read " << scriptPath << "\n";
    return 2;
  }
  std::stringstream text;
  text << file.rdbuf();
  auto parsed = replay::ParseScript(text.str());
  if (const auto* error = std::get_if<replay::ScriptError>(&parsed)) {
    std::cerr << scriptPath << ":" << error->line << ": " << error->message << "\n";
    return 1;
  }
  return replay::Run(std::get<replay::Script>(parsed), *options);
}
