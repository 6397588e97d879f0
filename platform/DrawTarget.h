// What the game draws into: the back buffer or one of its draw surfaces, and the area drawing may
// reach there. A surface is a set of tiles; drawing reaches each tile it touches in turn.
#pragma once

#include <SDL.h>

#include <functional>
#include <optional>

#include "platform/PictureHandles.h"
#include "platform/Platform.h"

namespace platform_internal {

class DrawTarget {
 public:
  int Surface() const { return surface; }  // BackBuffer or a surface's handle
  void Set(int drawSurface);               // with no area set
  void SetArea(const SDL_Rect& area) { drawArea = area; }
  void Released(int handle);  // a released target gives way to the back buffer
  void Reset() { Set(BackBuffer); }

  // Runs draw for every texture of the target that the area may touch, that texture bound as
  // render target; (originX, originY) is where its top-left corner lies in target coordinates.
  void ForEachTile(const PictureHandles& handles, const SDL_FRect& area,
                   const std::function<void(float originX, float originY)>& draw) const;

 private:
  int surface = BackBuffer;
  std::optional<SDL_Rect> drawArea;  // where drawing may reach in the target; none: everywhere
};

// Binds the texture as the renderer's target, unless it is bound already.
void BindTarget(SDL_Texture* texture);

}  // namespace platform_internal
