// The Windows game under wine, in a real window on a private Xvfb, as a player starts it from the
// folder unpacked from its zip: it shows the title, Enter starts the dive, and closing the window
// ends it with status 0. tools/test-windows runs this with GACHADIVE_WINDOWS_GAME naming the
// unpacked gachadive.exe and WINEPREFIX a prefix made for the run.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/RealWindow.h"
#include "support/TestFiles.h"

namespace {

using namespace std::chrono_literals;
constexpr int FrameWidth = 960, FrameHeight = 540;
// Pixels compared on a grid this many apart: enough to tell two scenes, cheap to slide around.
constexpr int SampleStep = 8;
constexpr int ChannelTolerance = 24;

struct Frame {
  int width = 0, height = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> rgb{nullptr, stbi_image_free};
  std::uint32_t At(int x, int y) const {
    const unsigned char* p = rgb.get() + (static_cast<std::size_t>(y) * width + x) * 3;
    return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
  }
};

Frame Golden(const std::string& name) {
  Frame frame;
  int channels = 0;
  frame.rgb.reset(stbi_load((std::string(GACHADIVE_TESTS) + "/golden/" + name).c_str(), &frame.width,
                            &frame.height, &channels, 3));
  return frame;
}

bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
        ChannelTolerance) {
      return false;
    }
  }
  return true;
}

// The share of the sampled pixels of the expected frame that the window shows, at the place in the
// window where it matches best: wine draws the window's frame and caption itself, so the picture
// lies somewhere inside the X window.
double ShareShown(const WindowPicture& window, const Frame& expected) {
  double best = 0;
  for (int top = 0; top + FrameHeight <= window.height; ++top) {
    for (int left = 0; left + FrameWidth <= window.width; ++left) {
      int same = 0, total = 0;
      for (int y = 0; y < FrameHeight; y += SampleStep) {
        for (int x = 0; x < FrameWidth; x += SampleStep) {
          same += Near(window.At(left + x, top + y), expected.At(x, y));
          ++total;
        }
      }
      best = std::max(best, static_cast<double>(same) / total);
    }
  }
  return best;
}

// The window as grabbed, into $GACHADIVE_WINE_SHOTS when it is set, to look at.
void Keep(const WindowPicture& picture, const std::string& name) {
  const char* folder = std::getenv("GACHADIVE_WINE_SHOTS");
  if (folder == nullptr || picture.width == 0) return;
  std::vector<unsigned char> rgb;
  for (std::uint32_t pixel : picture.rgb) {
    rgb.insert(rgb.end(), {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                           static_cast<unsigned char>(pixel)});
  }
  const std::string path = std::string(folder) + "/" + name + ".png";
  stbi_write_png(path.c_str(), picture.width, picture.height, 3, rgb.data(), picture.width * 3);
}

// Most of what the scene shows first is still; what moves (the blinking prompt, the squid, the
// fish) keeps a scene from matching its first frame whole.
constexpr double SceneShown = 0.85;
constexpr double OtherSceneAtMost = 0.5;

TEST(WindowsGameUnderWine, ShowsTheTitleStartsTheDiveOnEnterAndExitsWithZeroWhenClosed) {
  const char* game = std::getenv("GACHADIVE_WINDOWS_GAME");
  ASSERT_NE(game, nullptr) << "GACHADIVE_WINDOWS_GAME names the unpacked gachadive.exe";
  const Frame title = Golden("title.png");
  const Frame dive = Golden("dive-start.png");
  ASSERT_EQ(title.width, FrameWidth);
  ASSERT_EQ(dive.width, FrameWidth);

  // Started from an empty folder: the game finds its files beside the exe.
  TestFolder folder;
  RealWindowGame wine;
  std::string why;
  const auto started = std::chrono::steady_clock::now();
  GameLaunch launch;
  launch.arguments = {game};
  ASSERT_TRUE(wine.Start("wine", folder.Path().string(), why, launch)) << why;
  ASSERT_TRUE(wine.WaitForWindow(180s)) << "no window";

  const WindowPicture titleShown =
      wine.GrabUntil([&](const WindowPicture& p) { return ShareShown(p, title) >= SceneShown; }, 180s);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  Keep(titleShown, "wine-title");
  EXPECT_GE(ShareShown(titleShown, title), SceneShown) << "the title";
  EXPECT_LE(ShareShown(titleShown, dive), OtherSceneAtMost) << "the title, not the dive";
  std::printf("the title showed %.1f s after wine was started\n", seconds);

  // Held until the dive shows: the game reads the keys once a frame.
  wine.PressKey(XK_Return, true);
  const WindowPicture diveShown =
      wine.GrabUntil([&](const WindowPicture& p) { return ShareShown(p, dive) >= SceneShown; }, 60s);
  wine.PressKey(XK_Return, false);
  Keep(diveShown, "wine-dive");
  EXPECT_GE(ShareShown(diveShown, dive), SceneShown) << "the dive";
  EXPECT_LE(ShareShown(diveShown, title), OtherSceneAtMost) << "the dive, not the title";

  wine.CloseWindow();
  const auto exitCode = wine.WaitForExit(60s);
  ASSERT_TRUE(exitCode.has_value()) << "still running after the window was closed";
  EXPECT_EQ(*exitCode, 0);
}

}  // namespace
