// Pictures and draw surfaces by handle: loading, preparing, making, releasing, and reading pixels
// back. Drawing them is in PictureDrawing.cpp; a picture is a set of textures
// (platform/PictureTextures.h); files are kept and prepared ahead in platform/PictureFiles.*.
#include "platform/Pictures.h"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Internal.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"

namespace platform_internal {
namespace {

// At 60 frames a second a frame lasts about 16,667 microseconds, so this share is about a fortieth
// of one.
constexpr auto PrepareTimePerFrame = std::chrono::microseconds(400);

// The point starts at zero, so a failed query yields 0 x 0. ReadPixels then returns no pixels and
// SaveBackBufferPng returns false.
SDL_Point BackBufferSize() {
  SDL_Point size{};
  SDL_QueryTexture(FrameTexture(), nullptr, nullptr, &size.x, &size.y);
  return size;
}

}  // namespace

// Has to run while the renderer still exists, because freeing a tile's texture goes through
// DestroyTexture, which asks the renderer for its current target.
void Pictures::Forget() {
  files.Forget();
  handles.Forget();
  spares.Forget();
  target.Reset();
}

void Pictures::AdvancePrepared() {
  using Clock = std::chrono::steady_clock;
  // With the latest possible deadline Over() stays false and RoomToMake() stays true, so the
  // files' work is not cut short.
  Share share{fillInShares ? Clock::now() + PrepareTimePerFrame : Clock::time_point::max()};
  // If clearing spares already used part of a limited share, RoomToMake() turns false and making a
  // new texture waits for a later frame. An unlimited share ignores this.
  share.used = spares.ClearAhead();
  files.Advance(share);
}

void DestroyTexture(SDL_Texture* texture) {
  // SDL falls back to the window when the bound target is destroyed, so the frame texture is bound
  // first and later drawing does not land outside the frame.
  if (SDL_GetRenderTarget(Renderer()) == texture) BindTarget(FrameTexture());
  SDL_DestroyTexture(texture);
}

void ForEachTargetTile(const SDL_FRect& area,
                       const std::function<void(float originX, float originY)>& draw) {
  if (!Running()) return;
  const Pictures& pictures = PlatformPictures();
  pictures.target.ForEachTile(pictures.handles, area, draw);
}

}  // namespace platform_internal

namespace {

using platform_internal::Cut;
using platform_internal::Picture;
using platform_internal::PlatformPictures;

// The pointer owns nothing: use it at once and do not keep it past a release of the handle.
// BackBuffer is not looked up here; callers deal with it first.
Picture* Find(int handle) { return PlatformPictures().handles.Find(handle); }

}  // namespace

namespace platform_control {

void KeepSpareSurfaces(bool keep) { PlatformPictures().spares.Keep(keep); }

void FillInShares(bool inShares) { PlatformPictures().fillInShares = inShares; }

int CountHeldPictures() { return PlatformPictures().handles.Count(); }
int CountPictureDecodes() { return PlatformPictures().files.Decodes(); }

bool PreparedFilesReady() {
  return platform_internal::PreparedSoundsReady() && PlatformPictures().files.Ready();
}

Size PictureSize(int picture) {
  const Picture* found = Find(picture);
  return found == nullptr ? Size{} : Size{found->width, found->height};
}

// Collects the textures that make up the target, one for the back buffer or one per tile for a
// surface, then reads each and copies it to its place in one row-by-row image. The result is empty
// when the platform is not running or the handle is not a draw surface.
Pixels ReadPixels(int handle) {
  Pixels pixels;
  if (!platform_internal::Running()) return pixels;
  // From here on a null target means the back buffer. The next check compares the handle again,
  // because an unknown handle also gives null.
  const Picture* target = handle == BackBuffer ? nullptr : Find(handle);
  if (handle != BackBuffer && (target == nullptr || !target->drawSurface)) return pixels;
  std::vector<std::pair<SDL_Texture*, SDL_Rect>> parts;
  if (target == nullptr) {
    const SDL_Point window = platform_internal::BackBufferSize();
    pixels.width = window.x;
    pixels.height = window.y;
    parts.emplace_back(platform_internal::FrameTexture(), SDL_Rect{0, 0, pixels.width, pixels.height});
  } else {
    pixels.width = target->width;
    pixels.height = target->height;
    for (const platform_internal::Tile& tile : target->tiles) {
      parts.emplace_back(tile.texture.get(), tile.area);
    }
  }
  pixels.rgb.assign(static_cast<std::size_t>(pixels.width) * pixels.height, 0);
  for (const auto& [texture, area] : parts) {
    // SDL_RenderReadPixels reads whatever target is bound, so each tile has to be bound before its
    // own read.
    platform_internal::BindTarget(texture);
    std::vector<std::uint32_t> read(static_cast<std::size_t>(area.w) * area.h);
    // The rectangle is in the texture's own coordinates, so it starts at 0, 0 even where the tile
    // lies further right or down in the picture.
    const SDL_Rect whole{0, 0, area.w, area.h};
    SDL_RenderReadPixels(platform_internal::Renderer(), &whole, SDL_PIXELFORMAT_ARGB8888,
                         read.data(), area.w * 4);
    for (int y = 0; y < area.h; ++y) {
      for (int x = 0; x < area.w; ++x) {
        // For a tile 1408 wide at column 8192 of a picture 9600 wide, its pixel 10, 2 is read from
        // 2 * 1408 + 10 = 2826 and stored at 2 * 9600 + 8192 + 10 = 27402. The mask drops the
        // alpha byte, leaving 0xRRGGBB.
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
  // ReadPixels leaves the top byte zero, which as alpha would make the whole PNG transparent.
  for (std::uint32_t& pixel : pixels.rgb) pixel |= 0xFF000000u;
  // The surface borrows the memory of pixels.rgb without copying it, so the vector must not be
  // resized or destroyed before the surface is gone.
  const platform_internal::SurfaceOwner surface(
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.rgb.data(), pixels.width, pixels.height, 32,
                                         pixels.width * 4, SDL_PIXELFORMAT_ARGB8888));
  return surface && IMG_SavePNG(surface.get(), path.c_str()) == 0;
}

}  // namespace platform_control

int PrepareGraphic(const char* path, int width, int height) {
  if (!platform_internal::Running() || path == nullptr) return -1;
  return PlatformPictures().files.Prepare(path, Cut{}, width, height);
}

int PrepareGraphicCells(const char* path, int total, int columns, int rows, int cellWidth,
                        int cellHeight) {
  const Cut cut{total, columns, rows, cellWidth, cellHeight};
  if (!platform_internal::Running() || path == nullptr || !platform_internal::ValidCut(cut)) return -1;
  return PlatformPictures().files.Prepare(path, cut, 0, 0);
}

int LoadGraphic(const char* path, int /*reserved*/) {
  if (!platform_internal::Running() || path == nullptr) return -1;
  const platform_internal::PictureCells whole = PlatformPictures().files.Load(path, Cut{});
  return whole.empty() ? -1 : PlatformPictures().handles.Add(whole.front());
}

int LoadGraphicCells(const char* path, int total, int columns, int rows, int cellWidth,
                     int cellHeight, int* handles, int /*reserved*/) {
  const Cut cut{total, columns, rows, cellWidth, cellHeight};
  if (!platform_internal::Running() || path == nullptr || handles == nullptr ||
      !platform_internal::ValidCut(cut)) {
    return -1;
  }
  platform_internal::Pictures& pictures = PlatformPictures();
  const platform_internal::PictureCells cells = pictures.files.Load(path, cut);
  // Checked before the loop, so a failed load leaves the caller's array untouched.
  if (cells.empty()) return -1;
  // The caller's array needs room for total handles. Each cell gets its own handle and is released
  // separately.
  for (int i = 0; i < total; ++i) handles[i] = pictures.handles.Add(cells[i]);
  return 0;
}

int MakeDrawSurface(int width, int height, int withAlpha) {
  if (!platform_internal::Running() || width <= 0 || height <= 0) return -1;
  platform_internal::Pictures& pictures = PlatformPictures();
  std::shared_ptr<Picture> surface =
      pictures.spares.Take(width, height, platform_internal::SurfaceFormat(withAlpha != 0));
  if (!surface) return -1;
  // A spare may still show what was drawn before its release, since ReleaseGraphic hands surfaces
  // back as they are.
  platform_internal::ClearToBlack(*surface);
  surface->blackColumns = 0;  // given out: it will be drawn into
  return pictures.handles.Add(std::move(surface));
}

// Takes or makes a surface, blackens it and puts it back among the spares, where MakeDrawSurface
// looks first. The format is the one without alpha, so this serves calls with withAlpha 0.
int PrepareDrawSurface(int width, int height) {
  if (!platform_internal::Running() || width <= 0 || height <= 0) return -1;
  platform_internal::Pictures& pictures = PlatformPictures();
  std::shared_ptr<Picture> surface =
      pictures.spares.Take(width, height, platform_internal::SurfaceFormat(false));
  if (!surface) return -1;
  platform_internal::ClearToBlack(*surface);
  pictures.spares.Give(std::move(surface));
  return 0;
}

// Accepts the back buffer or a draw surface. A loaded picture or unknown handle returns -1 and
// leaves the target as it was.
int SetDrawTarget(int surface) {
  if (!platform_internal::Running()) return -1;
  if (surface != BackBuffer) {
    const Picture* picture = Find(surface);
    if (picture == nullptr || !picture->drawSurface) return -1;
  }
  PlatformPictures().target.Set(surface);
  return 0;
}

int SetDrawArea(int x1, int y1, int x2, int y2) {
  if (!platform_internal::Running()) return -1;
  const int left = std::min(x1, x2);
  const int top = std::min(y1, y2);
  // The corners may come in either order: 500, 300 and 100, 50 give left 100, top 50, width 400
  // and height 250, so drawing reaches columns 100 to 499. Equal x values give a width of zero.
  PlatformPictures().target.SetArea({left, top, std::max(x1, x2) - left, std::max(y1, y2) - top});
  return 0;
}

int ReleaseGraphic(int picture, int /*reserved*/) {
  platform_internal::Pictures& pictures = PlatformPictures();
  // Taking the picture out of the table ends the handle at once, so releasing it a second time
  // returns -1.
  std::shared_ptr<Picture> released = pictures.handles.Take(picture);
  if (!released) return -1;
  pictures.target.Released(picture);
  if (released->drawSurface) pictures.spares.Give(std::move(released));
  released.reset();  // before the budget is kept: a picture still named here counts as in use
  pictures.files.KeepWithinBudget();
  return 0;
}

// Either pointer may be null when that measure is not wanted; on failure neither is written.
int GetGraphicSize(int picture, int* width, int* height) {
  const Picture* found = Find(picture);
  if (found == nullptr) return -1;
  if (width != nullptr) *width = found->width;
  if (height != nullptr) *height = found->height;
  return 0;
}
