// The game binary itself in a real window on a private X server.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <thread>

#include "support/RealWindow.h"
#include "support/TestFiles.h"

namespace {

using namespace std::chrono_literals;

int Count(const WindowPicture& picture, int left, int top, int right, int bottom,
          std::uint32_t colour) {
  int count = 0;
  for (int y = top; y < bottom && y < picture.height; ++y) {
    for (int x = left; x < right && x < picture.width; ++x) count += picture.At(x, y) == colour;
  }
  return count;
}

struct Box {
  int left = 10000, right = -1;
  int pixels = 0;
  int CentreX() const { return (left + right) / 2; }
};

Box Find(const WindowPicture& picture, std::uint32_t colour) {
  Box box;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.At(x, y) != colour) continue;
      ++box.pixels;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
    }
  }
  return box;
}

// Grabs the window until the check passes or the time is up; the last picture grabbed.
template <typename Check>
WindowPicture GrabUntil(RealWindowGame& game, Check check) {
  WindowPicture picture;
  for (int attempt = 0; attempt < 100; ++attempt) {
    picture = game.Grab();
    if (picture.width == 960 && check(picture)) break;
    std::this_thread::sleep_for(100ms);
  }
  return picture;
}

TEST(RealWindow, ShowsTheTitleAndExitsWithZeroWhenClosed) {
  TestFolder folder;
  folder.WritePng("Graph/title.png", 960, 540, Filled(960, 540, {0, 0, 200, 255}));
  RealWindowGame game;
  std::string why;
  ASSERT_TRUE(game.Start(GACHADIVE_GAME, folder.Path().string(), why)) << why;
  ASSERT_TRUE(game.WaitForWindow(20s));

  WindowPicture picture;
  for (int attempt = 0; attempt < 100; ++attempt) {
    picture = game.Grab();
    if (picture.width == 960 && Count(picture, 560, 480, 960, 540, 0xFFFFFF) > 200) break;
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_EQ(picture.width, 960);
  ASSERT_EQ(picture.height, 540);
  EXPECT_EQ(picture.At(100, 100), 0x0000C8u) << "the title picture";
  EXPECT_GT(Count(picture, 560, 480, 960, 540, 0xFFFFFF), 200) << "PUSH ENTER KEY";
  EXPECT_EQ(Count(picture, 0, 0, 960, 470, 0xFFFFFF), 0) << "no other text";

  game.CloseWindow();
  const auto exitCode = game.WaitForExit(20s);
  ASSERT_TRUE(exitCode.has_value()) << "still running after the window was closed";
  EXPECT_EQ(*exitCode, 0);
}

}  // namespace

TEST(RealWindow, EnterStartsTheDiveAndAHeldArrowMovesTheDiver) {
  constexpr std::uint32_t DiverRgb = 0xFF0000;
  TestFolder folder;
  folder.WritePng("Graph/back.png", 9600, 540, Filled(9600, 540, {0, 0, 64, 255}));
  folder.WritePng("Graph/bikini.png", 128, 64, Filled(128, 64, {255, 0, 0, 255}));
  RealWindowGame game;
  std::string why;
  ASSERT_TRUE(game.Start(GACHADIVE_GAME, folder.Path().string(), why)) << why;
  ASSERT_TRUE(game.WaitForWindow(20s));
  GrabUntil(game, [](const WindowPicture& p) { return Count(p, 560, 480, 960, 540, 0xFFFFFF) > 200; });

  game.PressKey(XK_Return, true);
  std::this_thread::sleep_for(100ms);
  game.PressKey(XK_Return, false);
  const WindowPicture diving =
      GrabUntil(game, [](const WindowPicture& p) { return Find(p, DiverRgb).pixels > 1000; });
  const Box before = Find(diving, DiverRgb);
  ASSERT_GT(before.pixels, 1000) << "the diver on the dive's first screen";
  EXPECT_NEAR(before.CentreX(), 120, 4);

  game.PressKey(XK_Right, true);
  std::this_thread::sleep_for(500ms);
  game.PressKey(XK_Right, false);
  const WindowPicture moved = GrabUntil(game, [&](const WindowPicture& p) {
    return Find(p, DiverRgb).CentreX() > before.CentreX() + 100;
  });
  const Box after = Find(moved, DiverRgb);
  EXPECT_GT(after.CentreX(), before.CentreX() + 100) << "Right held for half a second";
  EXPECT_NE(moved.At(before.CentreX(), 300), DiverRgb) << "the diver has left its place";

  game.CloseWindow();
  const auto exitCode = game.WaitForExit(20s);
  ASSERT_TRUE(exitCode.has_value());
  EXPECT_EQ(*exitCode, 0);
}
