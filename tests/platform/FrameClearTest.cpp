// Whatever the frame draws after its clear, and whatever was drawn into surfaces in between, the
// frame looks cleared: nothing of the previous frame shows through.
#include <gtest/gtest.h>

#include "support/HeadlessPlatform.h"
#include "support/TestFiles.h"

namespace {

constexpr std::uint32_t White = 0xFFFFFF;

class FrameClear : public HeadlessPlatform {
 protected:
  void SetUp() override {
    HeadlessPlatform::SetUp();
    halfSea = LoadGraphic(folder.WritePng("half.png", 960, 540, Filled(960, 540, {0, 0, 255, 128}))
                              .c_str(),
                          0);
    ASSERT_GT(halfSea, 0);
  }

  // A white window, then the frame's clear.
  static void WhiteThenClear() {
    DrawRectangle(0, 0, 960, 540, MakeColour(255, 255, 255), 1);
    ClearDrawTarget();
  }

  // An opaque window-sized surface filled with the colour, drawn afterwards at (x, y).
  static int OpaqueSurface(int red, int green, int blue) {
    const int surface = MakeDrawSurface(960, 540, 0);
    SetDrawTarget(surface);
    DrawRectangle(0, 0, 960, 540, MakeColour(red, green, blue), 1);
    SetDrawTarget(BackBuffer);
    return surface;
  }

  TestFolder folder;
  int halfSea = 0;
};

TEST_F(FrameClear, ReadingOrShowingTheFrameClearsIt) {
  WhiteThenClear();
  EXPECT_EQ(BackBufferPixels().At(480, 270), 0u);
  WhiteThenClear();
  ASSERT_EQ(PresentFrame(), 0);
  EXPECT_EQ(BackBufferPixels().At(480, 270), 0u) << "the frame shown was the cleared one";
}

TEST_F(FrameClear, DrawingThatLeavesPartsUncoveredClearsFirst) {
  const int red = OpaqueSurface(255, 0, 0);
  WhiteThenClear();
  DrawGraphic(480, 0, red, 0);  // the right half only
  auto read = BackBufferPixels();
  EXPECT_EQ(read.At(100, 270), 0u);
  EXPECT_EQ(read.At(700, 270), 0xFF0000u);

  WhiteThenClear();
  DrawRectangle(0, 0, 10, 10, MakeColour(0, 255, 0), 1);
  EXPECT_EQ(BackBufferPixels().At(480, 270), 0u);

  WhiteThenClear();
  SetDrawArea(0, 0, 960, 540);
  DrawGraphic(0, 0, red, 0);  // covering, but through a draw area: cleared all the same
  SetDrawTarget(BackBuffer);
  EXPECT_EQ(BackBufferPixels().At(480, 270), 0xFF0000u);
}

// Right after drawing into a surface smaller than the window, a copy that covers only that
// surface's size must not pass for one covering the window, and reading the frame reads all of it.
TEST_F(FrameClear, ASmallSurfaceDrawnIntoLastIsNotTakenForTheWindow) {
  const int small = MakeDrawSurface(64, 64, 0);
  WhiteThenClear();
  SetDrawTarget(small);
  DrawRectangle(0, 0, 64, 64, MakeColour(255, 0, 0), 1);
  SetDrawTarget(BackBuffer);
  DrawGraphic(0, 0, small, 0);
  const auto read = BackBufferPixels();
  ASSERT_EQ(read.width, 960);
  ASSERT_EQ(read.height, 540);
  EXPECT_EQ(read.At(10, 10), 0xFF0000u);
  EXPECT_EQ(read.At(480, 270), 0u) << "the frame's clear was left out";
}

TEST_F(FrameClear, ATransparentPictureOverTheWholeWindowBlendsOverBlack) {
  WhiteThenClear();
  DrawGraphic(0, 0, halfSea, 1);
  const std::uint32_t pixel = BackBufferPixels().At(480, 270);
  EXPECT_EQ(pixel >> 8, 0u) << std::hex << pixel << ": no red or green from the white before";
  EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 128, 2);
}

TEST_F(FrameClear, OpaqueCopyOverTheWholeWindowReplacesTheClear) {
  const int grey = OpaqueSurface(90, 90, 90);
  WhiteThenClear();
  DrawGraphic(0, 0, grey, 0);
  const auto read = BackBufferPixels();
  for (const auto& [x, y] : {std::pair{0, 0}, {959, 539}, {480, 270}}) {
    EXPECT_EQ(read.At(x, y), 0x5A5A5Au) << x << ", " << y;
  }
  EXPECT_NE(read.At(0, 0), White);
}

TEST_F(FrameClear, ACentredCopyReplacesTheClearOnlyWhereItCoversTheWindow) {
  const int grey = OpaqueSurface(90, 90, 90);
  WhiteThenClear();
  DrawGraphicCentred(500, 270, 1.0, 0.0, grey, 0, 0);  // 20 columns short on the left
  auto read = BackBufferPixels();
  EXPECT_EQ(read.At(10, 270), 0u);
  EXPECT_EQ(read.At(30, 270), 0x5A5A5Au);
  WhiteThenClear();
  DrawGraphicCentred(480, 270, 1.0, 0.0, grey, 0, 0);
  read = BackBufferPixels();
  EXPECT_EQ(read.At(0, 0), 0x5A5A5Au);
  EXPECT_EQ(read.At(959, 539), 0x5A5A5Au);
}

}  // namespace
