// The game binary itself in a real window on a private X server.
#include <gtest/gtest.h>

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
