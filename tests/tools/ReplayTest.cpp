#include <gtest/gtest.h>

#include <filesystem>

#include "scenes/Keys.h"
#include "support/ReplayRun.h"
#include "tools/replay/Script.h"

namespace {

struct BadLine {
  const char* script;
  int line;
  const char* says;
};

TEST(ReplayScript, MalformedLineIsNamedAndNoFrameRuns) {
  const BadLine cases[] = {
      {"10\n5 Space\n", 2, "unknown key 'Space'"},
      {"# comment\n\n0\n", 3, "positive"},
      {"-3 Enter\n", 1, "positive"},
      {"mouse 10\n", 1, "mouse takes"},
      {"seed -1\n", 1, "seed takes"},
      {"shot ../outside\n", 1, "shot takes"},
      {"jump\n", 1, "positive"},
  };
  for (const BadLine& c : cases) {
    TestFolder folder;
    const ReplayResult run = RunReplay(folder, c.script);
    EXPECT_NE(run.exitCode, 0) << c.script;
    EXPECT_TRUE(run.trace.empty()) << c.script;
    EXPECT_NE(run.errors.find("script.txt:" + std::to_string(c.line) + ":"), std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
  }
}

TEST(ReplayScript, DirectivesAreReadWithTheirValues) {
  const auto parsed = replay::ParseScript("seed 42  # fixed\nmouse -5 600\n3 Left Click Up\nshot dive-1\n");
  const auto& script = std::get<replay::Script>(parsed);
  ASSERT_EQ(script.directives.size(), 4u);
  EXPECT_EQ(std::get<replay::FixSeed>(script.directives[0]).seed, 42u);
  EXPECT_EQ(std::get<replay::MovePointer>(script.directives[1]).x, -5);
  const auto& frames = std::get<replay::RunFrames>(script.directives[2]);
  EXPECT_EQ(frames.count, 3);
  EXPECT_EQ(frames.keysHeld, (std::vector<int>{KeyLeft, KeyUp}));
  EXPECT_TRUE(frames.clickHeld);
  EXPECT_EQ(std::get<replay::TakeShot>(script.directives[3]).name, "dive-1");
}

TEST(Replay, TracesEveryFrameAndWritesShots) {
  TestFolder folder;
  std::filesystem::create_directories(folder.Path() / "shots");
  const ReplayResult run = RunReplay(folder, "4\nshot title\n2 Enter\n", "--seed 9 --shots shots");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  ASSERT_EQ(run.trace.size(), 6u);
  EXPECT_EQ(run.trace[0]["frame"], 0);
  EXPECT_EQ(run.trace[5]["frame"], 5);
  EXPECT_EQ(run.trace[0]["scene"], "S_Start");
  EXPECT_EQ(run.trace[0]["StoneCount"], 0);
  EXPECT_EQ(run.trace[0]["SsrCount"], 0);
  EXPECT_GT(std::filesystem::file_size(folder.Path() / "shots" / "title.png"), 1000u);
}

TEST(Replay, RunsSilentWithoutAnyAudioDevice) {
  TestFolder folder;
  folder.WriteWav("music/title.wav", 1.0);
  const ReplayResult run = RunReplay(folder, "30 Enter\n30\n", "");
  ASSERT_EQ(run.exitCode, 0);
  setenv("SDL_AUDIODRIVER", "no-such-device", 1);
  const ReplayResult silent = RunReplay(folder, "30 Enter\n30\n", "");
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(silent.exitCode, 0) << silent.errors;
  EXPECT_EQ(silent.trace.size(), 60u);
}

}  // namespace
