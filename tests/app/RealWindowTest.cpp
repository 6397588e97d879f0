// The game binary itself in a real window on a private X server.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <X11/keysym.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

#include "scenes/HowToPlay.h"
#include "support/RealWindow.h"
#include "support/TestFiles.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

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

// The game started on a blue title picture, its window shown.
void StartOnBlueTitle(RealWindowGame& game, TestFolder& folder) {
  folder.WritePng("Graph/title.png", 960, 540, Filled(960, 540, {0, 0, 200, 255}));
  std::string why;
  ASSERT_TRUE(game.Start(GACHADIVE_GAME, folder.Path().string(), why)) << why;
  ASSERT_TRUE(game.WaitForWindow(20s));
}

TEST(RealWindow, ShowsTheTitleAndExitsWithZeroWhenClosed) {
  TestFolder folder;
  RealWindowGame game;
  ASSERT_NO_FATAL_FAILURE(StartOnBlueTitle(game, folder));

  const WindowPicture picture = game.GrabUntil(TitleShown);
  ASSERT_EQ(picture.width, 960);
  ASSERT_EQ(picture.height, 540);
  EXPECT_EQ(picture.At(100, 100), 0x0000C8u) << "the title picture";
  EXPECT_GT(Count(picture, 560, 480, 960, 540, 0xFFFFFF), 200) << "PUSH ENTER KEY";
  const how_to_play::Area panel = how_to_play::Panel;
  EXPECT_EQ(Count(picture, 0, 0, 960, 470, 0xFFFFFF) -
                Count(picture, panel.left, panel.top, panel.right, panel.bottom, 0xFFFFFF),
            0)
      << "no other text than the first title's how-to-play";

  game.CloseWindow();
  const auto exitCode = game.WaitForExit(20s);
  ASSERT_TRUE(exitCode.has_value()) << "still running after the window was closed";
  EXPECT_EQ(*exitCode, 0);
}

// Xlib ends the process when its server goes; the game must not then hang tearing down a window
// on a connection that no longer answers.
TEST(RealWindow, EndsWhenItsXServerGoesAway) {
  TestFolder folder;
  RealWindowGame game;
  ASSERT_NO_FATAL_FAILURE(StartOnBlueTitle(game, folder));
  game.GrabUntil(TitleShown);

  game.StopXServer();
  EXPECT_TRUE(game.WaitForExit(60s).has_value()) << "still running a minute after its X server went";
}

// Window lists and task bars show the game's icon, since the caption stays empty: the window
// carries the game's own icon picture, pixel for pixel.
TEST(RealWindow, CarriesTheGameIconBesideAnEmptyCaption) {
  int width = 0, height = 0, channels = 0;
  const std::unique_ptr<unsigned char, decltype(&stbi_image_free)> expected{
      stbi_load(GACHADIVE_WINDOW_ICON_PNG, &width, &height, &channels, 4), stbi_image_free};
  ASSERT_TRUE(expected) << GACHADIVE_WINDOW_ICON_PNG;
  TestFolder folder;
  RealWindowGame game;
  std::string why;
  ASSERT_TRUE(game.Start(GACHADIVE_GAME, folder.Path().string(), why)) << why;
  ASSERT_TRUE(game.WaitForWindow(20s));

  // The window is shown as it is made, and given its icon a moment later.
  WindowPicture icon = game.Icon();
  for (const auto end = std::chrono::steady_clock::now() + 20s;
       icon.rgb.empty() && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(50ms);
    icon = game.Icon();
  }
  ASSERT_EQ(icon.width, width) << "no icon on the window, or another one";
  ASSERT_EQ(icon.height, height);
  int differing = 0;
  for (int i = 0; i < width * height; ++i) {
    const unsigned char* rgba = expected.get() + static_cast<std::ptrdiff_t>(i) * 4;
    const std::uint32_t argb = std::uint32_t{rgba[3]} << 24 | std::uint32_t{rgba[0]} << 16 |
                               std::uint32_t{rgba[1]} << 8 | rgba[2];
    differing += icon.rgb[static_cast<std::size_t>(i)] != argb;
  }
  EXPECT_EQ(differing, 0) << "pixels of the window's icon unlike the game's icon";
  EXPECT_EQ(game.Caption(), "");

  game.CloseWindow();
  EXPECT_TRUE(game.WaitForExit(20s).has_value());
}

constexpr const char* MissingFilesBox = "Gacha Dive cannot find its files";

// The game copied alone into an empty folder, away from its build tree: it finds no title picture
// and tells the player so in a box, over its window.
void StartWithoutItsFiles(RealWindowGame& game, TestFolder& folder) {
  const fs::path alone = folder.Path() / "gachadive";
  fs::copy_file(GACHADIVE_GAME, alone);
  std::string why;
  ASSERT_TRUE(game.Start(alone.string(), folder.Path().string(), why)) << why;
  ASSERT_TRUE(game.WaitForWindow(20s));
  ASSERT_TRUE(game.WaitForBoxCalled(MissingFilesBox, 60s)) << "no message box";
}

struct WayToEnd {
  const char* how;
  std::function<void(RealWindowGame&)> end;
};

// A player who gives up on the box ends the game as always: SIGTERM, Ctrl+C or the window's close
// button end it at once, the box with it, and not once the box is dismissed.
TEST(RealWindow, WhileTheMissingFilesBoxIsUpASignalOrClosingTheWindowEndsTheGame) {
  const WayToEnd ways[] = {
      {"SIGTERM", [](RealWindowGame& game) { game.Signal(SIGTERM); }},
      {"SIGINT", [](RealWindowGame& game) { game.Signal(SIGINT); }},
      {"the window closed", [](RealWindowGame& game) { game.CloseWindow(); }},
  };
  for (const WayToEnd& way : ways) {
    TestFolder folder;
    RealWindowGame game;
    ASSERT_NO_FATAL_FAILURE(StartWithoutItsFiles(game, folder));
    const auto sent = std::chrono::steady_clock::now();
    way.end(game);
    const auto exitCode = game.WaitForExit(3s);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    if (!exitCode.has_value()) {
      ADD_FAILURE() << way.how << ": still running 3 s later, the box up";
      continue;
    }
    EXPECT_EQ(*exitCode, 0) << way.how;
    std::cout << way.how << ": ended " << took.count() << " ms later\n";
    EXPECT_FALSE(game.BoxShown()) << way.how << ": the box outlives the game";
  }
}

// The box's own close button dismisses it, as its button does, and the game plays on.
TEST(RealWindow, TheMissingFilesBoxClosedLetsTheGamePlayOn) {
  TestFolder folder;
  RealWindowGame game;
  ASSERT_NO_FATAL_FAILURE(StartWithoutItsFiles(game, folder));
  game.CloseBox();
  for (const auto end = std::chrono::steady_clock::now() + 20s; game.BoxShown() && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_FALSE(game.BoxShown());
  EXPECT_FALSE(game.WaitForExit(1s).has_value()) << "the game ended with the box";
  game.CloseWindow();
  const auto exitCode = game.WaitForExit(20s);
  ASSERT_TRUE(exitCode.has_value());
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

// Title and dive pictures whose every pixel tells where it is: blocks of 60 x 60 in colours
// that differ from block to block, so that a scaled window pixel in a block's middle can only be
// that block's colour; and a diver whose front half is magenta and whose back half is yellow.
std::uint32_t BlockRgb(int x, int y) {
  return static_cast<std::uint32_t>((x / 60 * 37 % 256) << 16 | (y / 60 * 71 % 256) << 8 | 0x80);
}

std::vector<Rgba> Blocks(int width, int height) {
  std::vector<Rgba> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgb = BlockRgb(x, y);
      pixels.push_back({static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                        static_cast<std::uint8_t>(rgb), 255});
    }
  }
  return pixels;
}

constexpr std::uint32_t DiverBackRgb = 0xFFFF00;

void WriteScalingFiles(const TestFolder& folder) {
  folder.WritePng("Graph/title.png", 960, 540, Blocks(960, 540));
  folder.WritePng("Graph/back.png", 9600, 540, Filled(9600, 540, {0, 0, 64, 255}));
  // Two cells of 64 x 64 drawn facing left, as the game's art is: the front is the left half.
  std::vector<Rgba> diver;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 128; ++x) {
      diver.push_back(x % 64 < 32 ? Rgba{255, 0, 255, 255} : Rgba{255, 255, 0, 255});
    }
  }
  folder.WritePng("Graph/bikini.png", 128, 64, diver);
}

// Where a window of the size shows the 960 x 540 frame: as large as fits, centred.
struct Placement {
  double left, top, scale;
};

Placement PlaceIn(int width, int height) {
  const double scale = std::min(width / 960.0, height / 540.0);
  return {(width - std::lround(960 * scale)) / 2.0, (height - std::lround(540 * scale)) / 2.0, scale};
}

bool InBlockMiddle(double frameCoordinate) {
  const double within = std::fmod(frameCoordinate, 60.0);
  return within > 5 && within < 55;
}

// Window pixels that are neither the title's blocks where the frame lies (away from the prompt,
// the first title's how-to-play and block edges) nor black on the bars; -1 for a window of another size.
// The panel and what smooth scaling blends with it: two window pixels, four frame pixels in a
// window half the frame's size.
constexpr int PanelBlend = 4;
constexpr how_to_play::Area NearPanel{
    how_to_play::Panel.left - PanelBlend, how_to_play::Panel.top - PanelBlend,
    how_to_play::Panel.right + PanelBlend, how_to_play::Panel.bottom + PanelBlend};

int WrongTitlePixels(const WindowPicture& p, int width, int height) {
  if (p.width != width || p.height != height) return -1;
  const Placement at = PlaceIn(width, height);
  int wrong = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const double frameX = (x - at.left) / at.scale;
      const double frameY = (y - at.top) / at.scale;
      const bool onBar = frameX < -1 || frameX > 961 || frameY < -1 || frameY > 541;
      if (onBar) {
        wrong += p.At(x, y) != 0;
      } else if (frameY < 460 && !NearPanel.Holds(frameX, frameY) && InBlockMiddle(frameX) &&
                 InBlockMiddle(frameY)) {
        wrong += p.At(x, y) != BlockRgb(static_cast<int>(frameX), static_cast<int>(frameY));
      }
    }
  }
  return wrong;
}

// The middle row of the diver's pixels, and where her front and back halves lie across.
struct DiverSeen {
  int pixels = 0;
  double middleY = 0;
  double frontX = 0;
  double backX = 0;
};

DiverSeen LookForDiver(const WindowPicture& p) {
  DiverSeen seen;
  double sumY = 0;
  double sumFront = 0;
  double sumBack = 0;
  int front = 0;
  int back = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const std::uint32_t rgb = p.At(x, y);
      if (rgb != DiverRgb && rgb != DiverBackRgb) continue;
      ++seen.pixels;
      sumY += y;
      (rgb == DiverRgb ? sumFront : sumBack) += x;
      ++(rgb == DiverRgb ? front : back);
    }
  }
  if (front == 0 || back == 0) return {};
  seen.middleY = sumY / seen.pixels;
  seen.frontX = sumFront / front;
  seen.backX = sumBack / back;
  return seen;
}

// At every size a player gives the window, it shows the frame a 960 x 540 window shows, scaled
// with its shape kept and black bars around; the diver stands where the frame has her, facing
// either way.
TEST(RealWindow, EveryWindowSizeShowsTheSameFrameScaledWithBlackBars) {
  TestFolder folder;
  WriteScalingFiles(folder);
  RealWindowGame game;
  std::string why;
  GameLaunch launch;
  launch.screen = "2100x1100x24";
  ASSERT_TRUE(game.Start(GACHADIVE_GAME, folder.Path().string(), why, launch)) << why;
  ASSERT_TRUE(game.WaitForWindow(20s));
  // Resized only once the game shows its first frames at the size it opened with.
  game.GrabUntil([](const WindowPicture& p) { return WrongTitlePixels(p, 960, 540) == 0; });
  const std::pair<int, int> sizes[] = {{1920, 1080}, {1366, 768}, {500, 900}, {1700, 1000}};
  for (const auto& [width, height] : sizes) {
    game.Resize(width, height);
    const WindowPicture title = game.GrabUntil(
        [&](const WindowPicture& p) { return WrongTitlePixels(p, width, height) == 0; });
    EXPECT_EQ(WrongTitlePixels(title, width, height), 0) << width << " x " << height;
  }

  // The dive in the tall window, then in the wide one. Down held takes the diver to the sea bed,
  // where she rests centred on frame row 508; Left turns her, Right turns her back.
  game.PressKey(XK_Return, true);
  game.GrabUntil([](const WindowPicture& p) { return LookForDiver(p).pixels > 0; });
  game.PressKey(XK_Return, false);
  game.PressKey(XK_Down, true);
  for (const auto& [width, height] : {std::pair{500, 900}, std::pair{1700, 1000}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    game.Resize(width, height);
    const Placement at = PlaceIn(width, height);
    const double restingY = at.top + 508 * at.scale;
    auto resting = [&](bool facingRight) {
      return [&, facingRight](const WindowPicture& p) {
        const DiverSeen diver = LookForDiver(p);
        return p.width == width && diver.pixels > 0 && (diver.frontX > diver.backX) == facingRight &&
               std::abs(diver.middleY - restingY) <= 2 + 2 * at.scale;
      };
    };
    auto seen = [](const WindowPicture& p) {
      const DiverSeen diver = LookForDiver(p);
      return testing::Message() << "window " << p.width << " x " << p.height << ", diver of "
                                << diver.pixels << " pixels at row " << diver.middleY;
    };
    const WindowPicture right = game.GrabUntil(resting(true));
    EXPECT_TRUE(resting(true)(right)) << "facing right, on the sea bed: " << seen(right);
    game.PressKey(XK_Left, true);
    const WindowPicture left = game.GrabUntil(resting(false));
    EXPECT_TRUE(resting(false)(left)) << "facing left, on the sea bed: " << seen(left);
    game.PressKey(XK_Left, false);
    game.PressKey(XK_Right, true);
    game.GrabUntil(resting(true));
    game.PressKey(XK_Right, false);
  }
  game.PressKey(XK_Down, false);
  game.CloseWindow();
  EXPECT_EQ(game.WaitForExit(20s), std::optional<int>(0));
}

// With no window manager, as on a kiosk, F11 makes the window cover the screen and shows the frame
// scaled to it; F11 again brings the window back as it was.
TEST(RealWindow, FullScreenOnABareXServerCoversTheScreenAndComesBack) {
  TestFolder folder;
  WriteScalingFiles(folder);
  RealWindowGame game;
  std::string why;
  GameLaunch launch;
  launch.screen = "1366x768x24";
  ASSERT_TRUE(game.Start(GACHADIVE_GAME, folder.Path().string(), why, launch)) << why;
  ASSERT_TRUE(game.WaitForWindow(20s));
  ASSERT_EQ(WrongTitlePixels(game.GrabUntil([](const WindowPicture& p) {
              return WrongTitlePixels(p, 960, 540) == 0;
            }),
                             960, 540),
            0);
  for (const auto& [width, height] : {std::pair{1366, 768}, std::pair{960, 540}}) {
    game.PressKey(XK_F11, true);
    game.PressKey(XK_F11, false);
    const WindowPicture shown = game.GrabUntil(
        [&](const WindowPicture& p) { return WrongTitlePixels(p, width, height) == 0; });
    EXPECT_EQ(WrongTitlePixels(shown, width, height), 0) << width << " x " << height;
  }
  game.CloseWindow();
  EXPECT_EQ(game.WaitForExit(20s), std::optional<int>(0));

  // Started in full screen, as a kiosk starts it, the window covers the screen from the start.
  RealWindowGame kiosk;
  launch.arguments = {"--fullscreen"};
  ASSERT_TRUE(kiosk.Start(GACHADIVE_GAME, folder.Path().string(), why, launch)) << why;
  ASSERT_TRUE(kiosk.WaitForWindow(20s));
  const WindowPicture covered =
      kiosk.GrabUntil([](const WindowPicture& p) { return WrongTitlePixels(p, 1366, 768) == 0; });
  EXPECT_EQ(WrongTitlePixels(covered, 1366, 768), 0) << "--fullscreen";
  kiosk.CloseWindow();
  EXPECT_EQ(kiosk.WaitForExit(20s), std::optional<int>(0));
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

// The game in a real window on the blue title, its music played through SDL's disk driver.
class RealWindowMusic : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.WritePng("Graph/title.png", 960, 540, Filled(960, 540, {0, 0, 200, 255}));
    folder.WriteWav("music/title.wav", 11.0);  // long, as the game's music: streamed from its file
    std::filesystem::copy_file(std::string(GACHADIVE_BUILD) + "/Graph/pause.png",
                               folder.File("Graph/pause.png"));  // the pause's own picture
    GameLaunch launch;
    launch.environment = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", played}};
    std::string why;
    ASSERT_TRUE(game.Start(GACHADIVE_GAME, folder.Path().string(), why, launch)) << why;
    ASSERT_TRUE(game.WaitForWindow(20s));
    ASSERT_TRUE(WaitFor(playing, 30s)) << "the title music plays";
  }

  TestFolder folder;
  const std::string played = folder.File("played.raw");
  std::function<bool()> playing = [this] { return LastTenthSilent(played) == false; };
  std::function<bool()> silent = [this] { return LastTenthSilent(played) == true; };
  RealWindowGame game;
};

TEST_F(RealWindowMusic, TheMusicHoldsWhileTheWindowIsInTheBackgroundAndPlaysOnAfter) {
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

// P and M pressed in the real game, as a player would, with the title's music on the disk driver:
// P holds the music with the frame dimmed under the PAUSED sign and goes on, M silences it and
// brings it back.
TEST_F(RealWindowMusic, PHoldsTheMusicUnderItsSignMMutesItAndBothGoOnPressedAgain) {
  game.FocusGame();
  // Each key is held until the game has answered it, however slowly a loaded machine runs it.
  auto pressUntil = [&](unsigned long key, auto answered) {
    game.PressKey(key, true);
    const bool seen = WaitFor(answered, 30s);
    game.PressKey(key, false);
    return seen;
  };
  constexpr std::uint32_t SignBox = 0x101830, TitleBlue = 0x0000C8;
  // Paused, the title's blue is dimmed right of the band; inside the mute sign's dark box, at the
  // bottom left.
  auto dimmedBlue = [](std::uint32_t rgb) {
    const std::uint32_t red = rgb >> 16, green = rgb >> 8 & 0xFF, blue = rgb & 0xFF;
    return red < 16 && green < 16 && blue > 40 && blue < 140;
  };
  auto pausedSign = [&] { return dimmedBlue(game.Grab().At(700, 100)); };
  auto muteSign = [&] { return game.Grab().At(16, 492) == SignBox; };
  auto noPausedSign = [&] { return game.Grab().At(700, 100) == TitleBlue; };
  auto noMuteSign = [&] { return dimmedBlue(game.Grab().At(16, 492)); };

  EXPECT_TRUE(pressUntil(XK_p, silent)) << "P holds the music";
  EXPECT_TRUE(WaitFor(pausedSign, 30s)) << "under the PAUSED sign";
  // M while paused: its sign shows for a moment and then goes, so the game has run frames since
  // each key was let go, and the next press of either is a fresh one.
  EXPECT_TRUE(pressUntil(XK_m, muteSign)) << "M shows its sign, even while paused";
  EXPECT_TRUE(WaitFor(noMuteSign, 30s)) << "for a moment";
  EXPECT_TRUE(pressUntil(XK_p, noPausedSign)) << "P again goes on";
  EXPECT_TRUE(pressUntil(XK_m, playing)) << "M again: the music plays on, heard";

  game.CloseWindow();
  EXPECT_EQ(game.WaitForExit(20s), std::optional<int>(0));
}

}  // namespace
