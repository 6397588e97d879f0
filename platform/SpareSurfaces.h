// Released draw surfaces, kept for the next one of the same size: a new 9600 x 540 texture costs
// the software renderer twice as much as clearing an old one (fresh memory faults in page by page).
// A kept surface is cleared to black ahead, a band a frame, so that giving it out does not wait.
#pragma once

#include <deque>
#include <memory>

#include "platform/PictureTextures.h"

namespace platform_internal {

class SpareSurfaces {
 public:
  // A surface of the size, from the spares or new (null if the renderer refused); black left of
  // its blackColumns, what was drawn into it before right of them.
  std::shared_ptr<Picture> Take(int width, int height, Uint32 format);
  void Give(std::shared_ptr<Picture> surface);
  // Clears one band of a spare that was drawn into; false when every spare is black already.
  bool ClearAhead();
  void Keep(bool keep);  // off: released surfaces are destroyed
  void Forget() { spares.clear(); }

 private:
  std::deque<std::shared_ptr<Picture>> spares;
  bool keep = true;
};

// Clears the surface's columns up to toColumn to black, on from where the last clear stopped.
void ClearToBlack(Picture& surface, int toColumn);
inline void ClearToBlack(Picture& surface) { ClearToBlack(surface, surface.width); }

}  // namespace platform_internal
