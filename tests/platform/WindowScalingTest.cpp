// The window shows the 960 x 540 frame the scenes drew, whatever the window's size: scaled with its
// shape kept and centred, sharp at whole multiples, black everywhere else; and the pointer is
// mapped through the same placement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/HeadlessPlatform.h"

namespace {

using WindowScaling = HeadlessPlatform;

struct Area {
  int x, y, width, height;
};

struct SizeCase {
  int windowWidth, windowHeight;
  Area frame;  // where the frame lies in the window
  bool sharp;  // a whole multiple: every window pixel is exactly one frame pixel
};

const SizeCase Sizes[] = {
    {960, 540, {0, 0, 960, 540}, true},
    {1920, 1080, {0, 0, 1920, 1080}, true},  // full screen on 1080p
    {2880, 1620, {0, 0, 2880, 1620}, true},  // the first window on a 4K screen
    {1920, 1200, {0, 60, 1920, 1080}, true},
    {2000, 1200, {0, 37, 2000, 1125}, false},
    {1366, 768, {0, 0, 1365, 768}, false},
    {500, 900, {0, 309, 500, 281}, false},
    {1700, 1000, {0, 22, 1700, 956}, false},
};

// A frame of coloured blocks 60 pixels wide, so that a scaled pixel in a block's middle can only
// take that block's colour, and a white line along every edge.
std::uint32_t BlockColour(int x, int y) {
  return static_cast<std::uint32_t>((x / 60 * 37 % 256) << 16 | (y / 60 * 71 % 256) << 8 | 0x80);
}

void DrawBlocks() {
  for (int y = 0; y < 540; y += 60) {
    for (int x = 0; x < 960; x += 60) {
      const std::uint32_t colour = BlockColour(x, y);
      DrawRectangle(x, y, x + 60, y + 60,
                    MakeColour(colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF), 1);
    }
  }
  DrawRectangle(0, 0, 960, 540, MakeColour(255, 255, 255), 0);
}

bool InBlockMiddle(int frameCoordinate) {
  const int within = frameCoordinate % 60;
  return within > 4 && within < 56;
}

TEST_F(WindowScaling, EverySizeShowsTheFrameScaledWithItsShapeAndBlackBarsAround) {
  for (const SizeCase& size : Sizes) {
    SCOPED_TRACE(testing::Message() << size.windowWidth << " x " << size.windowHeight);
    ClearDrawTarget();
    DrawBlocks();
    const platform_control::Pixels frame = BackBufferPixels();
    // Something stale on the bars first: the picture of a larger window that the frame filled is
    // left in the window's pixels when it is made smaller.
    platform_control::ResizeWindow(2880, 1620);
    ASSERT_EQ(PresentFrame(), 0);
    platform_control::ResizeWindow(size.windowWidth, size.windowHeight);
    const platform_control::Pixels stale = platform_control::ReadWindowPixels();
    ASSERT_EQ(PresentFrame(), 0);
    const platform_control::Pixels window = platform_control::ReadWindowPixels();
    ASSERT_EQ(window.width, size.windowWidth);
    ASSERT_EQ(window.height, size.windowHeight);
    ASSERT_EQ(stale.width, window.width);

    int wrong = 0;
    int checked = 0;
    int staleOnBars = 0;
    for (int y = 0; y < window.height; ++y) {
      for (int x = 0; x < window.width; ++x) {
        const Area& area = size.frame;
        const bool inside = x >= area.x && x < area.x + area.width && y >= area.y &&
                            y < area.y + area.height;
        if (!inside) {
          staleOnBars += stale.At(x, y) != 0;
          wrong += window.At(x, y) != 0;
          ++checked;
          continue;
        }
        const int frameX = (x - area.x) * 960 / area.width;
        const int frameY = (y - area.y) * 540 / area.height;
        if (size.sharp) {
          wrong += window.At(x, y) != frame.At(frameX, frameY);
          ++checked;
        } else if (InBlockMiddle(frameX) && InBlockMiddle(frameY)) {
          wrong += window.At(x, y) != BlockColour(frameX, frameY);
          ++checked;
        }
      }
    }
    EXPECT_GT(checked, size.windowWidth * size.windowHeight / 2);
    const bool hasBars = size.frame.width < size.windowWidth || size.frame.height < size.windowHeight;
    if (hasBars) {
      EXPECT_GT(staleOnBars, 0) << "the larger window's picture lay where the bars are";
    }
    EXPECT_EQ(wrong, 0) << "pixels that are not the frame's or black";
    // The frame's white border reaches the picture's edges in every size.
    const Area& area = size.frame;
    EXPECT_NE(window.At(area.x, area.y + area.height / 2), 0u);
    EXPECT_NE(window.At(area.x + area.width - 1, area.y + area.height / 2), 0u);
  }
}

// Two colours in 3-pixel cells: an edge every few pixels, each channel different on either side.
std::uint32_t CellColour(int x, int y) { return (x / 3 + y / 3) % 2 == 0 ? 0x20C040u : 0xE030A0u; }

void DrawCells() {
  for (int y = 0; y < 540; y += 3) {
    for (int x = 0; x < 960; x += 3) {
      const std::uint32_t colour = CellColour(x, y);
      DrawRectangle(x, y, x + 3, y + 3,
                    MakeColour(colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF), 1);
    }
  }
}

// Where a window pixel's centre falls in a picture of sourceSize pixels scaled to areaSize, held
// within its edge pixels.
double SourceCoordinate(int inArea, int sourceSize, int areaSize) {
  const double at = (inArea + 0.5) * sourceSize / areaSize - 0.5;
  return std::clamp(at, 0.0, sourceSize - 1.0);
}

// The window pixel a smooth enlargement of the 1x frame gives: the frame at the largest whole
// multiple, pixel for pixel, then weighed linearly between the four nearest of its pixels.
std::uint32_t Smoothed(const platform_control::Pixels& frame, int multiple, const Area& area, int x, int y) {
  const int sourceWidth = frame.width * multiple;
  const int sourceHeight = frame.height * multiple;
  const double u = SourceCoordinate(x - area.x, sourceWidth, area.width);
  const double v = SourceCoordinate(y - area.y, sourceHeight, area.height);
  const int left = static_cast<int>(u);
  const int top = static_cast<int>(v);
  const int right = std::min(left + 1, sourceWidth - 1);
  const int bottom = std::min(top + 1, sourceHeight - 1);
  const double across = u - left;
  const double down = v - top;
  std::uint32_t smoothed = 0;
  for (int shift : {16, 8, 0}) {
    auto channel = [&](int sx, int sy) {
      return static_cast<double>(frame.At(sx / multiple, sy / multiple) >> shift & 0xFF);
    };
    const double upper = channel(left, top) * (1 - across) + channel(right, top) * across;
    const double lower = channel(left, bottom) * (1 - across) + channel(right, bottom) * across;
    smoothed |= static_cast<std::uint32_t>(std::lround(upper * (1 - down) + lower * down)) << shift;
  }
  return smoothed;
}

int LargestChannelDifference(std::uint32_t a, std::uint32_t b) {
  int largest = 0;
  for (int shift : {16, 8, 0}) {
    largest = std::max(largest, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
  }
  return largest;
}

TEST_F(WindowScaling, SizesBetweenWholeMultiplesAreALinearEnlargementOfTheFrame) {
  constexpr int Rounding = 8;  // of 255: the renderer weighs in fixed point
  ClearDrawTarget();
  DrawCells();
  const platform_control::Pixels frame = BackBufferPixels();
  for (const SizeCase& size : Sizes) {
    if (size.sharp) continue;
    SCOPED_TRACE(testing::Message() << size.windowWidth << " x " << size.windowHeight);
    platform_control::ResizeWindow(size.windowWidth, size.windowHeight);
    ASSERT_EQ(PresentFrame(), 0);
    const platform_control::Pixels window = platform_control::ReadWindowPixels();
    const Area& area = size.frame;
    const int multiple = std::max(1, std::min(size.windowWidth / 960, size.windowHeight / 540));
    int wrong = 0;
    int between = 0;  // pixels of neither colour: only smoothing makes them
    int largest = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
      for (int x = area.x; x < area.x + area.width; ++x) {
        const std::uint32_t shown = window.At(x, y);
        const int difference = LargestChannelDifference(shown, Smoothed(frame, multiple, area, x, y));
        largest = std::max(largest, difference);
        wrong += difference > Rounding;
        between += shown != 0x20C040u && shown != 0xE030A0u;
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels off the linear enlargement, by up to " << largest;
    EXPECT_GT(between, area.width * area.height / 4) << "the cells' edges are blended";
  }
}

// The game's own screens keep their look at every size: at whole multiples each window pixel is
// exactly its frame pixel, and in between the window is the linear enlargement of the frame at the
// largest whole multiple, to within the rounding of a weight or of where a pixel falls (a few
// levels on the sharpest edges of the largest windows, a tenth of a level on average).
TEST_F(WindowScaling, TheGamesScreensKeepTheirLookAtEverySize) {
  struct LookCase {
    int windowWidth, windowHeight;
    Area frame;
    int largest;  // of 255, any channel of any pixel
    double mean;  // of 255, over every channel of the frame's area
  };
  const LookCase cases[] = {
      {1920, 1080, {0, 0, 1920, 1080}, 0, 0},
      {2880, 1620, {0, 0, 2880, 1620}, 0, 0},
      {1920, 1200, {0, 60, 1920, 1080}, 0, 0},
      {2560, 1440, {0, 0, 2560, 1440}, 2, 0.05},  // full screen on a 1440p display
      {1366, 768, {0, 0, 1365, 768}, 4, 0.1},
      {1111, 777, {0, 76, 1111, 625}, 6, 0.15},
      {3000, 1700, {0, 6, 3000, 1688}, 10, 0.15},
  };
  for (const char* screen : {"title", "gacha-cards", "dive-start"}) {
    const std::string path = std::string(GACHADIVE_TESTS) + "/golden/" + screen + ".png";
    const int picture = LoadGraphic(path.c_str(), 0);
    ASSERT_GE(picture, 0) << path;
    ClearDrawTarget();
    DrawGraphic(0, 0, picture, 0);
    const platform_control::Pixels frame = BackBufferPixels();
    for (const LookCase& size : cases) {
      SCOPED_TRACE(testing::Message() << screen << " at " << size.windowWidth << " x " << size.windowHeight);
      platform_control::ResizeWindow(size.windowWidth, size.windowHeight);
      ASSERT_EQ(PresentFrame(), 0);
      const platform_control::Pixels window = platform_control::ReadWindowPixels();
      const Area& area = size.frame;
      const int multiple = std::max(1, std::min(size.windowWidth / 960, size.windowHeight / 540));
      int largest = 0;
      double total = 0;
      for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
          const std::uint32_t shown = window.At(x, y);
          const std::uint32_t expected = Smoothed(frame, multiple, area, x, y);
          for (int shift : {16, 8, 0}) {
            const int difference = std::abs(static_cast<int>(shown >> shift & 0xFF) -
                                            static_cast<int>(expected >> shift & 0xFF));
            largest = std::max(largest, difference);
            total += difference;
          }
        }
      }
      const double mean = total / (3.0 * area.width * area.height);
      EXPECT_LE(largest, size.largest);
      EXPECT_LE(mean, size.mean);
    }
    ReleaseGraphic(picture, 0);
  }
}

TEST_F(WindowScaling, ThePointerIsMappedThroughTheSamePlacement) {
  struct Case {
    int windowWidth, windowHeight;
    int pointerX, pointerY;
    int frameX, frameY;
  };
  const Case cases[] = {
      {960, 540, 100, 200, 100, 200},
      {1920, 1080, 201, 401, 100, 200},
      {2880, 1620, 0, 1619, 0, 539},
      {500, 900, 250, 309 + 140, 480, 269},
      {500, 900, 250, 100, 480, -402},  // on the bar above: outside the frame, not clamped
      {1700, 1000, 850, 22, 480, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.windowWidth << " x " << c.windowHeight << " at "
                                    << c.pointerX << ", " << c.pointerY);
    platform_control::ResizeWindow(c.windowWidth, c.windowHeight);
    ASSERT_EQ(PresentFrame(), 0);
    platform_control::MoveMouse(c.pointerX, c.pointerY);
    ASSERT_EQ(PumpMessages(), 0);
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    EXPECT_NEAR(x, c.frameX, 1);
    EXPECT_NEAR(y, c.frameY, 1);
  }
}

// On the software renderer, which the tests and every machine without a GPU draw with, a size
// between whole multiples is smoothed straight from the frame's pixels read back: a frame's worth
// more at any size, never a magnified copy, given back once the window is sharp, and resizing
// never piles up more.
TEST_F(WindowScaling, TheSmoothingCopyIsBoundedAndGivenBackWhenTheWindowIsSharp) {
  constexpr std::size_t Frame = 960 * 540 * 4;
  const auto HeldAt = [](int width, int height) {
    platform_control::ResizeWindow(width, height);
    PresentFrame();
    return platform_control::FrameTextureBytes();
  };
  EXPECT_EQ(HeldAt(960, 540), Frame);
  EXPECT_EQ(HeldAt(2000, 1200), 2 * Frame) << "between twice and three times";
  EXPECT_EQ(HeldAt(6000, 3400), 2 * Frame) << "beyond four times: still one frame more";
  EXPECT_EQ(HeldAt(1920, 1080), Frame) << "sharp at twice: no copy";
  EXPECT_EQ(HeldAt(6000, 3400), 2 * Frame);
  EXPECT_EQ(HeldAt(1366, 768), 2 * Frame) << "under twice";
  const int sizes[][2] = {{3000, 1700}, {2100, 1190}, {4100, 2310}, {1000, 600}, {5000, 2820}, {700, 400}};
  for (const auto& size : sizes) EXPECT_EQ(HeldAt(size[0], size[1]), 2 * Frame);
  EXPECT_EQ(HeldAt(960, 540), Frame);
}

}  // namespace
