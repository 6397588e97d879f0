// What the frame benchmarks share: a scene entered before timing and played along a fixed path,
// one frame per iteration, each frame's own CPU time kept so the worst can be set against the
// median; the bare frame they are all measured against; a report of every ratio to it.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scene/SceneMgr.h"

namespace frame_bench {

// The keys to hold for one frame of a path, given the scene as it stands before the frame.
// False when the path is over: the scene is then entered afresh, outside the timing.
using PathStep = std::function<bool(const BaseScene& scene, int frame, std::vector<int>& keys)>;

// Enters the scene (loading, first frame) untimed, then times frames along the path. Counters:
// worst_over_median, the dearest path frame over the median one, each frame taken at its
// cheapest over the passes so that a frame interrupted by another process does not count.
void TimePath(benchmark::State& state, SceneId scene, const std::function<void()>& beforeEntry,
              const PathStep& step);

// Seconds of the benchmark's own thread.
double ThreadSeconds();

// The benchmarks named on the command line, run in the build folder (where the game's files are) on
// the headless platform, unpaced; the exit status for main.
int RunInBuildFolder(int argc, char** argv, benchmark::BenchmarkReporter* reporter);

// Console output, then every benchmark's CPU and wall time per frame over the bare frame's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  struct Times {
    double cpu = 0;
    double wall = 0;
  };
  std::map<std::string, Times> times;
  std::vector<std::string> order;
};

}  // namespace frame_bench
