#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "scene/BaseScene.h"

// What a pull's result is worth. Results run from 0 to 99: 0 is SSR (1 in 100), 1 to 14 SR
// (14 in 100), 15 to 99 R; anything else, such as an empty slot, is no card at all.
enum class Rarity { None, Ssr, Sr, R };
Rarity RarityOf(std::int32_t result);

// The gacha: the stones become pulls ("draw" on the screen; the fields keep the trace's "Draws",
// and Draw is only the scene's drawing), ten at a time while ten or more remain, then the remainder;
// each result is revealed as a card, one every 45 frames.
class S_Result : public BaseScene {
 public:
  explicit S_Result(ISceneChanger* changer) : BaseScene(changer) {}
  ~S_Result() override {}
  void Initialize() override;
  void Update() override;
  void Draw() override;

  static constexpr std::int32_t EmptySlot = -100;

  // What an Enter press does to the cards now, besides leaving once that is allowed.
  enum class Press {
    TenPull,         // ten results at once
    CompleteReveal,  // every card of the ten-pull shows at once
    SinglePull,      // the remainder pulled into the first slots (none when there is none)
    SkipReveal,      // the reveal cut short: from then on the scene may be left
  };
  Press NextPress() const;
  // The slots whose cards Draw shows, one bit each: card i once the timer reaches i * revealStep.
  unsigned CardsShown() const;
  // What the next Enter press does, in words: the line the scene shows beside the count.
  std::string EnterPrompt() const;
  bool MayLeave() const { return finished || revealSkipped; }

  std::int32_t remainingDraws = 0;  // pulls not yet made by ten-pulls
  std::int32_t singleDraws = 0;     // results each pull of the single phase makes
  bool enterHeld = false;
  bool revealSkipped = false;  // a press in the single phase cut a reveal short: leaving allowed
  bool finished = false;       // the same with no remainder to pull: all ten cards stay shown
  std::array<std::int32_t, 10> results{};
  std::int32_t revealTimer = 0;  // frames since the latest pull; card i shows from i * revealStep
  std::int32_t shownRemaining = 0;
  std::int32_t revealStep = 0;
  int ssrPicture = 0;
  int srPicture = 0;
  int rPicture = 0;
  int backPicture = 0;
  int music = 0;

  // Every field above, in order: a new field goes into this list and into the trace.
  static constexpr SceneField Fields[] = {
      {"remainingDraws", true}, {"singleDraws", true},    {"enterHeld", true},
      {"revealSkipped", true},  {"finished", true},       {"results", true},
      {"revealTimer", true},    {"shownRemaining", true}, {"revealStep", true},
      {"ssrPicture", false},    {"srPicture", false},     {"rPicture", false},
      {"backPicture", false},   {"music", false}};

 private:
  bool PullForPress();          // true when the press pulled cards
  bool PullResults(int count);  // true when any was pulled
  void DrawCard(int slot) const;
};
