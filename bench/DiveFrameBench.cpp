// One dive frame (the frame loop's platform work, the scene's Update and Draw) against a bare
// 960 x 540 full-window copy on the same headless software renderer, with the game's own built
// pictures. Prints the ratio of the two, measured in one run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <map>

#include "app/FrameLoop.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "scene/SceneMgr.h"
#include "scenes/GameScenes.h"
#include "scenes/Keys.h"

namespace {

void DiveFrame(benchmark::State& state) {
  SceneMgr sceneMgr(GameScenes());
  sceneMgr.Initialize();
  sceneMgr.ChangeScene(SceneId::Game);
  platform_control::PressKey(KeyRight, true);
  for (auto _ : state) RunFrame(sceneMgr);
  platform_control::PressKey(KeyRight, false);
  AdvanceFrame();
}

void FullWindowCopy(benchmark::State& state) {
  const int picture = LoadGraphic("./Graph/title.png", 0);
  for (auto _ : state) {
    AdvanceFrame();
    DrawGraphic(0, 0, picture, 0);
  }
  ReleaseGraphic(picture, 0);
}

BENCHMARK(FullWindowCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(DiveFrame)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (seconds.contains("DiveFrame") && seconds.contains("FullWindowCopy")) {
      std::cout << "dive frame / full-window copy: "
                << seconds["DiveFrame"] / seconds["FullWindowCopy"] << "\n";
    }
  }

 private:
  std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(GACHADIVE_BUILD);
  platform_control::UseHeadlessDevices();
  platform_control::SetFramePacing(false);
  SetUpPlatform();

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  EndPlatform();
  std::filesystem::current_path(previous);
  return 0;
}
