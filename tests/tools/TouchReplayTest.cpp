// Touch in scripted runs: the touch directive holds the page's controls, the trace names the
// keys they hold, and the scenes play them as those keys.
#include <gtest/gtest.h>

#include <string>

#include "support/ReplayRun.h"

namespace {

struct SteerCase {
  const char* stick;
  nlohmann::json keys;  // as the trace names them
  int dx;               // the diver's move over ten frames
  int dy;
};

// A tap on the title starts the dive; then the thumb holds the stick for ten frames.
TEST(TouchReplay, ATapStartsTheDiveAndAHeldStickSteers) {
  const SteerCase cases[] = {
      {"1000 0", {"Right"}, 100, 10},  // the diver sinks a pixel a frame as well
      {"700 -700", {"Up", "Right"}, 100, -90},
      {"0 -1000", {"Up"}, 0, -90},
      {"100 50", nullptr, 0, 10},  // a thumb resting by the centre steers nowhere
      {"2147483647 -2147483648", {"Up", "Right"}, 100, -90},  // any whole number is measured exactly
  };
  for (const SteerCase& c : cases) {
    TestFolder folder;
    const ReplayResult run = RunReplay(folder, std::string("1\ntouch tap\n1\ntouch\n2\ntouch stick ") + c.stick +
                                                   "\n10\ntouch\n1\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.trace.size(), 15u);
    EXPECT_FALSE(run.trace[0].contains("touch")) << "no finger, no field: old traces stay as they were";
    EXPECT_EQ(run.trace[1]["touch"], nlohmann::json({"Enter"}));
    EXPECT_EQ(FirstFrameWhere(run.trace, "pendingScene", "Game"), 1) << "the tap starts the dive";
    EXPECT_FALSE(run.trace[2].contains("touch")) << "lifted";
    ASSERT_EQ(run.trace[3]["scene"], "S_Game");
    const nlohmann::json& before = run.trace[3]["diver"];
    const nlohmann::json& after = run.trace[13]["diver"];
    EXPECT_EQ(after["x"].get<int>() - before["x"].get<int>(), c.dx) << c.stick;
    EXPECT_EQ(after["y"].get<int>() - before["y"].get<int>(), c.dy) << c.stick;
    if (c.keys.is_null()) {
      EXPECT_FALSE(run.trace[13].contains("touch")) << c.stick;
    } else {
      EXPECT_EQ(run.trace[13]["touch"], c.keys) << c.stick;
    }
    EXPECT_FALSE(run.trace[14].contains("touch")) << "the thumb lifted";
  }
}

// A flick lands and lifts between two frames: that one frame steers, as a tap is held for one.
TEST(TouchReplay, AFlickWithinOneFrameSteersForThatFrame) {
  TestFolder folder;
  const ReplayResult run = RunReplay(folder, "1\n1 Enter\n2\ntouch stick 0 -1000\ntouch\n2\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  ASSERT_EQ(run.trace.size(), 6u);
  ASSERT_EQ(run.trace[3]["scene"], "S_Game");
  EXPECT_EQ(run.trace[4]["touch"], nlohmann::json({"Up"}));
  EXPECT_EQ(run.trace[4]["diver"]["y"].get<int>() - run.trace[3]["diver"]["y"].get<int>(), -9)
      << "steered up for the frame, though sinking a pixel";
  EXPECT_FALSE(run.trace[5].contains("touch"));
  EXPECT_EQ(run.trace[5]["diver"]["y"].get<int>() - run.trace[4]["diver"]["y"].get<int>(), 1) << "sinking again";
}

// The pause button holds the dive, and a second touch lets it go on; the mute button mutes.
TEST(TouchReplay, ThePauseAndMuteButtonsPauseAndMute) {
  TestFolder folder;
  const ReplayResult run = RunReplay(folder, "1\n1 Enter\n2\ntouch pause\n1\ntouch\n5\ntouch pause mute\n1\ntouch\n2\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  ASSERT_EQ(run.trace.size(), 13u);
  ASSERT_EQ(run.trace[3]["scene"], "S_Game");
  EXPECT_EQ(run.trace[4]["touch"], nlohmann::json({"P"}));
  EXPECT_EQ(run.trace[4].value("paused", false), true);
  EXPECT_EQ(run.trace[9]["diver"], run.trace[4]["diver"]) << "held while paused";
  EXPECT_EQ(run.trace[10]["touch"], nlohmann::json({"P", "M"}));
  EXPECT_EQ(run.trace[12].value("paused", false), false);
  EXPECT_EQ(run.trace[12].value("muted", false), true);
  EXPECT_NE(run.trace[12]["diver"], run.trace[9]["diver"]) << "the dive goes on";
}

}  // namespace
