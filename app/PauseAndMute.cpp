#include "app/PauseAndMute.h"

#include <algorithm>

#include "input/InputQueries.h"
#include "platform/Platform.h"
#include "scenes/Keys.h"
#include "scenes/TextPlaces.h"

namespace {

constexpr int MuteSignFrames = 90;  // a second and a half
constexpr int MuteTextSize = 20;

// The frame dimmed but for a band from x 88 to 408, or mirrored from 552 to 872: either way
// 40 pixels clear of the diver's picture, 64 wide, on the other side of the window's centre.
constexpr PictureFile PausePicture{"./Graph/pause.png", WindowWidth, WindowHeight};
constexpr int PausedTextSize = 48;
constexpr int GoOnTextSize = 28;

struct State {
  bool paused = false;
  bool muted = false;
  int muteSignFrames = 0;  // frames the mute sign has still to show
};

State state;
int pausePicture = 0;
bool pictureAwaited = false;  // prepared by Reset, not loaded yet

// A line of white text on a dark box around it, the box's left edge at x, at the given text size;
// the scene's size is kept.
void DrawSign(int x, int top, int textSize, const char* text) {
  const int sceneTextSize = GetTextSize();
  SetTextSize(textSize);
  const int padding = textSize / 2;
  const int width = std::max(GetTextWidth(text), 0) + 2 * padding;
  const int bottom = top + textSize + 2 * padding;
  DrawRectangle(x, top, x + width, bottom, MakeColour(16, 24, 48), FilledRectangle);
  DrawRectangle(x, top, x + width, bottom, MakeColour(255, 255, 255), RectangleOutline);
  DrawFormattedText(x + padding, top + padding, MakeColour(255, 255, 255), "%s", text);
  SetTextSize(sceneTextSize);
}

// A line of white text centred on x, at the given text size; the scene's size is kept.
void DrawCentredText(int x, int top, int textSize, const char* text) {
  const int sceneTextSize = GetTextSize();
  SetTextSize(textSize);
  DrawFormattedText(x - std::max(GetTextWidth(text), 0) / 2, top, MakeColour(255, 255, 255), "%s",
                    text);
  SetTextSize(sceneTextSize);
}

// The camera keeps the diver at the window's centre for most of the stage, so the band lies
// beside it, on the left. Where the stage's ends stop the camera she swims on one side of the
// centre: the band takes the other.
void DrawPauseSign(std::optional<int> playerWindowX) {
  pause_and_mute::LoadPicture();
  const bool bandOnTheRight = playerWindowX.has_value() && *playerWindowX < WindowCentreX;
  DrawGraphicCentred(WindowCentreX, WindowCentreY, 1.0, 0.0, pausePicture, Transparent,
                     bandOnTheRight ? Mirrored : Unmirrored);
  using text_places::Paused, text_places::PausedGoOn;
  const auto inBand = [bandOnTheRight](const TextPlace& place) {
    return bandOnTheRight ? WindowWidth - place.x : place.x;
  };
  DrawCentredText(inBand(Paused), Paused.y, PausedTextSize, "PAUSED");
  DrawCentredText(inBand(PausedGoOn), PausedGoOn.y, GoOnTextSize, "P / Back to go on");
}

}  // namespace

namespace pause_and_mute {

void Reset() {
  state = State{};
  PauseAllSounds(0);
  MuteAllSounds(0);
  pausePicture = 0;
  PrepareGraphic(PausePicture.path, PausePicture.width, PausePicture.height);
  pictureAwaited = true;
}

void LoadPicture() {
  if (!pictureAwaited) return;
  pictureAwaited = false;
  pausePicture = LoadGraphicDrawnAt(PausePicture.path, PausePicture.width, PausePicture.height);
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

int CountHeldPictures() { return pausePicture > 0 ? 1 : 0; }

void DrawSigns(std::optional<int> playerWindowX) {
  if (state.paused) DrawPauseSign(playerWindowX);
  if (state.muteSignFrames > 0) {
    state.muteSignFrames -= 1;
    DrawSign(12, WindowHeight - 12 - 2 * MuteTextSize, MuteTextSize,
             state.muted ? "MUTED" : "SOUND ON");
  }
}

}  // namespace pause_and_mute
