// Each folder of the game may include only the layers below it; only platform/ speaks to SDL.
// Scanned from the sources on every test run rather than at configure time, so an edit never
// re-runs CMake and a broken rule shows up as a failing test naming the file and the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Layer {
  std::string folder;
  std::vector<std::string> mayInclude;  // the project's folders whose headers it may include
  bool maySpeakToSdl = false;
};

const std::vector<std::string> Everything = {"app",   "scene", "scenes", "input", "platform",
                                             "tools", "bench", "tests",  "support"};

const Layer Layers[] = {
    {"platform", {"platform"}, true},
    {"input", {"input", "platform"}},
    {"scene", {"scene", "platform"}},
    {"scenes", {"scenes", "scene", "input", "platform"}},
    {"app", {"app", "scenes", "scene", "input", "platform"}},
    {"tools", Everything},
    {"bench", Everything},
    {"tests", Everything},
};

// The includes of a file's text that its layer does not allow, as "line N: what".
std::vector<std::string> Violations(const Layer& layer, const std::string& text) {
  static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  std::vector<std::string> found;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    std::smatch match;
    if (!std::regex_search(line, match, include)) continue;
    const std::string header = match[1];
    const bool sdl = header.starts_with("SDL") || header.starts_with("SDL2/");
    const std::string folder = header.substr(0, header.find('/'));
    const bool projectFolder = header.find('/') != std::string::npos &&
                               std::find(Everything.begin(), Everything.end(), folder) !=
                                   Everything.end();
    const bool allowed =
        sdl ? layer.maySpeakToSdl
            : !projectFolder || std::find(layer.mayInclude.begin(), layer.mayInclude.end(),
                                          folder) != layer.mayInclude.end();
    if (!allowed) found.push_back("line " + std::to_string(number) + ": " + header);
  }
  return found;
}

const Layer& LayerNamed(const std::string& folder) {
  for (const Layer& layer : Layers) {
    if (layer.folder == folder) return layer;
  }
  throw std::invalid_argument(folder);
}

struct RuleCase {
  const char* folder;
  const char* text;
  bool allowed;
};

TEST(Layers, RulesTellAllowedIncludesFromForbiddenOnes) {
  const RuleCase cases[] = {
      {"platform", "#include <SDL.h>\n", true},
      {"platform", "#include <SDL2/SDL_mixer.h>\n", true},
      {"platform", "#include \"scene/SceneMgr.h\"\n", false},
      {"platform", "#include \"input/InputTracker.h\"\n", false},
      {"scenes", "#include <SDL_image.h>\n", false},
      {"scenes", "  #  include \"SDL.h\"\n", false},
      {"scenes", "#include \"scene/BaseScene.h\"\n#include \"platform/Platform.h\"\n", true},
      {"scene", "#include \"scenes/S_Start.h\"\n", false},
      {"scene", "#include <memory>\n#include \"scene/Task.h\"\n", true},
      {"input", "#include \"platform/Platform.h\"\n", true},
      {"input", "#include \"scenes/Keys.h\"\n", false},
      {"tools", "#include \"scenes/S_Game.h\"\n#include <nlohmann/json.hpp>\n", true},
      {"tests", "#include <SDL.h>\n", false},
  };
  for (const RuleCase& c : cases) {
    EXPECT_EQ(Violations(LayerNamed(c.folder), c.text).empty(), c.allowed)
        << c.folder << ": " << c.text;
  }
}

TEST(Layers, EverySourceFileKeepsToItsLayer) {
  const std::filesystem::path top = GACHADIVE_SOURCE;
  int scanned = 0;
  for (const Layer& layer : Layers) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(top / layer.folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      std::stringstream text;
      text << std::ifstream(entry.path()).rdbuf();
      for (const std::string& violation : Violations(layer, text.str())) {
        ADD_FAILURE() << std::filesystem::relative(entry.path(), top).string() << " " << violation;
      }
      ++scanned;
    }
  }
  EXPECT_GT(scanned, 50) << "the sources were found under " << top;
}

}  // namespace
