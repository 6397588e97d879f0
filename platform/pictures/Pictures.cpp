// Pictures and draw surfaces by handle: loading, preparing, making, releasing, reading back.
#include <algorithm>
#include <string>
#include <utility>

#include "platform/pictures/Pictures.h"

namespace platform_internal {
namespace {

// Pictures the game no longer names stay made up to this many bytes of pixels: the game's own
// files take about 31 MB, so every scene's pictures stay while a stray file cannot pile up.
constexpr std::size_t KeptPictureBytes = 64u << 20;
constexpr std::size_t MostSpareSurfaces = 2;  // the stage and one more
// Every picture the game ships has exactly the pixels it is drawn with; art made at twice the
// size each way, for sharper scaling, still serves, and anything beyond it is refused.
constexpr long long MostPixelsPerDrawnPixel = 4;

// A picture is drawn at its own size: one of another size than the game draws it at is named as
// used as it is (never as a file the game cannot use), or empty. A drawn side of 0 takes any.
std::string OtherSizeThanDrawn(int width, int height, int drawnWidth, int drawnHeight) {
  if ((drawnWidth <= 0 || width == drawnWidth) && (drawnHeight <= 0 || height == drawnHeight)) return {};
  return std::to_string(width) + " x " + std::to_string(height) + " pixels where the game draws " +
         std::to_string(drawnWidth) + " x " + std::to_string(drawnHeight);
}

}  // namespace

// The loader is given the window's address through its traits and keeps only that, so the window
// must outlive this object.
Pictures::Pictures(Window& window, Files& files)
    : window(window), gameFiles(files), files(files, KeptPictureBytes, PictureFileTraits{&window}) {}

// Ownership is shared: the handle is one owner of the picture, so erasing the handle frees the
// textures only if nobody else still holds them.
int Pictures::Add(std::shared_ptr<Picture> picture) {
  const int handle = gameFiles.NewHandle();
  handles.emplace(handle, std::move(picture));
  return handle;
}

const Picture* Pictures::Find(int handle) const {
  const auto found = handles.find(handle);
  return found == handles.end() ? nullptr : found->second.get();
}

std::optional<std::pair<int, int>> Pictures::DrawnSize(const char* path, const Cut& cut) const {
  if (cut.total > 0) return std::pair{cut.columns * cut.cellWidth, cut.rows * cut.cellHeight};
  const auto drawn = drawnSizes.find(path);
  if (drawn == drawnSizes.end()) return std::nullopt;
  return drawn->second;
}

// Pixel counts are compared, not sides: drawn at 64 x 64, a file may hold 4 x 4096 = 16384 pixels,
// so 128 x 128 passes and 129 x 128 is refused. With no known size, or a header that can't be
// read, the answer is false and loading goes on.
bool Pictures::FarLargerThanDrawn(const char* path, const Cut& cut) {
  const auto drawn = DrawnSize(path, cut);
  if (!drawn) return false;
  const GameFile file = gameFiles.Find(path);
  if (file.path.empty()) return false;  // loading names what is wrong with it
  const auto header = ReadPictureFileSize(file.path);
  const auto* size = std::get_if<PictureHeader>(&header);
  const auto [width, height] = *drawn;
  if (size == nullptr || size->width * size->height <= MostPixelsPerDrawnPixel * width * height) {
    return false;
  }
  gameFiles.Reports().Unusable(
      file.path, std::to_string(size->width) + " x " + std::to_string(size->height) +
                     " pixels where the game draws " + std::to_string(width) + " x " +
                     std::to_string(height) + ", far more than it can use");
  return true;
}

int Pictures::Load(const char* path, const Cut& cut, int* cellHandles, std::pair<int, int> drawn) {
  if (drawn.first > 0 && drawn.second > 0) drawnSizes.insert_or_assign(path, drawn);
  if (FarLargerThanDrawn(path, cut)) return -1;
  const PictureCells cells = files.Load(path, cut);
  if (cells.empty()) return -1;
  if (cut.total == 0) {
    const std::string differs =
        OtherSizeThanDrawn(cells[0]->width, cells[0]->height, drawn.first, drawn.second);
    if (!differs.empty()) gameFiles.Reports().UsedAsItIs(gameFiles.Find(path).path, differs);
  }
  for (std::size_t i = 0; i < cells.size(); ++i) cellHandles[i] = Add(cells[i]);
  return 0;
}

int Pictures::Prepare(const char* path, const Cut& cut, int width, int height) {
  if (width > 0 && height > 0) drawnSizes.insert_or_assign(path, std::pair{width, height});
  if (FarLargerThanDrawn(path, cut)) return -1;
  auto wrongSize = [width, height](const PictureFileTraits::Decoded& decoded) {
    return OtherSizeThanDrawn(decoded->pixels->w, decoded->pixels->h, width, height);
  };
  return files.Prepare(path, cut, wrongSize);
}

// The pixels are left undefined, so callers clear the surface before use. At a texture limit of
// 4096, 9600 x 540 becomes tiles 4096, 4096 and 1408 wide. If one texture fails, those already
// made are freed with the half-built surface.
std::shared_ptr<Picture> Pictures::NewSurface(int width, int height, Uint32 format) const {
  auto surface = std::make_shared<Picture>();
  surface->width = width;
  surface->height = height;
  surface->drawSurface = true;
  surface->format = format;
  for (const SDL_Rect& area : SplitIntoTiles(width, height, window.TextureLimit())) {
    TextureOwner texture(SDL_CreateTexture(window.Renderer(), format, SDL_TEXTUREACCESS_TARGET,
                                           area.w, area.h));
    if (!texture) return nullptr;
    surface->tiles.push_back({std::move(texture), area});
  }
  return surface;
}

// This binds the tiles directly and leaves the last one bound. The chosen target and draw area are
// untouched, and the next drawing call binds its own texture again.
void Pictures::ClearSurface(const Picture& surface) {
  SDL_Renderer* renderer = window.Renderer();
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  for (const Tile& tile : surface.tiles) {
    BindTarget(tile.texture.get());
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderClear(renderer);
  }
}

int Pictures::MakeSurface(int width, int height, bool withAlpha) {
  const Uint32 format = window.SurfaceFormat(withAlpha);
  const std::size_t tiles = SplitIntoTiles(width, height, window.TextureLimit()).size();
  // The tile count is compared too, so that a spare split into a different number of tiles from
  // what the present texture limit gives is passed over.
  const auto spare = std::find_if(spareSurfaces.begin(), spareSurfaces.end(), [&](const auto& each) {
    return each->width == width && each->height == height && each->format == format &&
           each->tiles.size() == tiles;
  });
  std::shared_ptr<Picture> surface;
  if (spare != spareSurfaces.end()) {
    // Copied before the erase, which would otherwise drop the list's ownership. A surface in use
    // is thus no longer among the spares and can't be handed out twice.
    surface = *spare;
    spareSurfaces.erase(spare);
  } else {
    surface = NewSurface(width, height, format);
    if (!surface) return -1;
  }
  ClearSurface(*surface);  // a new texture's pixels are whatever its memory held
  return Add(std::move(surface));
}

int Pictures::PrepareSurface(int width, int height) {
  if (width <= 0 || height <= 0) return -1;
  std::shared_ptr<Picture> surface = NewSurface(width, height, window.SurfaceFormat(false));
  if (!surface) return -1;
  ClearSurface(*surface);  // faulted in now, while the title shows
  // Newest first, so the one dropped when the list is full is the oldest. Its format is the one
  // without alpha, and MakeSurface takes it only for a request that comes to that same format.
  spareSurfaces.insert(spareSurfaces.begin(), std::move(surface));
  if (spareSurfaces.size() > MostSpareSurfaces) spareSurfaces.pop_back();
  return 0;
}

int Pictures::Release(int handle) {
  const auto found = handles.find(handle);
  if (found == handles.end()) return -1;
  if (handle == target) SetTarget(BackBuffer);  // a released target gives way to the back buffer
  // Only surfaces are kept here, with their old pixels, since MakeSurface clears whatever it
  // takes.
  if (found->second->drawSurface) {
    spareSurfaces.insert(spareSurfaces.begin(), found->second);
    if (spareSurfaces.size() > MostSpareSurfaces) spareSurfaces.pop_back();
  }
  // The handle must go before the budget is applied, or it would still count as an owner of the
  // picture.
  handles.erase(found);
  files.KeepWithinBudget();  // a picture no handle names may go now
  return 0;
}

// An unknown handle, or a picture that is not a surface, gives back the empty result.
platform_control::Pixels Pictures::ReadPixels(int handle) const {
  platform_control::Pixels pixels;
  const Picture* surface = handle == BackBuffer ? nullptr : Find(handle);
  if (handle != BackBuffer && (surface == nullptr || !surface->drawSurface)) return pixels;
  std::vector<std::pair<SDL_Texture*, SDL_Rect>> parts;
  if (surface == nullptr) {
    SDL_QueryTexture(window.FrameTexture(), nullptr, nullptr, &pixels.width, &pixels.height);
    parts.emplace_back(window.FrameTexture(), SDL_Rect{0, 0, pixels.width, pixels.height});
  } else {
    pixels.width = surface->width;
    pixels.height = surface->height;
    for (const Tile& tile : surface->tiles) parts.emplace_back(tile.texture.get(), tile.area);
  }
  pixels.rgb.assign(static_cast<std::size_t>(pixels.width) * pixels.height, 0);
  for (const auto& [texture, area] : parts) {
    // SDL reads from whatever target is bound, so each tile is bound in turn, and its rectangle
    // starts at 0, 0 within itself.
    BindTarget(texture);
    std::vector<std::uint32_t> read(static_cast<std::size_t>(area.w) * area.h);
    const SDL_Rect whole{0, 0, area.w, area.h};
    SDL_RenderReadPixels(window.Renderer(), &whole, SDL_PIXELFORMAT_ARGB8888, read.data(),
                         area.w * 4);
    for (int y = 0; y < area.h; ++y) {
      for (int x = 0; x < area.w; ++x) {
        // From tile coordinates to the picture's rows: in a 9600-wide surface, pixel (10, 2) of a
        // 4096-wide tile at x 4096 is read from 2 x 4096 + 10 = 8202 and stored at 2 x 9600 + 4096
        // + 10 = 23306. The mask drops alpha.
        pixels.rgb[static_cast<std::size_t>(area.y + y) * pixels.width + area.x + x] =
            read[static_cast<std::size_t>(y) * area.w + x] & 0xFFFFFFu;
      }
    }
  }
  return pixels;
}

void Pictures::RemakeTextures() {
  spareSurfaces.clear();  // made again when a scene asks for one
  for (auto& [handle, picture] : handles) {
    if (!picture->drawSurface) continue;
    std::shared_ptr<Picture> fresh = NewSurface(picture->width, picture->height, picture->format);
    picture->tiles = fresh ? std::move(fresh->tiles) : std::vector<Tile>{};
    ClearSurface(*picture);
  }
  files.Remake();
  SurfacesLost();
}

void Pictures::WipeAsReset(platform_control::GpuReset reset) {
  for (const auto& [handle, picture] : handles) {
    if (picture->drawSurface) {
      ClearSurface(*picture);
    } else if (reset == platform_control::GpuReset::Device) {
      for (const Tile& tile : picture->tiles) {
        const std::vector<std::uint32_t> black(static_cast<std::size_t>(tile.area.w) * tile.area.h);
        SDL_UpdateTexture(tile.texture.get(), nullptr, black.data(), tile.area.w * 4);
      }
    }
  }
  for (const auto& spare : spareSurfaces) ClearSurface(*spare);
  BindTarget(window.FrameTexture());
  SDL_RenderSetClipRect(window.Renderer(), nullptr);
  SDL_RenderClear(window.Renderer());
}

}  // namespace platform_internal
