// The gacha's rules. Its drawing is in S_ResultDraw.cpp.
#include "scenes/S_Result.h"

#include "platform/Platform.h"
#include "scenes/Keys.h"
#include "scenes/RunTally.h"

namespace {

constexpr int TenDraw = 10;
constexpr int FramesPerCard = 45;
constexpr int HighestResult = 99;
constexpr int SsrResult = 0;
constexpr int HighestSr = 14;

}  // namespace

Rarity RarityOf(std::int32_t result) {
  if (result == SsrResult) return Rarity::Ssr;
  if (result > SsrResult && result <= HighestSr) return Rarity::Sr;
  if (result > HighestSr && result <= HighestResult) return Rarity::R;
  return Rarity::None;
}

void S_Result::Initialize() {
  remainingDraws = StoneCount;
  singleDraws = StoneCount % TenDraw;
  revealSkipped = false;
  revealTimer = 0;
  shownRemaining = StoneCount;
  revealStep = FramesPerCard;
  enterHeld = true;  // an Enter still held from the dive must be let go first
  results.fill(EmptySlot);
  ssrPicture = LoadPicture("./Graph/SSR.png");
  srPicture = LoadPicture("./Graph/SR.bmp");
  rPicture = LoadPicture("./Graph/R.bmp");
  backPicture = LoadPicture("./Graph/gacha.png");
  music = LoadSound("./music/result.wav");
  PlaySoundHandle(music, PlayLooping, FromTheStart);
}

// One press may both leave and draw: leaving is only asked for here, and happens next frame.
void S_Result::Update() {
  const bool pressed = !enterHeld && IsKeyDown(KeyEnter) > 0;
  if (pressed && (finished || revealSkipped)) {
    StopSoundHandle(music);
    changer->ChangeScene(SceneId::Fin);
  }
  if (pressed) DrawStep();
  enterHeld = IsKeyDown(KeyEnter) > 0;
  revealTimer += 1;
}

void S_Result::DrawStep() {
  const std::int32_t revealed = TenDraw * revealStep;
  if (remainingDraws >= TenDraw) {
    // The first ten-draw never waits: the timer has run since the scene began.
    if (shownRemaining == StoneCount || revealTimer >= revealed) {
      DrawResults(TenDraw);
      remainingDraws -= TenDraw;
      shownRemaining -= TenDraw;
      revealTimer = 0;
    } else {
      revealTimer = revealed;
    }
    return;
  }
  if (revealTimer >= revealed) {
    DrawResults(singleDraws);
    revealTimer = 0;
  } else {
    revealTimer = revealed;
    revealSkipped = true;
  }
  if (revealTimer >= revealed && singleDraws == 0) finished = true;
}

void S_Result::DrawResults(int count) {
  for (int slot = 0; slot < count; ++slot) {
    results[slot] = RandomUpTo(HighestResult);
    if (RarityOf(results[slot]) == Rarity::Ssr) SsrCount += 1;
  }
}
