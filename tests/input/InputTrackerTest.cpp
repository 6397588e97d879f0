// The hold counters and the queries on them, fed through the headless platform's events.
#include <gtest/gtest.h>

#include "app/FrameLoop.h"
#include "input/InputQueries.h"
#include "input/InputTracker.h"
#include "support/HeadlessPlatform.h"

namespace {

// Changes keys, mouse and wheel through the platform's controls, runs a frame, then asks the
// queries what they see. The counters move only when a frame advances, so each change comes before
// the frame that should notice it: a key's count is 1 in the frame of its press, grows by one a
// frame while held and is 0 once released. Pads alone need a separate UpdatePadState call.
constexpr int Enter = 28, Up = 200, Left = 203;

class InputTracker : public HeadlessPlatform {
 protected:
  // One pass of the frame loop's platform work, with these changes made before it.
  void Frame(std::initializer_list<std::pair<int, bool>> keys = {}) {
    for (auto [key, down] : keys) platform_control::PressKey(key, down);
    ASSERT_TRUE(AdvanceFrame());
  }
  void TearDown() override {
    // The tracker is program-wide: let go of everything so the next test starts from zero.
    for (int key : {Enter, Up, Left}) platform_control::PressKey(key, false);
    platform_control::PressMouseButton(1, false);
    // Letting go reaches the counters only with a frame, which must run while the platform is
    // still up. A test that holds another key or button has to release it here too.
    AdvanceFrame();
    HeadlessPlatform::TearDown();
  }
};

TEST_F(InputTracker, KeyCountsFramesHeldAndDropsToZeroOnRelease) {
  Frame({{Enter, true}});
  EXPECT_EQ(KeyFrames(Enter), 1);
  EXPECT_TRUE(IsKeyPressed(Enter));
  Frame();
  Frame();
  EXPECT_EQ(KeyFrames(Enter), 3);
  EXPECT_TRUE(IsKeyHeld(Enter));
  EXPECT_FALSE(IsKeyPressed(Enter));
  Frame({{Enter, false}});
  EXPECT_EQ(KeyFrames(Enter), 0);
  EXPECT_FALSE(IsKeyHeld(Enter));
}

TEST_F(InputTracker, RepeatChordsAndLists) {
  Frame({{Up, true}, {Left, true}});
  EXPECT_TRUE(IsKeyChord(Up, Left)) << "two keys down in the same frame";
  const int arrows[] = {Up, Left};
  const int enterOnly[] = {Enter};
  EXPECT_TRUE(IsAnyKeyPressed(arrows, 2));
  EXPECT_FALSE(IsAnyKeyHeld(enterOnly, 1));
  EXPECT_FALSE(IsAnyKeyHeld(arrows, 0));
  Frame({{Enter, true}});
  // Enter is at 1 and the arrows at 2: a chord needs one key pressed in this very frame while the
  // other is down.
  EXPECT_TRUE(IsKeyChordAny(Enter, arrows, 2));
  EXPECT_TRUE(IsAnyKeyChord(enterOnly, arrows, 1, 2));
  EXPECT_FALSE(IsKeyChord(Up, Left)) << "neither pressed in this frame";

  std::vector<int> repeatsAt;
  // Up's own count equals the loop's throughout. With interval 30 it repeats where the count
  // leaves remainder 1: 31 and 61; the press itself, at 1, lies before the loop.
  for (int count = 2; count <= 62; ++count) {
    if (IsKeyRepeat(Up, 30)) repeatsAt.push_back(KeyFrames(Up));
    EXPECT_FALSE(IsKeyRepeat(Up, 1)) << "interval 1 leaves no remainder";
    Frame();
  }
  EXPECT_EQ(repeatsAt, (std::vector<int>{31, 61}));
}

TEST_F(InputTracker, MouseButtonsPositionAndWheel) {
  platform_control::MoveMouse(100, 50);
  platform_control::PressMouseButton(1, true);
  platform_control::TurnWheel(240);
  Frame();
  EXPECT_EQ(MouseX(), 100);
  EXPECT_EQ(MouseY(), 50);
  EXPECT_TRUE(IsMouseLeftPressed());
  EXPECT_FALSE(IsMouseRightHeld());
  EXPECT_EQ(WheelSteps(), 2);
  // The total runs on from frame to frame, so it is compared with its earlier value; WheelSteps
  // covers one frame only. A step is 120 units: 240 gave 2.
  const int total = WheelTotal();
  platform_control::TurnWheel(-120);
  Frame();
  EXPECT_EQ(MouseLeftFrames(), 2);
  EXPECT_EQ(WheelSteps(), -1);
  EXPECT_EQ(WheelTotal(), total - 1);
  Frame();
  EXPECT_EQ(WheelSteps(), 0);
  platform_control::PressMouseButton(1, false);
  Frame();
  EXPECT_EQ(MouseLeftFrames(), 0);
}

struct PointerCase {
  int x, y;
  bool inCircle, inRect, inBox;
};

TEST_F(InputTracker, PointerInShapesCountsLeftAndTopEdgesOnly) {
  // Circle centred (100, 100) radius 10; rectangle and box both cover 100..109 x 100..109.
  const PointerCase cases[] = {
      {110, 100, true, false, false}, {100, 100, true, true, true}, {109, 109, false, true, true},
      {99, 100, true, false, false},  {100, 110, true, false, false}, {111, 100, false, false, false},
  };
  // (110, 100) lies exactly 10 from the centre and still counts as inside the circle, but 110 is
  // already past the rectangle. (109, 109) is the reverse: 81 + 81 = 162 exceeds 10 squared.
  for (const PointerCase& c : cases) {
    platform_control::MoveMouse(c.x, c.y);
    Frame();
    EXPECT_EQ(IsMouseInCircle(100, 100, 10), c.inCircle) << c.x << "," << c.y;
    EXPECT_EQ(IsMouseInRect(100, 100, 10, 10), c.inRect) << c.x << "," << c.y;
    EXPECT_EQ(IsMouseInBox(100, 100, 110, 110), c.inBox) << c.x << "," << c.y;
  }
}

TEST_F(InputTracker, PadsAreNotRefreshedByTheFrameLoop) {
  Frame({{Up, true}});
  EXPECT_FALSE(IsPadHeld(1, 8));
  UpdatePadState();
  EXPECT_TRUE(IsPadPressed(1, 8)) << "the keyboard's Up is pad 1's up";
  // 3 joins the bits 1 and 2, and such a mask gets 0 rather than either button's count.
  EXPECT_EQ(PadFrames(1, 3), 0) << "3 is not one button's mask";
  EXPECT_EQ(PadFrames(2, 8), 0);
}

}  // namespace
