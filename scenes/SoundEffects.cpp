/*
 * Keeps one sound handle per effect in a bank shared by the whole program, filled from a table of
 * effects and paths. Prepare hands each path to the platform and marks the bank as waiting; Load,
 * called directly or by the first Play after Prepare, fills it. From then on Play just looks up
 * the handle and starts it.
 */
#include "scenes/SoundEffects.h"

#include <algorithm>
#include <array>

#include "platform/Platform.h"

namespace {

constexpr int OverlappingPlays = DefaultOverlappingPlays;

struct EffectFile {
  SoundEffect effect;
  const char* path;
};

constexpr EffectFile Files[] = {
    {SoundEffect::TitleEnter, "./sfx/title-enter.wav"},
    {SoundEffect::CardStone, "./sfx/card-stone.wav"},
    {SoundEffect::OrbStone, "./sfx/orb-stone.wav"},
    {SoundEffect::Bubble, "./sfx/bubble.wav"},
    {SoundEffect::SquidTouch, "./sfx/squid-touch.wav"},
    {SoundEffect::SubmarineCrash, "./sfx/submarine-crash.wav"},
    {SoundEffect::OutOfAir, "./sfx/out-of-air.wav"},
    {SoundEffect::ContinueBought, "./sfx/continue.wav"},
    {SoundEffect::Goal, "./sfx/goal.wav"},
    {SoundEffect::Pull, "./sfx/draw.wav"},
    {SoundEffect::CardShown, "./sfx/card-shown.wav"},
    {SoundEffect::SrShown, "./sfx/sr-shown.wav"},
    {SoundEffect::SsrShown, "./sfx/ssr-shown.wav"},
    {SoundEffect::EndingEnter, "./sfx/ending-enter.wav"},
};

// EndingEnter must stay the last enumerator: its value is 13, so the table needs 14 rows.
static_assert(std::size(Files) == static_cast<int>(SoundEffect::EndingEnter) + 1,
              "one file for every effect");

std::array<int, std::size(Files)> handles{};  // by SoundEffect; 0 before Load
bool awaitingLoad = false;  // prepared and not loaded yet

}  // namespace

namespace sound_effects {

void Prepare() {
  // Forgets earlier handles, so CountLoaded gives 0 until Load runs.
  handles = {};
  for (const EffectFile& file : Files) PrepareSoundFile(file.path);
  awaitingLoad = true;
}

void Load() {
  awaitingLoad = false;
  for (const EffectFile& file : Files) {
    // Stored by the effect's value, so the table's rows may stand in any order.
    handles[static_cast<int>(file.effect)] = LoadSoundFile(file.path, OverlappingPlays, -1);
  }
}

void Play(SoundEffect effect) {
  // Load clears the flag, so later plays skip this.
  if (awaitingLoad) Load();
  PlaySoundHandle(Handle(effect), PlayInBackground, FromTheStart);
}

int Handle(SoundEffect effect) { return handles[static_cast<int>(effect)]; }

int CountLoaded() {
  // Leaves out both 0, not loaded yet, and -1, failed to load.
  return static_cast<int>(std::count_if(handles.begin(), handles.end(), [](int h) { return h > 0; }));
}

}  // namespace sound_effects
