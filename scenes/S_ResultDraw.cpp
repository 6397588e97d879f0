// The gacha's drawing: backdrop, draws left, and the cards revealed one by one.
#include "platform/Platform.h"
#include "scenes/S_Result.h"

namespace {

constexpr double SsrScale = 0.237;  // the SSR card is a large picture
constexpr double CardScale = 2.0;   // the SR and R cards are small ones

constexpr int CardsPerRow = 5;
constexpr int FirstSlotX = 184, SlotSpacing = 150;
constexpr int TopRowY = 176, BottomRowY = 364;

}  // namespace

void S_Result::Draw() {
  BaseScene::Draw();
  DrawGraphicCentred(WindowCentreX, WindowCentreY, 1.0, 0.0, backPicture, Transparent, Unmirrored);
  DrawFormattedText(750, 10, MakeColour(0, 0, 0), "残り%d回", shownRemaining);
  // Once a reveal was cut short with a remainder, only the remainder's cards stay.
  const int slots = revealSkipped && !finished ? singleDraws : static_cast<int>(results.size());
  for (int slot = 0; slot < slots; ++slot) {
    if (revealTimer >= slot * revealStep) DrawCard(slot);
  }
}

void S_Result::DrawCard(int slot) const {
  const int x = FirstSlotX + SlotSpacing * (slot % CardsPerRow);
  const int y = slot < CardsPerRow ? TopRowY : BottomRowY;
  switch (RarityOf(results[slot])) {
    case Rarity::Ssr:
      DrawGraphicCentred(x, y, SsrScale, 0.0, ssrPicture, Transparent, Unmirrored);
      break;
    case Rarity::Sr:
      DrawGraphicCentred(x, y, CardScale, 0.0, srPicture, Transparent, Unmirrored);
      break;
    case Rarity::R:
      DrawGraphicCentred(x, y, CardScale, 0.0, rPicture, Transparent, Unmirrored);
      break;
    case Rarity::None: break;
  }
}
