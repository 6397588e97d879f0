// Frames of the title, the gacha and the ending as a player sees them, against the bare frame.
#include <benchmark/benchmark.h>

#include "bench/FrameBench.h"
#include "scenes/Keys.h"
#include "scenes/RunTally.h"
#include "scenes/S_Result.h"

namespace {

constexpr int TitleFrames = 600;       // ten seconds of the title waiting for Enter
constexpr int RevealFrames = 460;      // a ten-draw's ten cards shown one by one, 45 frames apart
constexpr int TenDrawsPlayed = 6;      // of the seven that 70 stones buy: never the last press
constexpr int EndingFrames = 600;

void TitleFrame(benchmark::State& state) {
  frame_bench::TimePath(state, SceneId::Start, [] {},
                        [](const BaseScene&, int frame, std::vector<int>&) {
                          return frame < TitleFrames;
                        });
}

// Every stone of the stage: Enter pressed for one frame, then the ten cards come out.
void GachaFrame(benchmark::State& state) {
  frame_bench::TimePath(
      state, SceneId::Result, [] { StoneCount = 70; },
      [&](const BaseScene& scene, int frame, std::vector<int>& keys) {
        const auto& gacha = dynamic_cast<const S_Result&>(scene);
        if (gacha.finished || gacha.revealSkipped) {
          state.SkipWithError("the path cut a reveal short or ran out of stones");
          return false;
        }
        if (frame >= RevealFrames * TenDrawsPlayed) return false;
        if (frame % RevealFrames == 1) keys.push_back(KeyEnter);
        return true;
      });
}

// The picture for a run that drew an SSR.
void EndingFrame(benchmark::State& state) {
  frame_bench::TimePath(state, SceneId::Fin, [] { SsrCount = 1; },
                        [](const BaseScene&, int frame, std::vector<int>&) {
                          return frame < EndingFrames;
                        });
}

BENCHMARK(TitleFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(GachaFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EndingFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
