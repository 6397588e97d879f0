// Effects over the music never reach full scale: a whole recorded cycle, played by the scripted
// runner at the game's own pace with the built music and effects, recorded from the mixer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "support/ReplayRun.h"

namespace {

namespace fs = std::filesystem;

struct Mix {
  std::size_t samples = 0;
  int peak = 0;             // the largest magnitude, of 32768
  std::size_t clipped = 0;  // samples at full scale, where the mixer cut the sum off
};

// 16-bit signed stereo, as SDL's disk driver writes what the mixer plays.
Mix Measure(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::int16_t> samples;
  for (std::int16_t sample; in.read(reinterpret_cast<char*>(&sample), sizeof sample);) {
    samples.push_back(sample);
  }
  Mix mix;
  mix.samples = samples.size();
  for (std::int16_t sample : samples) {
    const int magnitude = std::abs(static_cast<int>(sample));
    mix.peak = std::max(mix.peak, magnitude);
    if (sample == INT16_MAX || sample == INT16_MIN) mix.clipped += 1;
  }
  return mix;
}

TEST(CleanMix, AWholeCycleOfMusicAndEffectsClipsNoSample) {
  TestFolder folder;
  for (const char* files : {"Graph", "img", "music", "sfx"}) {
    fs::create_directory_symlink(fs::path(GACHADIVE_BUILD) / files, folder.Path() / files);
  }
  const std::string played = folder.File("played.raw");
  const ReplayResult run = RunReplay(folder, RecordedScript("full-cycle.txt"),
                                     "--seed 205 --record-sound '" + played + "'");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Mix mix = Measure(played);
  // 970 frames take over 16 s; a loaded machine may record somewhat less than it plays.
  constexpr std::size_t MostOfTheCycle = 44100 * 2 * 12;
  ASSERT_GT(mix.samples, MostOfTheCycle) << "the recording covers the cycle";
  EXPECT_GT(mix.peak, 32768 / 4) << "music and effects were heard";
  EXPECT_EQ(mix.clipped, 0u) << "peak " << mix.peak << " of 32768";
}

}  // namespace
