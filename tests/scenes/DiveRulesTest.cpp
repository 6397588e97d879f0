// The dive's rules, one Update at a time on a real scene.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/DiveFixture.h"
#include "support/TestFiles.h"

namespace {

using DiveRules = DiveFixture;

// Two circles touch when their centres are closer than the sum of the radii: with 16 and 32, 47
// apart is a touch and 48 is not. In the last case the difference of the coordinates alone,
// 4000000000, no longer fits 32 bits, before any squaring.
TEST(CircleHit, TouchIsStrictAndFarDistancesNeverOverflow) {
  struct Case {
    int x1, y1, x2, y2, r1, r2;
    bool hit;
  };
  const Case cases[] = {
      {0, 0, 48, 0, 16, 32, false}, {0, 0, 47, 0, 16, 32, true},   {0, 0, 0, 64, 32, 32, false},
      {0, 0, 0, 63, 32, 32, true},  {0, 0, 102, 0, 70, 32, false}, {0, 0, 101, 0, 70, 32, true},
      {0, 0, 30, 40, 18, 32, false},  // 3-4-5: exactly 50 apart
      // Past 46341 the square no longer fits 32 bits; wrapped, it would read as a touch.
      {-46341, 270, 0, 270, 70, 32, false}, {-60000, 270, 480, 270, 70, 32, false},
      {-2000000000, 0, 2000000000, 0, 70, 32, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S_Game::CircleHit(c.x1, c.y1, c.x2, c.y2, c.r1, c.r2), c.hit)
        << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

TEST_F(DiveRules, StageStartsAfresh) {
  EXPECT_EQ(dive.diver.x, 120);
  EXPECT_EQ(dive.diver.y, 270);
  EXPECT_EQ(dive.diver.oxygen, 3600);
  EXPECT_EQ(dive.diver.speed, 10);
  EXPECT_EQ(dive.squid.x, 480);
  EXPECT_EQ(dive.squid.y, 90);
  EXPECT_EQ(dive.submarine.x, 1100);
  EXPECT_EQ(dive.rocks[4].radius, 210);
  EXPECT_DOUBLE_EQ(dive.rocks[17].angle, 1.57);
  EXPECT_EQ(dive.orbs[19].x, 9170);
  EXPECT_EQ(dive.bubbles[4].y, 508);
  EXPECT_EQ(StoneCount, 0);
  EXPECT_EQ(SsrCount, 0);
  int stones = 0;
  // A card is worth ten stones and an orb one. Pickups already marked as taken at the start add
  // nothing, so 70 is what a complete dive can collect.
  for (const Pickup& card : dive.itunecards) stones += card.taken ? 0 : 10;
  for (const Pickup& card : dive.googleplaycards) stones += card.taken ? 0 : 10;
  for (const Pickup& orb : dive.orbs) stones += orb.taken ? 0 : 1;
  EXPECT_EQ(stones, 70);
}

struct TouchCase {
  std::string what;
  int distance;  // between centres, horizontally, after the diver's sinking
  int oxygenAfter;
  int stonesAfter;
};

// The diver's radius of 32 is added to that of the other: 48 for squid and orb, 102 for the
// submarine, 64 for cards and bubbles. Each kind is tried one pixel inside that sum and exactly on
// it.
TEST_F(DiveRules, TouchDistancesOfEveryKind) {
  constexpr int Breath = 3000 - 1;  // the frame's own breath from 3000
  const TouchCase cases[] = {
      {"squid", 47, Breath - 600, 0},        {"squid", 48, Breath, 0},
      {"submarine", 101, Breath - 3600, 0},  {"submarine", 102, Breath, 0},
      {"orb", 47, Breath, 1},                {"orb", 48, Breath, 0},
      {"itunecard", 63, Breath, 10},         {"itunecard", 64, Breath, 0},
      {"googleplaycard", 63, Breath, 10},    {"googleplaycard", 64, Breath, 0},
      {"bubble", 63, Breath + 600, 0},       {"bubble", 64, Breath, 0},
  };
  for (const TouchCase& c : cases) {
    // A fresh stage for each case: stones, lost air or invincibility from the one before would
    // change the result.
    Restart();
    ClearStage();
    dive.diver.x = 3000;
    dive.diver.y = 299;  // 300 after sinking
    // Below full by more than a bubble's 600, so the gain shows whole and is not cut off at 3600.
    dive.diver.oxygen = 3000;
    const int x = 3000 + c.distance;
    if (c.what == "squid") dive.squid = {x, 300, 16, 2, 0};
    if (c.what == "submarine") dive.submarine = {x, 300, 70, 5, 0};
    if (c.what == "orb") dive.orbs[0] = {x, 300, 16, false};
    if (c.what == "itunecard") dive.itunecards[1] = {x, 300, 32, false};
    if (c.what == "googleplaycard") dive.googleplaycards[1] = {x, 300, 32, false};
    if (c.what == "bubble") dive.bubbles[2] = {x, 300, 32, false};
    Step();
    EXPECT_EQ(dive.diver.oxygen, c.oxygenAfter) << c.what << " at " << c.distance;
    EXPECT_EQ(StoneCount, c.stonesAfter) << c.what << " at " << c.distance;
  }
}

// The diver sinks one pixel a frame. At 444 the bubble at 508 is 64 away, which is the sum of the
// radii and no touch; at 445 it is 63 away.
TEST_F(DiveRules, BubbleDirectlyBelowIsReachedFromY445) {
  ClearStage();
  dive.bubbles[0] = {2000, 508, 32, false};
  dive.diver.x = 2000;
  dive.diver.y = 443;  // sinks to 444: 64 apart
  Step();
  EXPECT_FALSE(dive.bubbles[0].taken);
  Step();
  EXPECT_EQ(dive.diver.y, 445);
  EXPECT_TRUE(dive.bubbles[0].taken);
}

struct MoveCase {
  const char* name;
  std::vector<int> keys;
  int dx, dy;  // after one frame, sinking included
  int oxygenUsed;
};

// Any arrow raises the frame's cost from 1 to 5, however many are held and even if they cancel
// out. Sinking adds its pixel to the move: up gives -10 + 1 = -9, down 10 + 1 = 11.
TEST_F(DiveRules, ArrowKeysMoveTenAndCostFiveOxygen) {
  const MoveCase cases[] = {
      {"nothing", {}, 0, 1, 1},
      {"right", {KeyRight}, 10, 1, 5},
      {"up", {KeyUp}, 0, -9, 5},
      {"diagonal", {KeyDown, KeyLeft}, -10, 11, 5},
      {"left and right cancel", {KeyLeft, KeyRight}, 0, 1, 5},
      {"all four", {KeyLeft, KeyRight, KeyUp, KeyDown}, 0, 1, 5},
  };
  for (const MoveCase& c : cases) {
    Restart();
    ClearStage();
    Hold(c.keys);
    Step();
    EXPECT_EQ(dive.diver.x - 120, c.dx) << c.name;
    EXPECT_EQ(dive.diver.y - 270, c.dy) << c.name;
    EXPECT_EQ(3600 - dive.diver.oxygen, c.oxygenUsed) << c.name;
  }
}

// The diver's centre keeps its radius of 32 from every side of the 9600 x 540 stage: x from 32 to
// 9568, y from 32 to 508. The frame counts are more than the way needs, so the diver is pressed
// against each edge for a while.
TEST_F(DiveRules, DiverStaysInsideTheStage) {
  ClearStage();
  Hold({KeyUp, KeyLeft});
  Step(40);
  EXPECT_EQ(dive.diver.x, 32);
  EXPECT_EQ(dive.diver.y, 32);
  Hold({KeyDown});
  Step(60);
  EXPECT_EQ(dive.diver.y, 508);
  Hold({});
  Step(3);
  EXPECT_EQ(dive.diver.y, 508) << "sinking stops at the floor";
  dive.diver.x = 9560;
  dive.cleared = true;  // keep the goal from ending the run; bounds still apply
  Hold({KeyRight});
  dive.diver.speed = 10;
  // 9560 + 10 would be 9570, so the edge cuts the last step to 8.
  Step();
  EXPECT_EQ(dive.diver.x, 9568);
}

// Two pixels a frame: 90 + 181 x 2 = 452, then 452 - 179 x 2 = 94. The uneven halves are what lets
// the squid sink 4 pixels per cycle.
TEST_F(DiveRules, SquidBobsDownFor181FramesAndUpFor179) {
  ClearStage();
  dive.squid = {480, 90, 16, 2, 0};
  Step(181);
  EXPECT_EQ(dive.squid.y, 452);
  Step(179);
  EXPECT_EQ(dive.squid.y, 94);
  EXPECT_EQ(dive.squid.counter, 360);
  Step(360);
  EXPECT_EQ(dive.squid.y, 98) << "4 pixels deeper every cycle";
  EXPECT_EQ(dive.squid.x, 480);
}

TEST_F(DiveRules, SquidTouchGivesInvincibilityForTheNext120Frames) {
  ClearStage();
  // The squid gets a step of 0 so that it does not bob away, and is placed one lower because the
  // diver sinks a pixel in the same frame. It must be placed anew before every Step to follow the
  // diver down.
  auto squidOnDiver = [this] { dive.squid = {dive.diver.x, dive.diver.y + 1, 16, 0, 0}; };
  squidOnDiver();
  Step();
  ASSERT_TRUE(dive.diver.invincible);
  ASSERT_EQ(dive.diver.oxygen, 3600 - 601);
  int framesUntilNextTouch = 0;
  while (true) {
    const int before = dive.diver.oxygen;
    squidOnDiver();
    Step();
    ++framesUntilNextTouch;
    // A plain frame costs 1, so a larger drop can only be the next touch. The limit below ends the
    // loop if invincibility never runs out.
    if (before - dive.diver.oxygen > 1) break;
    ASSERT_LT(framesUntilNextTouch, 500);
  }
  EXPECT_EQ(framesUntilNextTouch, 121) << "touches ignored in the 120 frames after the touch";
}

// 600 less one breath and the touch's 600 gives -1, so air may go below zero. The frame that ends
// the air does not yet handle the game over: speed and pointer change in the next one.
TEST_F(DiveRules, SquidTouchAtLowOxygenEndsTheAirAndTheContinueFollows) {
  ClearStage();
  dive.diver.oxygen = 600;
  dive.squid = {dive.diver.x, dive.diver.y + 1, 16, 0, 0};
  Step();
  EXPECT_EQ(dive.diver.oxygen, -1);
  EXPECT_FALSE(dive.pointerCentred);
  Step();
  EXPECT_EQ(dive.diver.speed, 0);
  EXPECT_TRUE(dive.pointerCentred);
}

TEST_F(DiveRules, SubmarineTakesAllTheAirButGivesNoInvincibility) {
  ClearStage();
  dive.submarine = {dive.diver.x + 50, dive.diver.y + 1, 70, 5, 0};
  Step();
  EXPECT_LE(dive.diver.oxygen, 0);
  EXPECT_FALSE(dive.diver.invincible);
  // The touch leaves the timer at 1 although it gives no invincibility. A continue then starts
  // from that count, which makes its protection one frame shorter than after a plain drain.
  EXPECT_EQ(dive.diver.invincibleTimer, 1);
}

// With no air left the diver still sinks from 400 to 410, close enough for the orb at 420. The
// squid lies in reach the whole time, so unchanged oxygen shows that its touch is ignored.
TEST_F(DiveRules, OutOfAirTheDiverSinksFrozenAndStillCollects) {
  ClearStage();
  dive.diver.oxygen = 0;
  dive.diver.y = 400;
  dive.orbs[0] = {dive.diver.x, 420, 16, false};
  dive.squid = {dive.diver.x, 410, 16, 0, 0};
  const int frame = dive.diver.frame;
  Hold({KeyRight, KeyUp});
  Step(10);
  EXPECT_EQ(dive.diver.x, 120) << "arrows move nothing";
  EXPECT_EQ(dive.diver.y, 410);
  EXPECT_EQ(dive.diver.oxygen, 0) << "no drain and no squid touch";
  EXPECT_EQ(dive.diver.frame, frame) << "the animation stands still";
  EXPECT_TRUE(dive.orbs[0].taken);
  EXPECT_EQ(dive.squid.counter, 10) << "the creatures go on";

  dive.bubbles[0] = {dive.diver.x, dive.diver.y + 1, 32, false};
  Step();
  // Exactly 600: the frame began without air, so it took no breath.
  EXPECT_EQ(dive.diver.oxygen, 600) << "a bubble lifts the air";
  EXPECT_EQ(dive.diver.speed, 0) << "but not the speed";
}

// 3600 less one breath plus 600 would be 4199; the air is cut back to 3600 and the bubble is spent
// all the same.
TEST_F(DiveRules, BubbleNeverFillsPastFull) {
  ClearStage();
  dive.bubbles[0] = {dive.diver.x, dive.diver.y + 1, 32, false};
  Step();
  EXPECT_EQ(dive.diver.oxygen, 3600);
  EXPECT_TRUE(dive.bubbles[0].taken) << "used up for nothing";
}

// The diver reaches 480 in steps of 10 only from an x that is a multiple of 10. From 472 a step
// leads to 482, past the spot.
TEST_F(DiveRules, SubmarineStartsOnlyWhenTheDiverStandsAtExactly480) {
  dive.diver.x = 470;
  Hold({KeyRight});
  Step();
  EXPECT_TRUE(dive.submarineStarted);
  EXPECT_EQ(dive.submarine.x, 1095) << "it moves in the same frame";
  Step();
  EXPECT_EQ(dive.submarine.x, 1090);
  EXPECT_EQ(dive.submarine.y, 270);

  Restart();
  dive.submarineStarted = false;
  dive.submarine.x = 1100;
  dive.diver.x = 472;
  Step(5);
  EXPECT_FALSE(dive.submarineStarted) << "passing 480 is not standing on it";
}

struct GoalCase {
  int stones;
  SceneId next;
};

TEST_F(DiveRules, GoalWaitsForEnterThenGoesToTheGachaOnlyWithStones) {
  const GoalCase cases[] = {{1, SceneId::Result}, {70, SceneId::Result}, {0, SceneId::Fin},
                            {-5, SceneId::Fin}};
  for (const GoalCase& c : cases) {
    Restart();
    ClearStage();
    // The requests of the case before are dropped, so the comparison below sees only this one.
    changer.requests.clear();
    StoneCount = c.stones;
    // Two steps cross the goal: 9550 does not count yet, 9560 does.
    dive.diver.x = 9540;
    Hold({KeyRight});
    Step();
    EXPECT_FALSE(dive.cleared) << "x 9550 is not past the goal";
    Step();
    EXPECT_TRUE(dive.cleared);
    EXPECT_EQ(dive.diver.x, 9560);
    EXPECT_EQ(dive.diver.speed, 0);
    // Longer than the 236 or so frames the diver needs to sink to 508, with Right still held to
    // show that it no longer moves.
    Step(300);
    EXPECT_EQ(dive.diver.x, 9560) << "the arrows move nothing after the goal";
    EXPECT_EQ(dive.diver.y, 508) << "the diver sinks to the floor";
    // The air was near 3600 at the goal, and breathing alone would leave about 3300. Reaching the
    // goal brings it down to about 500 and holds it there, so waiting for Enter can never end in a
    // game over.
    EXPECT_GE(dive.diver.oxygen, 495);
    EXPECT_LE(dive.diver.oxygen, 500);
    EXPECT_TRUE(changer.requests.empty());
    Hold({KeyEnter});
    Step();
    // The whole list is compared, so a second request in that frame would fail as well. A debt
    // counts like no stones and leads to Fin.
    EXPECT_EQ(changer.requests, std::vector<SceneId>{c.next}) << c.stones;
  }
}

// The page shows its touch stick only while this holds: with air left, short of the goal.
TEST_F(DiveRules, ThePlayerSteersOnlyWithAirLeftShortOfTheGoal) {
  EXPECT_TRUE(dive.PlayerSteers()) << "as the dive starts";
  ClearStage();
  dive.diver.x = 9540;
  Hold({KeyRight});
  Step();
  EXPECT_TRUE(dive.PlayerSteers()) << "at x 9550, short of the goal";
  Step();
  EXPECT_FALSE(dive.PlayerSteers()) << "past the goal";
  Restart();
  ClearStage();
  // Two idle frames of air: the first leaves 1 and the player still steers, the second leaves 0.
  dive.diver.oxygen = 2;
  Hold({});
  Step();
  EXPECT_TRUE(dive.PlayerSteers()) << "the last breath";
  Step();
  EXPECT_FALSE(dive.PlayerSteers()) << "out of air";
}

TEST_F(DiveRules, MusicPlaysAtTheGoalAndStopsWithTheEnterThatLeaves) {
  TestFolder folder;
  folder.WriteWav("music/underwater.wav", 0.5);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  // The scene finds its music by a relative name while it is set up, so the working folder needs
  // to be changed only around this call.
  Restart();
  std::filesystem::current_path(previous);
  // A handle above zero means the file was loaded; without it the checks below would say nothing
  // about the dive.
  ASSERT_GT(dive.music, 0);
  ClearStage();
  // Already past 9550, so the first Step clears the dive. The music must play on through the
  // following frames until Enter comes.
  dive.diver.x = 9560;
  Step(3);
  EXPECT_TRUE(dive.cleared);
  EXPECT_TRUE(platform_control::SoundIsPlaying(dive.music));
  EXPECT_TRUE(platform_control::LatestPlayLoops(dive.music));
  Hold({KeyEnter});
  Step();
  EXPECT_FALSE(platform_control::SoundIsPlaying(dive.music));
}

}  // namespace
