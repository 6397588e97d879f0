/*
 * Draws a short hint on a filled plate, worded for the latest input device, and nothing for
 * keyboard or mouse.
 */
#include "scenes/EnterHints.h"

#include "platform/Platform.h"

namespace {

constexpr int PlateMarginX = 8;  // either side of the words
constexpr int PlateMarginY = 3;  // above and below the line

}  // namespace

unsigned PlateColour() { return MakeColour(27, 42, 74); }

const char* EnterOnDeviceInHand() {
  switch (LastInputDevice()) {
    case InputDevice::Pad: return "A or Start";
    case InputDevice::Touch: return "tap";
    case InputDevice::Keyboard:
    case InputDevice::Mouse: return nullptr;
  }
  return nullptr;
}

void DrawEnterHint(int x, int y, HintAnchor anchor, int textSize) {
  const char* words = EnterOnDeviceInHand();
  if (words == nullptr) return;
  // Text size outlives this call, so the scene's is put back at the end; the new one must be set
  // before measuring.
  const int sceneTextSize = GetTextSize();
  SetTextSize(textSize);
  const int width = GetTextWidth(words) + 2 * PlateMarginX;
  // Words 40 wide make a plate of 56, so x = 100 puts its left edge at 100, 44 (Right) or 72
  // (centred).
  const int left = anchor == HintAnchor::Left    ? x
                   : anchor == HintAnchor::Right ? x - width
                                                 : x - width / 2;
  DrawRectangle(left, y, left + width, y + textSize + 2 * PlateMarginY, PlateColour(),
                FilledRectangle);
  DrawFormattedText(left + PlateMarginX, y + PlateMarginY, MakeColour(255, 255, 255), "%s", words);
  SetTextSize(sceneTextSize);
}
