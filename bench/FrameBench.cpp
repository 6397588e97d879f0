/*
 * Plays a scene along a scripted path, one game frame per benchmark iteration, and sets the
 * results against a bare frame. The caller's step picks the keys for each frame, HoldOnly turns
 * them into key events, and RunFrame does the timed work. The reporter gathers times as runs
 * finish and prints the ratios only at the end, once the bare frame's time can be known.
 */
#include "bench/FrameBench.h"

#include <time.h>

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <limits>

#include "app/FrameLoop.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "scenes/GameScenes.h"

namespace frame_bench {
namespace {

// Sends only the differences: going from Right and Up to Right and Down releases Up and presses
// Down, while Right gets no new event and so stays one long press.
void HoldOnly(std::vector<int>& held, const std::vector<int>& wanted) {
  for (int key : held) {
    if (std::find(wanted.begin(), wanted.end(), key) == wanted.end()) {
      platform_control::PressKey(key, false);
    }
  }
  for (int key : wanted) {
    if (std::find(held.begin(), held.end(), key) == held.end()) {
      platform_control::PressKey(key, true);
    }
  }
  held = wanted;
}

}  // namespace

int RunInBuildFolder(int argc, char** argv, benchmark::BenchmarkReporter* reporter) {
  const auto previous = std::filesystem::current_path();
  // Must come before SetUpPlatform, which starts preparing pictures by paths relative to the
  // working folder.
  std::filesystem::current_path(GACHADIVE_BUILD);
  platform_control::UseHeadlessDevices();
  platform_control::SetFramePacing(false);
  SetUpPlatform();

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks(reporter);
  benchmark::Shutdown();

  EndPlatform();
  std::filesystem::current_path(previous);
  return 0;
}

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void TimePath(benchmark::State& state, SceneId scene, const std::function<void()>& beforeEntry,
              const PathStep& step) {
  SceneMgr sceneMgr(GameScenes());
  sceneMgr.Initialize();
  std::vector<int> held;
  std::vector<double> cheapest;  // by frame of the path
  int frame = 0;
  auto enter = [&] {
    HoldOnly(held, {});
    beforeEntry();
    sceneMgr.ChangeScene(scene);
    RunFrame(sceneMgr);  // the switch: loading and the first frame
    // The switch was frame 0, so timed frames start at 1; cheapest[0] stays infinite and is
    // dropped below.
    frame = 1;
  };
  enter();
  std::vector<int> keys;
  for (auto _ : state) {
    keys.clear();
    if (!step(sceneMgr.CurrentScene(), frame, keys)) {
      state.PauseTiming();
      enter();
      keys.clear();
      step(sceneMgr.CurrentScene(), frame, keys);
      state.ResumeTiming();
    }
    HoldOnly(held, keys);
    const double start = ThreadSeconds();
    if (!RunFrame(sceneMgr)) state.SkipWithError("the frame loop stopped");
    const double spent = ThreadSeconds() - start;
    if (cheapest.size() <= static_cast<std::size_t>(frame)) {
      cheapest.resize(frame + 1, std::numeric_limits<double>::infinity());
    }
    // Passes costing 3.0, 2.1 and 2.4 ms at the same path frame leave 2.1.
    cheapest[frame] = std::min(cheapest[frame], spent);
    ++frame;
  }
  HoldOnly(held, {});
  std::vector<double> frames;
  for (double seconds : cheapest) {
    if (seconds != std::numeric_limits<double>::infinity()) frames.push_back(seconds);
  }
  if (frames.empty()) return;
  std::sort(frames.begin(), frames.end());
  // With an even count this takes the upper middle: of 4 frames, the third cheapest.
  state.counters["worst_over_median"] = frames.back() / frames[frames.size() / 2];
  state.counters["path_frames"] = static_cast<double>(frames.size());
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    // Aggregates such as means over repetitions are left out; of repeated runs the last one's
    // times stay.
    if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
    const std::string name = run.run_name.function_name;
    if (!times.contains(name)) order.push_back(name);
    times[name] = {run.GetAdjustedCPUTime(), run.GetAdjustedRealTime()};
  }
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  const auto bare = times.find("BareFrame");
  // Without a bare frame, for instance when a filter left it out, there is nothing to divide by.
  if (bare == times.end()) return;
  std::cout << "\nper frame, over the bare frame (" << std::fixed << std::setprecision(4)
            << bare->second.cpu << " ms CPU, " << bare->second.wall << " ms wall):\n";
  for (const std::string& name : order) {
    std::cout << "  " << std::left << std::setw(16) << name << std::right << std::setprecision(2)
              << " CPU " << std::setw(6) << times[name].cpu / bare->second.cpu << "   wall "
              << std::setw(6) << times[name].wall / bare->second.wall << "\n";
  }
}

}  // namespace frame_bench
