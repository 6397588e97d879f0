// One dive frame (the frame loop's platform work, the scene's Update and Draw) against a bare
// 960 x 540 full-window copy on the same headless software renderer, with pictures the size the
// game's own are. Prints the ratio of the two, measured in one run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <map>

#include "app/FrameLoop.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "scene/SceneMgr.h"
#include "scenes/Keys.h"
#include "support/TestFiles.h"

namespace {

void WriteGamePictures(const TestFolder& folder) {
  const Rgba sea{10, 60, 120, 255}, sand{200, 180, 120, 255};
  std::vector<Rgba> back = Filled(9600, 540, sea);
  for (int i = 9600 * 480; i < 9600 * 540; ++i) back[i] = sand;
  folder.WritePng("Graph/back.png", 9600, 540, back);
  folder.WritePng("Graph/window.png", 960, 540, Filled(960, 540, sea));
  const Rgba solid{230, 120, 60, 255}, soft{255, 255, 255, 120};
  folder.WritePng("Graph/bikini.png", 128, 64, Filled(128, 64, solid));
  folder.WritePng("Graph/awa.png", 256, 64, Filled(256, 64, soft));
  folder.WritePng("Graph/squ.png", 128, 64, Filled(128, 64, solid));
  folder.WritePng("Graph/oct.png", 128, 64, Filled(128, 64, solid));
  folder.WritePng("Graph/rock.png", 100, 100, Filled(100, 100, sand));
  folder.WritePng("Graph/submarin.png", 300, 150, Filled(300, 150, solid));
  folder.WritePng("Graph/gameover.png", 500, 300, Filled(500, 300, solid));
  folder.WritePng("Graph/o2bar.png", 80, 400, Filled(80, 400, soft));
  for (const char* card : {"Graph/itunecard.png", "Graph/googleplaycard.png", "Graph/orb.png",
                           "img/enemy.png"}) {
    folder.WritePng(card, 64, 64, Filled(64, 64, solid));
  }
}

void DiveFrame(benchmark::State& state) {
  SceneMgr sceneMgr;
  sceneMgr.Initialize();
  sceneMgr.ChangeScene(SceneId::Game);
  platform_control::PressKey(KeyRight, true);
  for (auto _ : state) {
    AdvanceFrame();
    sceneMgr.Update();
    sceneMgr.Draw();
  }
  platform_control::PressKey(KeyRight, false);
  AdvanceFrame();
}

void FullWindowCopy(benchmark::State& state) {
  const int picture = LoadGraphic("./Graph/window.png", 0);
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
  TestFolder folder;
  WriteGamePictures(folder);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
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
