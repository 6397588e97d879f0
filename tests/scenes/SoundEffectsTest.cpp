// The sound effects start at the moment each thing happens, once, and never while nothing does,
// each moment with its own file. The scenes are stepped frame by frame with the game's own effect
// files loaded.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/PlatformControl.h"
#include "scenes/Fin.h"
#include "scenes/RunTally.h"
#include "scenes/S_Result.h"
#include "scenes/S_Start.h"
#include "scenes/SoundEffects.h"
#include "scenes/StageLayout.h"
#include "support/DiveFixture.h"
#include "support/SceneFixture.h"
#include "support/TestFiles.h"

namespace {

constexpr int EffectCount = static_cast<int>(SoundEffect::EndingEnter) + 1;
using Starts = std::array<int, EffectCount>;

// The effects as the game loads them at start-up, from a folder holding the built files.
void LoadGameEffects() {
  TestFolder folder;
  std::filesystem::copy(std::string(GACHADIVE_BUILD) + "/sfx", folder.Path() / "sfx");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  sound_effects::Load();
  std::filesystem::current_path(previous);
  ASSERT_EQ(sound_effects::CountLoaded(), EffectCount);
}

// The file each moment must sound, by SoundEffect: plays are counted by the file played, so that
// two effects swapped in the game's own table (the orb sounding the card's file) are caught.
constexpr const char* EffectFiles[] = {
    "title-enter.wav", "card-stone.wav", "orb-stone.wav", "bubble.wav",
    "squid-touch.wav", "submarine-crash.wav", "out-of-air.wav", "continue.wav",
    "goal.wav",        "draw.wav",        "card-shown.wav", "sr-shown.wav",
    "ssr-shown.wav",   "ending-enter.wav",
};
static_assert(std::size(EffectFiles) == EffectCount);

// The loaded effect whose sound was read from the file, or 0.
int HandleOfFile(const std::string& file) {
  for (int effect = 0; effect < EffectCount; ++effect) {
    const int handle = sound_effects::Handle(SoundEffect(effect));
    if (platform_control::SoundFile(handle) == "./sfx/" + file) return handle;
  }
  return 0;
}

Starts CountStarts() {
  Starts starts{};
  for (int effect = 0; effect < EffectCount; ++effect) {
    starts[effect] = platform_control::CountSoundStarts(HandleOfFile(EffectFiles[effect]));
  }
  return starts;
}

// The plays started since `before`, by effect.
Starts Since(const Starts& before) {
  Starts started = CountStarts();
  for (int effect = 0; effect < EffectCount; ++effect) started[effect] -= before[effect];
  return started;
}

Starts Only(SoundEffect effect, int plays = 1) {
  Starts starts{};
  starts[static_cast<int>(effect)] = plays;
  return starts;
}

class EffectsInDive : public DiveFixture {
 protected:
  void SetUp() override {
    DiveFixture::SetUp();
    LoadGameEffects();
    ClearStage();
  }
};

TEST_F(EffectsInDive, NothingSoundsWhileTheDiverOnlySwims) {
  const Starts before = CountStarts();
  Hold({KeyRight});
  Step(200);
  EXPECT_EQ(Since(before), Starts{});
}

struct TouchCase {
  const char* what;
  std::function<void(S_Game&)> putAtTheDiver;
  SoundEffect effect;
};

TEST_F(EffectsInDive, EachTouchSoundsOnceInTheFrameItHappens) {
  auto at = [](auto& thing, const Diver& diver) {
    thing.x = diver.x;
    thing.y = diver.y;
  };
  const TouchCase cases[] = {
      {"orb", [&](S_Game& d) { at(d.orbs[3], d.diver); }, SoundEffect::OrbStone},
      {"itunes card", [&](S_Game& d) { at(d.itunecards[1], d.diver); }, SoundEffect::CardStone},
      {"google play card", [&](S_Game& d) { at(d.googleplaycards[0], d.diver); }, SoundEffect::CardStone},
      {"bubble", [&](S_Game& d) { at(d.bubbles[2], d.diver); }, SoundEffect::Bubble},
      {"squid", [&](S_Game& d) { at(d.squid, d.diver); }, SoundEffect::SquidTouch},
  };
  for (const TouchCase& c : cases) {
    Restart();
    ClearStage();
    Step(3);
    c.putAtTheDiver(dive);
    const Starts before = CountStarts();
    Step();
    EXPECT_EQ(Since(before), Only(c.effect)) << c.what;
    Step(60);  // taken, or the diver invincible: no second sound
    EXPECT_EQ(Since(before), Only(c.effect)) << c.what;
  }
}

TEST_F(EffectsInDive, TheSubmarineCrashTakesTheAirWithItInOneFrame) {
  dive.submarine.x = dive.diver.x;
  dive.submarine.y = dive.diver.y;
  const Starts before = CountStarts();
  Step();
  Starts expected = Only(SoundEffect::SubmarineCrash);
  expected[static_cast<int>(SoundEffect::OutOfAir)] = 1;
  EXPECT_EQ(Since(before), expected);
  Step(30);
  EXPECT_EQ(Since(before), expected) << "out of air, the game over waits without a sound";
}

TEST_F(EffectsInDive, OutOfAirSoundsInTheFrameTheLastBreathIsTaken) {
  dive.diver.oxygen = 2;
  const Starts before = CountStarts();
  Step();
  EXPECT_EQ(Since(before), Starts{}) << "one unit left";
  Step();
  EXPECT_EQ(dive.diver.oxygen, 0);
  EXPECT_EQ(Since(before), Only(SoundEffect::OutOfAir));
}

TEST_F(EffectsInDive, BuyingTheContinueSoundsOnce) {
  dive.diver.oxygen = 0;
  Step();  // the game over centres the pointer
  const Starts before = CountStarts();
  SetMouse(345, 320, true);
  Step();
  SetMouse(345, 320, false);
  Step(10);
  EXPECT_EQ(Since(before), Only(SoundEffect::ContinueBought));
}

TEST_F(EffectsInDive, TheGoalSoundsWhenItIsReachedNotWhileTheDiverWaitsThere) {
  dive.diver.x = stage_layout::GoalX;
  const Starts before = CountStarts();
  Step();
  EXPECT_EQ(Since(before), Starts{}) << "exactly at the goal line is not past it";
  Hold({KeyRight});
  Step();
  EXPECT_TRUE(dive.cleared);
  EXPECT_EQ(Since(before), Only(SoundEffect::Goal));
  Step(60);
  EXPECT_EQ(Since(before), Only(SoundEffect::Goal));
}

class EffectsInGacha : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    LoadGameEffects();
  }
  void TearDown() override {
    gacha.Finalize();
    SceneFixture::TearDown();
  }
  void Begin(int stones, std::uint32_t seed) {
    platform_control::SeedRandom(seed);
    StoneCount = stones;
    SsrCount = 0;
    gacha.Initialize();
    gacha.Update();
  }
  void Press() {
    Hold({KeyEnter});
    gacha.Update();
    Hold({});
  }
  static SoundEffect RevealOf(std::int32_t result) {
    if (result == 0) return SoundEffect::SsrShown;
    return result <= 14 ? SoundEffect::SrShown : SoundEffect::CardShown;
  }
  static int Reveals(const Starts& starts) {
    return starts[static_cast<int>(SoundEffect::CardShown)] +
           starts[static_cast<int>(SoundEffect::SrShown)] +
           starts[static_cast<int>(SoundEffect::SsrShown)];
  }

  S_Result gacha{&changer};
};

// The draw's own ding lands the first card: a plain first card adds no tick over the draw, a rarer
// one rings its own sound.
TEST_F(EffectsInGacha, EveryCardSoundsItsRarityInTheFrameItTurnsUp) {
  for (std::uint32_t seed : {205u, 45u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Begin(10, seed);
    const Starts before = CountStarts();
    Press();
    EXPECT_EQ(Since(before)[static_cast<int>(SoundEffect::Pull)], 1);
    Starts expected{};
    expected[static_cast<int>(SoundEffect::Pull)] = 1;
    for (std::int32_t result : gacha.results) expected[static_cast<int>(RevealOf(result))] += 1;
    const bool firstPlain = RevealOf(gacha.results[0]) == SoundEffect::CardShown;
    if (firstPlain) expected[static_cast<int>(SoundEffect::CardShown)] -= 1;
    for (int frame = 0; frame < 10 * 45; ++frame) {
      // Card i shows from revealTimer i * 45: one sound for each card shown so far.
      const int shown = std::min(10, gacha.revealTimer / 45 + 1) - (firstPlain ? 1 : 0);
      ASSERT_EQ(Reveals(Since(before)), shown) << "revealTimer " << gacha.revealTimer;
      gacha.Update();
    }
    EXPECT_EQ(Since(before), expected);
    gacha.Finalize();
  }
}

TEST_F(EffectsInGacha, SeedsOfTheRevealTestDrawEveryRarityAndBothKindsOfFirstCard) {
  std::set<SoundEffect> rarities, firsts;
  for (std::uint32_t seed : {205u, 45u}) {
    Begin(10, seed);
    Press();
    for (std::int32_t result : gacha.results) rarities.insert(RevealOf(result));
    firsts.insert(RevealOf(gacha.results[0]) == SoundEffect::CardShown ? SoundEffect::CardShown
                                                                        : SoundEffect::SrShown);
    gacha.Finalize();
  }
  EXPECT_EQ(rarities.size(), 3u) << "an SSR, an SR and a plain card among them";
  EXPECT_EQ(firsts.size(), 2u) << "one first card plain, one rarer";
}

TEST_F(EffectsInGacha, ThePressThatLeavesTurnsUpNoCardSound) {
  Begin(10, 205);
  Press();  // the ten-draw
  gacha.Update();
  Press();  // all shown at once: the gacha may be left
  for (int frame = 0; frame < 10; ++frame) gacha.Update();
  ASSERT_TRUE(gacha.finished);
  const Starts before = CountStarts();
  Press();
  EXPECT_EQ(changer.requests, std::vector<SceneId>{SceneId::Fin});
  EXPECT_EQ(Since(before), Starts{});
}

TEST_F(EffectsInGacha, CardsShownAllAtOnceSoundOnceWithTheRarestAmongThem) {
  Begin(20, 205);
  Press();
  for (int frame = 0; frame < 50; ++frame) gacha.Update();  // two cards shown
  const auto firstTen = gacha.results;
  const Starts before = CountStarts();
  Press();  // the other eight at once
  SoundEffect rarest = SoundEffect::CardShown;
  for (int slot = 2; slot < 10; ++slot) rarest = std::max(rarest, RevealOf(firstTen[slot]));
  EXPECT_EQ(Since(before), Only(rarest));
}

class EffectsOnEnter : public SceneFixture {};

TEST_F(EffectsOnEnter, OnTheTitleAndOnTheEndingAFreshPressSoundsOnce) {
  LoadGameEffects();
  SsrCount = 0;
  StoneCount = 0;
  S_Start title{&changer};
  Fin ending{&changer};
  const std::pair<BaseScene*, SoundEffect> cases[] = {{&title, SoundEffect::TitleEnter},
                                                      {&ending, SoundEffect::EndingEnter}};
  for (auto [scene, effect] : cases) {
    scene->Initialize();
    const Starts before = CountStarts();
    Hold({});
    scene->Update();
    Hold({KeyEnter});
    scene->Update();
    scene->Update();
    EXPECT_EQ(Since(before), Only(effect));
    scene->Finalize();
  }
}

}  // namespace
