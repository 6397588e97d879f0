// Text on a system where fontconfig finds no face: the face shipped among the game's files draws
// it, and without that file (or with something else in its place) the runner says why every text
// is missing.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "support/GameFiles.h"
#include "support/ReplayRun.h"
#include "support/TestFiles.h"

namespace {

constexpr const char* NoFaceMessage = "no font face could be opened";

// The title's "PUSH ENTER KEY" at (560, 480), counted in pure white pixels of a shot.
int PromptInk(const std::string& shot) {
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<unsigned char, decltype(&stbi_image_free)> pixels(
      stbi_load(shot.c_str(), &width, &height, &channels, 3), stbi_image_free);
  if (!pixels) return -1;
  int ink = 0;
  for (int y = 480; y < height; ++y) {
    for (int x = 560; x < width; ++x) {
      const unsigned char* p = pixels.get() + 3 * (y * width + x);
      ink += p[0] == 255 && p[1] == 255 && p[2] == 255;
    }
  }
  return ink;
}

class FontFallback : public ::testing::Test {
 protected:
  // A fontconfig setup that lists no font folder at all.
  void SetUp() override {
    WriteStandInGameFiles(folder);
    std::filesystem::create_directories(folder.File("shots"));
    std::ofstream(folder.File("empty-fonts.conf"))
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
           "<fontconfig><cachedir>" << folder.File("font-cache") << "</cachedir></fontconfig>\n";
    setenv("FONTCONFIG_FILE", folder.File("empty-fonts.conf").c_str(), 1);
  }
  void TearDown() override { unsetenv("FONTCONFIG_FILE"); }

  ReplayResult RunTitle() { return RunReplay(folder, "2\nshot title\n", "--shots shots"); }

  TestFolder folder;
};

// The face among the game's files as the .tar.gz carries it (a copy) and as the .deb places it (a
// link to the face of Debian's fonts-rocknroll).
TEST_F(FontFallback, TheShippedFaceDrawsTheTextWhenFontconfigFindsNone) {
  const std::filesystem::path face = folder.File("fonts/RocknRollOne-Regular.ttf");
  std::filesystem::create_directories(face.parent_path());
  for (const bool linked : {false, true}) {
    std::filesystem::remove(face);
    if (linked) {
      std::filesystem::create_symlink(GACHADIVE_DEBIAN_FACE, face);
    } else {
      std::filesystem::copy_file(std::string(GACHADIVE_BUILD) + "/fonts/RocknRollOne-Regular.ttf", face);
    }
    const ReplayResult run = RunTitle();
    const char* placed = linked ? "a link to Debian's face" : "a copy";
    EXPECT_EQ(run.errors.find(NoFaceMessage), std::string::npos) << placed << ": " << run.errors;
    EXPECT_GT(PromptInk(folder.File("shots/title.png")), 200) << placed << ": " << run.errors;
  }
}

TEST_F(FontFallback, WithNoFaceAtAllTheRunnerSaysWhyTextIsMissing) {
  const ReplayResult run = RunTitle();
  EXPECT_NE(run.errors.find(NoFaceMessage), std::string::npos) << run.errors;
  EXPECT_EQ(PromptInk(folder.File("shots/title.png")), 0);
}

// Opening a FIFO for reading waits for a writer that never comes: the game would never start.
TEST_F(FontFallback, AFifoInPlaceOfTheShippedFaceIsPassedOverAndTheRunnerFinishes) {
  std::filesystem::create_directories(folder.File("fonts"));
  ASSERT_EQ(mkfifo(folder.File("fonts/RocknRollOne-Regular.ttf").c_str(), 0600), 0);
  const ReplayResult run = RunTitle();
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(run.errors.find(NoFaceMessage), std::string::npos) << run.errors;
}

}  // namespace
