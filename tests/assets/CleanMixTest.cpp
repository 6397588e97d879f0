// Effects over the music never reach full scale: a whole recorded cycle, played by the scripted
// runner at the game's own pace with the built music and effects, recorded from the mixer.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/RecordedMix.h"
#include "support/ReplayRun.h"

namespace {

namespace fs = std::filesystem;

TEST(CleanMix, AWholeCycleOfMusicAndEffectsClipsNoSample) {
  TestFolder folder;
  for (const char* files : {"Graph", "img", "music", "sfx"}) {
    fs::create_directory_symlink(fs::path(GACHADIVE_BUILD) / files, folder.Path() / files);
  }
  const std::string played = folder.File("played.raw");
  const ReplayResult run = RunReplay(folder, RecordedScript("full-cycle.txt"),
                                     "--seed 205 --record-sound '" + played + "'");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const RecordedMix mix = MeasureRecording(played);
  // 970 frames take over 16 s; a loaded machine may record somewhat less than it plays.
  constexpr std::size_t MostOfTheCycle = 44100 * 2 * 12;
  ASSERT_GT(mix.samples, MostOfTheCycle) << "the recording covers the cycle";
  EXPECT_GT(mix.peak, 32768 / 4) << "music and effects were heard";
  EXPECT_EQ(mix.clipped, 0u) << "peak " << mix.peak << " of 32768";
}

}  // namespace
