// The gacha's draws, reveals and exit, stepped frame by frame with the stones a dive left.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/PlatformControl.h"
#include "scenes/RunTally.h"
#include "scenes/S_Result.h"
#include "support/SceneFixture.h"
#include "support/TestFiles.h"

namespace {

// Only Update is stepped here, and the tests read the scene's own fields. Except in the music
// test, the working directory is left alone.
class Gacha : public SceneFixture {
 protected:
  // The seed is set before the scene exists, so a test gets the same results on each run. This
  // replaces gacha without finalizing it, so a test that calls Begin repeatedly must call Finalize
  // in between.
  void Begin(int stones, std::uint32_t seed = 1) {
    platform_control::SeedRandom(seed);
    StoneCount = stones;
    SsrCount = 0;
    gacha = S_Result{&changer};
    gacha.Initialize();
    Step();  // the scene's first frame
  }
  void TearDown() override {
    gacha.Finalize();
    SceneFixture::TearDown();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) gacha.Update();
  }
  // Enter down for one frame, then up for one.
  void Press() {
    // A press takes two frames, which is why a reveal it starts stands at revealTimer 2
    // afterwards. The released frame is needed for the next Press to count as a new one.
    Hold({KeyEnter});
    Step();
    Hold({});
    Step();
  }
  // Counts filled slots, not draws made: after a second ten-draw it is still 10.
  int Drawn() const {
    int drawn = 0;
    for (int result : gacha.results) drawn += result != S_Result::EmptySlot;
    return drawn;
  }

  S_Result gacha{&changer};
};

TEST_F(Gacha, ARevealLeftOpenForOverAYearKeepsItsCardsShown) {
  Begin(10);
  Press();
  const auto drawn = gacha.results;
  // One step below the limit, so the first of the three steps reaches it and the other two would
  // overflow.
  gacha.revealTimer = std::numeric_limits<std::int32_t>::max() - 1;
  Step(3);
  EXPECT_EQ(gacha.revealTimer, std::numeric_limits<std::int32_t>::max()) << "held, not wrapped";
  EXPECT_GE(gacha.revealTimer, 10 * gacha.revealStep) << "so every card stays shown";
  EXPECT_EQ(gacha.results, drawn);
}

TEST_F(Gacha, TwentyFiveStonesGoTenTenThenFivePerDraw) {
  // 25 splits into two ten-draws and a remainder of 5, which is what singleDraws holds from the
  // start.
  Begin(25);
  EXPECT_EQ(gacha.shownRemaining, 25);
  EXPECT_EQ(gacha.singleDraws, 5);
  Step(10);
  Press();  // well inside the first 450 frames: the first ten-draw never waits
  EXPECT_EQ(Drawn(), 10);
  EXPECT_EQ(gacha.shownRemaining, 15);
  EXPECT_EQ(gacha.revealTimer, 2);
  const auto firstTen = gacha.results;
  Press();  // the cards are still appearing: they all show at once
  EXPECT_EQ(gacha.results, firstTen);
  EXPECT_EQ(gacha.revealTimer, 452) << "450, and the two frames of the press";
  Press();
  EXPECT_EQ(gacha.shownRemaining, 5);
  EXPECT_EQ(gacha.remainingDraws, 5);
  EXPECT_NE(gacha.results, firstTen);
  // Takes revealTimer past 450, so the next press draws instead of cutting the reveal short.
  Step(450);
  const auto secondTen = gacha.results;
  Press();  // single phase, reveal complete: five results into the first slots
  EXPECT_EQ(gacha.shownRemaining, 5) << "the count stays at the remainder";
  EXPECT_EQ(gacha.revealTimer, 2);
  // Slots 5 to 9 keep the cards of the second ten-draw, as the remainder fills only slots 0 to 4.
  EXPECT_TRUE(std::equal(secondTen.begin() + 5, secondTen.end(), gacha.results.begin() + 5));
  EXPECT_FALSE(gacha.revealSkipped);
  EXPECT_TRUE(changer.requests.empty());
  Press();  // cut short: leaving is allowed from now on
  EXPECT_TRUE(gacha.revealSkipped);
  EXPECT_FALSE(gacha.finished);
  Press();
  EXPECT_EQ(changer.requests, std::vector<SceneId>{SceneId::Fin});
  EXPECT_EQ(StoneCount, 25) << "the gacha spends copies of the stones";
}

// With no remainder left, cutting the reveal short also sets finished. With 25 stones the same
// press sets only revealSkipped, because singleDraws is 5.
TEST_F(Gacha, TenStonesPressDuringTheRevealSetsBothFlagsAndThePressAfterLeaves) {
  Begin(10);
  Press();
  EXPECT_EQ(gacha.shownRemaining, 0);
  EXPECT_EQ(gacha.singleDraws, 0);
  Press();
  EXPECT_TRUE(gacha.revealSkipped);
  EXPECT_TRUE(gacha.finished);
  EXPECT_TRUE(changer.requests.empty());
  Press();
  EXPECT_EQ(changer.requests, std::vector<SceneId>{SceneId::Fin});
}

TEST_F(Gacha, TenStonesPressAfterTheRevealRestartsItWithoutDrawing) {
  Begin(10);
  Press();
  const auto results = gacha.results;
  // The reveal already stands at 2, so this ends at 452, and the press no longer counts as cutting
  // it short.
  Step(450);
  Press();
  EXPECT_EQ(gacha.results, results);
  EXPECT_FALSE(gacha.revealSkipped);
  EXPECT_FALSE(gacha.finished);
  EXPECT_EQ(gacha.revealTimer, 2) << "the ten cards appear again one by one";
}

TEST_F(Gacha, FewStonesPressedEarlySkipsThenTheLeavingPressStillDraws) {
  Begin(3, 111);  // seed 111 draws 0 first
  Step(100);
  Press();
  EXPECT_TRUE(gacha.revealSkipped);
  EXPECT_EQ(Drawn(), 0) << "no draw, no card";
  Step(400);
  Press();
  EXPECT_EQ(changer.requests, std::vector<SceneId>{SceneId::Fin});
  EXPECT_EQ(Drawn(), 3) << "the leaving press draws the remainder once more";
  // Begin cleared SsrCount and the skipping press drew nothing, so this 1 can only come from the
  // leaving press.
  EXPECT_EQ(SsrCount, 1) << "and its SSR counts, though it is hardly shown";
}

TEST_F(Gacha, FewStonesAfterWaitingDrawAndReveal) {
  Begin(7);
  // With fewer than ten stones there is no ten-draw, so the first 450 frames must pass before a
  // press draws rather than skips.
  Step(450);
  Press();
  EXPECT_EQ(Drawn(), 7);
  EXPECT_FALSE(gacha.revealSkipped);
  EXPECT_EQ(gacha.shownRemaining, 7);
}

// One step of a visit: frames left to run, then the line beside the count, then Enter.
struct PromptStep {
  int wait;
  const char* prompt;
};

// The steps run in order on one gacha, so each expected line depends on the presses before it.
struct Visit {
  int stones;
  std::vector<PromptStep> steps;
};

TEST_F(Gacha, TheLineBesideTheCountSaysWhatEachPressDoes) {
  const Visit visits[] = {
      {25, {{10, "Enter: draw 10"}, {0, "Enter: show all"}, {0, "Enter: draw 10"},
            {450, "Enter: draw 5"}, {0, "Enter: show all"}, {0, "Enter: finish"}}},
      {10, {{0, "Enter: draw 10"}, {450, "Enter: show again"}, {0, "Enter: show all"},
            {0, "Enter: finish"}}},
      {3, {{100, "Enter: skip"}, {0, "Enter: finish"}}},
      {7, {{450, "Enter: draw 7"}, {450, "Enter: draw 7"}, {0, "Enter: show all"},
           {0, "Enter: finish"}}},
  };
  for (const Visit& visit : visits) {
    Begin(visit.stones);
    // Begin does not empty the changer, and a request left from the previous visit would make the
    // first press look like leaving.
    changer.requests.clear();
    for (const PromptStep& step : visit.steps) {
      const std::string prompt = step.prompt;
      SCOPED_TRACE(testing::Message() << visit.stones << " stones, " << prompt);
      Step(step.wait);
      ASSERT_EQ(gacha.EnterPrompt(), prompt);
      // Taken after the wait and before the press, so that any difference below comes from the
      // press alone.
      const auto results = gacha.results;
      const std::int32_t remaining = gacha.shownRemaining;
      Press();
      const bool left = !changer.requests.empty();
      EXPECT_EQ(left, prompt == "Enter: finish");
      // Must be tested before the general prefix below, which this line also matches: a ten-draw
      // lowers the count, a remainder draw does not.
      if (prompt == "Enter: draw 10") {
        EXPECT_EQ(gacha.shownRemaining, remaining - 10);
        EXPECT_EQ(gacha.revealTimer, 2) << "a new reveal";
      } else if (prompt.starts_with("Enter: draw ")) {
        // "Enter: draw " is 12 characters long, so "Enter: draw 7" leaves "7".
        const int count = std::stoi(prompt.substr(12));
        EXPECT_EQ(count, gacha.singleDraws);
        EXPECT_EQ(gacha.revealTimer, 2) << "a new reveal";
        EXPECT_TRUE(
            std::equal(results.begin() + count, results.end(), gacha.results.begin() + count))
            << "only the first " << count << " slots are drawn into";
      } else if (prompt == "Enter: show all") {
        EXPECT_EQ(gacha.results, results);
        EXPECT_GE(gacha.revealTimer, 450) << "every card of the reveal shows";
        EXPECT_NE(gacha.CardsShown(), 0u);
      } else if (prompt == "Enter: show again") {
        EXPECT_EQ(gacha.results, results);
        EXPECT_EQ(gacha.revealTimer, 2) << "the same cards appear again one by one";
      } else if (prompt == "Enter: skip") {
        EXPECT_EQ(gacha.results, results);
        EXPECT_EQ(gacha.CardsShown(), 0u) << "nothing to see";
      }
      EXPECT_EQ(gacha.EnterPrompt() == "Enter: finish", gacha.revealSkipped || gacha.finished)
          << "finish is offered exactly when the next press leaves";
    }
    // The next Begin overwrites gacha, so this visit's scene has to be finalized first.
    gacha.Finalize();
  }
}

struct SsrCase {
  std::uint32_t seed;
  int ssrCount;  // among the first ten results of the seed
};

TEST_F(Gacha, EverySsrResultCountsOnceAndOnlyZeroIsSsr) {
  // Seed 205 draws 22 56 14 4 5 68 0 52 0 67; seed 122 draws 14 and 15 but no 0.
  const SsrCase cases[] = {{205, 2}, {122, 0}};
  for (const SsrCase& c : cases) {
    Begin(10, c.seed);
    // The two frames of the press also check that a result is not counted again on the following
    // frame.
    Press();
    EXPECT_EQ(SsrCount, c.ssrCount) << "seed " << c.seed;
    gacha.Finalize();
  }
}

TEST_F(Gacha, EnterHeldFromTheDiveDoesNothingAndHoldingMakesOneStep) {
  // Held before Begin, so the scene's very first frame already sees Enter down.
  Hold({KeyEnter});
  Begin(30);
  Step(20);
  EXPECT_EQ(Drawn(), 0);
  Hold({});
  Step();
  Hold({KeyEnter});
  // 600 frames outlast the 450 of a reveal, so a key that repeated would have had time for another
  // step.
  Step(600);
  EXPECT_EQ(gacha.shownRemaining, 20) << "one ten-draw for one press, however long";
}

TEST_F(Gacha, MusicPlaysUntilTheSceneAsksToLeave) {
  TestFolder folder;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  folder.WriteWav("music/result.wav", 1.0);
  Begin(10);
  // Restored before the ASSERT, which would return from the test and leave the directory changed
  // for later ones.
  std::filesystem::current_path(previous);
  ASSERT_GT(gacha.music, 0);
  EXPECT_TRUE(platform_control::SoundIsPlaying(gacha.music));
  EXPECT_TRUE(platform_control::LatestPlayLoops(gacha.music));
  // The first press draws, the second cuts the reveal short and the third leaves; the music is
  // checked on both sides of the third.
  Press();
  Press();
  EXPECT_TRUE(platform_control::SoundIsPlaying(gacha.music));
  Press();
  EXPECT_FALSE(platform_control::SoundIsPlaying(gacha.music));
}

}  // namespace
