/*
 * Checks the ending scene by setting SsrCount and StoneCount, drawing one frame and reading pixels
 * of the back buffer. The fixture writes three plain-coloured pictures into its own folder, so one
 * pixel's colour tells which picture was drawn. The tallies must be set before Start, since the
 * no-stones picture is expected to be loaded in one outcome only. The last test steps Update alone
 * and reads the requests the scene left in the changer.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "scenes/Fin.h"
#include "scenes/RunTally.h"
#include "support/SceneFixture.h"
#include "support/TestFiles.h"

namespace {

constexpr std::uint32_t GotSsrRgb = 0xFFD700, NoSsrRgb = 0x4060A0, NoStonesRgb = 0x203040;

class Ending : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    folder.WritePng("Graph/SSR@.png", 300, 200, Filled(300, 200, {0xFF, 0xD7, 0x00, 255}));
    folder.WritePng("Graph/SSR_no.png", 300, 200, Filled(300, 200, {0x40, 0x60, 0xA0, 255}));
    folder.WritePng("Graph/no_stones.png", 960, 540, Filled(960, 540, {0x20, 0x30, 0x40, 255}));
    SsrCount = 0;
    StoneCount = 0;
    Start();
    SetTextSize(48);
  }
  // A fresh ending with the tally as it stands.
  void Start() {
    // SetUp calls this on an ending that was never initialized, so Finalize has to accept that
    // state too.
    ending.Finalize();
    ending = Fin{&changer};
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    ending.Initialize();
    std::filesystem::current_path(previous);
  }
  void TearDown() override {
    ending.Finalize();
    SceneFixture::TearDown();
  }

  TestFolder folder;
  Fin ending{&changer};
};

// Counts the pure white pixels, with right and bottom excluded. Blended glyph edges do not count,
// so callers compare against a loose threshold.
int White(const platform_control::Pixels& read, int left, int top, int right, int bottom) {
  int count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) count += read.At(x, y) == 0xFFFFFF;
  }
  return count;
}

struct OutcomeCase {
  int ssrCount;
  int stoneCount;
  std::uint32_t centre;  // the picture's colour, or the no-stones backdrop's
  bool message;
};

TEST_F(Ending, ShowsExactlyOneOutcomeAndAnSsrWinsOverEverything) {
  // The pair 2 and -5 shows that an SSR outranks even a negative stone count, while 0 and -5
  // without one must look the same.
  const OutcomeCase cases[] = {
      {1, 12, GotSsrRgb, false},  {2, -5, GotSsrRgb, false}, {0, 12, NoSsrRgb, false},
      {0, 0, NoStonesRgb, true},  {0, -5, NoStonesRgb, true},
  };
  for (const OutcomeCase& c : cases) {
    SsrCount = c.ssrCount;
    StoneCount = c.stoneCount;
    Start();
    ClearDrawTarget();
    ending.Draw();
    const auto read = BackBufferPixels();
    EXPECT_EQ(read.At(400, 200), c.centre) << c.ssrCount << "/" << c.stoneCount;
    // "yeah" at (480, 270) is covered by a picture and shows beside the message.
    EXPECT_EQ(White(read, 480, 270, 630, 320) > 50, c.message) << c.ssrCount << "/" << c.stoneCount;
    EXPECT_EQ(White(read, 0, 250, 470, 300) > 200, c.message) << c.ssrCount << "/" << c.stoneCount;
    // The no-stones backdrop lies under the texts, in that ending only.
    EXPECT_EQ(read.At(20, 20) == NoStonesRgb, c.message) << c.ssrCount << "/" << c.stoneCount;
    EXPECT_EQ(ending.noStonesPicture > 0, c.message) << "loaded only where it shows";
  }
}

TEST_F(Ending, EnterStillHeldDoesNothingTheNextPressReturnsToTheTitle) {
  // Enter is down before the first Update, as when it is carried over from the scene before.
  Hold({KeyEnter});
  for (int frame = 0; frame < 5; ++frame) ending.Update();
  Hold({});
  ending.Update();
  EXPECT_TRUE(changer.requests.empty());
  Hold({KeyEnter});
  ending.Update();
  EXPECT_EQ(changer.requests, std::vector<SceneId>{SceneId::Start});
}

}  // namespace
