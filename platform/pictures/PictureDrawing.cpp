// Drawing pictures and rectangles into the current draw target (the back buffer or a surface,
// whose tiles drawing reaches in turn), and clearing it.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/pictures/Pictures.h"

namespace platform_internal {
namespace {

bool Overlaps(const SDL_FRect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

void PrepareSource(const Picture& picture, SDL_Texture* texture, int transparent, bool exact,
                   bool turned) {
  // Blending costs the software renderer several times a copy, for the same pixels when the
  // picture is opaque and lies square: the 9600 x 540 backdrop is drawn every frame. A turned
  // picture's corners let the background through however opaque its pixels are. A colour-keyed
  // picture copied opaque is blended over black, which brings its keyed-out black back.
  const bool blend = (transparent != 0 || picture.colourKeyed) && !(picture.opaque && !turned);
  SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  // A copy at scale 1 must stay pixel-exact; anything else scaled or turned is smoothed (the
  // colours bled into a keyed picture's transparent pixels keep its edges free of dark fringes).
  SDL_SetTextureScaleMode(texture, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

// Black where a colour-keyed picture drawn opaque will go: the rectangle turned about its centre.
void FillBlackBeneath(SDL_Renderer* renderer, const SDL_FRect& to, double cosine, double sine) {
  const float centreX = to.x + to.w / 2;
  const float centreY = to.y + to.h / 2;
  SDL_Vertex corners[4]{};
  const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int i = 0; i < 4; ++i) {
    const double dx = signs[i][0] * to.w / 2;
    const double dy = signs[i][1] * to.h / 2;
    corners[i].position = {static_cast<float>(centreX + dx * cosine - dy * sine),
                           static_cast<float>(centreY + dx * sine + dy * cosine)};
    corners[i].color = {0, 0, 0, 255};
  }
  const int order[6] = {0, 1, 2, 0, 2, 3};
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_RenderGeometry(renderer, nullptr, corners, 4, order, 6);
}

}  // namespace

void Pictures::BindTarget(SDL_Texture* texture) const {
  if (SDL_GetRenderTarget(window.Renderer()) != texture) SDL_SetRenderTarget(window.Renderer(), texture);
}

int Pictures::SetTarget(int surface) {
  if (surface != BackBuffer) {
    const Picture* picture = Find(surface);
    if (picture == nullptr || !picture->drawSurface) return -1;
  }
  target = surface;
  drawArea.reset();
  return 0;
}

void Pictures::ForEachTargetTile(const SDL_FRect& area,
                                 const std::function<void(float originX, float originY)>& draw) const {
  SDL_Renderer* renderer = window.Renderer();
  if (drawArea && !Overlaps(area, *drawArea)) return;
  const Picture* surface = target == BackBuffer ? nullptr : Find(target);
  if (surface == nullptr) {
    window.MarkFrameDrawn();
    BindTarget(window.FrameTexture());
    SDL_RenderSetClipRect(renderer, drawArea ? &*drawArea : nullptr);
    draw(0, 0);
    return;
  }
  for (const Tile& tile : surface->tiles) {
    if (!Overlaps(area, tile.area) || (drawArea && !SDL_HasIntersection(&*drawArea, &tile.area))) {
      continue;
    }
    BindTarget(tile.texture.get());
    if (drawArea) {
      const SDL_Rect clip{drawArea->x - tile.area.x, drawArea->y - tile.area.y, drawArea->w,
                          drawArea->h};
      SDL_RenderSetClipRect(renderer, &clip);
    } else {
      SDL_RenderSetClipRect(renderer, nullptr);
    }
    draw(static_cast<float>(tile.area.x), static_cast<float>(tile.area.y));
  }
}

void Pictures::Clear() {
  SDL_Renderer* renderer = window.Renderer();
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  constexpr float Everywhere = 1e9f;
  ForEachTargetTile({-Everywhere, -Everywhere, 2 * Everywhere, 2 * Everywhere},
                    [renderer](float, float) { SDL_RenderClear(renderer); });
}

int Pictures::Draw(int x, int y, int handle, int transparent) {
  const Picture* found = Find(handle);
  if (found == nullptr) return -1;
  const SDL_FRect area{static_cast<float>(x), static_cast<float>(y),
                       static_cast<float>(found->width), static_cast<float>(found->height)};
  ForEachTargetTile(area, [&](float originX, float originY) {
    for (const Tile& tile : found->tiles) {
      const SDL_Rect to{x + tile.area.x - static_cast<int>(originX),
                        y + tile.area.y - static_cast<int>(originY), tile.area.w, tile.area.h};
      if (transparent == 0 && found->colourKeyed) {
        FillBlackBeneath(window.Renderer(), {static_cast<float>(to.x), static_cast<float>(to.y),
                          static_cast<float>(to.w), static_cast<float>(to.h)},
                         1.0, 0.0);
      }
      PrepareSource(*found, tile.texture.get(), transparent, true, false);
      SDL_RenderCopy(window.Renderer(), tile.texture.get(), nullptr, &to);
    }
  });
  return 0;
}

int Pictures::DrawCentred(int x, int y, double scale, double angle, int handle, int transparent,
                          int mirror) {
  const Picture* found = Find(handle);
  if (found == nullptr) return -1;
  const double cosine = std::cos(angle);
  const double sine = std::sin(angle);
  const bool exact = scale == 1.0 && angle == 0.0;
  const double halfDiagonal = 0.5 * std::abs(scale) * std::hypot(found->width, found->height);
  const SDL_FRect reach{static_cast<float>(x - halfDiagonal), static_cast<float>(y - halfDiagonal),
                        static_cast<float>(2 * halfDiagonal), static_cast<float>(2 * halfDiagonal)};
  const SDL_RendererFlip flip = mirror != 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
  const double degrees = angle * 180.0 / std::numbers::pi;

  ForEachTargetTile(reach, [&](float originX, float originY) {
    for (const Tile& tile : found->tiles) {
      // The tile's centre relative to the picture's: mirrored, scaled, then turned clockwise.
      double dx = tile.area.x + tile.area.w / 2.0 - found->width / 2.0;
      const double dy = (tile.area.y + tile.area.h / 2.0 - found->height / 2.0) * scale;
      dx = (mirror != 0 ? -dx : dx) * scale;
      const double centreX = x + dx * cosine - dy * sine - originX;
      const double centreY = y + dx * sine + dy * cosine - originY;
      const double width = tile.area.w * scale;
      const double height = tile.area.h * scale;
      const SDL_FRect to{static_cast<float>(centreX - width / 2),
                         static_cast<float>(centreY - height / 2), static_cast<float>(width),
                         static_cast<float>(height)};
      if (transparent == 0 && found->colourKeyed) FillBlackBeneath(window.Renderer(), to, cosine, sine);
      PrepareSource(*found, tile.texture.get(), transparent, exact, angle != 0.0);
      if (angle == 0.0 && mirror == 0) {
        SDL_RenderCopyF(window.Renderer(), tile.texture.get(), nullptr, &to);
      } else {
        SDL_RenderCopyExF(window.Renderer(), tile.texture.get(), nullptr, &to, degrees, nullptr, flip);
      }
    }
  });
  return 0;
}

void Pictures::DrawRectangle(const SDL_Rect& rectangle, unsigned colour, bool filled) {
  if (rectangle.w == 0 || rectangle.h == 0) return;
  SDL_Renderer* renderer = window.Renderer();
  const SDL_FRect area{static_cast<float>(rectangle.x), static_cast<float>(rectangle.y),
                       static_cast<float>(rectangle.w), static_cast<float>(rectangle.h)};
  // The software renderer fills each row of a plain fill with streaming stores that go round the
  // cache: a narrow, tall bar such as the oxygen gauge costs ten times its pixels that way. Fully
  // opaque blending gives the same pixels with ordinary stores.
  constexpr int NarrowFill = 256;
  SDL_SetRenderDrawBlendMode(renderer, filled && rectangle.w < NarrowFill ? SDL_BLENDMODE_BLEND
                                                                         : SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF, 255);
  ForEachTargetTile(area, [&](float originX, float originY) {
    SDL_Rect to = rectangle;
    to.x -= static_cast<int>(originX);
    to.y -= static_cast<int>(originY);
    if (filled) {
      SDL_RenderFillRect(renderer, &to);
    } else {
      SDL_RenderDrawRect(renderer, &to);
    }
  });
}

}  // namespace platform_internal
