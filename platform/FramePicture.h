// The frame the scenes draw into, always at the game's own size, and how it is shown in a window
// of any size: one scaled copy, black bars where the window's shape differs from the frame's.
// Every window size shows exactly what a window of the frame's size shows, only larger.
#pragma once

#include <SDL.h>

#include "platform/SdlOwners.h"

namespace platform_internal {

// Where the frame lies in the window's pixels: as large as fits with its shape kept, centred.
// wholeMultiple is the largest whole multiple of the frame that fits (0 in a smaller window).
struct FramePlacement {
  SDL_Rect area{};
  int wholeMultiple = 0;
  bool sharp = false;  // the area is exactly that whole multiple
};
FramePlacement PlaceFrame(int outputWidth, int outputHeight, int frameWidth, int frameHeight);

class FramePicture {
 public:
  // Makes the frame texture for the renderer's window; false if the renderer refuses.
  bool Create(SDL_Renderer* renderer, int width, int height, Uint32 format);
  void Destroy();
  SDL_Texture* Texture() const { return frame.get(); }

  // Draws the frame into the window, scaled to the window's size as it is now: by nearest to the
  // largest whole multiple that fits (sharp), then smoothly to the final size (no seams). Leaves
  // the window bound as render target.
  void CopyIntoWindow();

  // Window coordinates (as mouse events and warps give them) to frame pixels and back, through
  // the placement of the latest copy. Not clamped: a point on a bar lies outside the frame.
  SDL_Point WindowToFrame(int x, int y) const;
  SDL_Point FrameToWindow(int x, int y) const;

 private:
  using TextureOwner = Owned<SDL_Texture, SDL_DestroyTexture>;
  // The window's pixels per window coordinate (above 1 on a high-density display); asked while
  // the window is the render target, as the renderer gives a texture target's size otherwise.
  SDL_FPoint PixelsPerCoordinate(int outputWidth, int outputHeight) const;
  SDL_Texture* Magnified(int multiple);

  SDL_Renderer* renderer = nullptr;
  TextureOwner frame;
  SDL_Point frameSize{};
  TextureOwner magnified;  // the frame at a whole multiple, on its way to a size in between
  int magnifiedMultiple = 0;
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  FramePlacement placement;  // and density, as the latest copy into the window found them
  SDL_FPoint density{1, 1};
};

}  // namespace platform_internal
