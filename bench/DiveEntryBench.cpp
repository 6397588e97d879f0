// The frame that enters the dive after the title, started the way a player starts the game: in
// build/ (the files in the working folder) and from an installed layout (`cmake --install` into a
// temporary prefix, started in / with $GACHADIVE_DATA_DIR naming its share folder). Each
// iteration starts the platform afresh, shows the title until its files are prepared (at least
// two seconds' worth of frames, unpaced), presses Enter and times the frame that switches to the
// dive in wall time, since waiting for the decoding thread is part of it. Prints the installed
// layout's entry frame over build/'s, and how many pictures the title and the entry decoded.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "app/FrameLoop.h"
#include "platform/PlatformControl.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "scene/SceneMgr.h"
#include "scenes/GameScenes.h"
#include "scenes/Keys.h"
#include "bench/InstalledLayout.h"

namespace {

namespace fs = std::filesystem;

constexpr int LeastTitleFrames = 120;

InstalledLayout* installed = nullptr;

double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// Started in the folder with the data lookup as the game has it, then title, Enter, the dive.
void DiveEntry(benchmark::State& state, const fs::path& workingFolder, const std::string& dataDir) {
  const fs::path previous = fs::current_path();
  fs::current_path(workingFolder);
  if (dataDir.empty()) {
    unsetenv("GACHADIVE_DATA_DIR");
  } else {
    setenv("GACHADIVE_DATA_DIR", dataDir.c_str(), 1);
  }
  platform_control::SearchBeyondWorkingFolder(true);
  double titleDecodes = 0, entryDecodes = 0, entryCpu = 0;
  for (auto _ : state) {
    EndPlatform();
    const int before = platform_control::CountPictureDecodes();
    SetUpPlatform();  // from here on the later scenes' files are decoded ahead
    SceneMgr sceneMgr(GameScenes());
    sceneMgr.Initialize();
    for (int frame = 0; frame < LeastTitleFrames || !platform_control::PreparedFilesReady(); ++frame) {
      RunFrame(sceneMgr);
    }
    titleDecodes = platform_control::CountPictureDecodes() - before;
    platform_control::PressKey(KeyEnter, true);
    RunFrame(sceneMgr);  // the title asks for the dive
    platform_control::PressKey(KeyEnter, false);
    const int beforeEntry = platform_control::CountPictureDecodes();
    const double cpuStart = ThreadMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    RunFrame(sceneMgr);  // the switch: the dive's loading and its first frame
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    entryCpu = ThreadMilliseconds() - cpuStart;
    state.SetIterationTime(spent.count());
    entryDecodes = platform_control::CountPictureDecodes() - beforeEntry;
    if (sceneMgr.CurrentScene().LoadedPictures().empty()) state.SkipWithError("no dive entered");
  }
  state.counters["title_picture_decodes"] = titleDecodes;
  state.counters["entry_picture_decodes"] = entryDecodes;
  state.counters["entry_cpu_ms"] = entryCpu;
  platform_control::SearchBeyondWorkingFolder(false);
  unsetenv("GACHADIVE_DATA_DIR");
  fs::current_path(previous);
}

void DiveEntryFromBuild(benchmark::State& state) { DiveEntry(state, GACHADIVE_BUILD, ""); }

void DiveEntryInstalled(benchmark::State& state) {
  if (installed == nullptr || !installed->Ready()) {
    state.SkipWithError("cmake --install into a temporary prefix failed");
    return;
  }
  DiveEntry(state, "/", installed->DataFolder().string());
}

BENCHMARK(DiveEntryFromBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DiveEntryInstalled)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Console output, then the installed entry frame over build/'s from this same run.
class EntryRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (!run.error_occurred) wall[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (wall.contains("DiveEntryFromBuild") && wall.contains("DiveEntryInstalled")) {
      std::cout << "\ndive entry frame, installed over build/: "
                << wall["DiveEntryInstalled"] / wall["DiveEntryFromBuild"] << "\n";
    }
  }

 private:
  std::map<std::string, double> wall;
};

}  // namespace

int main(int argc, char** argv) {
  InstalledLayout layout;
  installed = &layout;
  platform_control::UseHeadlessDevices();
  platform_control::SetFramePacing(false);
  // The files were installed a moment ago; nothing rewrites them while this runs.
  platform_control::SetFileSettleTime(0);
  benchmark::Initialize(&argc, argv);
  EntryRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  EndPlatform();
  return 0;
}
