#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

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

TEST_F(Frame, PacedPresentsComeSixtyASecondNotThirty) {
  // A busy machine delays some presents and the pacer makes up for them on the next ones, so the
  // median gap shows the pace aimed at: 16.7 ms, far from the 33.3 ms of a 30 Hz pace.
  platform_control::SetFramePacing(true);
  PresentFrame();
  std::vector<std::chrono::steady_clock::duration> gaps;
  auto last = std::chrono::steady_clock::now();
  for (int frame = 0; frame < 31; ++frame) {
    PresentFrame();
    const auto now = std::chrono::steady_clock::now();
    gaps.push_back(now - last);
    last = now;
  }
  std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
  EXPECT_LT(gaps[gaps.size() / 2], std::chrono::milliseconds(25));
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
