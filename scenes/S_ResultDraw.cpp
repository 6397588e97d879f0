// The gacha's drawing: backdrop, pulls left, what Enter does next, and the cards revealed one
// by one.
#include <string>

#include "platform/Platform.h"
#include "scenes/EnterHints.h"
#include "scenes/S_Result.h"
#include "scenes/TextPlaces.h"

namespace {

constexpr double SsrScale = 0.237;  // the SSR card is a large picture
constexpr double CardScale = 2.0;   // the SR and R cards are small ones

constexpr int CardsPerRow = 5;
constexpr int FirstSlotX = 184, SlotSpacing = 150;
constexpr int TopRowY = 176, BottomRowY = 364;

// On the yellow plate of the backdrop, between the title and the count.
constexpr TextPlace Prompt = text_places::GachaPrompt;
constexpr int PromptTextSize = 32;
// Hanging from the plate's lower edge, above the card frames.
constexpr int HintTextSize = 18;

// In black at its own size, centred on the plate; the scene's text size is kept.
void DrawPrompt(const std::string& text) {
  const int sceneTextSize = GetTextSize();
  SetTextSize(PromptTextSize);
  DrawFormattedText(Prompt.x - GetTextWidth(text.c_str()) / 2, Prompt.y, MakeColour(0, 0, 0), "%s",
                    text.c_str());
  SetTextSize(sceneTextSize);
}

}  // namespace

void S_Result::Draw() {
  BaseScene::Draw();
  DrawGraphicCentred(WindowCentreX, WindowCentreY, 1.0, 0.0, backPicture, Transparent, Unmirrored);
  using text_places::DrawsLeft, text_places::GachaHint;
  DrawFormattedText(DrawsLeft.x, DrawsLeft.y, MakeColour(0, 0, 0), "残り%d回", shownRemaining);
  DrawPrompt(EnterPrompt());
  DrawEnterHint(GachaHint.x, GachaHint.y, HintAnchor::Centre, HintTextSize);
  const unsigned shown = CardsShown();
  for (int slot = 0; slot < static_cast<int>(results.size()); ++slot) {
    if ((shown & 1u << slot) != 0) DrawCard(slot);
  }
}

// Each press of the last phase that finds the cards all shown pulls the remainder again; one that
// cuts a reveal short lets the next one leave.
std::string S_Result::EnterPrompt() const {
  if (MayLeave()) return "Enter: finish";
  switch (NextPress()) {
    case Press::TenPull: return "Enter: draw 10";
    case Press::CompleteReveal: return "Enter: show all";
    case Press::SinglePull:
      // With no remainder the last ten-pull's reveal starts again.
      return singleDraws > 0 ? "Enter: draw " + std::to_string(singleDraws) : "Enter: show again";
    case Press::SkipReveal: return CardsShown() != 0 ? "Enter: show all" : "Enter: skip";
  }
  return {};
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
