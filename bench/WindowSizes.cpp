// The dive as players see it in windows of every common size, with no GPU: runs the game's frame
// loop in a real window on a private X server (Xvfb) of the size, shows the title for 60 frames,
// presses Enter and swims right along the sea bed for 300 frames, and prints per size the median
// gap between presents and the share of a core the game used over the dive. The game is paced at
// 60 frames a second, so a median gap above 16.7 ms means the game runs slower than it should.
// Usage: gachadive_window_sizes [runs]
#include <signal.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/FrameLoop.h"
#include "bench/PrivateXServer.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "scene/SceneMgr.h"
#include "scenes/GameScenes.h"
#include "scenes/Keys.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int TitleFrames = 60;
constexpr int DiveFrames = 300;

struct WindowCase {
  const char* name;
  const char* screen;
  bool fullscreen;
};

// The first window is the largest whole multiple within 85 % of the screen; full screen fills it.
constexpr WindowCase Cases[] = {
    {"window 960 x 540 (1280 x 720 screen)", "1280x720x24", false},
    {"full screen 1920 x 1080", "1920x1080x24", true},
    {"first window 2880 x 1620 (3840 x 2160 screen)", "3840x2160x24", false},
    {"full screen 1366 x 768", "1366x768x24", true},
    {"full screen 2560 x 1440", "2560x1440x24", true},
};

double ProcessMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

struct DiveFigures {
  double medianGap = 0;  // ms between presents
  double coreShare = 0;  // the game's CPU time over the wall time of the dive
};

DiveFigures SwimAlongTheSeaBed(bool fullscreen) {
  DiveFigures figures;
  if (!SetUpPlatform(!fullscreen)) return figures;
  {
    SceneMgr sceneMgr(GameScenes());
    sceneMgr.Initialize();
    std::vector<double> gaps;
    Clock::time_point last{};
    Clock::time_point diveStart{};
    double diveCpu = 0;
    for (int frame = 0; frame < TitleFrames + DiveFrames; ++frame) {
      if (frame == TitleFrames) platform_control::PressKey(KeyEnter, true);
      if (frame == TitleFrames + 2) {
        platform_control::PressKey(KeyEnter, false);
        platform_control::PressKey(KeyRight, true);
        platform_control::PressKey(KeyDown, true);
      }
      if (!AdvanceFrame()) break;
      const Clock::time_point presented = Clock::now();
      if (frame == TitleFrames + 10) {
        diveStart = presented;
        diveCpu = ProcessMilliseconds();
      } else if (frame > TitleFrames + 10) {
        gaps.push_back(std::chrono::duration<double, std::milli>(presented - last).count());
      }
      last = presented;
      sceneMgr.Update();
      sceneMgr.Draw();
    }
    if (!gaps.empty()) {
      std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
      figures.medianGap = gaps[gaps.size() / 2];
      const double wall = std::chrono::duration<double, std::milli>(last - diveStart).count();
      figures.coreShare = (ProcessMilliseconds() - diveCpu) / wall;
    }
    platform_control::PressKey(KeyRight, false);
    platform_control::PressKey(KeyDown, false);
  }
  EndPlatform();
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // a machine without a sound card measures the same
  std::filesystem::current_path(GACHADIVE_BUILD);
  for (const WindowCase& each : Cases) {
    std::string displayName;
    const pid_t server = StartXvfb(each.screen, displayName);
    if (server < 0) {
      std::fprintf(stderr, "gachadive_window_sizes: Xvfb did not start\n");
      return 1;
    }
    setenv("DISPLAY", displayName.c_str(), 1);
    for (int run = 0; run < runs; ++run) {
      const DiveFigures figures = SwimAlongTheSeaBed(each.fullscreen);
      if (figures.medianGap == 0) {
        std::fprintf(stderr, "gachadive_window_sizes: the window did not open\n");
        break;
      }
      std::printf("%-48s run %d: median gap %5.1f ms, %3.0f %% of a core\n", each.name, run + 1,
                  figures.medianGap, figures.coreShare * 100);
      std::fflush(stdout);
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
  }
  return 0;
}
