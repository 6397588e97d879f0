// Drawing pictures and rectangles into the current draw target, and clearing it.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Internal.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"

namespace {

using platform_internal::Picture;
using platform_internal::Renderer;
using platform_internal::Tile;

const Picture* Find(int handle) { return platform_internal::PlatformPictures().handles.Find(handle); }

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
void FillBlackBeneath(const SDL_FRect& to, double cosine, double sine) {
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
  SDL_SetRenderDrawBlendMode(Renderer(), SDL_BLENDMODE_NONE);
  SDL_RenderGeometry(Renderer(), nullptr, corners, 4, order, 6);
}

}  // namespace

namespace platform_internal {

void ClearTarget() {
  SDL_SetRenderDrawColor(Renderer(), 0, 0, 0, 255);
  constexpr float Everywhere = 1e9f;
  ForEachTargetTile({-Everywhere, -Everywhere, 2 * Everywhere, 2 * Everywhere},
                    [](float, float) { SDL_RenderClear(Renderer()); });
}

}  // namespace platform_internal

int DrawGraphic(int x, int y, int picture, int transparent) {
  const Picture* found = Find(picture);
  if (found == nullptr) return -1;
  const SDL_FRect area{static_cast<float>(x), static_cast<float>(y),
                       static_cast<float>(found->width), static_cast<float>(found->height)};
  platform_internal::ForEachTargetTile(area, [&](float originX, float originY) {
    for (const Tile& tile : found->tiles) {
      const SDL_Rect to{x + tile.area.x - static_cast<int>(originX),
                        y + tile.area.y - static_cast<int>(originY), tile.area.w, tile.area.h};
      if (transparent == 0 && found->colourKeyed) {
        FillBlackBeneath({static_cast<float>(to.x), static_cast<float>(to.y),
                          static_cast<float>(to.w), static_cast<float>(to.h)},
                         1.0, 0.0);
      }
      PrepareSource(*found, tile.texture.get(), transparent, true, false);
      SDL_RenderCopy(Renderer(), tile.texture.get(), nullptr, &to);
    }
  });
  return 0;
}

int DrawGraphicCentred(int x, int y, double scale, double angle, int picture, int transparent,
                       int mirror) {
  const Picture* found = Find(picture);
  if (found == nullptr) return -1;
  const double cosine = std::cos(angle);
  const double sine = std::sin(angle);
  const bool exact = scale == 1.0 && angle == 0.0;
  const double halfDiagonal = 0.5 * std::abs(scale) * std::hypot(found->width, found->height);
  const SDL_FRect reach{static_cast<float>(x - halfDiagonal), static_cast<float>(y - halfDiagonal),
                        static_cast<float>(2 * halfDiagonal), static_cast<float>(2 * halfDiagonal)};
  const SDL_RendererFlip flip = mirror != 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
  const double degrees = angle * 180.0 / std::numbers::pi;

  platform_internal::ForEachTargetTile(reach, [&](float originX, float originY) {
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
      if (transparent == 0 && found->colourKeyed) FillBlackBeneath(to, cosine, sine);
      PrepareSource(*found, tile.texture.get(), transparent, exact, angle != 0.0);
      if (angle == 0.0 && mirror == 0) {
        SDL_RenderCopyF(Renderer(), tile.texture.get(), nullptr, &to);
      } else {
        SDL_RenderCopyExF(Renderer(), tile.texture.get(), nullptr, &to, degrees, nullptr, flip);
      }
    }
  });
  return 0;
}

int DrawRectangle(int x1, int y1, int x2, int y2, unsigned colour, int filled) {
  if (!platform_internal::Running()) return -1;
  const int left = std::min(x1, x2);
  const int top = std::min(y1, y2);
  const SDL_Rect rectangle{left, top, std::max(x1, x2) - left, std::max(y1, y2) - top};
  if (rectangle.w == 0 || rectangle.h == 0) return 0;
  const SDL_FRect area{static_cast<float>(rectangle.x), static_cast<float>(rectangle.y),
                       static_cast<float>(rectangle.w), static_cast<float>(rectangle.h)};
  // The software renderer fills each row of a plain fill with streaming stores that go round the
  // cache: a narrow, tall bar such as the oxygen gauge costs ten times its pixels that way. Fully
  // opaque blending gives the same pixels with ordinary stores.
  constexpr int NarrowFill = 256;
  SDL_SetRenderDrawBlendMode(Renderer(), filled != 0 && rectangle.w < NarrowFill
                                             ? SDL_BLENDMODE_BLEND
                                             : SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(Renderer(), (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF,
                         255);
  platform_internal::ForEachTargetTile(area, [&](float originX, float originY) {
    SDL_Rect to = rectangle;
    to.x -= static_cast<int>(originX);
    to.y -= static_cast<int>(originY);
    if (filled != 0) {
      SDL_RenderFillRect(Renderer(), &to);
    } else {
      SDL_RenderDrawRect(Renderer(), &to);
    }
  });
  return 0;
}

unsigned MakeColour(int red, int green, int blue) {
  auto channel = [](int value) { return static_cast<unsigned>(std::clamp(value, 0, 255)); };
  return channel(red) << 16 | channel(green) << 8 | channel(blue);
}
