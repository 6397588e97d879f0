/*
 * Keeps at most two returned render-target pictures and gives them out again in place of new ones.
 * Give puts a picture at the front, Take removes the first that matches, and ClearAhead blackens
 * the waiting ones a band per call. Clearing resumes from blackColumns, which ClearToBlack moves
 * on once a band is filled.
 */
#include "platform/SpareSurfaces.h"

#include <algorithm>
#include <vector>

#include "platform/DrawTarget.h"
#include "platform/Internal.h"

namespace platform_internal {
namespace {

constexpr std::size_t MostSpares = 2;  // the stage and one more
// Columns of a spare surface cleared ahead each frame: clearing all of the 9600 x 540 stage at
// once would double a frame.
constexpr int ClearBandWidth = 1024;

bool IsBlack(const Picture& surface) { return surface.blackColumns >= surface.width; }

}  // namespace

std::shared_ptr<Picture> SpareSurfaces::Take(int width, int height, Uint32 format) {
  const std::vector<SDL_Rect> areas = SplitIntoTiles(width, height);
  const auto spare = std::find_if(spares.begin(), spares.end(), [&](const auto& surface) {
    // Equal size is not enough: the tiles must also be as many as SplitIntoTiles gives for that
    // size now.
    return surface->width == width && surface->height == height && surface->format == format &&
           surface->tiles.size() == areas.size();
  });
  if (spare != spares.end()) {
    // Copied out before the erase, which drops the deque's own pointer and invalidates the
    // iterator.
    std::shared_ptr<Picture> surface = *spare;
    spares.erase(spare);
    return surface;
  }
  auto surface = std::make_shared<Picture>();
  surface->width = width;
  surface->height = height;
  surface->drawSurface = true;
  surface->format = format;
  for (const SDL_Rect& area : areas) {
    TextureOwner texture(
        SDL_CreateTexture(Renderer(), format, SDL_TEXTUREACCESS_TARGET, area.w, area.h));
    if (!texture) return nullptr;
    surface->tiles.push_back({std::move(texture), area});
  }
  return surface;
}

void SpareSurfaces::Give(std::shared_ptr<Picture> surface) {
  if (!keep) return;
  spares.push_front(std::move(surface));
  if (spares.size() > MostSpares) spares.pop_back();
}

bool SpareSurfaces::ClearAhead() {
  const auto drawnInto = std::find_if(spares.begin(), spares.end(),
                                      [](const auto& surface) { return !IsBlack(*surface); });
  if (drawnInto == spares.end()) return false;
  // A 9600-column surface with no black columns takes ten calls: nine of 1024 columns, then the
  // last 384.
  ClearToBlack(**drawnInto, (*drawnInto)->blackColumns + ClearBandWidth);
  return true;
}

void SpareSurfaces::Keep(bool keepSpares) {
  keep = keepSpares;
  if (!keep) spares.clear();
}

void ClearToBlack(Picture& surface, int toColumn) {
  const SDL_Rect band{surface.blackColumns, 0,
                      std::min(toColumn, surface.width) - surface.blackColumns, surface.height};
  // A toColumn at or left of the mark changes nothing, so blackColumns never moves back here.
  if (band.w <= 0) return;
  SDL_SetRenderDrawBlendMode(Renderer(), SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(Renderer(), 0, 0, 0, 255);
  for (const Tile& tile : surface.tiles) {
    SDL_Rect inTile{};
    if (!SDL_IntersectRect(&band, &tile.area, &inTile)) continue;
    inTile.x -= tile.area.x;
    inTile.y -= tile.area.y;
    BindTarget(tile.texture.get());
    // A clip rectangle left on the target could keep part of the band from being filled, yet
    // blackColumns would count it as black.
    SDL_RenderSetClipRect(Renderer(), nullptr);
    SDL_RenderFillRect(Renderer(), &inTile);
  }
  surface.blackColumns = band.x + band.w;
}

}  // namespace platform_internal
