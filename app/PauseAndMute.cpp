#include "app/PauseAndMute.h"

#include <algorithm>

#include "input/InputQueries.h"
#include "platform/Platform.h"
#include "scenes/Keys.h"

namespace {

constexpr int MuteSignFrames = 90;  // a second and a half
constexpr int PauseTextSize = 32;
constexpr int MuteTextSize = 20;

struct State {
  bool paused = false;
  bool muted = false;
  int muteSignFrames = 0;  // frames the mute sign has still to show
};

State state;

// A line of white text on a dark box around it, at the given text size; the scene's size is kept.
// x: the box's middle, or, with alignLeft, its left edge.
void DrawSign(int x, int top, bool alignLeft, int textSize, const char* text) {
  const int sceneTextSize = GetTextSize();
  SetTextSize(textSize);
  const int padding = textSize / 2;
  const int width = std::max(GetTextWidth(text), 0) + 2 * padding;
  const int left = alignLeft ? x : x - width / 2;
  const int bottom = top + textSize + 2 * padding;
  DrawRectangle(left, top, left + width, bottom, MakeColour(16, 24, 48), FilledRectangle);
  DrawRectangle(left, top, left + width, bottom, MakeColour(255, 255, 255), RectangleOutline);
  DrawFormattedText(left + padding, top + padding, MakeColour(255, 255, 255), "%s", text);
  SetTextSize(sceneTextSize);
}

}  // namespace

namespace pause_and_mute {

void Reset() {
  state = State{};
  PauseAllSounds(0);
  MuteAllSounds(0);
}

void ReadKeys() {
  if (IsKeyPressed(KeyPause)) {
    state.paused = !state.paused;
    PauseAllSounds(state.paused ? 1 : 0);
  }
  if (IsKeyPressed(KeyMute)) {
    state.muted = !state.muted;
    MuteAllSounds(state.muted ? 1 : 0);
    state.muteSignFrames = MuteSignFrames;
  }
}

bool Paused() { return state.paused; }

void DrawSigns() {
  if (state.paused) {
    DrawSign(WindowCentreX, WindowCentreY - PauseTextSize, false, PauseTextSize, "PAUSED");
  }
  if (state.muteSignFrames > 0) {
    state.muteSignFrames -= 1;
    DrawSign(12, WindowHeight - 12 - 2 * MuteTextSize, true, MuteTextSize,
             state.muted ? "MUTED" : "SOUND ON");
  }
}

}  // namespace pause_and_mute
