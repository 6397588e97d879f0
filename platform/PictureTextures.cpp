#include "platform/PictureTextures.h"

#include <algorithm>

#include "platform/Internal.h"
#include "platform/PlatformControl.h"

namespace platform_internal {
namespace {

// Pixels are copied into textures in strips of columns, so that the 9600-pixel stage spreads over
// many frames' shares.
constexpr int FillStripWidth = 128;
// A loaded picture wider than a window is held in textures this wide, so that making one (fresh
// memory, faulted in page by page) fits in a frame's share as well: the stage becomes 38 textures
// of about 0.2 ms. Narrower pictures keep one texture, so that a scaled one shows no seams.
constexpr int WidestWholeTexture = 1024;
constexpr int LoadedTileWidth = 256;

int forcedTextureLimit = 0;

bool IsOpaque(const SDL_Surface& source, const SDL_Rect& area) {
  for (int y = area.y; y < area.y + area.h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(source.pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * source.pitch);
    for (int x = area.x; x < area.x + area.w; ++x) {
      if ((row[x] & 0xFF000000u) != 0xFF000000u) return false;
    }
  }
  return true;
}

std::shared_ptr<Picture> MakePicture(const DecodedPicture& decoded, const SDL_Rect& area) {
  std::shared_ptr<Picture> picture = PlannedPicture(decoded, area);
  FillProgress progress;
  Share unlimited;
  if (!picture || !Fill(*picture, *decoded.pixels, area, progress, unlimited)) {
    return nullptr;
  }
  return picture;
}

std::vector<SDL_Rect> CellAreas(const Cut& cut, int width, int height) {
  if (cut.total == 0) return {{0, 0, width, height}};
  std::vector<SDL_Rect> areas;
  areas.reserve(cut.total);
  for (int i = 0; i < cut.total; ++i) {
    areas.push_back({(i % cut.columns) * cut.cellWidth, (i / cut.columns) * cut.cellHeight,
                     cut.cellWidth, cut.cellHeight});
  }
  return areas;
}

}  // namespace

int TextureLimit() {
  SDL_RendererInfo info{};
  if (Renderer() != nullptr) SDL_GetRendererInfo(Renderer(), &info);
  int limit = 0;
  for (int candidate : {info.max_texture_width, info.max_texture_height, forcedTextureLimit}) {
    if (candidate > 0) limit = limit == 0 ? candidate : std::min(limit, candidate);
  }
  return limit;
}

std::vector<SDL_Rect> SplitIntoTiles(int width, int height, int widest) {
  const int limit = TextureLimit();
  const int step = limit > 0 ? limit : std::max(width, height);
  const int across = widest > 0 ? std::min(step, widest) : step;
  std::vector<SDL_Rect> areas;
  for (int y = 0; y < height; y += step) {
    for (int x = 0; x < width; x += across) {
      areas.push_back({x, y, std::min(across, width - x), std::min(step, height - y)});
    }
  }
  return areas;
}

// A surface without alpha, or an opaque picture, takes the window's own pixel format where the
// renderer offers it: a copy of it to the window or a surface is then a plain memory copy, not a
// conversion of every pixel.
Uint32 SurfaceFormat(bool withAlpha) {
  const Uint32 window = SDL_GetWindowPixelFormat(platform_internal::Window());
  if (withAlpha || SDL_BYTESPERPIXEL(window) != 4 || SDL_ISPIXELFORMAT_ALPHA(window)) {
    return SDL_PIXELFORMAT_ARGB8888;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(Renderer(), &info);
  for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
    if (info.texture_formats[i] == window) return window;
  }
  return SDL_PIXELFORMAT_ARGB8888;
}

// A picture for one area of a decoded file, its tiles laid out but their textures not made yet:
// Fill makes them and copies the pixels in.
std::shared_ptr<Picture> PlannedPicture(const DecodedPicture& decoded, const SDL_Rect& area) {
  auto picture = std::make_shared<Picture>();
  picture->width = area.w;
  picture->height = area.h;
  picture->colourKeyed = decoded.colourKeyed;
  picture->opaque = decoded.opaque || IsOpaque(*decoded.pixels, area);
  // Its pixels are copied in as they are: only a window format that differs from theirs in
  // ignoring alpha alone takes them unchanged.
  const bool plainCopy = picture->opaque && SurfaceFormat(false) == SDL_PIXELFORMAT_RGB888;
  picture->format = plainCopy ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
  const int widest = area.w > WidestWholeTexture ? LoadedTileWidth : 0;
  for (const SDL_Rect& tileArea : SplitIntoTiles(area.w, area.h, widest)) {
    picture->tiles.push_back({nullptr, tileArea});
  }
  return picture;
}

// Makes the textures and copies strips of the area's pixels straight from the decoded surface
// into them until they are full or the share is over; false if the renderer refused.
bool Fill(Picture& picture, const SDL_Surface& source, const SDL_Rect& area, FillProgress& progress,
          Share& share) {
  while (!progress.Done(picture)) {
    Tile& tile = picture.tiles[progress.tile];
    if (!tile.texture) {
      if (!share.RoomToMake()) break;
      tile.texture.reset(SDL_CreateTexture(Renderer(), picture.format,
                                           SDL_TEXTUREACCESS_STATIC, tile.area.w, tile.area.h));
      if (!tile.texture) return false;
      share.used = true;
      if (share.Over()) break;
    }
    const SDL_Rect strip{progress.column, 0, std::min(FillStripWidth, tile.area.w - progress.column),
                         tile.area.h};
    const auto* from = static_cast<const Uint8*>(source.pixels) +
                       static_cast<std::ptrdiff_t>(area.y + tile.area.y) * source.pitch +
                       static_cast<std::ptrdiff_t>(area.x + tile.area.x + strip.x) * 4;
    if (SDL_UpdateTexture(tile.texture.get(), &strip, from, source.pitch) != 0) return false;
    share.used = true;
    progress.column += strip.w;
    if (progress.column >= tile.area.w) {
      ++progress.tile;
      progress.column = 0;
    }
    if (share.Over()) break;
  }
  return true;
}

bool ValidCut(const Cut& cut) {
  return cut.total > 0 && cut.columns > 0 && cut.rows > 0 && cut.cellWidth > 0 &&
         cut.cellHeight > 0 && cut.total <= static_cast<long long>(cut.columns) * cut.rows;
}

std::string CutProblem(const Cut& cut, int width, int height) {
  // 64-bit: a file cut into absurdly many cells must fail, not wrap round to a small size.
  if (static_cast<long long>(cut.columns) * cut.cellWidth <= width &&
      static_cast<long long>(cut.rows) * cut.cellHeight <= height) {
    return {};
  }
  return std::to_string(width) + " x " + std::to_string(height) + " pixels, too small for " +
         std::to_string(cut.columns) + " x " + std::to_string(cut.rows) + " cells of " +
         std::to_string(cut.cellWidth) + " x " + std::to_string(cut.cellHeight);
}

PictureCells MakeCut(const DecodedPicture& decoded, const Cut& cut) {
  PictureCells cells;
  for (const SDL_Rect& area : CellAreas(cut, decoded.pixels->w, decoded.pixels->h)) {
    cells.push_back(MakePicture(decoded, area));
    if (!cells.back()) return {};
  }
  return cells;
}

}  // namespace platform_internal

namespace platform_control {

void LimitTextureSize(int pixels) { platform_internal::forcedTextureLimit = std::max(pixels, 0); }
int TextureSizeLimit() { return platform_internal::TextureLimit(); }

}  // namespace platform_control
