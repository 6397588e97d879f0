// Frame by frame thread CPU time over one whole cycle of scenes (title, dive to the goal, two
// ten-draws, ending, back to the title), scene entries included, on the headless software
// renderer with the game's own files. The title is shown for two paced seconds before Enter, as a
// player would see it; every other frame runs as fast as the machine allows. The first cycle after
// start-up (nothing loaded yet) and later cycles are measured apart, against a bare frame (one
// opaque 960 x 540 picture copied to the window) measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <vector>

#include "app/FrameLoop.h"
#include "bench/FrameBench.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "scene/SceneMgr.h"
#include "scenes/GameScenes.h"
#include "scenes/Keys.h"

namespace {

double ThreadMilliseconds() { return frame_bench::ThreadSeconds() * 1e3; }

struct Stretch {
  int frames;
  std::vector<int> keys;
  bool paced = false;
};

// The full-cycle replay's path through the game, with the title held for 120 paced frames.
const std::vector<Stretch> Cycle = {
    {120, {}, true}, {1, {KeyEnter}}, {30, {KeyRight, KeyDown}}, {920, {KeyRight}},
    {1, {KeyEnter}}, {2, {}},         {1, {KeyEnter}},           {1, {}},
    {1, {KeyEnter}}, {1, {}},         {1, {KeyEnter}},           {1, {}},
    {1, {KeyEnter}}, {1, {}},         {1, {KeyEnter}},           {2, {}},
    {1, {KeyEnter}}, {2, {}},
};

int FramesPerCycle() {
  int frames = 0;
  for (const Stretch& stretch : Cycle) frames += stretch.frames;
  return frames;
}

struct FrameTimes {
  std::vector<double> cpu;    // ms of this thread per frame
  std::vector<double> wall;   // ms per frame, unpaced frames only
  std::vector<double> entry;  // ms of this thread in the frames that entered a scene
};

// One cycle, starting on the title that the scene manager shows.
FrameTimes RunCycle(SceneMgr& sceneMgr) {
  FrameTimes times;
  std::vector<int> held;
  for (const Stretch& stretch : Cycle) {
    for (int key : held) platform_control::PressKey(key, false);
    for (int key : stretch.keys) platform_control::PressKey(key, true);
    held = stretch.keys;
    platform_control::SetFramePacing(stretch.paced);
    for (int i = 0; i < stretch.frames; ++i) {
      const auto wallStart = std::chrono::steady_clock::now();
      const double cpuStart = ThreadMilliseconds();
      const BaseScene* before = &sceneMgr.CurrentScene();
      RunFrame(sceneMgr);
      times.cpu.push_back(ThreadMilliseconds() - cpuStart);
      if (&sceneMgr.CurrentScene() != before) times.entry.push_back(times.cpu.back());
      if (!stretch.paced) {
        times.wall.push_back(std::chrono::duration<double, std::milli>(
                                 std::chrono::steady_clock::now() - wallStart)
                                 .count());
      }
    }
  }
  for (int key : held) platform_control::PressKey(key, false);
  platform_control::SetFramePacing(false);
  return times;
}

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

double Worst(const std::vector<double>& values) {
  return *std::max_element(values.begin(), values.end());
}

void Report(benchmark::State& state, const FrameTimes& times) {
  const double median = Median(times.cpu);
  state.counters["median_ms"] = median;
  state.counters["worst_ms"] = Worst(times.cpu);
  state.counters["worst_per_median"] = Worst(times.cpu) / median;
  state.counters["worst_entry_per_median"] = Worst(times.entry) / median;
  state.counters["worst_wall_ms"] = Worst(times.wall);
  state.counters["frames"] = static_cast<double>(times.cpu.size());
  state.counters["worst_frame"] = static_cast<double>(
      (std::max_element(times.cpu.begin(), times.cpu.end()) - times.cpu.begin()) %
      static_cast<long>(FramesPerCycle()));
}

void FirstCycleAfterStartUp(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    EndPlatform();
    SetUpPlatform();
    state.ResumeTiming();
    SceneMgr sceneMgr(GameScenes());
    const double startUp = ThreadMilliseconds();
    sceneMgr.Initialize();  // the title's entry, before the first frame
    state.counters["start_up_ms"] = ThreadMilliseconds() - startUp;
    Report(state, RunCycle(sceneMgr));
  }
}

void LaterCycle(benchmark::State& state) {
  SceneMgr sceneMgr(GameScenes());
  sceneMgr.Initialize();
  RunCycle(sceneMgr);
  FrameTimes all;
  for (auto _ : state) {
    const FrameTimes cycle = RunCycle(sceneMgr);
    all.cpu.insert(all.cpu.end(), cycle.cpu.begin(), cycle.cpu.end());
    all.wall.insert(all.wall.end(), cycle.wall.begin(), cycle.wall.end());
    all.entry.insert(all.entry.end(), cycle.entry.begin(), cycle.entry.end());
  }
  Report(state, all);
}


BENCHMARK(FirstCycleAfterStartUp)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LaterCycle)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  return frame_bench::RunInBuildFolder(argc, argv, nullptr);
}
