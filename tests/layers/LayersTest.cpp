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
  std::string folder;  // its files, less those of a more particular layer listed before it
  // What its files may include of the project: a folder (and everything in it) or one header.
  std::vector<std::string> mayInclude;
  bool maySpeakToSdl = false;
};

const std::vector<std::string> ProjectFolders = {"app",   "scene", "scenes", "input", "platform",
                                                 "tools", "bench", "tests",  "support", "fuzz"};

// The seam: all that the game and its tools see of the platform.
const std::string Seam = "platform/Platform.h", ControlSeam = "platform/PlatformControl.h";

// Inside platform/, each folder builds only on those below it: files, then window, then
// pictures, text, sound and input, then the operations beside the seam.
const Layer Layers[] = {
    {"platform/files", {"platform/files"}, true},
    {"platform/window", {"platform/window", "platform/files"}, true},
    {"platform/pictures", {"platform/pictures", "platform/window", "platform/files", Seam, ControlSeam}, true},
    {"platform/text", {"platform/text", "platform/pictures", "platform/window", "platform/files"}, true},
    {"platform/sound", {"platform/sound", "platform/files"}, true},
    {"platform/input", {"platform/input", "platform/window", Seam, ControlSeam}, true},
    {"platform", {"platform"}, true},
    {"input", {"input", Seam}},
    {"scene", {"scene", Seam}},
    {"scenes", {"scenes", "scene", "input", Seam}},
    {"app", {"app", "scenes", "scene", "input", Seam, ControlSeam}},
    {"tools", {"tools", "app", "scenes", "scene", "input", Seam, ControlSeam}},
    // The floor the game is measured against is SDL itself, and so is what watches its presents.
    {"bench/floor", {"bench/floor"}, true},
    {"bench", {"bench", "tests", "tools", "app", "scenes", "scene", "input", Seam, ControlSeam}},
    // The fuzzers drive the files library, and the sound library's streaming.
    {"fuzz", {"platform/files", "platform/sound"}},
    {"tests", {"tests", "support", "bench", "tools", "app", "scenes", "scene", "input", Seam,
               ControlSeam, "platform/files"}},
};

bool Allows(const Layer& layer, const std::string& header) {
  return std::any_of(layer.mayInclude.begin(), layer.mayInclude.end(), [&](const std::string& allowed) {
    return header == allowed || header.starts_with(allowed + "/");
  });
}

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
    const bool projectHeader = header.find('/') != std::string::npos &&
                               std::find(ProjectFolders.begin(), ProjectFolders.end(), folder) !=
                                   ProjectFolders.end();
    const bool allowed = sdl ? layer.maySpeakToSdl : !projectHeader || Allows(layer, header);
    if (!allowed) found.push_back("line " + std::to_string(number) + ": " + header);
  }
  return found;
}

// The layer a source file belongs to: the most particular folder that holds it.
const Layer* LayerOf(const std::string& relativePath) {
  for (const Layer& layer : Layers) {
    if (relativePath.starts_with(layer.folder + "/")) return &layer;
  }
  return nullptr;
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
      {"app", "#include \"platform/files/Files.h\"\n", false},
      {"tools", "#include \"platform/PlatformControl.h\"\n", true},
      {"tools", "#include \"platform/RunningPlatform.h\"\n", false},
      {"fuzz", "#include \"platform/files/Files.h\"\n", true},
      {"fuzz", "#include <SDL_mixer.h>\n", false},
      {"platform/files", "#include \"platform/window/Window.h\"\n", false},
      {"platform/pictures", "#include \"platform/window/Window.h\"\n", true},
      {"platform/window", "#include \"platform/pictures/Pictures.h\"\n", false},
      {"platform/sound", "#include \"platform/text/Text.h\"\n", false},
      {"platform", "#include \"platform/input/Input.h\"\n", true},
  };
  for (const RuleCase& c : cases) {
    EXPECT_EQ(Violations(LayerNamed(c.folder), c.text).empty(), c.allowed)
        << c.folder << ": " << c.text;
  }
}

TEST(Layers, EverySourceFileKeepsToItsLayer) {
  const std::filesystem::path top = GACHADIVE_SOURCE;
  int scanned = 0;
  for (const std::string& folder : ProjectFolders) {
    if (!std::filesystem::is_directory(top / folder)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(top / folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      const std::string relative = std::filesystem::relative(entry.path(), top).generic_string();
      const Layer* layer = LayerOf(relative);
      if (layer == nullptr) {
        ADD_FAILURE() << relative << " lies in no layer";
        continue;
      }
      std::stringstream text;
      text << std::ifstream(entry.path()).rdbuf();
      for (const std::string& violation : Violations(*layer, text.str())) {
        ADD_FAILURE() << relative << " " << violation;
      }
      ++scanned;
    }
  }
  EXPECT_GT(scanned, 50) << "the sources were found under " << top;
}

}  // namespace
