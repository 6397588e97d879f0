#include "tools/replay/Script.h"

#include <charconv>
#include <sstream>

#include "scenes/Keys.h"

namespace replay {
namespace {

template <typename Number>
std::optional<Number> ParseNumber(const std::string& word) {
  Number value{};
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, value);
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

std::optional<int> ScanCodeNamed(const std::string& name) {
  for (const NamedKey& key : GameKeys) {
    if (key.name == name) return key.scanCode;
  }
  return std::nullopt;
}

std::string KeyNames() {
  std::string names;
  for (const NamedKey& key : GameKeys) names += " " + std::string(key.name);
  return names;
}

bool IsFileNameSafe(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!allowed) return false;
  }
  return true;
}

std::variant<Directive, std::string> ParseFrames(const std::vector<std::string>& words) {
  const auto count = ParseNumber<int>(words[0]);
  if (!count || *count <= 0) return "a frame count must be a positive whole number";
  RunFrames frames;
  frames.count = *count;
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i] == "Click") {
      frames.clickHeld = true;
    } else if (const auto key = ScanCodeNamed(words[i])) {
      frames.keysHeld.push_back(*key);
    } else {
      return "unknown key '" + words[i] + "' (keys:" + KeyNames() + " Click)";
    }
  }
  return frames;
}

std::variant<Directive, std::string> ParseLine(const std::vector<std::string>& words) {
  const std::string& verb = words[0];
  if (verb == "mouse") {
    const auto x = words.size() == 3 ? ParseNumber<int>(words[1]) : std::nullopt;
    const auto y = words.size() == 3 ? ParseNumber<int>(words[2]) : std::nullopt;
    if (!x || !y) return "mouse takes two whole numbers: mouse X Y";
    return MovePointer{*x, *y};
  }
  if (verb == "seed") {
    const auto seed = words.size() == 2 ? ParseNumber<std::uint32_t>(words[1]) : std::nullopt;
    if (!seed) return "seed takes one whole number from 0 to 4294967295";
    return FixSeed{*seed};
  }
  if (verb == "shot") {
    if (words.size() != 2 || !IsFileNameSafe(words[1])) {
      return "shot takes one name of letters, digits, '-' and '_'";
    }
    return TakeShot{words[1]};
  }
  return ParseFrames(words);
}

}  // namespace

std::variant<Script, ScriptError> ParseScript(const std::string& text) {
  Script script;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    line = line.substr(0, line.find('#'));
    std::istringstream wordStream(line);
    std::vector<std::string> words;
    for (std::string word; wordStream >> word;) words.push_back(word);
    if (words.empty()) continue;
    auto parsed = ParseLine(words);
    if (auto* message = std::get_if<std::string>(&parsed)) return ScriptError{number, *message};
    script.directives.push_back(std::get<Directive>(parsed));
  }
  return script;
}

}  // namespace replay
