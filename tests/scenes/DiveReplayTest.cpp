// The dive played through the scripted runner, checked on its trace frame by frame.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/ReplayRun.h"

namespace {

// Each line of a script gives a number of frames and the keys held in them. One empty frame and
// one with Enter are frames 0 and 1.
constexpr const char* IntoTheDive = "1\n1 Enter\n";  // the dive's first frame is frame 2

// Keeps the dive's own frames, so index 0 is its first. These indices are 2 lower than those of
// the whole trace that FirstFrameWhere gives.
std::vector<nlohmann::json> DiveLines(const ReplayResult& run) {
  std::vector<nlohmann::json> lines;
  for (const auto& line : run.trace) {
    if (line["scene"] == "S_Game") lines.push_back(line);
  }
  return lines;
}

// Ten pixels a frame from 120 give 130 at index 0 and 480 at index 35. The submarine moves in that
// very frame, from 1100 to 1095, and two frames later stands at 1085.
TEST(DiveReplay, SubmarineStartsInTheFrameTheDiverStandsAt480) {
  TestFolder folder;
  const ReplayResult run = RunReplay(folder, std::string(IntoTheDive) + "36 Right\n2\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const auto dive = DiveLines(run);
  ASSERT_EQ(dive.size(), 38u);
  EXPECT_EQ(dive[0]["diver"]["x"], 130);
  EXPECT_EQ(dive[0]["squid"]["y"], 92);
  EXPECT_FALSE(dive[34]["submarineStarted"]);
  EXPECT_EQ(dive[35]["diver"]["x"], 480);
  EXPECT_TRUE(dive[35]["submarineStarted"]);
  EXPECT_EQ(dive[35]["submarine"]["x"], 1095);
  EXPECT_EQ(dive[37]["submarine"]["x"], 1085);
}

// Nine steps left would lead from 120 to 30, but the edge holds the diver at 32. From there steps
// of 10 pass through 472 and 482, never 480.
TEST(DiveReplay, RouteAlongTheLeftEdgeNeverStartsTheSubmarine) {
  TestFolder folder;
  const ReplayResult run = RunReplay(folder, std::string(IntoTheDive) + "10 Left\n150 Right\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const auto dive = DiveLines(run);
  EXPECT_EQ(dive[9]["diver"]["x"], 32);
  EXPECT_GT(dive.back()["diver"]["x"].get<int>(), 480);
  for (const auto& line : dive) {
    ASSERT_NE(line["diver"]["x"], 480);
    ASSERT_FALSE(line["submarineStarted"]);
  }
}

TEST(DiveReplay, ContinueByMouseAfterTheAirRunsOut) {
  TestFolder folder;
  const ReplayResult run = RunReplay(
      folder, std::string(IntoTheDive) + "mouse 30 30\n3601\nmouse 345 320\n1 Click\n1\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const auto dive = DiveLines(run);
  ASSERT_EQ(dive.size(), 3603u);
  // The idle diver uses one oxygen a frame, so the 3600th frame ends the air. The game over is
  // handled only in the frame after it, the last of the 3601 scripted ones.
  EXPECT_EQ(dive[3599]["diver"]["oxygen"], 0);
  EXPECT_FALSE(dive[3599]["pointerCentred"]);
  const auto& gameOver = dive[3600];
  EXPECT_TRUE(gameOver["pointerCentred"]);
  EXPECT_EQ(gameOver["mouseX"], 480) << "the game moved the pointer to the window's centre";
  EXPECT_EQ(gameOver["mouseY"], 270);
  EXPECT_EQ(gameOver["diver"]["speed"], 0);
  EXPECT_EQ(gameOver["diver"]["y"], 508);
  const auto& revived = dive[3601];
  EXPECT_EQ(revived["mouseX"], 345);
  EXPECT_EQ(revived["StoneCount"], -5);
  // The continue fills the air to 3600 and the same frame breathes once, with no arrow held.
  EXPECT_EQ(revived["diver"]["oxygen"], 3599);
  EXPECT_TRUE(revived["diver"]["invincible"]);
  EXPECT_EQ(dive[3602]["StoneCount"], -5) << "one click pays once";
}

// At full speed 944 steps lead from 120 to 9560, so the 950 frames just suffice. Enter is down
// throughout, and the frame that clears the dive also asks for the next scene; Result means stones
// were collected on the way.
TEST(DiveReplay, EnterHeldOnTheWayLeavesAtTheGoalAtOnce) {
  TestFolder folder;
  const ReplayResult run =
      RunReplay(folder, std::string(IntoTheDive) + "30 Right Down Enter\n920 Right Enter\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const int clearedAt = FirstFrameWhere(run.trace, "cleared", true);
  // This must hold before the trace is indexed, or a run that never cleared would read a wrong
  // line.
  ASSERT_GT(clearedAt, 0);
  EXPECT_EQ(run.trace[clearedAt]["pendingScene"], "Result");
  EXPECT_EQ(run.trace[clearedAt]["diver"]["x"], 9560);
}

// A recorded run: a change to any rule it crosses shows up here.
TEST(DiveReplay, FullDiveAlongTheFloorReachesTheGoalWithTwentyStones) {
  TestFolder folder;
  const ReplayResult run = RunReplay(folder, RecordedScript("full-dive.txt"), "--shots .");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const auto dive = DiveLines(run);
  const auto& last = dive.back();
  EXPECT_TRUE(last["cleared"]);
  EXPECT_EQ(last["StoneCount"], 20);
  EXPECT_TRUE(last["googleplaycards"][0]["taken"]);
  EXPECT_TRUE(last["itunecards"][2]["taken"]);
  for (int bubble : {0, 1, 4}) EXPECT_TRUE(last["bubbles"][bubble]["taken"]) << bubble;
  EXPECT_TRUE(last["submarineStarted"]);
  EXPECT_GE(last["diver"]["oxygen"].get<int>(), 495);
  const int clearedAt = FirstFrameWhere(run.trace, "cleared", true);
  EXPECT_EQ(run.trace[clearedAt]["diver"]["x"], 9560);
  // A frame number of the whole trace, the two frames before the dive included.
  EXPECT_EQ(FirstFrameWhere(run.trace, "pendingScene", "Result"), 952);
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "goal.png"));
}

}  // namespace
