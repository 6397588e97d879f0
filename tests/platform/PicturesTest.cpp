// Pictures drawn on the headless platform and read back pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <numbers>

#include "support/HeadlessPlatform.h"
#include "support/TestFiles.h"

namespace {

constexpr Rgba Red{255, 0, 0, 255};
constexpr Rgba Blue{0, 0, 255, 255};
constexpr Rgba Black{0, 0, 0, 255};
// Colours as the tests read them back: 0xRRGGBB with no alpha. The grey is the 128, 128, 128 that
// FillGrey paints, so a pixel left alone can be told from red, blue and black.
constexpr std::uint32_t RedRgb = 0xFF0000, BlueRgb = 0x0000FF, GreyRgb = 0x808080;

// gtest makes a new fixture for each test, so files and handles never carry over from one test to
// the next. Pictures are written to the folder first and then loaded by path, which takes the real
// file decoders through every test.
class Pictures : public HeadlessPlatform {
 protected:
  // 4 x 2: the left half red, the right half blue.
  int LoadHalves() {
    // The pixels go row by row from the top, so both rows read red, red, blue, blue. The temporary
    // path string lives until LoadGraphic returns, which is long enough for c_str().
    return LoadGraphic(folder.WritePng("halves.png", 4, 2,
                                       {Red, Red, Blue, Blue, Red, Red, Blue, Blue})
                           .c_str(),
                       0);
  }
  // Paints whichever target is current, so a test that drew into a surface has to choose
  // BackBuffer again before calling it.
  void FillGrey() { DrawRectangle(0, 0, 960, 540, MakeColour(128, 128, 128), 1); }

  TestFolder folder;
};

// Four pixels in one row, drawn at x 10, land on x 10 to 13. The second is red with alpha 0, so a
// loader that dropped the alpha would show red there.
TEST_F(Pictures, PngKeepsItsAlpha) {
  const std::vector<Rgba> pixels{{255, 0, 0, 255}, {255, 0, 0, 0}, {0, 0, 0, 255},
                                 {255, 255, 255, 128}};
  const int picture = LoadGraphic(folder.WritePng("alpha.png", 4, 1, pixels).c_str(), 0);
  ASSERT_GT(picture, 0);
  FillGrey();
  DrawGraphic(10, 10, picture, 1);
  const auto read = BackBufferPixels();
  EXPECT_EQ(read.At(10, 10), RedRgb);
  EXPECT_EQ(read.At(11, 10), GreyRgb) << "alpha 0 leaves the background";
  EXPECT_EQ(read.At(12, 10), 0x000000u) << "opaque black stays black in a picture with alpha";
  // White at alpha 128 over grey 128 gives 255 * 128/255 + 128 * 127/255, about 191.7 in each
  // channel. Reading the lowest byte is therefore enough, and the tolerance of 2 allows for
  // rounding.
  const std::uint32_t blended = read.At(13, 10) & 0xFF;
  EXPECT_NEAR(static_cast<int>(blended), 191, 2) << "half alpha blends";
}

// A BMP with no alpha has its black keyed out, but only by draws whose last argument is 1. The
// same handle is drawn both ways, at y 10 and y 20, so the key must not destroy the black pixels
// themselves.
TEST_F(Pictures, BmpWithoutAlphaLeavesPureBlackOutOnlyWhenTransparent) {
  const std::vector<Rgba> pixels{Red, Black, {1, 0, 0, 255}};
  const int picture = LoadGraphic(folder.WriteBmp("card.bmp", 3, 1, pixels).c_str(), 0);
  ASSERT_GT(picture, 0);
  FillGrey();
  DrawGraphic(10, 10, picture, 1);
  DrawGraphic(10, 20, picture, 0);
  const auto read = BackBufferPixels();
  EXPECT_EQ(read.At(10, 10), RedRgb);
  EXPECT_EQ(read.At(11, 10), GreyRgb) << "pure black is left out";
  EXPECT_EQ(read.At(12, 10), 0x010000u) << "near-black is not";
  EXPECT_EQ(read.At(11, 20), 0x000000u) << "an opaque copy keeps the black";
}

// At 2.0 the 4 x 4 picture covers 96 to 103 and its red middle 98 to 101. Row 100 from 92 to 107
// thus crosses grey, edge, red, edge and grey again.
TEST_F(Pictures, ScaledKeyedPictureIsSmoothWithoutADarkFringe) {
  // Red with a black (keyed) border, drawn at 2.0 as the gacha draws its BMP cards.
  std::vector<Rgba> pixels = Filled(4, 4, Black);
  for (int y = 1; y < 3; ++y) {
    for (int x = 1; x < 3; ++x) pixels[y * 4 + x] = Red;
  }
  const int picture = LoadGraphic(folder.WriteBmp("small.bmp", 4, 4, pixels).c_str(), 0);
  FillGrey();
  DrawGraphicCentred(100, 100, 2.0, 0.0, picture, 1, 0);
  const auto read = BackBufferPixels();
  int inBetween = 0;
  for (int x = 92; x < 108; ++x) {
    // Every pixel mixes the red with the grey behind it, never with the black keyed out: a share
    // of red that raises the red channel lowers green and blue alike.
    const std::uint32_t pixel = read.At(x, 100);
    const int red = pixel >> 16 & 0xFF, green = pixel >> 8 & 0xFF, blue = pixel & 0xFF;
    EXPECT_EQ(green, blue) << "x " << x << ": " << std::hex << pixel;
    // For a share s of red, the red channel is 128 + 127s and green is 128 - 128s, so both sides
    // equal s. Half red gives about 191 and 64, or 0.5 on each side. Black mixed in would lower
    // red and green together and pull the two sides apart.
    EXPECT_NEAR((red - 128) / 127.0, 1.0 - green / 128.0, 0.04) << "x " << x << ": " << std::hex << pixel;
    inBetween += pixel != GreyRgb && pixel != RedRgb;
  }
  EXPECT_GT(inBetween, 0) << "the edge is smoothed, not a step";
}

TEST_F(Pictures, PalettePictureLeavesOutEveryEntryThatIsExactlyBlack) {
  // An 8-bit BMP of four pixels, one per palette entry: red, black, near-black, black again.
  const std::vector<std::uint8_t> palette{0, 0, 255, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0};
  // The pixels start at 70 = 14 + 40 + 16 (two headers and four palette entries), and the file is
  // 74 bytes with its four one-byte pixels. A row of four bytes needs no padding.
  std::vector<std::uint8_t> bytes{'B', 'M', 74, 0, 0, 0, 0, 0, 0, 0, 70, 0, 0, 0,  // file header
                                  40, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 1, 0, 8, 0,   // size, bits
                                  0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  4, 0, 0, 0, 0, 0, 0, 0};                          // 4 colours
  bytes.insert(bytes.end(), palette.begin(), palette.end());
  bytes.insert(bytes.end(), {0, 1, 2, 3});
  const std::string file = folder.File("palette.bmp");
  // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
  // before LoadGraphic opens it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
  const int picture = LoadGraphic(file.c_str(), 0);
  ASSERT_GT(picture, 0);
  FillGrey();
  DrawGraphic(10, 10, picture, 1);
  const auto read = BackBufferPixels();
  EXPECT_EQ(read.At(10, 10), RedRgb);
  EXPECT_EQ(read.At(11, 10), GreyRgb) << "the first black entry";
  EXPECT_EQ(read.At(12, 10), 0x010101u) << "near-black is drawn";
  EXPECT_EQ(read.At(13, 10), GreyRgb) << "the second black entry";
}

// Turning samples past the picture's edge, where a black or transparent-black neighbour could
// bleed in. The fully opaque picture would then show dark pixels along its sides.
TEST_F(Pictures, OpaquePictureTurnedLeavesNoDarkEdge) {
  const int picture =
      LoadGraphic(folder.WritePng("red.png", 20, 20, Filled(20, 20, Red)).c_str(), 0);
  for (const double angle : {std::numbers::pi / 4, 0.3, 2.0}) {
    FillGrey();
    DrawGraphicCentred(100, 100, 1.5, angle, picture, 1, 0);
    const auto read = BackBufferPixels();
    int dark = 0, red = 0;
    // The picture is 30 x 30 at scale 1.5, with corners about 21 pixels from the centre, so 70 to
    // 129 holds it at every angle. Of its 900 or so pixels more than 300 must be pure red, which
    // leaves room for smoothed edges and still proves it was drawn.
    for (int y = 70; y < 130; ++y) {
      for (int x = 70; x < 130; ++x) {
        // Red over grey never takes the red channel below the grey's.
        dark += (read.At(x, y) >> 16) < 0x80;
        red += read.At(x, y) == RedRgb;
      }
    }
    EXPECT_EQ(dark, 0) << "angle " << angle;
    EXPECT_GT(red, 300) << "angle " << angle;
  }
}

// Round 0 asks for the size just prepared, and rounds 1 and 2 ask for it again after a release. A
// surface handed out with old contents would fail the count of 40 * 30 = 1200 black pixels.
TEST_F(Pictures, ASurfaceMadeAfterAnotherWasReleasedOrPreparedStartsBlack) {
  constexpr SurfaceSize Made[] = {{40, 30}};
  const SceneFilesToPrepare scene{{}, {}, {}, Made};
  ASSERT_EQ(PrepareSceneFiles({&scene, 1}), 0);
  EXPECT_EQ(platform_control::CountHeldPictures(), 0) << "a prepared surface holds no handle";
  for (int round = 0; round < 3; ++round) {
    const int surface = MakeDrawSurface(40, 30, 0);
    ASSERT_GT(surface, 0);
    const auto read = platform_control::ReadPixels(surface);
    EXPECT_EQ(std::count(read.rgb.begin(), read.rgb.end(), 0u), 40 * 30) << "round " << round;
    // Leaves the surface red before its release, so that any reuse without clearing shows in the
    // next round. The target goes back to BackBuffer first, so the surface is not released while
    // it is being drawn into.
    SetDrawTarget(surface);
    DrawRectangle(0, 0, 40, 30, MakeColour(255, 0, 0), 1);
    SetDrawTarget(BackBuffer);
    ReleaseGraphic(surface, 0);
  }
  EXPECT_EQ(platform_control::CountHeldPictures(), 0);
}

// One way of drawing the halves picture, with sample points in back buffer pixels. The grey points
// lie just outside the drawn shape and catch a size or position that is off by one.
struct CentredCase {
  const char* name;
  double scale;
  double angle;
  int mirror;
  std::vector<std::pair<int, int>> red;   // pixels that must be red
  std::vector<std::pair<int, int>> blue;  // and blue
  std::vector<std::pair<int, int>> grey;  // and untouched
};

TEST_F(Pictures, DrawGraphicCentredPlacesScalesTurnsAndMirrors) {
  // The 4 x 2 picture centred on 100, 100 covers x 98 to 101 and y 99 to 100, red up to 99 and
  // blue from 100. Doubled, it covers 96 to 103 by 98 to 101; turned a quarter, 99 to 100 by 98 to
  // 101.
  const std::vector<CentredCase> cases = {
      {"plain", 1.0, 0.0, 0, {{98, 99}, {99, 100}}, {{100, 99}, {101, 100}}, {{97, 99}, {102, 99}, {99, 98}, {99, 101}}},
      {"mirrored", 1.0, 0.0, 1, {{100, 99}, {101, 100}}, {{98, 99}, {99, 100}}, {{97, 99}, {102, 99}}},
      {"doubled", 2.0, 0.0, 0, {{96, 98}, {98, 101}}, {{101, 98}, {103, 101}}, {{95, 99}, {104, 99}, {99, 97}, {99, 102}}},
      // A quarter turn clockwise: the left half goes to the top.
      {"quarter turn", 1.0, std::numbers::pi / 2, 0, {{99, 98}, {100, 99}}, {{99, 101}, {100, 100}}, {{98, 99}, {101, 99}}},
      // Mirrored first, then turned: the right half (now on the left) goes to the top.
      {"mirrored then turned", 1.0, std::numbers::pi / 2, 1, {{99, 101}, {100, 100}}, {{99, 98}, {100, 99}}, {{98, 99}}},
  };
  const int picture = LoadHalves();
  ASSERT_GT(picture, 0);
  for (const CentredCase& c : cases) {
    // Wipes the previous case, whose pixels could otherwise satisfy or spoil this one's checks.
    FillGrey();
    DrawGraphicCentred(100, 100, c.scale, c.angle, picture, 1, c.mirror);
    const auto read = BackBufferPixels();
    for (auto [x, y] : c.red) EXPECT_EQ(read.At(x, y), RedRgb) << c.name << " at " << x << "," << y;
    for (auto [x, y] : c.blue) EXPECT_EQ(read.At(x, y), BlueRgb) << c.name << " at " << x << "," << y;
    for (auto [x, y] : c.grey) EXPECT_EQ(read.At(x, y), GreyRgb) << c.name << " at " << x << "," << y;
  }
}

// A surface drawn scaled shows what it holds now, and a picture held as tiles draws scaled whole.
TEST_F(Pictures, ScaledDrawsShowASurfaceAsItIsNowAndATiledPictureWhole) {
  const int surface = MakeDrawSurface(8, 8, 1);
  // The second pass repaints the same surface blue, so a scaled copy kept from the red pass would
  // be caught.
  for (const std::uint32_t colour : {RedRgb, BlueRgb}) {
    SetDrawTarget(surface);
    DrawRectangle(0, 0, 8, 8, colour, 1);
    SetDrawTarget(BackBuffer);
    DrawGraphicCentred(100, 100, 3.0, 0.0, surface, 1, 0);
    EXPECT_EQ(BackBufferPixels().At(100, 100), colour) << "the surface as it is now";
  }
  std::vector<Rgba> pixels = Filled(1300, 400, Red);  // held in tiles 256 wide
  // One clear pixel gives the picture real alpha. It stays off screen: at 3.0 the picture is 3900
  // x 1200 and its left top corner falls at -1470, -330.
  pixels[0].a = 0;
  const int wide = LoadGraphic(folder.WritePng("wide.png", 1300, 400, pixels).c_str(), 0);
  ASSERT_GT(wide, 0);
  DrawGraphicCentred(480, 270, 3.0, 0.0, wide, 1, 0);
  const auto read = BackBufferPixels();
  // Screen x 10, 480 and 950 show picture columns 493, 650 and 806, which lie in three different
  // tiles when tiles are 256 wide.
  for (const auto& [x, y] : {std::pair{480, 270}, {10, 10}, {950, 530}}) {
    EXPECT_EQ(read.At(x, y), RedRgb) << x << ", " << y;
  }
}

// Far corners are exclusive: 20 to 70 fills columns 20 to 69. Nothing is painted beforehand, so
// the zeros also rely on the back buffer starting black.
TEST_F(Pictures, RectangleCoversUpToButNotIncludingTheFarCorner) {
  DrawRectangle(20, 90, 70, 450, MakeColour(255, 0, 0), 1);
  DrawRectangle(100, 100, 110, 105, MakeColour(0, 0, 255), 0);
  const auto read = BackBufferPixels();
  EXPECT_EQ(read.At(20, 90), RedRgb);
  EXPECT_EQ(read.At(69, 449), RedRgb);
  EXPECT_EQ(read.At(70, 449), 0u);
  EXPECT_EQ(read.At(69, 450), 0u);
  EXPECT_EQ(read.At(19, 90), 0u);
  EXPECT_EQ(read.At(100, 100), BlueRgb);
  EXPECT_EQ(read.At(109, 104), BlueRgb);
  EXPECT_EQ(read.At(110, 104), 0u);
  EXPECT_EQ(read.At(105, 102), 0u) << "an unfilled rectangle is only its border";
}

// Cells are numbered along the first row and then the second: red, blue, green, black. Each gets a
// handle of its own and is drawn 10 pixels after the last.
TEST_F(Pictures, CellsAreCutRowByRowAndATooSmallFileWritesNoHandles) {
  // 2 columns x 2 rows of 2 x 1 cells, each cell one colour.
  const std::vector<Rgba> pixels{Red, Red, Blue, Blue, {0, 255, 0, 255}, {0, 255, 0, 255}, Black, Black};
  const std::string file = folder.WritePng("cells.png", 4, 2, pixels);
  int cells[4] = {};
  ASSERT_EQ(LoadGraphicCells(file.c_str(), 4, 2, 2, 2, 1, cells, 0), 0);
  for (int i = 0; i < 4; ++i) DrawGraphic(10 * i, 0, cells[i], 0);
  const auto read = BackBufferPixels();
  EXPECT_EQ(read.At(0, 0), RedRgb);
  EXPECT_EQ(read.At(10, 0), BlueRgb);
  EXPECT_EQ(read.At(20, 0), 0x00FF00u);
  EXPECT_EQ(read.At(31, 0), 0u);
  EXPECT_EQ(read.At(2, 0), 0u) << "a cell is only its own width";

  const int held = platform_control::CountHeldPictures();
  // The sevens are markers: a failed load must leave the caller's array as it was. The first call
  // needs 3 * 2 = 6 columns of a 4 wide file, the second 3 rows of a file 2 high, and the third
  // has no file.
  int untouched[3] = {7, 7, 7};
  EXPECT_EQ(LoadGraphicCells(file.c_str(), 3, 3, 1, 2, 1, untouched, 0), -1);
  EXPECT_EQ(LoadGraphicCells(file.c_str(), 2, 2, 1, 2, 3, untouched, 0), -1);
  EXPECT_EQ(LoadGraphicCells(folder.File("missing.png").c_str(), 2, 2, 1, 2, 1, untouched, 0), -1);
  EXPECT_EQ(untouched[0], 7);
  EXPECT_EQ(untouched[2], 7);
  // An unchanged count shows that a failed cut keeps no cells it may have made on the way.
  EXPECT_EQ(platform_control::CountHeldPictures(), held);
}

TEST_F(Pictures, HandlesThatNameNothingAreHarmless) {
  const int picture = LoadHalves();
  ASSERT_EQ(ReleaseGraphic(picture, 0), 0);
  // The released handle is among them, so a number once valid must be refused like one never given
  // out, and a second release must fail too. BackBuffer has to differ from 0 and -1, since both
  // are refused as targets.
  for (int handle : {0, -1, picture, 123456}) {
    EXPECT_EQ(DrawGraphic(0, 0, handle, 1), -1);
    EXPECT_EQ(DrawGraphicCentred(0, 0, 1.0, 0.0, handle, 1, 0), -1);
    EXPECT_EQ(ReleaseGraphic(handle, 0), -1);
    EXPECT_EQ(SetDrawTarget(handle), -1);
  }
  EXPECT_EQ(LoadGraphic(folder.File("missing.png").c_str(), 0), -1);
  EXPECT_EQ(LoadGraphic(folder.WritePng("empty.png", 0, 0, {}).c_str(), 0), -1);
  EXPECT_EQ(platform_control::CountHeldPictures(), 0);
}

// Drawn at 100, 100, the 64 x 32 surface covers x 100 to 163. Its blue square at 10 to 19 arrives
// at 110 to 119, and its black hides the grey because the draw is opaque. The points at 99 and 164
// lie just outside.
TEST_F(Pictures, SurfaceIsBlackAndTakesDrawingAsATarget) {
  const int surface = MakeDrawSurface(64, 32, 0);
  ASSERT_GT(surface, 0);
  EXPECT_EQ(platform_control::ReadPixels(surface).At(5, 5), 0u);
  ASSERT_EQ(SetDrawTarget(surface), 0);
  DrawRectangle(10, 10, 20, 20, MakeColour(0, 0, 255), 1);
  SetDrawTarget(BackBuffer);
  FillGrey();
  DrawGraphic(100, 100, surface, 0);
  const auto read = BackBufferPixels();
  EXPECT_EQ(read.At(115, 115), BlueRgb);
  EXPECT_EQ(read.At(105, 105), 0u);
  EXPECT_EQ(read.At(99, 99), GreyRgb);
  EXPECT_EQ(read.At(164, 100), GreyRgb);
}

// A renderer whose largest texture is smaller than the stage: the stage surface and the stage
// picture are held as tiles but must draw and be drawn into as one.
class SmallTextures : public Pictures, public ::testing::WithParamInterface<int> {
 protected:
  // The limit comes before the base set-up, so that whatever starts there already finds it in
  // place.
  void SetUp() override {
    platform_control::LimitTextureSize(GetParam());
    Pictures::SetUp();
  }
};

// Both shapes straddle the first seam: the rectangle spans seam - 5 to seam + 4, and the doubled
// halves seam - 4 to seam + 3 with red ending exactly at it. A tile drawn at a wrong offset, or
// skipped, breaks one side.
TEST_P(SmallTextures, StageSizedSurfaceWorksAcrossTiles) {
  ASSERT_EQ(platform_control::TextureSizeLimit(), GetParam());
  const int surface = MakeDrawSurface(9600, 540, 0);
  ASSERT_GT(surface, 0);
  const int seam = GetParam();
  SetDrawTarget(surface);
  DrawRectangle(seam - 5, 100, seam + 5, 110, MakeColour(255, 0, 0), 1);
  DrawGraphicCentred(seam, 300, 2.0, 0.0, LoadHalves(), 1, 0);
  SetDrawTarget(BackBuffer);

  // Shifts the surface so that its seam stands at screen x 480. Surface column seam - 5 is then
  // read at 475 and seam + 4 at 484.
  DrawGraphic(-(seam - 480), 0, surface, 0);
  const auto read = BackBufferPixels();
  EXPECT_EQ(read.At(475, 105), RedRgb);
  EXPECT_EQ(read.At(484, 105), RedRgb);
  EXPECT_EQ(read.At(485, 105), 0u);
  EXPECT_EQ(read.At(477, 300), RedRgb) << "left of the seam";
  EXPECT_EQ(read.At(482, 300), BlueRgb) << "right of the seam";

  // Reading the surface itself must join the tiles into one image of 9600 columns, with
  // coordinates counted across the whole.
  const auto whole = platform_control::ReadPixels(surface);
  EXPECT_EQ(whole.width, 9600);
  EXPECT_EQ(whole.At(seam + 4, 109), RedRgb);
  EXPECT_EQ(whole.At(9599, 539), 0u);
}

// The area is in surface coordinates and excludes its far edge: of a rectangle 200 wide, only seam
// - 10 to seam + 9 remains. It has to be cut on both tiles, as the seam runs through its middle.
TEST_P(SmallTextures, DrawAreaLimitsDrawingUntilTheTargetChanges) {
  const int surface = MakeDrawSurface(9600, 540, 0);
  const int seam = GetParam();
  SetDrawTarget(surface);
  SetDrawArea(seam - 10, 0, seam + 10, 540);
  DrawRectangle(seam - 100, 10, seam + 100, 20, MakeColour(255, 0, 0), 1);
  DrawGraphicCentred(100, 100, 1.0, 0.0, LoadHalves(), 1, 0);  // wholly outside: not drawn
  auto read = platform_control::ReadPixels(surface);
  EXPECT_EQ(read.At(seam - 11, 15), 0u);
  EXPECT_EQ(read.At(seam - 10, 15), RedRgb);
  EXPECT_EQ(read.At(seam + 9, 15), RedRgb);
  EXPECT_EQ(read.At(seam + 10, 15), 0u);
  EXPECT_EQ(read.At(99, 100), 0u);
  // Choosing a target resets its area even when it is the target already in use. The line over all
  // 9600 columns then reaches both ends.
  SetDrawTarget(surface);
  DrawRectangle(0, 30, 9600, 31, MakeColour(255, 0, 0), 1);
  read = platform_control::ReadPixels(surface);
  EXPECT_EQ(read.At(0, 30), RedRgb) << "choosing the target again lifts the area";
  EXPECT_EQ(read.At(9599, 30), RedRgb);
}

TEST_P(SmallTextures, WidePictureDrawsWhole) {
  std::vector<Rgba> pixels = Filled(9600, 2, Blue);
  pixels[9599] = Red;
  const int picture = LoadGraphic(folder.WritePng("wide.png", 9600, 2, pixels).c_str(), 0);
  ASSERT_GT(picture, 0);
  // The centre works out at -3840, so the picture runs from -8640 to 959. Only its columns 8640 to
  // 9599 are on screen, and the single red one must land on the last, 959.
  DrawGraphicCentred(4800 - 9600 + 960, 100, 1.0, 0.0, picture, 1, 0);
  const auto read = BackBufferPixels();
  EXPECT_EQ(read.At(0, 99), BlueRgb);
  EXPECT_EQ(read.At(958, 99), BlueRgb);
  EXPECT_EQ(read.At(959, 99), RedRgb);
}

// Both limits are below 9600, so every test here has to split: 4096 needs three tiles across, 8192
// two.
INSTANTIATE_TEST_SUITE_P(Limits, SmallTextures, ::testing::Values(4096, 8192));

}  // namespace
