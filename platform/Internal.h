// What the platform's own files share with each other. Not for use outside platform/.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/Platform.h"

namespace platform_internal {

// The window's size until SetScreenMode sets another.
constexpr int ScreenWidth = WindowWidth;
constexpr int ScreenHeight = WindowHeight;

bool Running();
SDL_Window* Window();
SDL_Renderer* Renderer();
bool HeadlessDevices();
// The back buffer: the frame picture the scenes draw into, at the game's own size.
SDL_Texture* FrameTexture();
// Window coordinates of a pointer to frame pixels and back, through the frame's latest placement.
SDL_Point WindowToFrame(int x, int y);
SDL_Point FrameToWindow(int x, int y);

// While one lives, standard error is held back: for the drivers SDL tries that write pages of
// their own when they fail (ALSA without a card, Wayland without a session). The game says in
// one line what failed instead, with the first line held back where that is the only reason
// given (Xlib's refused connection).
class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;
  std::string FirstLineHeld();  // and forgets what was held so far

 private:
  int saved = -1;
  std::FILE* held = nullptr;
  long heldBefore = 0;  // what was held before the latest FirstLineHeld
};

// Pictures, surfaces and sounds draw their handles from one counter and a handle is never given
// out twice, so a released handle keeps naming nothing.
inline int NewHandle() {
  static int last = 0;
  return ++last;
}

// Pictures.cpp and PictureDrawing.cpp
void ClearTarget();  // the whole current draw target to black
// Runs draw for every texture of the current draw target that the area may touch (see
// DrawTarget::ForEachTile); nothing while the platform is not running.
void ForEachTargetTile(const SDL_FRect& area,
                       const std::function<void(float originX, float originY)>& draw);

// Text.cpp
void ReleaseAllText();
void ForgetUnusedText();  // once a frame: free the text that was not drawn lately

// Input.cpp
void ResetInput();
void HandleInputEvent(const SDL_Event& event);

// Sound.cpp
void OpenAudio();  // without a device the game runs silent, said in one line on standard error
void CloseAudio();
void PauseSounds(bool paused);  // every playing sound holds where it is, or plays on
bool PreparedSoundsReady();

}  // namespace platform_internal
