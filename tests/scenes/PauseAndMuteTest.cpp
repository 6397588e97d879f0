// P (or the pad's Back) holds the game and every sound, and goes on; M mutes and unmutes. Both
// are the frame loop's, above the scenes: scripted runs read them from the trace.
#include <gtest/gtest.h>

#include "support/GameFiles.h"
#include "support/ReplayRun.h"

namespace {

// The frame's trace line without its number and the pause and mute marks: what the scene holds.
nlohmann::json SceneState(nlohmann::json line) {
  for (const char* field : {"frame", "paused", "soundsPaused", "muted"}) line.erase(field);
  return line;
}

bool Marked(const nlohmann::json& line, const char* field) {
  return line.contains(field) && line[field] == true;
}

class PauseAndMute : public ::testing::Test {
 protected:
  void SetUp() override { WriteStandInGameFiles(folder); }
  TestFolder folder;
};

TEST_F(PauseAndMute, PHoldsTheDiveAndItsSoundsAndTheSameKeyGoesOn) {
  // Frames 2-11 swim; P at 12 pauses; 13-42 hold Right while paused; P at 43 goes on.
  const ReplayResult run =
      RunReplay(folder, "1\n1 Enter\n10 Right\n1 P Right\n30 Right\n1 P Right\n10 Right\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  ASSERT_EQ(run.trace.size(), 54u);
  const nlohmann::json& beforePause = run.trace[11];
  ASSERT_EQ(beforePause["scene"], "S_Game");
  for (int frame = 0; frame < 12; ++frame) {
    EXPECT_FALSE(run.trace[frame].contains("paused")) << "frame " << frame;
    EXPECT_FALSE(run.trace[frame].contains("soundsPaused")) << "frame " << frame;
  }
  for (int frame = 12; frame <= 42; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    EXPECT_TRUE(Marked(run.trace[frame], "paused"));
    EXPECT_TRUE(Marked(run.trace[frame], "soundsPaused")) << "the dive's music holds";
    EXPECT_EQ(SceneState(run.trace[frame]), SceneState(beforePause))
        << "nothing moves, no air drains";
  }
  const nlohmann::json& goneOn = run.trace[43];
  EXPECT_FALSE(goneOn.contains("paused"));
  EXPECT_FALSE(goneOn.contains("soundsPaused")) << "the music goes on";
  EXPECT_GT(goneOn["diver"]["x"], beforePause["diver"]["x"]) << "she swims on at once";
  EXPECT_LT(goneOn["diver"]["oxygen"], beforePause["diver"]["oxygen"]);
  EXPECT_GT(run.trace.back()["diver"]["x"], goneOn["diver"]["x"]);
}

TEST_F(PauseAndMute, PausedOnTheTitleEnterDoesNotStartTheDive) {
  const ReplayResult run = RunReplay(folder, "1\n1 P\n5 Enter\n1 P\n1\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  ASSERT_EQ(run.trace.size(), 9u);
  for (int frame = 1; frame <= 6; ++frame) {
    EXPECT_EQ(run.trace[frame]["pendingScene"], "None") << "frame " << frame;
  }
  EXPECT_EQ(run.trace.back()["scene"], "S_Start") << "an Enter let go while paused is no press";
}

TEST_F(PauseAndMute, MSilencesEverySoundWhileTheGamePlaysOnAndMAgainRestoresIt) {
  // Frames 2-11 swim; M at 12 mutes; 13-32 swim muted; M at 33 restores.
  const ReplayResult run =
      RunReplay(folder, "1\n1 Enter\n10 Right\n1 M Right\n20 Right\n1 M Right\n5 Right\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  ASSERT_EQ(run.trace.size(), 39u);
  for (int frame = 0; frame < 39; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    const bool muted = frame >= 12 && frame <= 32;
    EXPECT_EQ(Marked(run.trace[frame], "muted"), muted);
    EXPECT_EQ(run.trace[frame].contains("muted"), muted) << "marked only while set";
    EXPECT_FALSE(run.trace[frame].contains("paused")) << "muting holds nothing";
    if (frame > 12) {
      EXPECT_GT(run.trace[frame]["diver"]["x"], run.trace[frame - 1]["diver"]["x"]);
    }
  }
}

}  // namespace
