// A private X server (Xvfb) and the game started on it in a real window, with the player's
// means to look at the window, press keys and close it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct _XDisplay;

struct WindowPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
  std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

// How the game is started: its arguments, what its environment adds, the X server's screen.
struct GameLaunch {
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::string>> environment;
  std::string screen = "1280x720x24";
  std::string standardErrorTo;  // a file; none: what the game says is dropped
};

class RealWindowGame {
 public:
  // Starts Xvfb and the game binary in the folder; false (with a reason) if either fails.
  bool Start(const std::string& gameBinary, const std::string& folder, std::string& why,
             const GameLaunch& launch = {});
  ~RealWindowGame();

  // The game's first window to show, or the one of that caption (a message box of its own; empty:
  // any); the one found is the window the rest looks at, presses keys in and closes.
  bool WaitForWindow(std::chrono::seconds limit);
  bool WaitForWindowCalled(const std::string& caption, std::chrono::seconds limit);
  // A message box of that caption, from whichever process shows it: SDL shows the game's from a
  // child process, whose window names no process. The box is what CloseBox closes.
  bool WaitForBoxCalled(const std::string& caption, std::chrono::seconds limit);
  bool BoxShown();  // still up
  WindowPicture Grab();
  std::pair<int, int> WindowSize();
  // The icon the window carries for window lists (_NET_WM_ICON), pixels as 0xAARRGGBB; empty
  // when it has none.
  WindowPicture Icon();
  std::string Caption();  // the window's title (_NET_WM_NAME)
  // Grabs until the check passes; the last picture grabbed, whether it passed or not.
  template <typename Check>
  WindowPicture GrabUntil(Check check, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    WindowPicture picture = Grab();
    while (!check(picture) && std::chrono::steady_clock::now() < end) {
      Pause();
      picture = Grab();
    }
    return picture;
  }
  void PressKey(unsigned long keysym, bool down);
  // The pointer at window pixels (x, y), then the left button pressed or released there.
  void MovePointer(int x, int y);
  void PressLeftButton(bool down);
  void Resize(int width, int height);
  // The keyboard focus taken from the game (to the screen's root window), and given back.
  void FocusElsewhere();
  void FocusGame();
  void CloseWindow();
  void CloseBox();  // with its close button, as a window manager sends it
  void Signal(int number);  // sent to the game, as kill(1) sends it
  void StopXServer();  // as when the X server crashes or its session ends under the game
  std::optional<int> WaitForExit(std::chrono::seconds limit);  // exit code, if it ended

 private:
  static void Pause();  // between two looks at the window
  void Close(unsigned long which);
  pid_t server = -1;
  pid_t game = -1;
  _XDisplay* display = nullptr;
  unsigned long window = 0;
  unsigned long box = 0;
};
