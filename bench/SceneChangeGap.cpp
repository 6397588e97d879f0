// The pause a player sees when Enter on the title starts the dive: runs the game's frame loop in a
// real window on a private X server (Xvfb), shows the title for 120 presented frames (2 s), presses
// Enter, and prints the longest gap between two presented frames from the last title frame to 120
// frames into the dive, beside the median gap and the most thread CPU time between two presents
// (on a busy machine a gap may be another process's time). Each run starts the game twice, as
// players start it: in build/, and installed (`cmake --install` into a temporary prefix) started
// in / with the data lookup finding the installed files.
// Usage: gachadive_scene_change_gap [runs]
#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/FrameLoop.h"
#include "bench/InstalledLayout.h"
#include "bench/PrivateXServer.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "scene/SceneMgr.h"
#include "scenes/GameScenes.h"
#include "scenes/Keys.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int TitleFrames = 120;
constexpr int DiveFrames = 120;

struct Gap {
  double sincePresent = 0;  // ms from the previous present to this one
  double cpu = 0;           // of which this thread ran (the rest it waited or was kept waiting)
};

double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// When the latest frame reached the window, and the thread's CPU time then: a present comes
// before the wait for the next frame, so it is taken inside the present itself.
Clock::time_point latestPresent{};
double latestPresentCpu = 0;

}  // namespace

struct SDL_Renderer;

// This program's own SDL_RenderPresent is the one the platform calls: it notes the moment and
// hands the frame on to SDL's.
extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  using Present = void (*)(SDL_Renderer*);
  static const auto sdlPresent = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  sdlPresent(renderer);
  latestPresent = Clock::now();
  latestPresentCpu = ThreadMilliseconds();
}

namespace {

// The gaps between consecutive presents, from the last title frame into the dive.
std::vector<Gap> GapsAcrossTheSceneChange() {
  SetUpPlatform();
  std::vector<Gap> gaps;
  {
    SceneMgr sceneMgr(GameScenes());
    sceneMgr.Initialize();
    Clock::time_point last{};
    double lastCpu = 0;
    auto milliseconds = [](Clock::duration span) {
      return std::chrono::duration<double, std::milli>(span).count();
    };
    for (int frame = 0; frame < TitleFrames + DiveFrames; ++frame) {
      if (frame == TitleFrames) {
        platform_control::PressKey(KeyEnter, true);
        std::printf("next scenes' files %s when Enter was pressed\n",
                    platform_control::PreparedFilesReady() ? "ready" : "not yet ready");
      }
      if (frame == TitleFrames + 2) platform_control::PressKey(KeyEnter, false);
      if (!AdvanceFrame()) break;
      const Clock::time_point presented = latestPresent;
      const double cpu = latestPresentCpu;
      if (frame >= TitleFrames) gaps.push_back({milliseconds(presented - last), cpu - lastCpu});
      last = presented;
      lastCpu = cpu;
      sceneMgr.Update();
      sceneMgr.Draw();
    }
  }
  EndPlatform();
  return gaps;
}

// Started in the folder with the data lookup as the game has it.
std::vector<Gap> GapsStartedIn(const std::filesystem::path& folder, const std::string& dataDir) {
  std::filesystem::current_path(folder);
  if (dataDir.empty()) {
    unsetenv("GACHADIVE_DATA_DIR");
  } else {
    setenv("GACHADIVE_DATA_DIR", dataDir.c_str(), 1);
  }
  platform_control::SearchBeyondWorkingFolder(true);
  std::vector<Gap> gaps = GapsAcrossTheSceneChange();
  platform_control::SearchBeyondWorkingFolder(false);
  return gaps;
}

void Report(const std::string& start, int run, std::vector<Gap> gaps) {
  auto shorter = [](const Gap& a, const Gap& b) { return a.sincePresent < b.sincePresent; };
  auto lighter = [](const Gap& a, const Gap& b) { return a.cpu < b.cpu; };
  const Gap longest = *std::max_element(gaps.begin(), gaps.end(), shorter);
  const Gap busiest = *std::max_element(gaps.begin(), gaps.end(), lighter);
  std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end(), shorter);
  std::printf("%-50s run %d: longest gap %.1f ms (%.1f ms of it running), most running between "
              "two presents %.1f ms, median gap %.1f ms over %zu presents\n",
              start.c_str(), run + 1, longest.sincePresent, longest.cpu, busiest.cpu,
              gaps[gaps.size() / 2].sincePresent, gaps.size());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  const InstalledLayout installed;
  if (!installed.Ready()) {
    std::fprintf(stderr, "gachadive_scene_change_gap: cmake --install into a temporary prefix failed\n");
    return 1;
  }
  std::string displayName;
  const pid_t server = StartXvfb("1280x720x24", displayName);
  if (server < 0) {
    std::fprintf(stderr, "gachadive_scene_change_gap: Xvfb did not start\n");
    return 1;
  }
  setenv("DISPLAY", displayName.c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // a machine without a sound card measures the same
  for (int run = 0; run < runs; ++run) {
    for (const bool fromBuild : {true, false}) {
      std::vector<Gap> gaps = fromBuild ? GapsStartedIn(GACHADIVE_BUILD, "")
                                        : GapsStartedIn("/", installed.DataFolder().string());
      if (gaps.empty()) {
        std::fprintf(stderr, "gachadive_scene_change_gap: the window did not open\n");
        return 1;
      }
      Report(fromBuild ? "from build/" : "installed, from /", run, std::move(gaps));
    }
  }
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  return 0;
}
