// What the dive puts on the window, read back pixel by pixel, with small plain-coloured pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/DiveFixture.h"
#include "support/TestFiles.h"

namespace {

// The pictures are painted in these colours. Each thing on the stage has one of its own, so a
// single pixel read back tells what was drawn on top there.
constexpr Rgba Sea{0, 0, 64, 255}, Red{255, 0, 0, 255}, Yellow{255, 255, 0, 255},
    Green{0, 255, 0, 255}, Orange{255, 128, 0, 255}, Grey{100, 100, 100, 255},
    Purple{200, 0, 200, 255}, Teal{0, 128, 128, 255}, Brown{128, 64, 0, 255},
    Stone{90, 90, 90, 255}, Hull{0, 160, 160, 255};
// The same colours packed as 0xRRGGBB, the form in which pixels are read back; Orange 255, 128, 0
// is 0xFF8000. A colour changed above has to change here too. The two gauge colours belong to no
// gauge picture: the bars are drawn over o2bar.png, which is grey.
constexpr std::uint32_t SeaRgb = 0x000040, RedRgb = 0xFF0000, YellowRgb = 0xFFFF00,
                        GreenRgb = 0x00FF00, OrangeRgb = 0xFF8000, PurpleRgb = 0xC800C8,
                        GaugeRedRgb = 0xFF0000, GaugeGreenRgb = 0x00FF00, TealRgb = 0x008080,
                        BrownRgb = 0x804000, StoneRgb = 0x5A5A5A, HullRgb = 0x00A0A0;

// 64 x 64 cells side by side, each filled with its own colour.
std::vector<Rgba> Cells(const std::vector<Rgba>& colours) {
  const int width = 64 * static_cast<int>(colours.size());
  std::vector<Rgba> pixels;
  for (int y = 0; y < 64; ++y) {
    // Integer division picks the cell: x 0 to 63 takes colour 0, x 64 to 127 colour 1. The width
    // is an exact multiple of 64, so the index stays inside the list.
    for (int x = 0; x < width; ++x) pixels.push_back(colours[x / 64]);
  }
  return pixels;
}

// Two 64 x 64 cells side by side, each with its left and right half in the colours given.
std::vector<Rgba> TwoCells(Rgba left0, Rgba right0, Rgba left1, Rgba right1) {
  std::vector<Rgba> pixels;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 128; ++x) {
      const bool second = x >= 64;
      // The remainder is the position inside the cell: x 40 lies in the right half of cell 0,
      // while x 70 leaves 6 and lies in the left half of cell 1.
      const bool right = x % 64 >= 32;
      pixels.push_back(second ? (right ? right1 : left1) : (right ? right0 : left0));
    }
  }
  return pixels;
}

class DiveDrawing : public DiveFixture {
 protected:
  // The pictures are written once for the whole suite, since the background alone is over five
  // million pixels. The tests share them, so none may change a file in the folder.
  static void SetUpTestSuite() {
    folder = std::make_unique<TestFolder>();
    // One plain colour over the whole 9600 x 540 stage: wherever the camera stands, a pixel that
    // nothing covers reads as sea.
    folder->WritePng("Graph/back.png", 9600, 540, Filled(9600, 540, Sea));
    // The halves differ so that mirroring shows, and the left halves differ so that the cell
    // shows: red with yellow is cell 0, green with yellow is cell 1.
    folder->WritePng("Graph/bikini.png", 128, 64, TwoCells(Red, Yellow, Green, Yellow));
    // Quarter-opaque bubble cells: white, red, green, blue.
    folder->WritePng("Graph/awa.png", 256, 64,
                     Cells({{255, 255, 255, 64}, {255, 0, 0, 64}, {0, 255, 0, 64}, {0, 0, 255, 64}}));
    folder->WritePng("Graph/squ.png", 128, 64, Cells({Teal, Brown}));
    folder->WritePng("Graph/rock.png", 100, 40, Filled(100, 40, Stone));
    folder->WritePng("Graph/submarin.png", 100, 50, Filled(100, 50, Hull));
    folder->WritePng("Graph/orb.png", 64, 64, Filled(64, 64, Orange));
    folder->WritePng("Graph/o2bar.png", 80, 400, Filled(80, 400, Grey));
    folder->WritePng("Graph/gameover.png", 400, 200, Filled(400, 200, Purple));
  }
  static void TearDownTestSuite() { folder.reset(); }

  void SetUp() override {
    previous = std::filesystem::current_path();
    // The pictures go by relative names such as Graph/back.png, so this folder must be the working
    // one before the base SetUp makes the scene.
    std::filesystem::current_path(folder->Path());
    DiveFixture::SetUp();
    ClearStage();
    // Rocks are moved far off the left of the stage, so none covers a pixel that a test reads; the
    // rock test brings one back.
    for (Rock& rock : dive.rocks) rock.x = -100000;
    SetTextSize(48);
  }
  void TearDown() override {
    DiveFixture::TearDown();
    // The working folder belongs to the whole process, so it is put back for the tests that run
    // afterwards.
    std::filesystem::current_path(previous);
  }

  // Draws the state just as the test has set it, with no Step in between, so no count or position
  // moves before the pixels are read. Clearing first keeps an earlier picture from showing
  // through.
  platform_control::Pixels Drawn() {
    ClearDrawTarget();
    dive.Draw();
    return BackBufferPixels();
  }

  // Made in SetUpTestSuite and released in TearDownTestSuite, so it is valid in every test between
  // them and null outside.
  static inline std::unique_ptr<TestFolder> folder;
  std::filesystem::path previous;
};

struct CameraCase {
  int diverX;
  int cameraX;
  int windowX;  // where the diver's centre lands on the window
};

// The camera's x is the diver's less half the 960 wide window, held between 0 and 9600 - 960 =
// 8640. At 5000 it is 4520 and the diver lands on 480; at 9551 it stops at 8640 and the diver
// lands on 9551 - 8640 = 911.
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
    // The 64 pixel picture centred on y 300 starts at 268, so y 260 lies above it and must show
    // the sea.
    EXPECT_EQ(read.At(c.windowX, 260), SeaRgb) << c.diverX;
  }
}

// The diver stands at x 120 with the camera at 0, so 104 and 136 are the middles of the picture's
// halves. With both Left and Right held, Left decides and the picture is not mirrored.
TEST_F(DiveDrawing, DiverFacesLeftOnlyWhileLeftIsHeldAndAnimatesEveryTenFrames) {
  dive.diver.y = 300;
  Hold({KeyLeft, KeyRight});
  auto read = Drawn();
  EXPECT_EQ(read.At(104, 300), RedRgb);
  EXPECT_EQ(read.At(136, 300), YellowRgb);
  Hold({KeyRight, KeyUp});
  // 10 % 20 / 10 gives cell 1. Mirrored, its green left half comes out on the right.
  dive.diver.frame = 10;  // the second cell
  read = Drawn();
  EXPECT_EQ(read.At(104, 300), YellowRgb);
  EXPECT_EQ(read.At(136, 300), GreenRgb);
}

// The timer modulo 20 decides: 9 shows the diver, 10 and 19 hide it, 20 shows it again. The pixel
// at 136 is in the right half, red in the mirrored first cell.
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

// The 64 pixel orb at half size reaches 16 to each side, so 15 from the centre is orb and 17 is
// diver. Both share one centre, so orange there shows the orb is drawn later.
TEST_F(DiveDrawing, PickupsLieOverTheDiverAndOrbsAreHalfSize) {
  dive.diver.y = 300;
  dive.orbs[0] = {120, 300, 16, false};
  const auto read = Drawn();
  EXPECT_EQ(read.At(120, 300), OrangeRgb);
  EXPECT_EQ(read.At(120 + 15, 300), OrangeRgb);
  EXPECT_EQ(read.At(120 + 17, 300), RedRgb) << "32 pixels wide, the diver around it";
}

TEST_F(DiveDrawing, BubbleCellsChangeEveryTwelveFramesOfTheDiversCount) {
  dive.bubbles[0] = {600, 200, 32, false};
  enum Cell { White, Reddish, Greenish, Bluish };
  auto cellShown = [this] {
    const std::uint32_t pixel = Drawn().At(600, 200);
    // After four passes a lit channel is near 175 or above and an unlit one at most about 20, the
    // rest of the sea's blue, so 150 parts them clearly.
    const bool red = (pixel >> 16) > 150, green = ((pixel >> 8) & 0xFF) > 150,
               blue = (pixel & 0xFF) > 150;
    if (red && green) return White;
    if (red) return Reddish;
    if (green) return Greenish;
    return blue ? Bluish : White;
  };
  const std::pair<int, Cell> cases[] = {{0, White},    {11, White},  {12, Reddish}, {23, Reddish},
                                        {24, Greenish}, {36, Bluish}, {47, Bluish},  {48, White}};
  // The cell is the count modulo 48, divided by 12: 23 gives 1, 36 gives 3, and 48 starts again at
  // 0.
  for (const auto& [frame, cell] : cases) {
    dive.diver.frame = frame;
    EXPECT_EQ(cellShown(), cell) << "diver frame " << frame;
  }
}

TEST_F(DiveDrawing, SquidCellsFollowTheSquidsOwnCountEveryTenFrames) {
  dive.squid = {300, 150, 16, 2, 0};
  dive.diver.frame = 0;  // out of air the diver's count stands still while the squid's runs on
  const std::pair<int, std::uint32_t> cases[] = {
      {0, TealRgb}, {9, TealRgb}, {10, BrownRgb}, {19, BrownRgb}, {20, TealRgb}, {370, BrownRgb}};
  // A count of 370 leaves 10 modulo 20, hence the second cell: the animation goes on past the 360
  // frames of a bobbing cycle.
  for (const auto& [counter, colour] : cases) {
    dive.squid.counter = counter;
    EXPECT_EQ(Drawn().At(300, 150), colour) << "squid count " << counter;
  }
}

TEST_F(DiveDrawing, SubmarineIsDrawnAtFourFifthsOfItsSize) {
  dive.submarine = {600, 300, 70, 5, 0};
  // Each edge is read one pixel inside and one pixel outside, at 39 and 41 across and 19 and 21
  // down, which leaves out the edge pixel itself.
  const auto read = Drawn();
  EXPECT_EQ(read.At(600, 300), HullRgb);
  EXPECT_EQ(read.At(600 + 39, 300), HullRgb) << "100 x 50 at 0.8: 80 wide";
  EXPECT_EQ(read.At(600 + 41, 300), SeaRgb);
  EXPECT_EQ(read.At(600, 300 + 19), HullRgb) << "and 40 high";
  EXPECT_EQ(read.At(600, 300 + 21), SeaRgb);
}

// The picture's unequal sides make a turn visible. At scale 1.4 it is 140 x 56, and the near
// quarter turn of 1.57 swaps the sides, so the half width is 28 and the half height 70. The 3
// pixel margin keeps clear of blended edges.
TEST_F(DiveDrawing, RocksAreDrawnAtTheirScaleAndAngle) {
  struct Case {
    double scale, angle;
    int halfWidth, halfHeight;  // of the 100 x 40 picture as drawn
  };
  const Case cases[] = {{1.0, 0.0, 50, 20}, {2.0, 0.0, 100, 40}, {1.4, 1.57, 28, 70}};
  for (const Case& c : cases) {
    dive.rocks[3] = {400, 250, c.scale, 50 * c.scale, c.angle};
    const auto read = Drawn();
    EXPECT_EQ(read.At(400 + c.halfWidth - 3, 250), StoneRgb) << c.scale << " " << c.angle;
    EXPECT_EQ(read.At(400 + c.halfWidth + 3, 250), SeaRgb) << c.scale << " " << c.angle;
    EXPECT_EQ(read.At(400, 250 + c.halfHeight - 3), StoneRgb) << c.scale << " " << c.angle;
    EXPECT_EQ(read.At(400, 250 + c.halfHeight + 3), SeaRgb) << c.scale << " " << c.angle;
  }
}

struct GaugeCase {
  int oxygen;
  int firstGreenRow;  // 450: no green
};

// The gauge runs from row 90 to row 449, 360 rows for 3600 oxygen. A started ten counts as a whole
// row: 11 needs two rows and begins at 448, while 10 and 1 both need one and begin at 449. Zero or
// less leaves no green.
TEST_F(DiveDrawing, GaugeFillsOneRowPerStartedTenOxygen) {
  const GaugeCase cases[] = {{3600, 90}, {1800, 270}, {11, 448}, {10, 449}, {5, 449}, {1, 449},
                             {0, 450}, {-5, 450}};
  for (const GaugeCase& c : cases) {
    EXPECT_EQ(GaugeTop(c.oxygen), c.oxygen < 0 ? 450 : c.firstGreenRow) << c.oxygen;
    dive.diver.oxygen = c.oxygen;
    const auto read = Drawn();
    // A full gauge has no red row of its own: row 89 is already above the bar.
    if (c.firstGreenRow > 90) {
      EXPECT_EQ(read.At(45, c.firstGreenRow - 1), GaugeRedRgb) << c.oxygen;
    }
    if (c.firstGreenRow < 450) {
      EXPECT_EQ(read.At(45, c.firstGreenRow), GaugeGreenRgb) << c.oxygen;
    }
    EXPECT_EQ(read.At(20, 449), c.firstGreenRow < 450 ? GaugeGreenRgb : GaugeRedRgb) << c.oxygen;
    EXPECT_EQ(read.At(70, 300), 0x646464u) << "the frame picture shows beside the bars";
    // The game over picture covers the window's centre from exactly zero oxygen, and a single unit
    // left keeps it away.
    EXPECT_EQ(read.At(480, 270), c.oxygen <= 0 ? PurpleRgb : SeaRgb) << "game over, " << c.oxygen;
  }
}

TEST_F(DiveDrawing, AfterTheGoalTheGaugeGivesWayToTheClearMessage) {
  int whiteBefore = 0;
  auto countWhite = [](const platform_control::Pixels& read, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      // Only pure white counts, so the diver, who stands inside the message area at window x 911,
      // adds nothing. Softened letter edges are left out too, which is why the tests below ask for
      // a minimum and not an exact number.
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
