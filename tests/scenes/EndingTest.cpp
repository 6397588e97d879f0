#include <gtest/gtest.h>

#include <filesystem>

#include "scenes/Fin.h"
#include "scenes/RunTally.h"
#include "support/SceneFixture.h"
#include "support/TestFiles.h"

namespace {

constexpr std::uint32_t GotSsrRgb = 0xFFD700, NoSsrRgb = 0x4060A0;

class Ending : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    TestFolder folder;
    folder.WritePng("Graph/SSR@.png", 300, 200, Filled(300, 200, {0xFF, 0xD7, 0x00, 255}));
    folder.WritePng("Graph/SSR_no.png", 300, 200, Filled(300, 200, {0x40, 0x60, 0xA0, 255}));
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    ending.Initialize();
    std::filesystem::current_path(previous);
    SetTextSize(48);
  }
  void TearDown() override {
    ending.Finalize();
    SceneFixture::TearDown();
  }

  Fin ending{&changer};
};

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
  std::uint32_t centre;  // the picture's colour, or 0 where no picture is drawn
  bool message;
};

TEST_F(Ending, ShowsExactlyOneOutcomeAndAnSsrWinsOverEverything) {
  const OutcomeCase cases[] = {
      {1, 12, GotSsrRgb, false}, {2, -5, GotSsrRgb, false}, {0, 12, NoSsrRgb, false},
      {0, 0, 0, true},           {0, -5, 0, true},
  };
  for (const OutcomeCase& c : cases) {
    SsrCount = c.ssrCount;
    StoneCount = c.stoneCount;
    ClearDrawTarget();
    ending.Draw();
    const auto read = BackBufferPixels();
    EXPECT_EQ(read.At(400, 200), c.centre) << c.ssrCount << "/" << c.stoneCount;
    // "yeah" at (480, 270) is covered by a picture and shows beside the message.
    EXPECT_EQ(White(read, 480, 270, 630, 320) > 50, c.centre == 0) << c.ssrCount << "/" << c.stoneCount;
    EXPECT_EQ(White(read, 0, 250, 470, 300) > 200, c.message) << c.ssrCount << "/" << c.stoneCount;
  }
}

TEST_F(Ending, EnterStillHeldDoesNothingTheNextPressReturnsToTheTitle) {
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
