#include "scenes/HowToPlay.h"

#include "platform/Platform.h"
#include "scenes/EnterHints.h"

namespace {

bool diveBegun = false;

constexpr int LineLeft = how_to_play::Panel.left + 10, FirstLineTop = how_to_play::Panel.top + 5;
constexpr int LineTextSize = 18, LinePitch = 20;

// Worded without "fi", "fl" or "ff": the Windows build draws those pairs joined otherwise than
// Linux's, whose shots it must match pixel for pixel.
constexpr const char* Lines[] = {
    "HOW TO PLAY",
    "Steer: arrow keys, a pad's stick or D-pad, or drag the touch stick",
    "Cards: 10 stones each. Orbs: 1 stone each.",
    "Bubbles restore your air.",
    "The squid and the submarine take air.",
    "Out of air: a continue costs 5 stones.",
    "Reach the far right, then draw with your stones.",
};

}  // namespace

namespace how_to_play {

void DiveBegun() { diveBegun = true; }

void DrawBeforeFirstDive() {
  if (diveBegun) return;
  const int sceneTextSize = GetTextSize();
  DrawRectangle(Panel.left, Panel.top, Panel.right, Panel.bottom, PlateColour(), FilledRectangle);
  SetTextSize(LineTextSize);
  int top = FirstLineTop;
  for (const char* line : Lines) {
    DrawFormattedText(LineLeft, top, MakeColour(255, 255, 255), "%s", line);
    top += LinePitch;
  }
  SetTextSize(sceneTextSize);
}

}  // namespace how_to_play
