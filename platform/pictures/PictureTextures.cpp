// How a decoded file becomes pictures on the renderer: laid out as tiles, made, filled.
#include <algorithm>

#include "platform/pictures/Pictures.h"

namespace platform_internal {
namespace {

// A picture file larger than this is refused unread: the game's largest is under 2 MB.
constexpr std::uintmax_t MaxPictureFileBytes = 64u << 20;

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

// One area of the decoded file as a picture, its pixels copied straight into its tiles.
std::shared_ptr<Picture> MakePicture(const Window& window, const DecodedPicture& decoded,
                                     const SDL_Rect& area) {
  const SDL_Surface& source = *decoded.pixels;
  auto picture = std::make_shared<Picture>();
  picture->width = area.w;
  picture->height = area.h;
  picture->colourKeyed = decoded.colourKeyed;
  picture->opaque = decoded.opaque || OpaqueWithin(source, area);
  // Its pixels are copied in as they are: only a window format that differs from theirs in
  // ignoring alpha alone takes them unchanged.
  const bool plainCopy = picture->opaque && window.SurfaceFormat(false) == SDL_PIXELFORMAT_RGB888;
  picture->format = plainCopy ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
  for (const SDL_Rect& tileArea : SplitIntoTiles(area.w, area.h, window.TextureLimit())) {
    TextureOwner texture(SDL_CreateTexture(window.Renderer(), picture->format,
                                           SDL_TEXTUREACCESS_STATIC, tileArea.w, tileArea.h));
    if (!texture) return nullptr;
    const auto* from = static_cast<const Uint8*>(source.pixels) +
                       static_cast<std::ptrdiff_t>(area.y + tileArea.y) * source.pitch +
                       static_cast<std::ptrdiff_t>(area.x + tileArea.x) * 4;
    if (SDL_UpdateTexture(texture.get(), nullptr, from, source.pitch) != 0) return nullptr;
    picture->tiles.push_back({std::move(texture), tileArea});
  }
  return picture;
}

}  // namespace

std::vector<SDL_Rect> SplitIntoTiles(int width, int height, int limit) {
  const int step = limit > 0 ? limit : std::max(width, height);
  std::vector<SDL_Rect> areas;
  for (int y = 0; y < height; y += step) {
    for (int x = 0; x < width; x += step) {
      areas.push_back({x, y, std::min(step, width - x), std::min(step, height - y)});
    }
  }
  return areas;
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

PictureCells MakeCut(const Window& window, const DecodedPicture& decoded, const Cut& cut) {
  PictureCells cells;
  for (const SDL_Rect& area : CellAreas(cut, decoded.pixels->w, decoded.pixels->h)) {
    cells.push_back(MakePicture(window, decoded, area));
    if (!cells.back()) return {};
  }
  return cells;
}

PictureFileTraits::Decoded PictureFileTraits::Decode(const std::string& path) {
  std::string problem;
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path, MaxPictureFileBytes, problem);
  if (!problem.empty()) {
    auto failed = std::make_shared<DecodedPicture>();
    failed->problem = problem;
    return failed;
  }
  return std::make_shared<const DecodedPicture>(DecodePicture(bytes));
}

std::string PictureFileTraits::Make(const DecodedPicture& decoded, const Cut& cut,
                                    PictureCells& made) const {
  if (std::string problem = CutProblem(cut, decoded.pixels->w, decoded.pixels->h); !problem.empty()) {
    return problem;
  }
  made = MakeCut(*window, decoded, cut);
  return made.empty() ? std::string("the renderer refused it: ") + SDL_GetError() : std::string();
}

void PictureFileTraits::Remake(const DecodedPicture& decoded, const Cut& cut,
                               PictureCells& made) const {
  PictureCells fresh;
  if (decoded.pixels && CutProblem(cut, decoded.pixels->w, decoded.pixels->h).empty()) {
    fresh = MakeCut(*window, decoded, cut);
  }
  for (std::size_t i = 0; i < made.size(); ++i) {
    // A picture the renderer refuses now draws nothing, as a picture of no tiles.
    made[i]->tiles.clear();
    if (i < fresh.size()) *made[i] = std::move(*fresh[i]);
  }
}

std::size_t PictureFileTraits::Bytes(const PictureCells& cells) {
  std::size_t bytes = 0;
  for (const auto& picture : cells) {
    bytes += static_cast<std::size_t>(picture->width) * picture->height * 4;
  }
  return bytes;
}

}  // namespace platform_internal
