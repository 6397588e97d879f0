/*
 * Sends each drawing to the frame texture or to every surface tile it touches, clipped to the draw
 * area. The surface must be chosen before the area, since choosing a surface drops the area. The
 * texture drawn to last stays bound afterwards.
 */
#include "platform/DrawTarget.h"

#include "platform/Internal.h"

namespace platform_internal {
namespace {

// Edges that merely touch do not count: an area ending at x = 512 misses a tile starting there.
bool Overlaps(const SDL_FRect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

void BindTarget(SDL_Texture* texture) {
  if (SDL_GetRenderTarget(Renderer()) != texture) SDL_SetRenderTarget(Renderer(), texture);
}

void DrawTarget::Set(int drawSurface) {
  surface = drawSurface;
  drawArea.reset();
}

void DrawTarget::Released(int handle) {
  if (handle == surface) Reset();
}

void DrawTarget::ForEachTile(const PictureHandles& handles, const SDL_FRect& area,
                             const std::function<void(float originX, float originY)>& draw) const {
  if (drawArea && !Overlaps(area, *drawArea)) return;
  const Picture* target = surface == BackBuffer ? nullptr : handles.Find(surface);
  if (target == nullptr) {
    BindTarget(FrameTexture());
    SDL_RenderSetClipRect(Renderer(), drawArea ? &*drawArea : nullptr);
    draw(0, 0);
    return;
  }
  for (const Tile& tile : target->tiles) {
    if (!Overlaps(area, tile.area) || (drawArea && !SDL_HasIntersection(&*drawArea, &tile.area))) {
      continue;
    }
    BindTarget(tile.texture.get());
    if (drawArea) {
      // The clip is in the tile's own coordinates: a draw area at x = 600 on a tile at 512 clips
      // from 88.
      const SDL_Rect clip{drawArea->x - tile.area.x, drawArea->y - tile.area.y, drawArea->w,
                          drawArea->h};
      SDL_RenderSetClipRect(Renderer(), &clip);
    } else {
      SDL_RenderSetClipRect(Renderer(), nullptr);
    }
    draw(static_cast<float>(tile.area.x), static_cast<float>(tile.area.y));
  }
}

}  // namespace platform_internal
