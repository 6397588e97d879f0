// How long loading the dive's pictures takes when each is decoded as it is loaded (as a build
// without threads does; the decoding thread does the same work while the title shows): the
// checks of each file, stb_image, the game's transparency and the textures made, in CPU time.
// Each round starts a fresh platform, so that nothing is kept from the round before.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "scenes/SceneFiles.h"

namespace {

void LoadDivePictures(benchmark::State& state) {
  std::vector<std::string> paths;
  for (const PictureFile& file : dive_files::Pictures) paths.push_back(std::string(GACHADIVE_BUILD) + "/" + file.path);
  for (const CellsFile& file : dive_files::Cells) paths.push_back(std::string(GACHADIVE_BUILD) + "/" + file.path);
  platform_control::UseHeadlessDevices();
  platform_control::SetFramePacing(false);
  for (auto _ : state) {
    state.PauseTiming();
    StartPlatform();
    platform_control::DecodeAhead(false);
    state.ResumeTiming();
    for (const std::string& path : paths) {
      if (LoadGraphic(path.c_str(), 0) <= 0) state.SkipWithError(("cannot load " + path).c_str());
    }
    state.PauseTiming();
    EndPlatform();
    state.ResumeTiming();
  }
  state.counters["files"] = static_cast<double>(paths.size());
}

}  // namespace

BENCHMARK(LoadDivePictures)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(3.0);

BENCHMARK_MAIN();
