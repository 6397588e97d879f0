// The game binary itself in a real window on a private X server.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cmath>
#include <filesystem>
#include <fstream>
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

bool TitleShown(const WindowPicture& p) {
  return p.width == 960 && Count(p, 560, 480, 960, 540, 0xFFFFFF) > 200;
}

TEST(RealWindow, ShowsTheTitleAndExitsWithZeroWhenClosed) {
  TestFolder folder;
  folder.WritePng("Graph/title.png", 960, 540, Filled(960, 540, {0, 0, 200, 255}));
  RealWindowGame game;
  std::string why;
  ASSERT_TRUE(game.Start(GACHADIVE_GAME, folder.Path().string(), why)) << why;
  ASSERT_TRUE(game.WaitForWindow(20s));

  const WindowPicture picture = game.GrabUntil(TitleShown);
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

// The diver's picture in a colour nothing else on the dive's screen has (the gauge is pure red
// and pure green, the text white).
constexpr std::uint32_t DiverRgb = 0xFF00FF;

TEST(RealWindow, EnterStartsTheDiveAndAHeldArrowMovesTheDiver) {
  TestFolder folder;
  folder.WritePng("Graph/back.png", 9600, 540, Filled(9600, 540, {0, 0, 64, 255}));
  folder.WritePng("Graph/bikini.png", 128, 64, Filled(128, 64, {255, 0, 255, 255}));
  RealWindowGame game;
  std::string why;
  ASSERT_TRUE(game.Start(GACHADIVE_GAME, folder.Path().string(), why)) << why;
  ASSERT_TRUE(game.WaitForWindow(20s));
  ASSERT_TRUE(TitleShown(game.GrabUntil(TitleShown)));

  auto diverShown = [](const WindowPicture& p) {
    return p.width == 960 && Find(p, DiverRgb).pixels > 1000;
  };
  game.PressKey(XK_Return, true);
  const WindowPicture diving = game.GrabUntil(diverShown);
  game.PressKey(XK_Return, false);
  const Box before = Find(diving, DiverRgb);
  ASSERT_GT(before.pixels, 1000) << "the diver on the dive's first screen";
  EXPECT_NEAR(before.CentreX(), 120, 4);

  // Held until the diver has gone a long way, however slowly a loaded machine runs the game.
  auto movedOn = [&](const WindowPicture& p) {
    return diverShown(p) && Find(p, DiverRgb).CentreX() > before.CentreX() + 100;
  };
  game.PressKey(XK_Right, true);
  const WindowPicture moved = game.GrabUntil(movedOn);
  game.PressKey(XK_Right, false);
  ASSERT_TRUE(movedOn(moved)) << "Right held";
  EXPECT_NE(moved.At(before.CentreX(), 300), DiverRgb) << "the diver has left its place";

  game.CloseWindow();
  const auto exitCode = game.WaitForExit(20s);
  ASSERT_TRUE(exitCode.has_value());
  EXPECT_EQ(*exitCode, 0);
}

// The first window is the largest whole multiple of the picture within 85 % of the screen.
TEST(RealWindow, TheFirstWindowIsTheLargestWholeMultipleThatFitsTheScreen) {
  struct Case {
    const char* screen;
    int width, height;
  };
  for (const Case& c : {Case{"3840x2160x24", 2880, 1620}, Case{"2560x1440x24", 1920, 1080},
                        Case{"1366x768x24", 960, 540}}) {
    TestFolder folder;
    RealWindowGame game;
    std::string why;
    GameLaunch launch;
    launch.screen = c.screen;
    ASSERT_TRUE(game.Start(GACHADIVE_GAME, folder.Path().string(), why, launch)) << why;
    ASSERT_TRUE(game.WaitForWindow(20s)) << c.screen;
    EXPECT_EQ(game.WindowSize(), std::make_pair(c.width, c.height)) << c.screen;
    game.CloseWindow();
    EXPECT_EQ(game.WaitForExit(20s), std::optional<int>(0));
  }
}

// Made wider than the picture's shape, the window shows the picture scaled to its height with
// bars at the sides, and a click on a continue button lands on the button wherever the scaling
// put it.
TEST(RealWindow, AScaledWindowKeepsThePictureShapeAndItsButtonsTakeClicks) {
  constexpr std::uint32_t PanelRgb = 0x00C800;
  TestFolder folder;
  folder.WritePng("Graph/title.png", 960, 540, Filled(960, 540, {0, 0, 200, 255}));
  folder.WritePng("Graph/gameover.png", 560, 320, Filled(560, 320, {0, 200, 0, 255}));
  RealWindowGame game;
  std::string why;
  GameLaunch launch;
  launch.screen = "2100x1100x24";  // room for the scaled window; the game opens at 960 x 540
  ASSERT_TRUE(game.Start(GACHADIVE_GAME, folder.Path().string(), why, launch)) << why;
  ASSERT_TRUE(game.WaitForWindow(20s));
  ASSERT_TRUE(TitleShown(game.GrabUntil(TitleShown)));

  // Down held keeps the diver swimming on the sea bed near the start, away from everything that
  // gives or takes air: swimming drains five units a frame, all of it in 720 frames.
  auto panelAt = [&](int x, int y) {
    return [=](const WindowPicture& p) { return p.width > x && p.height > y && p.At(x, y) == PanelRgb; };
  };
  game.PressKey(XK_Return, true);
  game.GrabUntil([](const WindowPicture& p) { return p.width == 960 && p.At(200, 200) != 0x0000C8; });
  game.PressKey(XK_Return, false);
  game.PressKey(XK_Down, true);
  const WindowPicture outOfAir = game.GrabUntil(panelAt(480, 270), 200s);
  game.PressKey(XK_Down, false);
  ASSERT_EQ(outOfAir.At(480, 270), PanelRgb) << "the out-of-air panel";

  // 2000 x 1000: the picture is 1000 / 540 times its size, centred between bars 111 wide.
  game.Resize(2000, 1000);
  const double scale = 1000.0 / 540;
  const int barWidth = static_cast<int>((2000 - 960 * scale) / 2);
  const double panelLeft = barWidth + 200 * scale;  // the panel's left edge, game x 200
  auto panelEdge = [&](const WindowPicture& p) {
    int x = 0;
    while (x < p.width && p.At(x, 500) != PanelRgb) ++x;
    return x;
  };
  // Until the game has drawn a frame at the new size.
  const WindowPicture scaled = game.GrabUntil([&](const WindowPicture& p) {
    return p.width == 2000 && p.height == 1000 && std::abs(panelEdge(p) - panelLeft) <= 2;
  });
  ASSERT_EQ(scaled.width, 2000);
  EXPECT_NEAR(panelEdge(scaled), panelLeft, 2) << "the panel where the scaling puts it";
  EXPECT_EQ(scaled.At(barWidth - 3, 500), 0u) << "a bar beside the picture";
  EXPECT_EQ(scaled.At(2000 - barWidth + 3, 500), 0u) << "and on the other side";

  // The left button's middle, game (395, 337), in window pixels.
  game.MovePointer(static_cast<int>(barWidth + 395 * scale), static_cast<int>(337 * scale));
  game.PressLeftButton(true);
  const WindowPicture revived =
      game.GrabUntil([&](const WindowPicture& p) { return p.width == 2000 && !panelAt(1000, 500)(p); });
  game.PressLeftButton(false);
  EXPECT_NE(revived.At(1000, 500), PanelRgb) << "the click bought a continue: the panel is gone";

  game.CloseWindow();
  const auto exitCode = game.WaitForExit(20s);
  ASSERT_TRUE(exitCode.has_value());
  EXPECT_EQ(*exitCode, 0);
}

// The last tenth of a second the game's sound device was given, read from SDL's "disk" driver,
// which writes what it plays to a file at the pace of a real card: true when it is all silence.
std::optional<bool> LastTenthSilent(const std::string& file) {
  constexpr std::uintmax_t TenthOfASecond = 4410 * 4;  // 16-bit stereo frames at 44.1 kHz
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size < TenthOfASecond) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  in.seekg(static_cast<std::streamoff>((size - TenthOfASecond) / 4 * 4));
  std::vector<char> bytes(TenthOfASecond);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return std::all_of(bytes.begin(), bytes.end(), [](char byte) { return byte == 0; });
}

template <typename Check>
bool WaitFor(Check check, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!check()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

TEST(RealWindow, TheMusicHoldsWhileTheWindowIsInTheBackgroundAndPlaysOnAfter) {
  TestFolder folder;
  folder.WritePng("Graph/title.png", 960, 540, Filled(960, 540, {0, 0, 200, 255}));
  folder.WriteWav("music/title.wav", 3.0);
  const std::string played = folder.File("played.raw");
  GameLaunch launch;
  launch.environment = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", played}};
  RealWindowGame game;
  std::string why;
  ASSERT_TRUE(game.Start(GACHADIVE_GAME, folder.Path().string(), why, launch)) << why;
  ASSERT_TRUE(game.WaitForWindow(20s));
  auto playing = [&] { return LastTenthSilent(played) == false; };
  auto silent = [&] { return LastTenthSilent(played) == true; };
  ASSERT_TRUE(WaitFor(playing, 30s)) << "the title music plays";

  // The game counts the focus as lost only once it has had it: until the music stops, give the
  // focus back and take it away again.
  bool held = false;
  for (int attempt = 0; attempt < 5 && !held; ++attempt) {
    game.FocusGame();
    ASSERT_TRUE(WaitFor(playing, 30s));
    game.FocusElsewhere();
    held = WaitFor(silent, 5s);
  }
  ASSERT_TRUE(held) << "the music goes on while the window is in the background";
  game.FocusGame();
  EXPECT_TRUE(WaitFor(playing, 30s)) << "the music plays on once the window is back in front";

  game.CloseWindow();
  const auto exitCode = game.WaitForExit(20s);
  ASSERT_TRUE(exitCode.has_value()) << "a held game still closes";
  EXPECT_EQ(*exitCode, 0);
}

}  // namespace
