// Where the game finds its pictures and music: the working folder first, then
// $GACHADIVE_DATA_DIR, then the installed folder beside the executable, then its build tree.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "platform/files/Files.h"
#include "support/InstalledBuild.h"
#include "support/RealWindow.h"
#include "support/TestFiles.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// DataFolders is given all its inputs as arguments, so this table needs no real folders or
// environment. The order of each expected list matters, because lookups try the folders from front
// to back.
TEST(DataFolders, ComeInTheOrderAPlayerExpects) {
  struct Case {
    // Null stands for an unset variable, and the "" row expects the same result: no data folder is
    // added.
    const char* dataDir;
    const char* basePath;
    const char* buildTree;
    std::vector<std::string> folders;
  };
  // A data folder gains a closing slash if it lacks one, so "/data" and "/data/" both give
  // "/data/". The build tree joins the list when the executable lies in it or below it:
  // "/src/build/sub/" counts, but "/src/buildings/" does not, although its text begins with
  // "/src/build". Without a base path, both the share folder and the build tree drop out.
  const Case cases[] = {
      {nullptr, "/opt/game/bin/", "/src/build",
       {"", "/opt/game/bin/../share/gachadive/"}},
      {"/data", "/usr/games/", "/src/build", {"", "/data/", "/usr/games/../share/gachadive/"}},
      {"/data/", "/src/build/", "/src/build",
       {"", "/data/", "/src/build/../share/gachadive/", "/src/build/"}},
      {"", "/src/build/sub/", "/src/build", {"", "/src/build/sub/../share/gachadive/", "/src/build/"}},
      {nullptr, "/src/buildings/", "/src/build", {"", "/src/buildings/../share/gachadive/"}},
      {nullptr, nullptr, "/src/build", {""}},
      // A package build names no build tree, even run where it was built.
      {nullptr, "/src/build/", "", {"", "/src/build/../share/gachadive/"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform_internal::DataFolders(c.dataDir, c.basePath, c.buildTree), c.folders)
        << (c.dataDir ? c.dataDir : "(unset)") << " " << (c.basePath ? c.basePath : "(none)");
  }
}

// Working folder, environment variable and search switch belong to the whole process, so SetUp
// changes them for one test and TearDown undoes that before the member folders are destroyed.
class DataFileSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = fs::current_path();
    fs::current_path(working.Path());
    setenv("GACHADIVE_DATA_DIR", dataDir.Path().c_str(), 1);
    // The lookup member is switched on by its own constructor argument; this switch is for tests
    // that go through the platform's loading functions instead.
    platform_control::SearchBeyondWorkingFolder(true);
  }
  void TearDown() override {
    platform_control::SearchBeyondWorkingFolder(false);
    unsetenv("GACHADIVE_DATA_DIR");
    fs::current_path(previous);
  }
  TestFolder working;
  TestFolder dataDir;
  fs::path previous;
  // Members are built in the order declared, so reports must stay above lookup, which takes it as
  // an argument. Both exist before SetUp runs, so the tests rely on the environment being read at
  // Find and not at construction.
  platform_internal::FileReports reports;
  platform_internal::DataLookup lookup{true, reports};
};

TEST_F(DataFileSearch, TheWorkingFolderWinsThenTheDataFolder) {
  // The same name is looked up before and after the working folder gets its own copy, so an
  // earlier answer must not be remembered. A hit in the data folder comes back as a full path
  // without the "./", a hit in the working folder exactly as asked.
  dataDir.WritePng("Graph/title.png", 1, 1, Filled(1, 1, {1, 2, 3, 255}));
  EXPECT_EQ(lookup.Find("./Graph/title.png"), dataDir.File("Graph/title.png"));
  working.WritePng("Graph/title.png", 1, 1, Filled(1, 1, {1, 2, 3, 255}));
  EXPECT_EQ(lookup.Find("./Graph/title.png"), "./Graph/title.png");
}

TEST_F(DataFileSearch, AFileFoundNowhereIsNamedOnceWithEveryPlaceTried) {
  testing::internal::CaptureStderr();
  // A failed search gives back the path it was asked for. The second call adds nothing to the
  // output, which is why one newline is expected below.
  EXPECT_EQ(lookup.Find("./music/nowhere.wav"), "./music/nowhere.wav");
  lookup.Find("./music/nowhere.wav");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find((working.Path() / "music/nowhere.wav").string()), std::string::npos) << said;
  EXPECT_NE(said.find(dataDir.File("music/nowhere.wav")), std::string::npos) << said;
  // Just the tail is compared, since the part before it depends on where the test executable lies.
  EXPECT_NE(said.find("share/gachadive/music/nowhere.wav"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// A folder, FIFO or device in a file's place is named for what it is, once, unless a real file
// lies further on.
TEST_F(DataFileSearch, SomethingThatIsNotAFileInAFilesPlaceIsNamedSo) {
  fs::create_directories(working.Path() / "Graph/folder.png");
  fs::create_directories(working.Path() / "music");
  // Opening a FIFO for reading normally blocks until something writes to it, so a lookup that
  // tried to open this one would hang here.
  ASSERT_EQ(mkfifo((working.Path() / "music/fifo.wav").c_str(), 0600), 0);
  for (const char* path : {"./Graph/folder.png", "./music/fifo.wav"}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(lookup.Find(path), path);
    lookup.Find(path);
    const std::string said = testing::internal::GetCapturedStderr();
    // The whole output is compared, which also rules out a second line and a "not found" message
    // for the same path.
    EXPECT_EQ(said, std::string("gachadive: cannot use ") + path + ": not a regular file\n");
  }
  // Here the folder in the working folder is passed over for the real file further on, and nothing
  // is reported.
  fs::create_directories(working.Path() / "Graph/found.png");
  dataDir.WritePng("Graph/found.png", 1, 1, Filled(1, 1, {1, 2, 3, 255}));
  testing::internal::CaptureStderr();
  EXPECT_EQ(lookup.Find("./Graph/found.png"), dataDir.File("Graph/found.png"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A file found nowhere is named once with every place tried, and not again as unusable when it
// is prepared or loaded.
TEST_F(DataFileSearch, AMissingFileThatIsPreparedAndLoadedIsNamedOnce) {
  struct Case {
    const char* path;
    // The two results are added up: -1 from preparing and -1 from loading give -2, so a single
    // number shows that both failed. The lambdas capture nothing, which lets them convert to this
    // plain function pointer.
    int (*prepareAndLoad)(const char* path);
  };
  const Case cases[] = {
      {"./Graph/gone.png",
       [](const char* path) { return PrepareGraphic(path, 0, 0) + LoadGraphic(path, 0); }},
      {"./Graph/gone-cells.png",
       [](const char* path) {
         int cells[2] = {};
         return PrepareGraphicCells(path, 2, 2, 1, 4, 4) +
                LoadGraphicCells(path, 2, 2, 1, 4, 4, cells, 0);
       }},
      {"./music/gone.wav",
       [](const char* path) { return PrepareSoundFile(path) + LoadSoundFile(path, 3, -1); }},
  };
  // The devices must be chosen before StartPlatform, so that the test needs no screen or sound
  // card.
  platform_control::UseHeadlessDevices();
  ASSERT_EQ(StartPlatform(), 0);
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.prepareAndLoad(c.path), -2) << c.path;
    // With this repeat the file has been asked for four times, twice prepared and twice loaded,
    // and still one line is expected.
    EXPECT_EQ(c.prepareAndLoad(c.path), -2) << c.path;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(std::string(c.path) + " not found"), std::string::npos) << said;
  }
  EndPlatform();
}

// A player without a terminal is shown, once, the essential file found nowhere or no face at all,
// with the folders looked in; other missing files go to standard error only, and a program that
// did not choose to tell its player (the runner, the tests) shows nothing.
TEST_F(DataFileSearch, ThePlayerIsShownOnceThatTheEssentialFileOrEveryFaceIsMissing) {
  // An empty essential stands for a program that did not choose to tell its player. shownNames
  // holds what the message must mention, and its size is the number of messages expected.
  struct Case {
    const char* essential;
    std::vector<const char*> lookedUp;
    bool noFace;
    std::vector<std::string> shownNames;
  };
  // Named so that the build tree, where the test lives, has none of them either.
  const Case cases[] = {
      {"./Graph/gone-title.png", {"./music/gone.wav", "./Graph/gone-other.png"}, false, {}},
      {"./Graph/gone-title.png",
       {"./music/gone.wav", "./Graph/gone-title.png", "./Graph/gone-title.png"}, true,
       {"Graph/gone-title.png"}},
      {"./Graph/gone-title.png", {}, true, {"a font face"}},
      {"", {"./Graph/gone-title.png"}, true, {}},
  };
  for (const Case& c : cases) {
    // Each case needs fresh reports, because what was already reported or shown is remembered
    // there. The fixture's lookup is tied to the fixture's reports, so a separate one is made
    // below.
    platform_internal::FileReports told;
    std::vector<std::string> shown;
    told.TellPlayer(c.essential, [&](const std::string& title, const std::string& text) {
      EXPECT_EQ(title, "Gacha Dive cannot find its files");
      shown.push_back(text);
    });
    platform_internal::DataLookup lookingUp{true, told};
    testing::internal::CaptureStderr();
    for (const char* path : c.lookedUp) lookingUp.Find(path);
    // This comes after the lookups, so in the second case the missing title has already been shown
    // and the missing face adds no second message.
    if (c.noFace) told.NoFace(false, lookingUp.FoldersShown());
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string named = c.essential;
    // One line for each different path, plus one for the missing face, as the bool adds 1. The
    // second case looks up three paths, two of them different, so 2 + 1 = 3 lines.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'),
              static_cast<std::ptrdiff_t>(
                  std::set<std::string>(c.lookedUp.begin(), c.lookedUp.end()).size() + c.noFace))
        << named << ": every problem still goes to standard error: " << said;
    // Equal sizes are asserted first, so once shown is known not to be empty, element 0 exists in
    // both vectors.
    ASSERT_EQ(shown.size(), c.shownNames.size()) << named;
    if (shown.empty()) continue;
    EXPECT_NE(shown[0].find(c.shownNames[0]), std::string::npos) << shown[0];
    // The slash and line break after the path show that the folder itself is listed on a line, not
    // merely a file inside it.
    EXPECT_NE(shown[0].find(working.Path().string() + "/\n"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find(dataDir.Path().string() + "/\n"), std::string::npos) << shown[0];
  }
}

TEST(DataFileSearchOff, TheScriptedRunnerAndTheTestsReadTheWorkingFolderOnly) {
  platform_internal::FileReports reports;
  platform_internal::DataLookup lookup{false, reports};
  TestFolder dataDir;
  // With the search on, this picture would be found through the variable set below, so getting the
  // plain path back shows that the data folder was not consulted.
  dataDir.WritePng("Graph/title.png", 1, 1, Filled(1, 1, {1, 2, 3, 255}));
  setenv("GACHADIVE_DATA_DIR", dataDir.Path().c_str(), 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(lookup.Find("./Graph/title.png"), "./Graph/title.png");
  // Even a missing file goes unreported while the search is off.
  EXPECT_EQ(lookup.Find("./music/not-here-either.wav"), "./music/not-here-either.wav");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the runner's standard error is its own";
  unsetenv("GACHADIVE_DATA_DIR");
}

// The game started in an empty folder shows a title picture found elsewhere: blue from
// $GACHADIVE_DATA_DIR, orange from the data folder beside a copied executable.
bool ShowsTitle(RealWindowGame& game, std::uint32_t colour) {
  // The size is tested before the pixel, so At is not asked about a picture of another size. The
  // result is checked again afterwards, so a wait that ends without a match returns false.
  const WindowPicture picture = game.GrabUntil([&](const WindowPicture& p) {
    return p.width == 960 && p.height == 540 && p.At(100, 100) == colour;
  });
  return picture.width == 960 && picture.At(100, 100) == colour;
}

// ASSERT macros need a function returning void. A failure here ends this helper and not the
// calling test, so it belongs at a test's end.
void CloseAndExpectZero(RealWindowGame& game) {
  game.CloseWindow();
  const auto exitCode = game.WaitForExit(20s);
  ASSERT_TRUE(exitCode.has_value());
  EXPECT_EQ(*exitCode, 0);
}

TEST(DataFilesFromElsewhere, TheGameStartedInAnEmptyFolderReadsGachadiveDataDir) {
  TestFolder empty;
  TestFolder data;
  // The picture fills the whole frame, so the sampled point (100, 100) lies on it. Blue 200 is
  // 0xC8, hence the 0x0000C8 expected below.
  data.WritePng("Graph/title.png", 960, 540, Filled(960, 540, {0, 0, 200, 255}));
  RealWindowGame game;
  std::string why;
  GameLaunch launch;
  launch.environment = {{"GACHADIVE_DATA_DIR", data.Path().string()}};
  ASSERT_TRUE(game.Start(GACHADIVE_GAME, empty.Path().string(), why, launch)) << why;
  ASSERT_TRUE(game.WaitForWindow(20s));
  EXPECT_TRUE(ShowsTitle(game, 0x0000C8));
  CloseAndExpectZero(game);
}

TEST(DataFilesFromElsewhere, AGameOutsideItsBuildTreeReadsShareGachadiveBesideIt) {
  TestFolder prefix;
  // copy_file does not create missing parent folders. From games/, the step ../share/gachadive/
  // leads to the picture written below.
  fs::create_directories(prefix.Path() / "games");
  fs::copy_file(GACHADIVE_GAME, prefix.Path() / "games/gachadive");
  prefix.WritePng("share/gachadive/Graph/title.png", 960, 540, Filled(960, 540, {255, 128, 0, 255}));
  RealWindowGame game;
  std::string why;
  // Started in /, the game does not have the prefix as its working folder, so the picture has to
  // be found from the executable's place.
  ASSERT_TRUE(game.Start((prefix.Path() / "games/gachadive").string(), "/", why)) << why;
  ASSERT_TRUE(game.WaitForWindow(20s));
  EXPECT_TRUE(ShowsTitle(game, 0xFF8000));
  CloseAndExpectZero(game);
}

// `cmake --install` into a fresh prefix, started from /: the installed title picture shows (the
// installed game never looks into the build tree, so this shows the installed files work).
TEST(DataFilesFromElsewhere, AnInstalledGameStartedFromTheRootShowsItsTitle) {
  TestFolder prefix;
  ASSERT_TRUE(InstallBuildInto(prefix.Path()));
  // EXPECT rather than ASSERT lets the loop go on, so one run names every file that was not
  // installed.
  for (const char* installed : {"games/gachadive", "share/gachadive/Graph/title.png",
                                "share/gachadive/music/title.wav", "share/applications/gachadive.desktop",
                                "share/man/man6/gachadive.6.gz", "share/doc/gachadive/copyright",
                                "share/gachadive/fonts/RocknRollOne-Regular.ttf"}) {
    EXPECT_TRUE(fs::exists(prefix.Path() / installed)) << installed;
  }
  RealWindowGame game;
  std::string why;
  ASSERT_TRUE(game.Start((prefix.Path() / "games/gachadive").string(), "/", why)) << why;
  ASSERT_TRUE(game.WaitForWindow(20s));
  // The real picture's colours are not fixed here, so any colour but black counts as the title
  // being drawn.
  const WindowPicture title = game.GrabUntil([](const WindowPicture& p) {
    return p.width == 960 && p.height == 540 && p.At(480, 100) != 0;
  });
  ASSERT_EQ(title.width, 960);
  EXPECT_NE(title.At(480, 100), 0u) << "the title picture, not a black screen";
  EXPECT_NE(title.At(100, 300), 0u);
  CloseAndExpectZero(game);
}

}  // namespace
