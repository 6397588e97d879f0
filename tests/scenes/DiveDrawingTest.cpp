// What the dive puts on the window, read back pixel by pixel, with small plain-coloured pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/DiveFixture.h"
#include "support/TestFiles.h"

namespace {

constexpr Rgba Sea{0, 0, 64, 255}, Red{255, 0, 0, 255}, Yellow{255, 255, 0, 255},
    Green{0, 255, 0, 255}, Orange{255, 128, 0, 255}, Grey{100, 100, 100, 255},
    Purple{200, 0, 200, 255};
constexpr std::uint32_t SeaRgb = 0x000040, RedRgb = 0xFF0000, YellowRgb = 0xFFFF00,
                        GreenRgb = 0x00FF00, OrangeRgb = 0xFF8000, PurpleRgb = 0xC800C8,
                        GaugeRedRgb = 0xFF0000, GaugeGreenRgb = 0x00FF00;

// Two 64 x 64 cells side by side, each with its left and right half in the colours given.
std::vector<Rgba> TwoCells(Rgba left0, Rgba right0, Rgba left1, Rgba right1) {
  std::vector<Rgba> pixels;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 128; ++x) {
      const bool second = x >= 64;
      const bool right = x % 64 >= 32;
      pixels.push_back(second ? (right ? right1 : left1) : (right ? right0 : left0));
    }
  }
  return pixels;
}

class DiveDrawing : public DiveFixture {
 protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<TestFolder>();
    folder->WritePng("Graph/back.png", 9600, 540, Filled(9600, 540, Sea));
    folder->WritePng("Graph/bikini.png", 128, 64, TwoCells(Red, Yellow, Green, Yellow));
    folder->WritePng("Graph/awa.png", 256, 64, Filled(256, 64, {255, 255, 255, 64}));
    folder->WritePng("Graph/orb.png", 64, 64, Filled(64, 64, Orange));
    folder->WritePng("Graph/o2bar.png", 80, 400, Filled(80, 400, Grey));
    folder->WritePng("Graph/gameover.png", 400, 200, Filled(400, 200, Purple));
  }
  static void TearDownTestSuite() { folder.reset(); }

  void SetUp() override {
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder->Path());
    DiveFixture::SetUp();
    ClearStage();
    SetTextSize(48);
  }
  void TearDown() override {
    DiveFixture::TearDown();
    std::filesystem::current_path(previous);
  }

  platform_control::Pixels Drawn() {
    ClearDrawTarget();
    dive.Draw();
    return BackBufferPixels();
  }

  static inline std::unique_ptr<TestFolder> folder;
  std::filesystem::path previous;
};

struct CameraCase {
  int diverX;
  int cameraX;
  int windowX;  // where the diver's centre lands on the window
};

TEST_F(DiveDrawing, CameraCentresTheDiverAndStopsAtTheStageEnds) {
  const CameraCase cases[] = {{120, 0, 120}, {480, 0, 480}, {5000, 4520, 480},
                              {9120, 8640, 480}, {9551, 8640, 911}, {9568, 8640, 928}};
  for (const CameraCase& c : cases) {
    dive.diver.x = c.diverX;
    dive.diver.y = 300;
    EXPECT_EQ(CameraOn(dive.diver, 9600, 540).x, c.cameraX);
    EXPECT_EQ(CameraOn(dive.diver, 9600, 540).y, 0);
    const auto read = Drawn();
    // Mirrored unless Left is held: the yellow half comes out on the left.
    EXPECT_EQ(read.At(c.windowX - 16, 300), YellowRgb) << c.diverX;
    EXPECT_EQ(read.At(c.windowX + 16, 300), RedRgb) << c.diverX;
    EXPECT_EQ(read.At(c.windowX, 260), SeaRgb) << c.diverX;
  }
}

TEST_F(DiveDrawing, DiverFacesLeftOnlyWhileLeftIsHeldAndAnimatesEveryTenFrames) {
  dive.diver.y = 300;
  Hold({KeyLeft, KeyRight});
  auto read = Drawn();
  EXPECT_EQ(read.At(104, 300), RedRgb);
  EXPECT_EQ(read.At(136, 300), YellowRgb);
  Hold({KeyRight, KeyUp});
  dive.diver.frame = 10;  // the second cell
  read = Drawn();
  EXPECT_EQ(read.At(104, 300), YellowRgb);
  EXPECT_EQ(read.At(136, 300), GreenRgb);
}

TEST_F(DiveDrawing, InvincibleDiverBlinksTenFramesOnTenOff) {
  dive.diver.y = 300;
  dive.diver.invincible = true;
  for (int timer : {1, 9, 10, 19, 20, 29, 30}) {
    dive.diver.invincibleTimer = timer;
    const bool shown = timer % 20 < 10;
    EXPECT_EQ(Drawn().At(136, 300), shown ? RedRgb : SeaRgb) << "timer " << timer;
  }
}

TEST_F(DiveDrawing, BubbleIsDrawnFourTimesOver) {
  dive.bubbles[0] = {600, 200, 32, false};
  const std::uint32_t pixel = Drawn().At(600, 200);
  // A quarter-opaque white four times over: 1 - 0.75^4 of the way to white.
  EXPECT_NEAR(static_cast<int>(pixel >> 16), 175, 4);
  dive.bubbles[0].taken = true;
  EXPECT_EQ(Drawn().At(600, 200), SeaRgb);
}

TEST_F(DiveDrawing, PickupsLieOverTheDiverAndOrbsAreHalfSize) {
  dive.diver.y = 300;
  dive.orbs[0] = {120, 300, 16, false};
  const auto read = Drawn();
  EXPECT_EQ(read.At(120, 300), OrangeRgb);
  EXPECT_EQ(read.At(120 + 15, 300), OrangeRgb);
  EXPECT_EQ(read.At(120 + 17, 300), RedRgb) << "32 pixels wide, the diver around it";
}

struct GaugeCase {
  int oxygen;
  int firstGreenRow;  // 450: no green
};

TEST_F(DiveDrawing, GaugeFillsOneRowPerStartedTenOxygen) {
  const GaugeCase cases[] = {{3600, 90}, {1800, 270}, {11, 448}, {10, 449}, {5, 449}, {1, 449},
                             {0, 450}, {-5, 450}};
  for (const GaugeCase& c : cases) {
    EXPECT_EQ(GaugeTop(c.oxygen), c.oxygen < 0 ? 450 : c.firstGreenRow) << c.oxygen;
    dive.diver.oxygen = c.oxygen;
    const auto read = Drawn();
    if (c.firstGreenRow > 90) {
      EXPECT_EQ(read.At(45, c.firstGreenRow - 1), GaugeRedRgb) << c.oxygen;
    }
    if (c.firstGreenRow < 450) {
      EXPECT_EQ(read.At(45, c.firstGreenRow), GaugeGreenRgb) << c.oxygen;
    }
    EXPECT_EQ(read.At(20, 449), c.firstGreenRow < 450 ? GaugeGreenRgb : GaugeRedRgb) << c.oxygen;
    EXPECT_EQ(read.At(70, 300), 0x646464u) << "the frame picture shows beside the bars";
    EXPECT_EQ(read.At(480, 270), c.oxygen <= 0 ? PurpleRgb : SeaRgb) << "game over, " << c.oxygen;
  }
}

TEST_F(DiveDrawing, AfterTheGoalTheGaugeGivesWayToTheClearMessage) {
  int whiteBefore = 0;
  auto countWhite = [](const platform_control::Pixels& read, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) count += read.At(x, y) == 0xFFFFFF;
    }
    return count;
  };
  dive.diver.x = 9550;
  whiteBefore = countWhite(Drawn(), 380, 240, 960, 350);
  dive.diver.x = 9551;
  dive.cleared = true;
  const auto read = Drawn();
  EXPECT_EQ(whiteBefore, 0);
  EXPECT_GT(countWhite(read, 380, 240, 960, 350), 300) << "CLEAR! and PUSH ENTER KEY";
  EXPECT_EQ(read.At(45, 300), SeaRgb) << "no gauge";
  EXPECT_GT(countWhite(read, 700, 30, 960, 80), 100) << "the stone count stays";
}

}  // namespace
