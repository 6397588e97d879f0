// The gacha's rules. Its drawing is in S_ResultDraw.cpp.
#include "scenes/S_Result.h"

#include <algorithm>
#include <limits>

#include "platform/Platform.h"
#include "scenes/Keys.h"
#include "scenes/RunTally.h"
#include "scenes/SoundEffects.h"
#include "scenes/SceneFiles.h"

namespace {

constexpr int TenPull = 10;
constexpr int FramesPerCard = 45;
constexpr int HighestResult = 99;
constexpr int SsrResult = 0;
constexpr int HighestSr = 14;

SoundEffect RevealSound(std::int32_t result) {
  switch (RarityOf(result)) {
    case Rarity::Ssr: return SoundEffect::SsrShown;
    case Rarity::Sr: return SoundEffect::SrShown;
    case Rarity::R:
    case Rarity::None: break;
  }
  return SoundEffect::CardShown;
}

// One sound for the cards that turn up in this frame: the rarest one's. In the frame of a pull the
// pull's own ding lands the first card: a plain card's tick would only cover the pull.
void PlayCardsTurnedUp(const S_Result& gacha, unsigned shownBefore, bool pulledNow) {
  const unsigned turnedUp = gacha.CardsShown() & ~shownBefore;
  if (turnedUp == 0) return;
  SoundEffect effect = SoundEffect::CardShown;
  for (int slot = 0; slot < static_cast<int>(gacha.results.size()); ++slot) {
    if ((turnedUp & 1u << slot) != 0) effect = std::max(effect, RevealSound(gacha.results[slot]));
  }
  if (pulledNow && effect == SoundEffect::CardShown) return;
  sound_effects::Play(effect);
}

}  // namespace

Rarity RarityOf(std::int32_t result) {
  if (result == SsrResult) return Rarity::Ssr;
  if (result > SsrResult && result <= HighestSr) return Rarity::Sr;
  if (result > HighestSr && result <= HighestResult) return Rarity::R;
  return Rarity::None;
}

void S_Result::Initialize() {
  remainingDraws = StoneCount;
  singleDraws = StoneCount % TenPull;
  revealSkipped = false;
  revealTimer = 0;
  shownRemaining = StoneCount;
  revealStep = FramesPerCard;
  enterHeld = true;  // an Enter still held from the dive must be let go first
  results.fill(EmptySlot);
  ssrPicture = LoadPicture(gacha_files::Ssr);
  srPicture = LoadPicture(gacha_files::Sr);
  rPicture = LoadPicture(gacha_files::R);
  backPicture = LoadPicture(gacha_files::Back);
  music = LoadSound(gacha_files::Music);
  PlaySoundHandle(music, PlayLooping, FromTheStart);
}

// One press may both leave and pull: leaving is only asked for here, and happens next frame.
void S_Result::Update() {
  const unsigned shownBefore = CardsShown();
  const std::int32_t timerBefore = revealTimer;
  const bool pressed = !enterHeld && IsKeyDown(KeyEnter) > 0;
  const bool leaving = pressed && MayLeave();
  if (leaving) {
    StopSoundHandle(music);
    changer->ChangeScene(SceneId::Fin);
  }
  const bool pulledNow = pressed && PullForPress();
  enterHeld = IsKeyDown(KeyEnter) > 0;
  // Counts on past every card's turn; a screen left open for 414 days holds at the top instead of
  // wrapping round to before the first card.
  if (revealTimer < std::numeric_limits<std::int32_t>::max()) revealTimer += 1;
  // A pull starts the timer again: every card then shown is a new one. The press that leaves
  // turns up no card to be heard.
  if (!leaving) PlayCardsTurnedUp(*this, revealTimer > timerBefore ? shownBefore : 0u, pulledNow);
}

unsigned S_Result::CardsShown() const {
  // Once a reveal was cut short with a remainder, only the remainder's cards stay.
  const int slots = revealSkipped && !finished ? singleDraws : static_cast<int>(results.size());
  unsigned shown = 0;
  for (int slot = 0; slot < slots; ++slot) {
    if (results[slot] >= 0 && revealTimer >= slot * revealStep) shown |= 1u << slot;
  }
  return shown;
}

S_Result::Press S_Result::NextPress() const {
  const bool revealed = revealTimer >= TenPull * revealStep;
  if (remainingDraws >= TenPull) {
    // The first ten-pull never waits: the timer has run since the scene began.
    return shownRemaining == StoneCount || revealed ? Press::TenPull : Press::CompleteReveal;
  }
  return revealed ? Press::SinglePull : Press::SkipReveal;
}

bool S_Result::PullForPress() {
  const std::int32_t revealed = TenPull * revealStep;
  bool pulled = false;
  switch (NextPress()) {
    case Press::TenPull:
      PullResults(TenPull);
      remainingDraws -= TenPull;
      shownRemaining -= TenPull;
      revealTimer = 0;
      return true;
    case Press::CompleteReveal:
      revealTimer = revealed;
      return false;
    case Press::SinglePull:
      pulled = PullResults(singleDraws);
      revealTimer = 0;
      break;
    case Press::SkipReveal:
      revealTimer = revealed;
      revealSkipped = true;
      break;
  }
  if (revealTimer >= revealed && singleDraws == 0) finished = true;
  return pulled;
}

bool S_Result::PullResults(int count) {
  if (count > 0) sound_effects::Play(SoundEffect::Pull);
  for (int slot = 0; slot < count; ++slot) {
    results[slot] = RandomUpTo(HighestResult);
    if (RarityOf(results[slot]) == Rarity::Ssr) SsrCount += 1;
  }
  return count > 0;
}
