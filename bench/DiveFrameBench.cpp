// Frames of real play against the bare frame, on the headless software renderer with the game's
// own pictures: the dive along a path from the start to the goal that takes the bubbles it needs
// and keeps clear of the squid and the submarine, checked on every frame. Also the program's
// entry for all the frame benchmarks.
#include <benchmark/benchmark.h>


#include "app/FrameLoop.h"
#include "bench/FrameBench.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "scenes/Keys.h"
#include "scenes/S_Game.h"

namespace {

// Along the bottom to the first two bubbles, below the squid and the submarine; up to the two
// bubbles at depth 148, then down a little for the last one, and on to the goal.
int DepthToKeep(int x) {
  if (x < 3900) return 508;
  if (x < 7000) return 148;
  return 228;
}

void DiveFrame(benchmark::State& state) {
  int lastX = 0;
  frame_bench::TimePath(state, SceneId::Game, [] {}, [&](const BaseScene& scene, int frame,
                                                         std::vector<int>& keys) {
    const auto& dive = dynamic_cast<const S_Game&>(scene);
    if (dive.cleared) return false;
    if (dive.diver.oxygen <= 0 || (frame > 1 && dive.diver.x <= lastX)) {
      state.SkipWithError("the path left real play: out of oxygen or not moving on");
      return false;
    }
    lastX = dive.diver.x;
    keys.push_back(KeyRight);
    const int depth = DepthToKeep(dive.diver.x);
    if (dive.diver.y > depth + 5) keys.push_back(KeyUp);
    if (dive.diver.y < depth - 5) keys.push_back(KeyDown);
    return true;
  });
}

BENCHMARK(DiveFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  frame_bench::RatioReporter reporter;
  return frame_bench::RunInBuildFolder(argc, argv, &reporter);
}
