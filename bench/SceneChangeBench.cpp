// Frame by frame thread CPU time over one whole cycle of scenes (title, dive to the goal, two
// ten-draws, ending, back to the title), scene entries included, on the headless software
// renderer with the game's own files. The title is shown for two paced seconds before Enter, as a
// player would see it; every other frame runs as fast as the machine allows. The first cycle after
// start-up (nothing loaded yet) and later cycles are measured apart, three of each.
//
// On a shared machine a frame now and then takes several times its work when the thread is held
// up; such a spike falls on a different frame each time. So each frame of the cycle is also taken
// at its cheapest over the three cycles: worst_per_median compares the dearest of those with the
// median frame, and raw_worst_per_median keeps the single dearest frame seen.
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

// Each frame of the cycle at its cheapest over the cycles.
std::vector<double> CheapestPerFrame(const std::vector<FrameTimes>& cycles) {
  std::vector<double> cheapest = cycles.front().cpu;
  for (const FrameTimes& cycle : cycles) {
    for (std::size_t frame = 0; frame < cheapest.size(); ++frame) {
      cheapest[frame] = std::min(cheapest[frame], cycle.cpu[frame]);
    }
  }
  return cheapest;
}

void Report(benchmark::State& state, const std::vector<FrameTimes>& cycles) {
  FrameTimes all;
  for (const FrameTimes& cycle : cycles) {
    all.cpu.insert(all.cpu.end(), cycle.cpu.begin(), cycle.cpu.end());
    all.wall.insert(all.wall.end(), cycle.wall.begin(), cycle.wall.end());
    all.entry.insert(all.entry.end(), cycle.entry.begin(), cycle.entry.end());
  }
  const std::vector<double> cheapest = CheapestPerFrame(cycles);
  const double median = Median(all.cpu);
  state.counters["median_ms"] = median;
  state.counters["worst_ms"] = Worst(cheapest);
  state.counters["worst_per_median"] = Worst(cheapest) / median;
  state.counters["worst_frame"] = static_cast<double>(
      std::max_element(cheapest.begin(), cheapest.end()) - cheapest.begin());
  state.counters["raw_worst_per_median"] = Worst(all.cpu) / median;
  state.counters["raw_worst_frame"] = static_cast<double>(
      (std::max_element(all.cpu.begin(), all.cpu.end()) - all.cpu.begin()) % FramesPerCycle());
  state.counters["worst_entry_per_median"] = Worst(all.entry) / median;
  state.counters["worst_wall_ms"] = Worst(all.wall);
  state.counters["frames"] = static_cast<double>(all.cpu.size());
}

// Each iteration starts the platform afresh: nothing is loaded, decoded or kept.
void FirstCycleAfterStartUp(benchmark::State& state) {
  std::vector<FrameTimes> cycles;
  double startUp = 0;
  for (auto _ : state) {
    state.PauseTiming();
    EndPlatform();
    SetUpPlatform();
    state.ResumeTiming();
    SceneMgr sceneMgr(GameScenes());
    const double before = ThreadMilliseconds();
    sceneMgr.Initialize();  // the title's entry, before the first frame
    startUp = std::max(startUp, ThreadMilliseconds() - before);
    cycles.push_back(RunCycle(sceneMgr));
  }
  state.counters["start_up_ms"] = startUp;
  Report(state, cycles);
}

void LaterCycle(benchmark::State& state) {
  SceneMgr sceneMgr(GameScenes());
  sceneMgr.Initialize();
  RunCycle(sceneMgr);
  std::vector<FrameTimes> cycles;
  for (auto _ : state) cycles.push_back(RunCycle(sceneMgr));
  Report(state, cycles);
}

BENCHMARK(FirstCycleAfterStartUp)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LaterCycle)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return frame_bench::RunInBuildFolder(argc, argv, nullptr);
}
