#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/HeadlessPlatform.h"
#include "support/TestFiles.h"

namespace {

using Text = HeadlessPlatform;

struct InkBox {
  // Starts inside out, so the first matching pixel replaces all four edges; with no match, right
  // stays below left and pixels stays 0.
  int left = 10000, top = 10000, right = -1, bottom = -1;
  int pixels = 0;
};

// Matches the exact colour only, so blended edge pixels are not counted. Edges are inclusive.
InkBox InkOf(const platform_control::Pixels& read, std::uint32_t colour) {
  InkBox box;
  for (int y = 0; y < read.height; ++y) {
    for (int x = 0; x < read.width; ++x) {
      if (read.At(x, y) != colour) continue;
      ++box.pixels;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

TEST_F(Text, MissingFaceFallsBackToThePopJapaneseFace) {
  ASSERT_EQ(SetTextFace("HGP創英角ﾎﾟｯﾌﾟ体", -1), 0);
  EXPECT_NE(platform_control::TextFacePath().find("RocknRoll"), std::string::npos)
      << platform_control::TextFacePath();
}

TEST_F(Text, JapaneseIsDrawnAsGlyphsNotBoxes) {
  SetTextFace("HGP創英角ﾎﾟｯﾌﾟ体", -1);
  SetTextSize(48);
  // Every glyph the face lacks would come out as the same box: distinct glyphs give distinct ink.
  DrawFormattedText(0, 0, MakeColour(255, 255, 255), "残");
  DrawFormattedText(100, 0, MakeColour(255, 255, 255), "回");
  const auto read = BackBufferPixels();
  int differing = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 60; ++x) differing += (read.At(x, y) != read.At(x + 100, y));
  }
  EXPECT_GT(differing, 200);
}

TEST_F(Text, FormatsLikePrintfInTheColourAskedAtTheSizeAsked) {
  SetTextStyle(2);
  SetTextSize(48);
  DrawFormattedText(700, 30, MakeColour(255, 255, 255), "stone:%d", -5);
  SetTextSize(20);
  DrawFormattedText(10, 300, MakeColour(0, 255, 0), "stone:%d", 70);
  const auto read = BackBufferPixels();
  // The two strings differ in colour, so one read-back serves both.
  const InkBox big = InkOf(read, 0xFFFFFF);
  const InkBox small = InkOf(read, 0x00FF00);
  ASSERT_GT(big.pixels, 0);
  ASSERT_GT(small.pixels, 0);
  EXPECT_GE(big.left, 700);
  EXPECT_GE(big.top, 30);
  EXPECT_LT(big.bottom, 30 + 48);
  EXPECT_GT(big.bottom - big.top, 20) << "ascender to baseline of a 48-pixel line";
  EXPECT_LT(small.bottom - small.top, 12);
  // Both strings have eight characters, so their widths should stand near 48 / 20 = 2.4 to 1.
  EXPECT_GT(big.right - big.left, 2 * (small.right - small.left)) << "the minus sign and digits drawn";
}

TEST_F(Text, SameStringDrawnEveryFrameLooksTheSame) {
  SetTextSize(48);
  platform_control::Pixels first;
  for (int frame = 0; frame < 3; ++frame) {
    ClearDrawTarget();
    DrawFormattedText(560, 480, MakeColour(255, 255, 255), "PUSH ENTER KEY");
    if (frame == 0) first = BackBufferPixels();
    PresentFrame();
  }
  ClearDrawTarget();
  DrawFormattedText(560, 480, MakeColour(255, 255, 255), "PUSH ENTER KEY");
  EXPECT_EQ(BackBufferPixels().rgb, first.rgb);
}

// The game's face as a file of the test's own, with fontconfig listing no face at all: the face
// the game draws with is the copy in the working folder, which the test may cut short in play.
class FaceDuringPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder.File("fonts"));
    std::filesystem::copy_file(std::string(GACHADIVE_BUILD) + "/fonts/RocknRollOne-Regular.ttf", face);
    std::ofstream(folder.File("empty-fonts.conf"))
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
           "<fontconfig><cachedir>" << folder.File("font-cache") << "</cachedir></fontconfig>\n";
    setenv("FONTCONFIG_FILE", folder.File("empty-fonts.conf").c_str(), 1);
    std::filesystem::current_path(folder.Path());
    platform_control::UseHeadlessDevices();
    platform_control::SetFramePacing(false);
    ASSERT_EQ(StartPlatform(), 0);
    SetDrawTarget(BackBuffer);
  }
  void TearDown() override {
    EndPlatform();
    std::filesystem::current_path(previous);
    unsetenv("FONTCONFIG_FILE");
  }

  const std::filesystem::path previous = std::filesystem::current_path();
  TestFolder folder;
  const std::string face = folder.File("fonts/RocknRollOne-Regular.ttf");
};

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Its file cut short under the game: a size not opened yet, and a character not drawn yet, can no
// longer be drawn. Said once, in one line, however often the texts are drawn; what was drawn
// before is still drawn.
TEST_F(FaceDuringPlay, AFaceThatStopsDrawingIsSaidOnceAndWhatItDrewStaysDrawn) {
  SetTextSize(20);
  // fontconfig reads its setup once a process: ctest runs each test in a process of its own.
  if (platform_control::TextFacePath() != "./fonts/RocknRollOne-Regular.ttf") {
    GTEST_SKIP() << "fontconfig was set up by an earlier test in this process; the face is "
                 << platform_control::TextFacePath();
  }
  const unsigned white = MakeColour(255, 255, 255);
  ASSERT_EQ(DrawFormattedText(0, 0, white, "stone:%d", 7), 0);
  std::filesystem::resize_file(face, 4096);
  testing::internal::CaptureStderr();
  std::vector<int> drawn;
  for (int frame = 0; frame < 3; ++frame) {
    SetTextSize(20);
    drawn.push_back(DrawFormattedText(0, 0, white, "stone:%d", 7));
    drawn.push_back(DrawFormattedText(0, 30, white, "\u00e9"));
    SetTextSize(48);
    drawn.push_back(DrawFormattedText(0, 60, white, "PAUSED"));
    PresentFrame();
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(drawn, (std::vector<int>{0, -1, -1, 0, -1, -1, 0, -1, -1}));
  EXPECT_EQ(Occurrences(said, "\n"), 1u) << said;
  EXPECT_TRUE(said.starts_with("gachadive: the face ./fonts/RocknRollOne-Regular.ttf stopped drawing: "))
      << said;
}

}  // namespace
