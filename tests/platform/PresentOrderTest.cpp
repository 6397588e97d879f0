// When a frame reaches the window, seen from SDL_RenderPresent itself: this program's own
// SDL_RenderPresent is the one the platform calls, and it notes the time before handing the frame
// on to SDL's. A program of its own, so that no other test goes through it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "support/HeadlessPlatform.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto FramePeriod = std::chrono::microseconds(1000000 / 60);
std::vector<Clock::time_point> presents;

Clock::duration Median(std::vector<Clock::duration> spans) {
  std::nth_element(spans.begin(), spans.begin() + spans.size() / 2, spans.end());
  return spans[spans.size() / 2];
}

}  // namespace

struct SDL_Renderer;

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  using Present = void (*)(SDL_Renderer*);
  static const auto sdlPresent = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  presents.push_back(Clock::now());
  sdlPresent(renderer);
}

namespace {

class PresentOrder : public HeadlessPlatform {
 protected:
  void SetUp() override {
    HeadlessPlatform::SetUp();
    presents.clear();
  }
};

// The frame loop presents before it draws: the title, not a black frame, is the first thing shown.
TEST_F(PresentOrder, NothingIsShownBeforeTheFirstFrameIsDrawn) {
  platform_control::SetFramePacing(true);
  const auto start = Clock::now();
  ASSERT_EQ(PresentFrame(), 0);
  EXPECT_TRUE(presents.empty()) << "a black frame was shown";
  DrawRectangle(0, 0, 960, 540, MakeColour(200, 10, 10), FilledRectangle);
  ASSERT_EQ(PresentFrame(), 0);
  ASSERT_EQ(presents.size(), 1u);
  EXPECT_EQ(platform_control::ReadWindowPixels().At(480, 270), 0xC80A0Au);
  EXPECT_GE(Clock::now() - start, FramePeriod) << "the drawn frame is paced from its present on";
}

// A paced present shows the frame as soon as it is drawn and waits afterwards for the next frame's
// time, so that a key pressed meanwhile is read by the next frame and shown at its present: the
// wait falls between a present and the next frame, not between a frame's drawing and its present.
TEST_F(PresentOrder, APacedFrameIsShownAtOnceAndTheWaitComesAfter) {
  platform_control::SetFramePacing(true);
  std::vector<Clock::duration> beforeShown;
  std::vector<Clock::duration> afterShown;
  for (int frame = 0; frame < 31; ++frame) {
    DrawRectangle(0, 0, 960, 540, MakeColour(frame * 8, 10, 10), FilledRectangle);
    const std::size_t shown = presents.size();
    const auto called = Clock::now();
    ASSERT_EQ(PresentFrame(), 0);
    const auto returned = Clock::now();
    ASSERT_EQ(presents.size(), shown + 1);
    if (frame == 0) continue;  // the pacing's count starts there
    beforeShown.push_back(presents.back() - called);
    afterShown.push_back(returned - presents.back());
  }
  EXPECT_GT(Median(afterShown), Median(beforeShown));
}

}  // namespace
