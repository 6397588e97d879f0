// Pictures and draw surfaces: loading, drawing, draw targets and rectangles. A picture is a set
// of textures (platform/PictureTextures.h); loaded files are kept and prepared ahead in
// platform/PictureFiles.*.
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <memory>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/FileCache.h"
#include "platform/Internal.h"
#include "platform/PictureFiles.h"
#include "platform/PictureTextures.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "platform/SdlOwners.h"

namespace {

using platform_internal::Cut;
using platform_internal::FileStamp;
using platform_internal::Picture;
using platform_internal::Share;
using platform_internal::SurfaceFormat;
using platform_internal::Tile;
using platform_internal::TextureOwner;
using Clock = std::chrono::steady_clock;

// Texture filling of prepared pictures after a present: a share of a frame no larger than an
// ordinary frame's own work, so that no frame of the title costs much more than the others.
constexpr auto PrepareTimePerFrame = std::chrono::microseconds(400);
// Columns of a released surface cleared ahead each frame.
constexpr int ClearBandWidth = 1024;

SDL_Renderer* Renderer() { return platform_internal::Renderer(); }

// What the renderer draws into; the back buffer is the frame picture.
void Bind(SDL_Texture* texture) {
  if (SDL_GetRenderTarget(Renderer()) != texture) SDL_SetRenderTarget(Renderer(), texture);
}

SDL_Point BackBufferSize() {
  SDL_Point size{};
  SDL_QueryTexture(platform_internal::FrameTexture(), nullptr, nullptr, &size.x, &size.y);
  return size;
}

// Handles of loaded pictures share one Picture per file and cut; each surface has its own.
std::unordered_map<int, std::shared_ptr<Picture>> pictures;
int drawTarget = BackBuffer;
std::optional<SDL_Rect> drawArea;     // where drawing may reach in the target; none: everywhere
platform_internal::PictureFiles pictureFiles;
// Released draw surfaces, kept for the next one of the same size: a new 9600 x 540 texture costs
// the software renderer twice as much as clearing an old one (fresh memory faults in page by page).
constexpr std::size_t SpareSurfaces = 2;
std::deque<std::shared_ptr<Picture>> spareSurfaces;
bool keepSpareSurfaces = true;
bool fillInShares = true;

int NewPictureHandle(std::shared_ptr<Picture> picture) {
  const int handle = platform_internal::NewHandle();
  pictures.emplace(handle, std::move(picture));
  return handle;
}

Picture* Find(int handle) {
  auto found = pictures.find(handle);
  return found == pictures.end() ? nullptr : found->second.get();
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

// A surface of the size from the spares, or a new one; its textures still hold what was drawn.
std::shared_ptr<Picture> SurfaceOfSize(int width, int height, Uint32 format) {
  const std::vector<SDL_Rect> areas = platform_internal::SplitIntoTiles(width, height);
  const auto spare = std::find_if(spareSurfaces.begin(), spareSurfaces.end(), [&](const auto& surface) {
    return surface->width == width && surface->height == height && surface->format == format &&
           surface->tiles.size() == areas.size();
  });
  if (spare != spareSurfaces.end()) {
    std::shared_ptr<Picture> surface = *spare;
    spareSurfaces.erase(spare);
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

bool IsBlack(const Picture& surface) { return surface.blackColumns >= surface.width; }

// Clears the surface's columns up to toColumn to black, on from where the last clear stopped.
void ClearToBlack(Picture& surface, int toColumn) {
  const SDL_Rect band{surface.blackColumns, 0, std::min(toColumn, surface.width) - surface.blackColumns,
                      surface.height};
  if (band.w <= 0) return;
  SDL_SetRenderDrawBlendMode(Renderer(), SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(Renderer(), 0, 0, 0, 255);
  for (const Tile& tile : surface.tiles) {
    SDL_Rect inTile{};
    if (!SDL_IntersectRect(&band, &tile.area, &inTile)) continue;
    inTile.x -= tile.area.x;
    inTile.y -= tile.area.y;
    Bind(tile.texture.get());
    SDL_RenderSetClipRect(Renderer(), nullptr);
    SDL_RenderFillRect(Renderer(), &inTile);
  }
  surface.blackColumns = band.x + band.w;
}

void ClearToBlack(Picture& surface) { ClearToBlack(surface, surface.width); }

void AddSpare(std::shared_ptr<Picture> surface) {
  if (!keepSpareSurfaces) return;
  spareSurfaces.push_front(std::move(surface));
  if (spareSurfaces.size() > SpareSurfaces) spareSurfaces.pop_back();
}

void ClearEverywhereInTarget() {
  SDL_SetRenderDrawColor(Renderer(), 0, 0, 0, 255);
  constexpr float Everywhere = 1e9f;
  platform_internal::ForEachTargetTile({-Everywhere, -Everywhere, 2 * Everywhere, 2 * Everywhere},
                                       [](float, float) { SDL_RenderClear(Renderer()); });
}

bool Overlaps(const SDL_FRect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

namespace platform_internal {

void DestroyTexture(SDL_Texture* texture) {
  if (SDL_GetRenderTarget(Renderer()) == texture) Bind(FrameTexture());
  SDL_DestroyTexture(texture);
}

void ReleaseAllPictures() {
  pictureFiles.Forget();
  pictures.clear();
  spareSurfaces.clear();
  drawTarget = BackBuffer;
  drawArea.reset();
}

void AdvancePreparedFiles() {
  Share share{fillInShares ? Clock::now() + PrepareTimePerFrame : Clock::time_point::max()};
  // Released surfaces are cleared ahead a band a frame, so that making the next one does not wait:
  // clearing all of the 9600 x 540 stage at once would double a frame.
  const auto drawnInto = std::find_if(spareSurfaces.begin(), spareSurfaces.end(),
                                      [](const auto& surface) { return !IsBlack(*surface); });
  if (drawnInto != spareSurfaces.end()) {
    ClearToBlack(**drawnInto, (*drawnInto)->blackColumns + ClearBandWidth);
    share.used = true;
  }
  pictureFiles.Advance(share);
}

void ClearTarget() { ClearEverywhereInTarget(); }

void ForEachTargetTile(const SDL_FRect& area,
                       const std::function<void(float originX, float originY)>& draw) {
  if (!Running()) return;
  if (drawArea && !Overlaps(area, *drawArea)) return;
  const Picture* target = drawTarget == BackBuffer ? nullptr : Find(drawTarget);
  if (target == nullptr) {
    Bind(FrameTexture());
    SDL_RenderSetClipRect(Renderer(), drawArea ? &*drawArea : nullptr);
    draw(0, 0);
    return;
  }
  for (const Tile& tile : target->tiles) {
    if (!Overlaps(area, tile.area) || (drawArea && !SDL_HasIntersection(&*drawArea, &tile.area))) {
      continue;
    }
    Bind(tile.texture.get());
    if (drawArea) {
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

namespace platform_control {

void KeepSpareSurfaces(bool keep) {
  keepSpareSurfaces = keep;
  if (!keep) spareSurfaces.clear();
}

void FillInShares(bool inShares) { fillInShares = inShares; }

int CountHeldPictures() { return static_cast<int>(pictures.size()); }
int CountPictureDecodes() { return pictureFiles.Decodes(); }

bool PreparedFilesReady() {
  return platform_internal::PreparedSoundsReady() && pictureFiles.Ready();
}

Size PictureSize(int picture) {
  const Picture* found = Find(picture);
  return found == nullptr ? Size{} : Size{found->width, found->height};
}

Pixels ReadPixels(int handle) {
  Pixels pixels;
  if (!platform_internal::Running()) return pixels;
  const Picture* target = handle == BackBuffer ? nullptr : Find(handle);
  if (handle != BackBuffer && (target == nullptr || !target->drawSurface)) return pixels;
  std::vector<std::pair<SDL_Texture*, SDL_Rect>> parts;
  if (target == nullptr) {
    const SDL_Point window = BackBufferSize();
    pixels.width = window.x;
    pixels.height = window.y;
    parts.emplace_back(platform_internal::FrameTexture(), SDL_Rect{0, 0, pixels.width, pixels.height});
  } else {
    pixels.width = target->width;
    pixels.height = target->height;
    for (const Tile& tile : target->tiles) parts.emplace_back(tile.texture.get(), tile.area);
  }
  pixels.rgb.assign(static_cast<std::size_t>(pixels.width) * pixels.height, 0);
  for (const auto& [texture, area] : parts) {
    Bind(texture);
    std::vector<std::uint32_t> read(static_cast<std::size_t>(area.w) * area.h);
    const SDL_Rect whole{0, 0, area.w, area.h};
    SDL_RenderReadPixels(Renderer(), &whole, SDL_PIXELFORMAT_ARGB8888, read.data(), area.w * 4);
    for (int y = 0; y < area.h; ++y) {
      for (int x = 0; x < area.w; ++x) {
        pixels.rgb[static_cast<std::size_t>(area.y + y) * pixels.width + area.x + x] =
            read[static_cast<std::size_t>(y) * area.w + x] & 0xFFFFFFu;
      }
    }
  }
  return pixels;
}

bool SaveBackBufferPng(const std::string& path) {
  Pixels pixels = ReadPixels(BackBuffer);
  if (pixels.width == 0) return false;
  for (std::uint32_t& pixel : pixels.rgb) pixel |= 0xFF000000u;
  const platform_internal::SurfaceOwner surface(
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.rgb.data(), pixels.width, pixels.height, 32,
                                         pixels.width * 4, SDL_PIXELFORMAT_ARGB8888));
  return surface && IMG_SavePNG(surface.get(), path.c_str()) == 0;
}

}  // namespace platform_control

int PrepareGraphic(const char* path, int width, int height) {
  if (!platform_internal::Running() || path == nullptr) return -1;
  return pictureFiles.Prepare(path, Cut{}, width, height);
}

int PrepareGraphicCells(const char* path, int total, int columns, int rows, int cellWidth,
                        int cellHeight) {
  const Cut cut{total, columns, rows, cellWidth, cellHeight};
  if (!platform_internal::Running() || path == nullptr || !platform_internal::ValidCut(cut)) return -1;
  return pictureFiles.Prepare(path, cut, 0, 0);
}

int LoadGraphic(const char* path, int /*reserved*/) {
  if (!platform_internal::Running() || path == nullptr) return -1;
  const platform_internal::PictureCells whole = pictureFiles.Load(path, Cut{});
  return whole.empty() ? -1 : NewPictureHandle(whole.front());
}

int LoadGraphicCells(const char* path, int total, int columns, int rows, int cellWidth,
                     int cellHeight, int* handles, int /*reserved*/) {
  const Cut cut{total, columns, rows, cellWidth, cellHeight};
  if (!platform_internal::Running() || path == nullptr || handles == nullptr ||
      !platform_internal::ValidCut(cut)) {
    return -1;
  }
  const platform_internal::PictureCells cells = pictureFiles.Load(path, cut);
  if (cells.empty()) return -1;
  for (int i = 0; i < total; ++i) handles[i] = NewPictureHandle(cells[i]);
  return 0;
}

int MakeDrawSurface(int width, int height, int withAlpha) {
  if (!platform_internal::Running() || width <= 0 || height <= 0) return -1;
  std::shared_ptr<Picture> surface = SurfaceOfSize(width, height, SurfaceFormat(withAlpha != 0));
  if (!surface) return -1;
  ClearToBlack(*surface);
  surface->blackColumns = 0;  // given out: it will be drawn into
  return NewPictureHandle(std::move(surface));
}

int PrepareDrawSurface(int width, int height) {
  if (!platform_internal::Running() || width <= 0 || height <= 0) return -1;
  std::shared_ptr<Picture> surface = SurfaceOfSize(width, height, SurfaceFormat(false));
  if (!surface) return -1;
  ClearToBlack(*surface);
  AddSpare(std::move(surface));
  return 0;
}

int SetDrawTarget(int surface) {
  if (!platform_internal::Running()) return -1;
  if (surface != BackBuffer) {
    const Picture* picture = Find(surface);
    if (picture == nullptr || !picture->drawSurface) return -1;
  }
  drawTarget = surface;
  drawArea.reset();
  return 0;
}

int SetDrawArea(int x1, int y1, int x2, int y2) {
  if (!platform_internal::Running()) return -1;
  const int left = std::min(x1, x2);
  const int top = std::min(y1, y2);
  drawArea = SDL_Rect{left, top, std::max(x1, x2) - left, std::max(y1, y2) - top};
  return 0;
}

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

int ReleaseGraphic(int picture, int /*reserved*/) {
  const auto found = pictures.find(picture);
  if (found == pictures.end()) return -1;
  if (picture == drawTarget) {
    drawTarget = BackBuffer;
    drawArea.reset();
  }
  if (found->second->drawSurface) AddSpare(std::move(found->second));
  pictures.erase(found);
  pictureFiles.KeepWithinBudget();
  return 0;
}

int GetGraphicSize(int picture, int* width, int* height) {
  const Picture* found = Find(picture);
  if (found == nullptr) return -1;
  if (width != nullptr) *width = found->width;
  if (height != nullptr) *height = found->height;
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
