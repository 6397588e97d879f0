// A private X server (Xvfb) and the game started on it in a real window, with the player's
// means to look at the window, press keys and close it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

struct WindowPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
  std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

class RealWindowGame {
 public:
  // Starts Xvfb and the game binary in the folder; false (with a reason) if either fails.
  bool Start(const std::string& gameBinary, const std::string& folder, std::string& why);
  ~RealWindowGame();

  bool WaitForWindow(std::chrono::seconds limit);
  WindowPicture Grab();
  void PressKey(unsigned long keysym, bool down);
  void CloseWindow();
  std::optional<int> WaitForExit(std::chrono::seconds limit);  // exit code, if it ended

 private:
  pid_t server = -1;
  pid_t game = -1;
  _XDisplay* display = nullptr;
  unsigned long window = 0;
};
