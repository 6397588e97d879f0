// The title prepares the later scenes' files wherever the game finds them: installed with
// `cmake --install` and started in /, with $GACHADIVE_DATA_DIR, or from its build tree started
// elsewhere. Each start runs the preparation check program there and reads its counters: the
// start and the title decode the pause's picture, the title's own and every file the title
// prepares, and entering the dive decodes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "scenes/SceneFiles.h"
#include "support/InstalledBuild.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// The check program's counters, by name; empty when it failed.
std::map<std::string, int> RunCheck(const std::string& program, const std::string& workingFolder,
                                    const std::string& dataDir, const TestFolder& output) {
  const std::string counters = output.File("counters.txt");
  const std::string command = "cd \"" + workingFolder + "\" && " +
                              (dataDir.empty() ? "unset GACHADIVE_DATA_DIR; "
                                               : "GACHADIVE_DATA_DIR=\"" + dataDir + "\" ") +
                              "\"" + program + "\" > \"" + counters + "\"";
  std::map<std::string, int> read;
  if (std::system(command.c_str()) != 0) return read;
  std::ifstream file(counters);
  std::string name;
  int value = 0;
  while (file >> name >> value) read[name] = value;
  return read;
}

// Every picture file a later scene loads, each decoded once however many ways it is cut.
int PreparedPictureFiles() {
  std::set<std::string> paths;
  for (const PictureFile& file : dive_files::Pictures) paths.insert(file.path);
  for (const CellsFile& file : dive_files::Cells) paths.insert(file.path);
  for (const PictureFile& file : gacha_files::Pictures) paths.insert(file.path);
  for (const PictureFile& file : ending_files::Pictures) paths.insert(file.path);
  return static_cast<int>(paths.size());
}

class PreparationAwayFromBuild : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix = new TestFolder;
    std::error_code copyFailed;
    installed = InstallBuildInto(prefix->Path()) &&
                fs::copy_file(GACHADIVE_PREPARATION_CHECK,
                              prefix->Path() / "games/gachadive-preparation-check", copyFailed);
  }
  static void TearDownTestSuite() { delete prefix; }

  static void ExpectTitlePreparedTheDive(const std::map<std::string, int>& counters) {
    ASSERT_FALSE(counters.empty()) << "the check program failed";
    // The pause's picture is loaded as the game starts, the title's as the title does.
    EXPECT_EQ(counters.at("title_picture_decodes"), 2 + PreparedPictureFiles())
        << "the pause's picture, the title's own and every prepared file";
    EXPECT_EQ(counters.at("entry_picture_decodes"), 0);
    EXPECT_EQ(counters.at("entry_sound_decodes"), 0);
    EXPECT_GT(counters.at("entry_pictures_held"), 0) << "the dive was entered with its pictures";
  }

  static TestFolder* prefix;
  static bool installed;
  TestFolder output;
};

TestFolder* PreparationAwayFromBuild::prefix = nullptr;
bool PreparationAwayFromBuild::installed = false;

TEST_F(PreparationAwayFromBuild, InstalledAndStartedFromTheRoot) {
  ASSERT_TRUE(installed);
  ExpectTitlePreparedTheDive(RunCheck(
      (prefix->Path() / "games/gachadive-preparation-check").string(), "/", "", output));
}

TEST_F(PreparationAwayFromBuild, StartedInAnotherFolderWithGachadiveDataDir) {
  ASSERT_TRUE(installed);
  TestFolder elsewhere;
  ExpectTitlePreparedTheDive(RunCheck(GACHADIVE_PREPARATION_CHECK, elsewhere.Path().string(),
                                      (prefix->Path() / "share/gachadive").string(), output));
}

TEST_F(PreparationAwayFromBuild, FromItsBuildTreeStartedInAnotherFolder) {
  ExpectTitlePreparedTheDive(RunCheck(GACHADIVE_PREPARATION_CHECK, "/", "", output));
}

TEST_F(PreparationAwayFromBuild, StartedInTheBuildFolder) {
  ExpectTitlePreparedTheDive(RunCheck(GACHADIVE_PREPARATION_CHECK, GACHADIVE_BUILD, "", output));
}

}  // namespace
