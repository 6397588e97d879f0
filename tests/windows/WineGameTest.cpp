// The Windows game under wine, in a real window on a private Xvfb, as a player starts it from the
// folder unpacked from its zip: it shows the title, Enter starts the dive, and closing the window
// ends it with status 0; unpacked into folders whose names have letters beyond ASCII and started
// from another folder, it still finds its files; the exe copied away alone tells its player in one
// message box, and in its log, where it looked. tools/test-windows runs this with
// GACHADIVE_WINDOWS_GAME naming the unpacked gachadive.exe and WINEPREFIX a prefix made for the run.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/RealWindow.h"
#include "support/TestFiles.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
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

fs::path UnpackedGame() {
  const char* game = std::getenv("GACHADIVE_WINDOWS_GAME");
  return game == nullptr ? fs::path() : fs::path(game);
}

// The folder as wine names it to the game: Unix's root is drive Z:.
std::string WindowsName(const fs::path& folder) {
  std::string name = "Z:" + folder.string();
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

// A string as wine's traces quote it: backslashes and line ends escaped.
std::string AsWineTraces(const std::string& text) {
  std::string quoted;
  for (char c : text) {
    quoted += c == '\\' ? std::string("\\\\") : c == '\n' ? std::string("\\n") : std::string(1, c);
  }
  return quoted;
}

// Where wine keeps the game's log: %LOCALAPPDATA% is the prefix's own, whatever the environment
// says. One user's folder per prefix, and the public one.
fs::path WineLogFile() {
  const char* prefix = std::getenv("WINEPREFIX");
  if (prefix == nullptr) return {};
  for (const fs::directory_entry& user : fs::directory_iterator(fs::path(prefix) / "drive_c" / "users")) {
    if (fs::exists(user.path() / "AppData")) return user.path() / "AppData/Local/gachadive/gachadive.log";
  }
  return {};
}

std::string Contents(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// A wine server left from the run before, which may have known another display, is gone before
// the next game starts: a game joining it would never show a window.
void AwaitWineServersEnd() { ASSERT_EQ(std::system("wineserver -w"), 0); }

// The game closed by its window, as a player closes it: it must end with status 0.
void CloseAndExpectZero(RealWindowGame& wine, const std::string& what) {
  wine.CloseWindow();
  const auto exitCode = wine.WaitForExit(60s);
  ASSERT_TRUE(exitCode.has_value()) << what << ": still running after the window was closed";
  EXPECT_EQ(*exitCode, 0) << what;
}

TEST(WindowsGameUnderWine, ShowsTheTitleStartsTheDiveOnEnterAndExitsWithZeroWhenClosed) {
  const std::string game = UnpackedGame().string();
  ASSERT_FALSE(game.empty()) << "GACHADIVE_WINDOWS_GAME names the unpacked gachadive.exe";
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

  CloseAndExpectZero(wine, "the game");
}

// The window's mean brightness, every channel of every pixel from 0 to 1: the reef comes to about
// 0.58, a dive whose backdrop and rocks went black to under 0.05.
double MeanBrightness(const WindowPicture& picture) {
  if (picture.rgb.empty()) return 0;
  double sum = 0;
  for (std::uint32_t pixel : picture.rgb) {
    sum += (pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF);
  }
  return sum / (3.0 * 255.0 * static_cast<double>(picture.rgb.size()));
}

// The share of the sampled pixels of the window that show what the reference showed, scaled to
// the window's size: a window filled by the same scene, scaled, shows nearly all of them; one whose
// backdrop and rocks went black, or that still holds the picture of its former size, far fewer.
double ShareLike(const WindowPicture& shown, const WindowPicture& reference) {
  if (shown.width == 0 || reference.width == 0) return 0;
  int same = 0, total = 0;
  for (int y = SampleStep / 2; y < shown.height; y += SampleStep) {
    for (int x = SampleStep / 2; x < shown.width; x += SampleStep) {
      const int fromX = x * reference.width / shown.width;
      const int fromY = y * reference.height / shown.height;
      same += Near(shown.At(x, y), reference.At(fromX, fromY));
      ++total;
    }
  }
  return static_cast<double>(same) / total;
}

// Each renderer SDL has on Windows plays a dive through full screen and back and a resize, as a
// player switches and sizes the window: Direct3D 9 (SDL's first choice) resets its device at
// each, and loses every render target's pixels. The sizes keep the frame's shape, so the frame
// fills the window: it must show the dive as before, scaled, about as bright.
TEST(WindowsGameUnderWine, EveryRendererKeepsTheReefThroughFullScreenAndResizesInTheDive) {
  const std::string game = UnpackedGame().string();
  ASSERT_FALSE(game.empty()) << "GACHADIVE_WINDOWS_GAME names the unpacked gachadive.exe";
  const Frame title = Golden("title.png");
  const Frame dive = Golden("dive-start.png");
  ASSERT_EQ(title.width, FrameWidth);
  ASSERT_EQ(dive.width, FrameWidth);
  // The reef keeps most of its brightness however it is scaled; black rocks and backdrop lose
  // nearly all of it.
  constexpr double KeptBrightness = 0.8;
  struct Change {
    const char* what;
    const char* shot;
    unsigned long key;  // pressed, or else the window resized to width x height
    int width, height;
  };
  const Change changes[] = {{"full screen", "fullscreen", XK_F11, 1280, 720},
                            {"back to the window", "windowed", XK_F11, FrameWidth, FrameHeight},
                            {"resized", "resized", 0, 1152, 648}};
  for (const char* renderer : {"direct3d", "direct3d11", "opengl", "software"}) {
    AwaitWineServersEnd();
    TestFolder folder;
    RealWindowGame wine;
    std::string why;
    GameLaunch launch;
    launch.arguments = {game};
    launch.environment = {{"SDL_RENDER_DRIVER", renderer}};
    ASSERT_TRUE(wine.Start("wine", folder.Path().string(), why, launch)) << renderer << ": " << why;
    ASSERT_TRUE(wine.WaitForWindow(180s)) << renderer << ": no window";
    // OpenGL has SDL make the window again as the renderer is made: the title is looked for in
    // the window the game shows it in.
    WindowPicture titleShown = wine.Grab();
    for (const auto end = std::chrono::steady_clock::now() + 180s;
         ShareShown(titleShown, title) < SceneShown && std::chrono::steady_clock::now() < end;) {
      if (titleShown.width == 0) wine.WaitForWindow(10s);
      titleShown = wine.GrabUntil(
          [&](const WindowPicture& p) {
            return p.width == 0 || ShareShown(p, title) >= SceneShown;
          },
          10s);
    }
    ASSERT_GE(ShareShown(titleShown, title), SceneShown) << renderer << ": the title";
    wine.PressKey(XK_Return, true);
    const WindowPicture diveShown = wine.GrabUntil(
        [&](const WindowPicture& p) { return ShareShown(p, dive) >= SceneShown; }, 60s);
    wine.PressKey(XK_Return, false);
    ASSERT_GE(ShareShown(diveShown, dive), SceneShown) << renderer << ": the dive";
    // Some 200 frames into the dive, when its stage is long composed: the air gauge has turned
    // red 20 pixels down from its top.
    const WindowPicture intoTheDive = wine.GrabUntil(
        [](const WindowPicture& p) {
          return p.width == FrameWidth && p.height == FrameHeight && p.At(45, 110) == 0xFF0000u;
        },
        60s);
    ASSERT_EQ(intoTheDive.At(45, 110), 0xFF0000u) << renderer << ": the air gauge never went down";
    const double diveBrightness = MeanBrightness(intoTheDive);
    std::printf("%s: the dive's mean brightness %.3f\n", renderer, diveBrightness);

    for (const auto& [what, shot, key, width, height] : changes) {
      if (key != 0) {
        wine.PressKey(key, true);
        wine.PressKey(key, false);
      } else {
        wine.Resize(width, height);
      }
      // The window at its new size, then the reef in it; a black reef stays black for the rest of
      // the dive, so the wait ends long before the diver runs out of air.
      const WindowPicture changed = wine.GrabUntil(
          [&](const WindowPicture& p) {
            return p.width == width && p.height == height &&
                   ShareLike(p, intoTheDive) >= SceneShown;
          },
          20s);
      Keep(changed, std::string("wine-") + renderer + "-" + shot);
      std::printf("%s, %s: %d x %d, mean brightness %.3f, %.3f like the dive before\n", renderer,
                  what, changed.width, changed.height, MeanBrightness(changed),
                  ShareLike(changed, intoTheDive));
      EXPECT_EQ(changed.width, width) << renderer << ", " << what;
      EXPECT_EQ(changed.height, height) << renderer << ", " << what;
      EXPECT_GE(MeanBrightness(changed), KeptBrightness * diveBrightness)
          << renderer << ", " << what << ": the reef went dark";
      EXPECT_GE(ShareLike(changed, intoTheDive), SceneShown)
          << renderer << ", " << what << ": not the dive's picture scaled to the window";
    }
    CloseAndExpectZero(wine, renderer);
  }
}

// Windows' narrow calls read a path in the ANSI code page, which has no letters for "Мои игры" and
// other letters for the bytes of "José": the game must hand the system its folder in wide
// characters. Started from another folder, it finds its files beside the exe only.
TEST(WindowsGameUnderWine, UnpackedIntoAFolderNamedBeyondAsciiAndStartedElsewhereShowsTheTitle) {
  ASSERT_FALSE(UnpackedGame().empty()) << "GACHADIVE_WINDOWS_GAME names the unpacked gachadive.exe";
  const Frame title = Golden("title.png");
  ASSERT_EQ(title.width, FrameWidth);
  struct Case {
    std::string folderName;
    const char* shot;
  };
  const Case cases[] = {{"Мои игры", "wine-title-cyrillic"}, {"José", "wine-title-accent"}};
  for (const auto& [folderName, shot] : cases) {
    AwaitWineServersEnd();
    TestFolder place;
    const fs::path unpacked = place.Path() / folderName / UnpackedGame().parent_path().filename();
    fs::create_directories(unpacked.parent_path());
    // Hard links: the game's files are not copied byte for byte for each folder.
    std::error_code linked;
    fs::copy(UnpackedGame().parent_path(), unpacked,
             fs::copy_options::recursive | fs::copy_options::create_hard_links, linked);
    if (linked) fs::copy(UnpackedGame().parent_path(), unpacked, fs::copy_options::recursive);

    TestFolder elsewhere;
    RealWindowGame wine;
    std::string why;
    GameLaunch launch;
    launch.arguments = {(unpacked / "gachadive.exe").string()};
    ASSERT_TRUE(wine.Start("wine", elsewhere.Path().string(), why, launch)) << folderName << ": " << why;
    ASSERT_TRUE(wine.WaitForWindow(180s)) << folderName << ": no window";
    const WindowPicture shown =
        wine.GrabUntil([&](const WindowPicture& p) { return ShareShown(p, title) >= SceneShown; }, 120s);
    Keep(shown, shot);
    EXPECT_GE(ShareShown(shown, title), SceneShown) << "the title, unpacked into " << folderName;
    CloseAndExpectZero(wine, folderName);
  }
}

// The exe copied alone to another folder (the Desktop, say) and started from a third: one message
// box names where the game looked, the game plays on once it is dismissed, and the log in the
// player's local application data says what is missing and where it was looked for.
TEST(WindowsGameUnderWine, TheExeAloneShowsOneMessageBoxAndLogsWhereItLooked) {
  ASSERT_FALSE(UnpackedGame().empty()) << "GACHADIVE_WINDOWS_GAME names the unpacked gachadive.exe";
  ASSERT_NE(std::getenv("WINEPREFIX"), nullptr) << "WINEPREFIX names the run's wine prefix";
  AwaitWineServersEnd();
  TestFolder alone;
  TestFolder elsewhere;
  TestFolder traces;
  fs::copy_file(UnpackedGame(), alone.Path() / "gachadive.exe");
  const fs::path logFile = WineLogFile();
  ASSERT_FALSE(logFile.empty()) << "no user's folder in the wine prefix";
  fs::remove(logFile);

  RealWindowGame wine;
  std::string why;
  GameLaunch launch;
  launch.arguments = {(alone.Path() / "gachadive.exe").string()};
  // Wine traces the windows a program makes, the box's text among them (its first 200 letters).
  launch.environment = {{"WINEDEBUG", "-all,+win"}};
  launch.standardErrorTo = traces.File("wine.txt");
  ASSERT_TRUE(wine.Start("wine", elsewhere.Path().string(), why, launch)) << why;
  ASSERT_TRUE(wine.WaitForWindowCalled("Gacha Dive cannot find its files", 180s)) << "no message box";
  const WindowPicture box = wine.GrabUntil([](const WindowPicture& p) {
    return std::set<std::uint32_t>(p.rgb.begin(), p.rgb.end()).size() > 2;
  });
  Keep(box, "wine-message-box");
  EXPECT_GT(std::set<std::uint32_t>(box.rgb.begin(), box.rgb.end()).size(), 2u) << "an empty box";
  // Before any picture, the game finds no face to write with; the box names both folders.
  const std::string boxText =
      "The game cannot find a font face to write with. It looked in these folders:\n\n" +
      WindowsName(elsewhere.Path()) + "\\\n" + WindowsName(alone.Path()) + "\\\n";
  EXPECT_NE(Contents(traces.File("wine.txt")).find("set_window_text L\"" + AsWineTraces(boxText)),
            std::string::npos)
      << "no window of wine's traces shows the text " << boxText;

  wine.FocusGame();
  wine.PressKey(XK_Return, true);
  wine.PressKey(XK_Return, false);
  ASSERT_EQ(wine.GrabUntil([](const WindowPicture& p) { return p.width == 0; }).width, 0)
      << "the box stayed after Enter";
  ASSERT_TRUE(wine.WaitForWindow(60s)) << "no game window after the box";
  // The title, missing too, comes after the box: a second box would keep the game from reading
  // its window's close.
  CloseAndExpectZero(wine, "the game after its box");

  const std::string log = Contents(logFile);
  for (const std::string& said :
       {"./Graph/title.png not found (looked at " + WindowsName(elsewhere.Path() / "Graph" / "title.png") +
            ", " + WindowsName(alone.Path() / "Graph" / "title.png") + ")",
        std::string("no font face could be opened")}) {
    EXPECT_NE(log.find(said), std::string::npos) << said << "\nin the log:\n" << log;
  }
}

}  // namespace
