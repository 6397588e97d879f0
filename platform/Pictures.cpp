// Pictures and draw surfaces: loading, drawing, draw targets and rectangles.
//
// A picture is a set of textures. Renderers cap the size of one texture (8192 or 4096 on many
// GPUs), so a picture larger than that, such as the 9600 x 540 stage, is held as tiles that are
// drawn and drawn into as one.
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/DataFiles.h"
#include "platform/Internal.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"

namespace {

struct Tile {
  SDL_Texture* texture = nullptr;
  SDL_Rect area{};  // where the tile lies in the picture
};

struct Picture {
  int width = 0;
  int height = 0;
  bool colourKeyed = false;  // transparency from a colour key: must never be filtered
  bool opaque = false;       // no pixel lets anything through: a plain copy draws it alike
  bool drawSurface = false;
  std::vector<Tile> tiles;
};

std::unordered_map<int, Picture> pictures;
int drawTarget = BackBuffer;
std::optional<SDL_Rect> drawArea;     // where drawing may reach in the target; none: everywhere
SDL_Texture* boundTexture = nullptr;  // what the renderer draws into now; null is the window
bool backBufferClearPending = false;
int forcedTextureLimit = 0;

SDL_Renderer* Renderer() { return platform_internal::Renderer(); }

int TextureLimit() {
  SDL_RendererInfo info{};
  if (Renderer() != nullptr) SDL_GetRendererInfo(Renderer(), &info);
  int limit = 0;
  for (int candidate : {info.max_texture_width, info.max_texture_height, forcedTextureLimit}) {
    if (candidate > 0) limit = limit == 0 ? candidate : std::min(limit, candidate);
  }
  return limit;
}

std::vector<SDL_Rect> SplitIntoTiles(int width, int height) {
  const int limit = TextureLimit();
  const int step = limit > 0 ? limit : std::max(width, height);
  std::vector<SDL_Rect> areas;
  for (int y = 0; y < height; y += step) {
    for (int x = 0; x < width; x += step) {
      areas.push_back({x, y, std::min(step, width - x), std::min(step, height - y)});
    }
  }
  return areas;
}

void Bind(SDL_Texture* texture) {
  if (texture == boundTexture) return;
  SDL_SetRenderTarget(Renderer(), texture);
  boundTexture = texture;
}

void DestroyTiles(Picture& picture) {
  for (Tile& tile : picture.tiles) {
    if (tile.texture == boundTexture) Bind(nullptr);
    SDL_DestroyTexture(tile.texture);
  }
  picture.tiles.clear();
}

// An ARGB copy of a loaded picture. A picture without transparency of its own leaves pure black
// out; the conversion turns the colour key into alpha 0.
SDL_Surface* NormalisedCopy(SDL_Surface* loaded, bool& colourKeyed) {
  const bool hasAlpha = SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) != SDL_FALSE;
  colourKeyed = !hasAlpha;
  if (!hasAlpha && SDL_HasColorKey(loaded) == SDL_FALSE) {
    SDL_SetColorKey(loaded, SDL_TRUE, SDL_MapRGB(loaded->format, 0, 0, 0));
  }
  return SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
}

bool IsOpaque(SDL_Surface* source, const SDL_Rect& area) {
  for (int y = area.y; y < area.y + area.h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(source->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * source->pitch);
    for (int x = area.x; x < area.x + area.w; ++x) {
      if ((row[x] & 0xFF000000u) != 0xFF000000u) return false;
    }
  }
  return true;
}

// Textures for one area of a normalised surface, tiled where the renderer needs it.
bool MakePicture(SDL_Surface* source, const SDL_Rect& area, bool colourKeyed, Picture& picture) {
  picture.width = area.w;
  picture.height = area.h;
  picture.colourKeyed = colourKeyed;
  picture.opaque = IsOpaque(source, area);
  for (const SDL_Rect& tileArea : SplitIntoTiles(area.w, area.h)) {
    SDL_Surface* part =
        SDL_CreateRGBSurfaceWithFormat(0, tileArea.w, tileArea.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (part == nullptr) return false;
    SDL_Rect from{area.x + tileArea.x, area.y + tileArea.y, tileArea.w, tileArea.h};
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(source, &from, part, nullptr);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(Renderer(), part);
    SDL_FreeSurface(part);
    if (texture == nullptr) return false;
    picture.tiles.push_back({texture, tileArea});
  }
  return true;
}

SDL_Surface* LoadNormalised(const char* path, bool& colourKeyed) {
  if (!platform_internal::Running() || path == nullptr) return nullptr;
  SDL_Surface* loaded = IMG_Load(platform_internal::FindDataFile(path).c_str());
  if (loaded == nullptr) return nullptr;
  SDL_Surface* normalised = NormalisedCopy(loaded, colourKeyed);
  SDL_FreeSurface(loaded);
  return normalised;
}

int Keep(Picture&& picture) {
  const int handle = platform_internal::NewHandle();
  pictures.emplace(handle, std::move(picture));
  return handle;
}

Picture* Find(int handle) {
  auto found = pictures.find(handle);
  return found == pictures.end() ? nullptr : &found->second;
}

void PrepareSource(const Picture& picture, SDL_Texture* texture, int transparent, bool exact) {
  // Blending costs the software renderer several times a copy, for the same pixels when the
  // picture is opaque: the 9600 x 540 backdrop is drawn every frame.
  const bool blend = transparent != 0 && !picture.opaque;
  SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  // Smoothing blends a colour-keyed edge with the black behind the key into a dark fringe, and
  // a copy at scale 1 must stay pixel-exact; anything else scaled or turned is smoothed.
  const bool nearest = picture.colourKeyed || exact;
  SDL_SetTextureScaleMode(texture, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

// A surface without alpha takes the window's own pixel format where the renderer offers it: a copy
// of it to the window is then a plain memory copy, not a conversion of every pixel.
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

void ClearEverywhereInTarget() {
  SDL_SetRenderDrawColor(Renderer(), 0, 0, 0, 255);
  constexpr float Everywhere = 1e9f;
  platform_internal::ForEachTargetTile({-Everywhere, -Everywhere, 2 * Everywhere, 2 * Everywhere},
                                       [](float, float) { SDL_RenderClear(Renderer()); });
}

// An opaque copy over the whole window leaves nothing of a clear before it.
void DropClearUnder(const Picture& picture, int x, int y, int transparent) {
  if (!backBufferClearPending || drawTarget != BackBuffer || drawArea) return;
  if (transparent != 0 && !picture.opaque) return;
  int width = 0;
  int height = 0;
  SDL_RenderGetLogicalSize(Renderer(), &width, &height);
  if (x <= 0 && y <= 0 && x + picture.width >= width && y + picture.height >= height) {
    backBufferClearPending = false;
  }
}

bool Overlaps(const SDL_FRect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

namespace platform_internal {

void ReleaseAllPictures() {
  for (auto& [handle, picture] : pictures) DestroyTiles(picture);
  pictures.clear();
  backBufferClearPending = false;
  drawTarget = BackBuffer;
  drawArea.reset();
  boundTexture = nullptr;
}

void ClearTarget() {
  if (drawTarget == BackBuffer && !drawArea) {
    backBufferClearPending = true;
  } else {
    ClearEverywhereInTarget();
  }
}

void FinishPendingClear() {
  if (!backBufferClearPending) return;
  const int target = drawTarget;
  const std::optional<SDL_Rect> area = drawArea;
  drawTarget = BackBuffer;
  drawArea.reset();
  backBufferClearPending = false;
  ClearEverywhereInTarget();
  drawTarget = target;
  drawArea = area;
}

void ForEachTargetTile(const SDL_FRect& area,
                       const std::function<void(float originX, float originY)>& draw) {
  if (!Running()) return;
  if (drawTarget == BackBuffer) FinishPendingClear();
  if (drawArea && !Overlaps(area, *drawArea)) return;
  const Picture* target = drawTarget == BackBuffer ? nullptr : Find(drawTarget);
  if (target == nullptr) {
    Bind(nullptr);
    SDL_RenderSetClipRect(Renderer(), drawArea ? &*drawArea : nullptr);
    draw(0, 0);
    return;
  }
  for (const Tile& tile : target->tiles) {
    if (!Overlaps(area, tile.area) || (drawArea && !SDL_HasIntersection(&*drawArea, &tile.area))) {
      continue;
    }
    Bind(tile.texture);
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

void LimitTextureSize(int pixels) { forcedTextureLimit = std::max(pixels, 0); }
int TextureSizeLimit() { return TextureLimit(); }

int CountHeldPictures() { return static_cast<int>(pictures.size()); }

Size PictureSize(int picture) {
  const Picture* found = Find(picture);
  return found == nullptr ? Size{} : Size{found->width, found->height};
}

Pixels ReadPixels(int handle) {
  Pixels pixels;
  if (!platform_internal::Running()) return pixels;
  if (handle == BackBuffer) platform_internal::FinishPendingClear();
  const Picture* target = handle == BackBuffer ? nullptr : Find(handle);
  if (handle != BackBuffer && (target == nullptr || !target->drawSurface)) return pixels;
  std::vector<Tile> parts;
  if (target == nullptr) {
    SDL_RenderGetLogicalSize(Renderer(), &pixels.width, &pixels.height);
    parts.push_back({nullptr, {0, 0, pixels.width, pixels.height}});
  } else {
    pixels.width = target->width;
    pixels.height = target->height;
    parts = target->tiles;
  }
  pixels.rgb.assign(static_cast<std::size_t>(pixels.width) * pixels.height, 0);
  for (const Tile& part : parts) {
    Bind(part.texture);
    std::vector<std::uint32_t> read(static_cast<std::size_t>(part.area.w) * part.area.h);
    const SDL_Rect whole{0, 0, part.area.w, part.area.h};
    SDL_RenderReadPixels(Renderer(), &whole, SDL_PIXELFORMAT_ARGB8888, read.data(), part.area.w * 4);
    for (int y = 0; y < part.area.h; ++y) {
      for (int x = 0; x < part.area.w; ++x) {
        pixels.rgb[static_cast<std::size_t>(part.area.y + y) * pixels.width + part.area.x + x] =
            read[static_cast<std::size_t>(y) * part.area.w + x] & 0xFFFFFFu;
      }
    }
  }
  return pixels;
}

bool SaveBackBufferPng(const std::string& path) {
  Pixels pixels = ReadPixels(BackBuffer);
  if (pixels.width == 0) return false;
  for (std::uint32_t& pixel : pixels.rgb) pixel |= 0xFF000000u;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.rgb.data(), pixels.width, pixels.height, 32,
                                         pixels.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return false;
  const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return saved;
}

}  // namespace platform_control

int LoadGraphic(const char* path, int /*reserved*/) {
  bool colourKeyed = false;
  SDL_Surface* surface = LoadNormalised(path, colourKeyed);
  if (surface == nullptr) return -1;
  Picture picture;
  const bool made = MakePicture(surface, {0, 0, surface->w, surface->h}, colourKeyed, picture);
  SDL_FreeSurface(surface);
  if (!made) {
    DestroyTiles(picture);
    return -1;
  }
  return Keep(std::move(picture));
}

int LoadGraphicCells(const char* path, int total, int columns, int rows, int cellWidth,
                     int cellHeight, int* handles, int /*reserved*/) {
  if (handles == nullptr || total <= 0 || columns <= 0 || rows <= 0 || cellWidth <= 0 ||
      cellHeight <= 0 || total > columns * rows) {
    return -1;
  }
  bool colourKeyed = false;
  SDL_Surface* surface = LoadNormalised(path, colourKeyed);
  if (surface == nullptr) return -1;
  // 64-bit: a file cut into absurdly many cells must fail, not wrap round to a small size.
  const bool fits = static_cast<long long>(columns) * cellWidth <= surface->w &&
                    static_cast<long long>(rows) * cellHeight <= surface->h;
  std::vector<Picture> cells(fits ? total : 0);
  bool made = fits;
  for (int i = 0; made && i < total; ++i) {
    const SDL_Rect area{(i % columns) * cellWidth, (i / columns) * cellHeight, cellWidth, cellHeight};
    made = MakePicture(surface, area, colourKeyed, cells[i]);
  }
  SDL_FreeSurface(surface);
  if (!made) {
    for (Picture& cell : cells) DestroyTiles(cell);
    return -1;
  }
  for (int i = 0; i < total; ++i) handles[i] = Keep(std::move(cells[i]));
  return 0;
}

int MakeDrawSurface(int width, int height, int withAlpha) {
  if (!platform_internal::Running() || width <= 0 || height <= 0) return -1;
  const Uint32 format = SurfaceFormat(withAlpha != 0);
  Picture surface;
  surface.width = width;
  surface.height = height;
  surface.drawSurface = true;
  for (const SDL_Rect& area : SplitIntoTiles(width, height)) {
    SDL_Texture* texture =
        SDL_CreateTexture(Renderer(), format, SDL_TEXTUREACCESS_TARGET, area.w, area.h);
    if (texture == nullptr) {
      DestroyTiles(surface);
      return -1;
    }
    surface.tiles.push_back({texture, area});
    Bind(texture);
    SDL_SetRenderDrawColor(Renderer(), 0, 0, 0, 255);
    SDL_RenderClear(Renderer());
  }
  return Keep(std::move(surface));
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
  DropClearUnder(*found, x, y, transparent);
  platform_internal::ForEachTargetTile(area, [&](float originX, float originY) {
    for (const Tile& tile : found->tiles) {
      const SDL_Rect to{x + tile.area.x - static_cast<int>(originX),
                        y + tile.area.y - static_cast<int>(originY), tile.area.w, tile.area.h};
      PrepareSource(*found, tile.texture, transparent, true);
      SDL_RenderCopy(Renderer(), tile.texture, nullptr, &to);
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
      PrepareSource(*found, tile.texture, transparent, exact);
      if (angle == 0.0 && mirror == 0) {
        SDL_RenderCopyF(Renderer(), tile.texture, nullptr, &to);
      } else {
        SDL_RenderCopyExF(Renderer(), tile.texture, nullptr, &to, degrees, nullptr, flip);
      }
    }
  });
  return 0;
}

int ReleaseGraphic(int picture, int /*reserved*/) {
  Picture* found = Find(picture);
  if (found == nullptr) return -1;
  if (picture == drawTarget) {
    drawTarget = BackBuffer;
    drawArea.reset();
  }
  DestroyTiles(*found);
  pictures.erase(picture);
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
