// Whole runs, title to title, through the scripted runner.
#include <gtest/gtest.h>

#include "support/GameFiles.h"
#include "support/ReplayRun.h"

namespace {

// Folds each unbroken stretch of frames in one scene into a single name. A scene entered again
// later is listed again, which is how the closing S_Start shows; an empty trace gives an empty
// list.
std::vector<std::string> ScenesInOrder(const std::vector<nlohmann::json>& trace) {
  std::vector<std::string> scenes;
  for (const auto& line : trace) {
    if (scenes.empty() || scenes.back() != line["scene"]) scenes.push_back(line["scene"]);
  }
  return scenes;
}

TEST(CycleReplay, TitleDiveGachaEndingAndBackWithTheSameTraceForTheSameSeed) {
  TestFolder folder;
  WriteStandInGameFiles(folder);
  const std::string script = RecordedScript("full-cycle.txt");
  const ReplayResult run = RunReplay(folder, script, "--seed 205");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(ScenesInOrder(run.trace),
            (std::vector<std::string>{"S_Start", "S_Game", "S_Result", "Fin", "S_Start"}));
  const int gachaStart = FirstFrameWhere(run.trace, "scene", "S_Result");
  const auto& ending = run.trace[FirstFrameWhere(run.trace, "scene", "Fin")];
  EXPECT_EQ(run.trace[gachaStart]["shownRemaining"], 20);
  EXPECT_EQ(ending["StoneCount"], 20) << "the gacha spends no stones";
  EXPECT_EQ(ending["SsrCount"], 2) << "seed 205's first ten-draw holds two SSR results";

  // Same folder, script and seed: the traces must match line by line, in every recorded value and
  // not just in the order of scenes.
  const ReplayResult again = RunReplay(folder, script, "--seed 205");
  EXPECT_EQ(again.trace, run.trace);
}

TEST(CycleReplay, DiveWithoutStonesGoesStraightToTheEnding) {
  TestFolder folder;
  // Along the surface nothing is collected; the air runs out once and the continue is paid.
  const ReplayResult run = RunReplay(folder,
                                     "1\n1 Enter\n720 Right Up\n1\nmouse 345 320\n1 Click\n"
                                     "230 Right Up\n1 Enter\n2\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(ScenesInOrder(run.trace), (std::vector<std::string>{"S_Start", "S_Game", "Fin"}));
  // No stones collected, less the five the continue costs: 0 - 5 = -5, so paying may leave the
  // count below zero.
  EXPECT_EQ(run.trace.back()["StoneCount"], -5);
  EXPECT_EQ(run.trace.back()["SsrCount"], 0);
}

TEST(CycleReplay, FiftyRunsHoldNoMorePicturesAndSoundsThanOne) {
  TestFolder folder;
  WriteStandInGameFiles(folder);
  std::string script;
  for (int cycle = 0; cycle < 50; ++cycle) script += RecordedScript("full-cycle.txt");
  // Searches the raw text of a trace line, so it depends on the field being written without
  // spaces. The ending is let through along with the title because it separates one title from the
  // next: with title lines alone, the loop below would see one unbroken title.
  const auto titleOrEnding = [](const std::string& line) {
    return line.find(R"("scene":"S_Start")") != std::string::npos ||
           line.find(R"("scene":"Fin")") != std::string::npos;
  };
  const ReplayResult run = RunReplay(folder, script, "--seed 1", titleOrEnding);
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  std::vector<std::pair<int, int>> heldAtEachTitle;  // pictures and sounds, first title frame
  std::string previous;
  int endings = 0;
  for (const auto& line : run.trace) {
    // Counts a title on the change of scene, so its later frames add nothing.
    if (line["scene"] == "S_Start" && previous != "S_Start") {
      heldAtEachTitle.emplace_back(line["heldPictures"], line["heldSounds"]);
    }
    if (line["scene"] == "Fin" && previous != "Fin") ++endings;
    previous = line["scene"];
  }
  EXPECT_EQ(endings, 50);
  // The opening title and one after each of the 50 endings.
  ASSERT_EQ(heldAtEachTitle.size(), 51u);
  // The first return is compared with the fresh start, then the last with the first, so both a
  // single leftover and a slow build-up over the cycles would show.
  EXPECT_EQ(heldAtEachTitle[1], heldAtEachTitle[0]);
  EXPECT_EQ(heldAtEachTitle[50], heldAtEachTitle[1]);
  EXPECT_EQ(heldAtEachTitle[50], std::make_pair(1, 1)) << "the title's own picture and music";
}

}  // namespace
