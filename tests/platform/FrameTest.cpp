#include <gtest/gtest.h>

#include <chrono>

#include "support/HeadlessPlatform.h"

namespace {

using Frame = HeadlessPlatform;

TEST_F(Frame, PacedPresentsComeNoFasterThanSixtyASecond) {
  // Only the lower bound is checked: a busy machine may be slower, never faster.
  platform_control::SetFramePacing(true);
  PresentFrame();
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < 30; ++frame) PresentFrame();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::microseconds(30 * 1000000 / 60 - 1000));
}

TEST_F(Frame, SecondStartFailsAndStoppedPlatformReportsFailure) {
  EXPECT_EQ(StartPlatform(), -1);
  EXPECT_EQ(PumpMessages(), 0);
  EndPlatform();
  EXPECT_EQ(PresentFrame(), -1);
  EXPECT_EQ(PumpMessages(), -1);
  EXPECT_EQ(ClearDrawTarget(), -1);
  EXPECT_EQ(LoadGraphic("anything.png", 0), -1);
  EXPECT_EQ(StartPlatform(), 0) << "and it starts again";
}

TEST_F(Frame, ClearBlackensTheWholeTarget) {
  DrawRectangle(0, 0, 960, 540, MakeColour(9, 9, 9), 1);
  ClearDrawTarget();
  const auto read = BackBufferPixels();
  EXPECT_EQ(read.At(0, 0), 0u);
  EXPECT_EQ(read.At(959, 539), 0u);
}

}  // namespace
