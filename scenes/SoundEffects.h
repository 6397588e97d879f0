// The game's sound effects: loaded once when the game starts and kept for the whole run, played
// by the scenes at the moment each one happens. No scene holds or releases them.
#pragma once

enum class SoundEffect {
  TitleEnter,
  CardStone,
  OrbStone,
  Bubble,
  SquidTouch,
  SubmarineCrash,
  OutOfAir,
  ContinueBought,
  Goal,
  Pull,  // a pull of the gacha ("draw"): ten at once or the remainder
  CardShown,  // the three reveals in rising rarity
  SrShown,
  SsrShown,
  EndingEnter,
};

namespace sound_effects {

// As the game starts: every effect decoded on the background thread, to be loaded later; a play
// before that loads them first, waiting for their decoding.
void Prepare();
// Loads every effect from ./sfx/ beside the game's other files. A file that is missing leaves its
// effect silent, as a missing music leaves a scene silent.
void Load();
void Play(SoundEffect effect);  // in the background, up to three plays of one effect overlapping

int Handle(SoundEffect effect);  // the effect's sound handle: -1 if it did not load
int CountLoaded();               // the sounds the bank holds

}  // namespace sound_effects
