// Pictures and draw surfaces: loading, drawing, draw targets and rectangles.
//
// A picture is a set of textures. Renderers cap the size of one texture (8192 or 4096 on many
// GPUs), so a picture larger than that, such as the 9600 x 540 stage, is held as tiles that are
// drawn and drawn into as one; a loaded picture wider than a window is cut into narrow tiles in
// any case, so that each is quick to make.
//
// A file is decoded once: its textures stay after the last handle naming them is released, and a
// later load of the unchanged file gives a new handle to the same textures (within a memory
// budget). A prepared file is decoded on the background thread and its textures filled a strip
// at a time after each present, so no frame waits for it.
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/BackgroundWork.h"
#include "platform/FileChecks.h"
#include "platform/FileDecoding.h"
#include "platform/Internal.h"
#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "platform/ScaledCopies.h"
#include "platform/SdlOwners.h"

namespace {

using platform_internal::DecodedPicture;
using platform_internal::FileStamp;
using Clock = std::chrono::steady_clock;

// Pictures the game no longer names stay decoded up to this many bytes of pixels: the game's own
// files take about 31 MB, so every scene's pictures stay while a stray file cannot pile up.
constexpr std::size_t KeptPictureBytes = 64u << 20;
// A picture file larger than this is refused unread: the game's largest is under 2 MB.
constexpr std::uintmax_t MaxPictureFileBytes = 64u << 20;
// Texture filling of prepared pictures after a present: a share of a frame no larger than an
// ordinary frame's own work, so that no frame of the title costs much more than the others, in
// strips of columns so that the 9600-pixel stage spreads over many frames.
constexpr auto PrepareTimePerFrame = std::chrono::microseconds(400);
constexpr int FillStripWidth = 128;
// A loaded picture wider than a window is held in textures this wide, so that making one (fresh
// memory, faulted in page by page) fits in a frame's share as well: the stage becomes 38 textures
// of about 0.2 ms. Narrower pictures keep one texture, so that a scaled one shows no seams.
constexpr int WidestWholeTexture = 1024;
constexpr int LoadedTileWidth = 256;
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

void DestroyTexture(SDL_Texture* texture) {
  platform_internal::ForgetScaledCopiesOf(texture);
  if (SDL_GetRenderTarget(Renderer()) == texture) Bind(platform_internal::FrameTexture());
  SDL_DestroyTexture(texture);
}

using TextureOwner = platform_internal::Owned<SDL_Texture, DestroyTexture>;

struct Tile {
  TextureOwner texture;
  SDL_Rect area{};  // where the tile lies in the picture
};

struct Picture {
  int width = 0;
  int height = 0;
  bool colourKeyed = false;  // pure black keyed out: an opaque copy must bring the black back
  bool opaque = false;       // no pixel lets anything through: a plain copy draws it alike
  bool drawSurface = false;
  int blackColumns = 0;  // a spare surface is black left of this column since last drawn into
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  std::vector<Tile> tiles;
};

// Handles of loaded pictures share one Picture per file and cut; each surface has its own.
std::unordered_map<int, std::shared_ptr<Picture>> pictures;
int drawTarget = BackBuffer;
std::optional<SDL_Rect> drawArea;     // where drawing may reach in the target; none: everywhere
int forcedTextureLimit = 0;
std::atomic<int> filesDecoded = 0;  // counted on the background thread too
// Released draw surfaces, kept for the next one of the same size: a new 9600 x 540 texture costs
// the software renderer twice as much as clearing an old one (fresh memory faults in page by page).
constexpr std::size_t SpareSurfaces = 2;
std::deque<std::shared_ptr<Picture>> spareSurfaces;

int TextureLimit() {
  SDL_RendererInfo info{};
  if (Renderer() != nullptr) SDL_GetRendererInfo(Renderer(), &info);
  int limit = 0;
  for (int candidate : {info.max_texture_width, info.max_texture_height, forcedTextureLimit}) {
    if (candidate > 0) limit = limit == 0 ? candidate : std::min(limit, candidate);
  }
  return limit;
}

std::vector<SDL_Rect> SplitIntoTiles(int width, int height, int widest = 0) {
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

// ---- Cutting a decoded file into textures ----------------------------------------------------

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

// How far the copying of pixels into a picture's textures has come.
struct FillProgress {
  std::size_t tile = 0;
  int column = 0;  // within the tile
  bool Done(const Picture& picture) const { return tile >= picture.tiles.size(); }
};

// A frame's share of the work done ahead, or no limit for work that is needed now.
struct Share {
  Clock::time_point deadline = Clock::time_point::max();
  bool used = false;
  bool Over() const { return Clock::now() >= deadline; }
  // Making a texture is the dearest single step: in a limited share it comes first or waits.
  bool RoomToMake() const { return !used || deadline == Clock::time_point::max(); }
};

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

std::shared_ptr<Picture> MakePicture(const DecodedPicture& decoded, const SDL_Rect& area) {
  std::shared_ptr<Picture> picture = PlannedPicture(decoded, area);
  FillProgress progress;
  Share unlimited;
  if (!picture || !Fill(*picture, *decoded.pixels, area, progress, unlimited)) {
    return nullptr;
  }
  return picture;
}

// ---- Kept and prepared files -------------------------------------------------------------------

// How a file is cut: cells in a grid, or the whole file as one picture (all zero).
struct Cut {
  int total = 0;
  int columns = 0;
  int rows = 0;
  int cellWidth = 0;
  int cellHeight = 0;
  auto operator<=>(const Cut&) const = default;
};

struct KeptCut {
  std::vector<std::shared_ptr<Picture>> pictures;
  std::size_t bytes = 0;
  std::uint64_t lastUse = 0;
};

std::map<std::pair<FileStamp, Cut>, KeptCut> keptCuts;
std::uint64_t useCounter = 0;

bool InUse(const KeptCut& kept) {
  return std::any_of(kept.pictures.begin(), kept.pictures.end(),
                     [](const std::shared_ptr<Picture>& picture) { return picture.use_count() > 1; });
}

// Forgets the least lately used files that no handle names until the rest fit the budget.
void KeepWithinBudget() {
  std::size_t total = 0;
  for (const auto& [key, kept] : keptCuts) total += kept.bytes;
  while (total > KeptPictureBytes) {
    auto oldest = keptCuts.end();
    for (auto entry = keptCuts.begin(); entry != keptCuts.end(); ++entry) {
      if (!InUse(entry->second) &&
          (oldest == keptCuts.end() || entry->second.lastUse < oldest->second.lastUse)) {
        oldest = entry;
      }
    }
    if (oldest == keptCuts.end()) return;
    total -= oldest->second.bytes;
    keptCuts.erase(oldest);
  }
}

void Keep(const FileStamp& file, const Cut& cut, std::vector<std::shared_ptr<Picture>> cells) {
  KeptCut kept{std::move(cells), 0, ++useCounter};
  for (const auto& picture : kept.pictures) {
    kept.bytes += static_cast<std::size_t>(picture->width) * picture->height * 4;
  }
  keptCuts[{file, cut}] = std::move(kept);
  KeepWithinBudget();
}

const std::vector<std::shared_ptr<Picture>>* FindKept(const FileStamp& file, const Cut& cut) {
  const auto found = keptCuts.find({file, cut});
  if (found == keptCuts.end()) return nullptr;
  found->second.lastUse = ++useCounter;
  return &found->second.pictures;
}

std::vector<SDL_Rect> CellAreas(const Cut& cut, int width, int height) {
  if (cut.total == 0) return {{0, 0, width, height}};
  std::vector<SDL_Rect> areas;
  for (int i = 0; i < cut.total; ++i) {
    areas.push_back({(i % cut.columns) * cut.cellWidth, (i / cut.columns) * cut.cellHeight,
                     cut.cellWidth, cut.cellHeight});
  }
  return areas;
}

// What is wrong with cutting a picture of this size as asked; empty if nothing.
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

// The file's pictures as cut, made now; empty if the renderer refused.
std::vector<std::shared_ptr<Picture>> MakeCut(const DecodedPicture& decoded, const Cut& cut) {
  std::vector<std::shared_ptr<Picture>> cells;
  for (const SDL_Rect& area : CellAreas(cut, decoded.pixels->w, decoded.pixels->h)) {
    cells.push_back(MakePicture(decoded, area));
    if (!cells.back()) return {};
  }
  return cells;
}

struct PreparedFile {
  FileStamp file;
  Cut cut;  // cells it is cut into, or the whole file
  int expectedWidth = 0;
  int expectedHeight = 0;
  std::shared_future<std::shared_ptr<const DecodedPicture>> decoded;
  std::shared_ptr<Picture> whole;  // its textures while they fill
  FillProgress progress;
  bool checked = false;  // its problems, if any, are reported
  bool ready = false;    // its pictures are kept
};

std::deque<PreparedFile> preparedFiles;

// Scales a prepared file will be drawn at: its stretched copies are made once it is kept.
struct PreparedScale {
  FileStamp file;
  double scale = 1.0;
};
std::vector<PreparedScale> preparedScales;

std::shared_ptr<const DecodedPicture> DecodeFile(const std::string& path) {
  ++filesDecoded;
  std::string problem;
  const std::vector<std::uint8_t> bytes =
      platform_internal::ReadWholeFile(path, MaxPictureFileBytes, problem);
  if (!problem.empty()) {
    auto failed = std::make_shared<DecodedPicture>();
    failed->problem = problem;
    return failed;
  }
  return std::make_shared<const DecodedPicture>(platform_internal::DecodePicture(bytes));
}

// Reports what is wrong with a prepared file once it is decoded; true if it can be used.
bool Check(PreparedFile& prepared) {
  const DecodedPicture& decoded = *prepared.decoded.get();
  if (!prepared.checked) {
    prepared.checked = true;
    if (!decoded.problem.empty()) {
      platform_internal::ReportUnusableFile(prepared.file.path, decoded.problem);
    } else if ((prepared.expectedWidth > 0 && decoded.pixels->w != prepared.expectedWidth) ||
               (prepared.expectedHeight > 0 && decoded.pixels->h != prepared.expectedHeight)) {
      platform_internal::ReportUnusableFile(
          prepared.file.path, std::to_string(decoded.pixels->w) + " x " +
                                  std::to_string(decoded.pixels->h) + " pixels where the game draws " +
                                  std::to_string(prepared.expectedWidth) + " x " +
                                  std::to_string(prepared.expectedHeight));
    }
  }
  return decoded.problem.empty();
}

// Moves a prepared file's pictures on within the share; once made they are kept. Cells are small:
// they are made all at once.
void Advance(PreparedFile& prepared, Share& share) {
  if (prepared.ready || !Check(prepared)) return;
  const DecodedPicture& decoded = *prepared.decoded.get();
  if (prepared.cut != Cut{}) {
    if (!share.RoomToMake()) return;
    share.used = true;
    prepared.ready = true;  // cells that do not fit or that the renderer refuses: a load says why
    if (!CutProblem(prepared.cut, decoded.pixels->w, decoded.pixels->h).empty()) return;
    std::vector<std::shared_ptr<Picture>> cells = MakeCut(decoded, prepared.cut);
    if (!cells.empty()) Keep(prepared.file, prepared.cut, std::move(cells));
    return;
  }
  const SDL_Rect area{0, 0, decoded.pixels->w, decoded.pixels->h};
  if (!prepared.whole) prepared.whole = PlannedPicture(decoded, area);
  if (!prepared.whole || !Fill(*prepared.whole, *decoded.pixels, area, prepared.progress, share)) {
    prepared.ready = true;  // the renderer refused: a load will try again and fail on its own
    prepared.whole.reset();
    return;
  }
  if (prepared.progress.Done(*prepared.whole)) {
    Keep(prepared.file, Cut{}, {prepared.whole});
    prepared.whole.reset();
    prepared.ready = true;
  }
}

// Takes the file prepared with this cut out of the list of prepared files, its pictures made and
// kept. Gives back its decoding, or that of the file prepared with another cut (which stays
// prepared), after waiting for the background thread if it is still decoding. Null if the file
// was not prepared as it is now.
std::shared_ptr<const DecodedPicture> TakePrepared(const FileStamp& file, const Cut& cut) {
  const auto same = std::find_if(preparedFiles.begin(), preparedFiles.end(), [&](const PreparedFile& prepared) {
    return prepared.file == file && prepared.cut == cut;
  });
  if (same != preparedFiles.end()) {
    Share unlimited;
    Advance(*same, unlimited);
    auto decoded = same->decoded.get();
    preparedFiles.erase(same);
    return decoded;
  }
  const auto other = std::find_if(preparedFiles.begin(), preparedFiles.end(),
                                  [&](const PreparedFile& prepared) { return prepared.file == file; });
  return other == preparedFiles.end() ? nullptr : other->decoded.get();
}

void ForgetPreparedFiles() {
  platform_internal::StopBackgroundWork();
  preparedFiles.clear();
  preparedScales.clear();
}

// The pictures a file gives when cut as asked: kept ones, a prepared decoding, or a fresh one.
// Empty (with the reason reported) when the file cannot be used.
std::vector<std::shared_ptr<Picture>> LoadCut(const char* path, const Cut& cut) {
  if (!platform_internal::Running() || path == nullptr) return {};
  const std::optional<FileStamp> file = platform_internal::SettledStampOf(path);
  std::shared_ptr<const DecodedPicture> decoded;
  if (file) {
    decoded = TakePrepared(*file, cut);
    if (const auto* kept = FindKept(*file, cut)) return *kept;
  }
  if (!decoded) decoded = DecodeFile(path);
  if (!decoded->problem.empty()) {
    platform_internal::ReportUnusableFile(path, decoded->problem);
    return {};
  }
  const std::string problem = CutProblem(cut, decoded->pixels->w, decoded->pixels->h);
  if (!problem.empty()) {
    platform_internal::ReportUnusableFile(path, problem);
    return {};
  }
  std::vector<std::shared_ptr<Picture>> cells = MakeCut(*decoded, cut);
  if (file && !cells.empty()) Keep(*file, cut, cells);
  return cells;
}

// Has the file decoded in the background, and its pictures made over the next frames.
int Prepare(const char* path, const Cut& cut, int width, int height) {
  if (!platform_internal::Running() || path == nullptr) return -1;
  const std::optional<FileStamp> file = platform_internal::SettledStampOf(path);
  if (!file) return -1;  // missing, or still changing: it is read when loaded
  const bool known = keptCuts.contains({*file, cut}) ||
                     std::any_of(preparedFiles.begin(), preparedFiles.end(), [&](const PreparedFile& prepared) {
                       return prepared.file == *file && prepared.cut == cut;
                     });
  if (known) return 0;
  PreparedFile prepared;
  prepared.file = *file;
  prepared.cut = cut;
  prepared.expectedWidth = width;
  prepared.expectedHeight = height;
  // A file already being prepared with another cut is decoded once.
  const auto other = std::find_if(preparedFiles.begin(), preparedFiles.end(),
                                  [&](const PreparedFile& each) { return each.file == *file; });
  if (other != preparedFiles.end()) {
    prepared.decoded = other->decoded;
  } else {
    auto decode = std::make_shared<std::packaged_task<std::shared_ptr<const DecodedPicture>()>>(
        [path = std::string(path)] { return DecodeFile(path); });
    prepared.decoded = decode->get_future().share();
    platform_internal::RunInBackground([decode] { (*decode)(); });
  }
  preparedFiles.push_back(std::move(prepared));
  return 0;
}

bool ValidCut(int total, int columns, int rows, int cellWidth, int cellHeight) {
  return total > 0 && columns > 0 && rows > 0 && cellWidth > 0 && cellHeight > 0 &&
         total <= static_cast<long long>(columns) * rows;
}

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

// The size the renderer gives the tile's scaled draw.
SDL_Point StretchedSize(const Tile& tile, double scale) {
  return {static_cast<int>(static_cast<float>(tile.area.w * scale)),
          static_cast<int>(static_cast<float>(tile.area.h * scale))};
}

// The tile's kept copy at the scale.
SDL_Texture* StretchedCopy(const Tile& tile, double scale) {
  const SDL_Point size = StretchedSize(tile, scale);
  return platform_internal::ScaledCopy(tile.texture.get(), size.x, size.y);
}

// For a picture drawn scaled and blended, square and unmirrored, the kept stretched copy of each
// tile (null where the renderer keeps none); empty for every other draw. A draw area cuts the
// renderer's own stretch differently, so draws through one are left to it.
std::vector<SDL_Texture*> StretchedCopies(const Picture& picture, double scale, double angle,
                                          int transparent, int mirror) {
  // A draw surface changes whenever it is drawn into: a copy of it would go stale.
  const bool blended = (transparent != 0 || picture.colourKeyed) && !picture.opaque;
  if (scale <= 0 || scale == 1.0 || angle != 0.0 || mirror != 0 || !blended ||
      picture.drawSurface || drawArea) {
    return {};
  }
  std::size_t bytes = 0;
  for (const Tile& tile : picture.tiles) {
    const SDL_Point size = StretchedSize(tile, scale);
    bytes += static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4;
  }
  if (bytes > platform_internal::KeptScaledCopyBytes / 2) return {};
  std::vector<SDL_Texture*> stretched;
  for (const Tile& tile : picture.tiles) stretched.push_back(StretchedCopy(tile, scale));
  return stretched;
}

// Makes the stretched copies of the next prepared scale whose file is kept. A scale whose file is
// neither kept nor still being prepared (it could not be used) is dropped.
void AdvancePreparedScales(Share& share) {
  for (auto next = preparedScales.begin(); next != preparedScales.end() && !share.Over();) {
    const auto* kept = FindKept(next->file, Cut{});
    if (kept == nullptr) {
      const bool coming = std::any_of(preparedFiles.begin(), preparedFiles.end(),
                                      [&](const PreparedFile& prepared) { return prepared.file == next->file; });
      next = coming ? std::next(next) : preparedScales.erase(next);
      continue;
    }
    if (!share.RoomToMake()) return;
    const Picture& picture = *kept->front();
    if (!picture.opaque) {  // an opaque picture is stretched straight onto its target
      share.used = true;
      for (const Tile& tile : picture.tiles) StretchedCopy(tile, next->scale);
    }
    next = preparedScales.erase(next);
  }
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
  const std::vector<SDL_Rect> areas = SplitIntoTiles(width, height);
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

void ReleaseAllPictures() {
  ForgetPreparedFiles();
  ForgetAllScaledCopies();
  pictures.clear();
  keptCuts.clear();
  spareSurfaces.clear();
  drawTarget = BackBuffer;
  drawArea.reset();
}

void AdvancePreparedFiles() {
  Share share{Clock::now() + PrepareTimePerFrame};
  // Released surfaces are cleared ahead a band a frame, so that making the next one does not wait:
  // clearing all of the 9600 x 540 stage at once would double a frame.
  const auto drawnInto = std::find_if(spareSurfaces.begin(), spareSurfaces.end(),
                                      [](const auto& surface) { return !IsBlack(*surface); });
  if (drawnInto != spareSurfaces.end()) {
    ClearToBlack(**drawnInto, (*drawnInto)->blackColumns + ClearBandWidth);
    share.used = true;
  }
  for (PreparedFile& prepared : preparedFiles) {
    if (share.Over()) break;
    if (!prepared.ready && prepared.decoded.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      Advance(prepared, share);
    }
  }
  AdvancePreparedScales(share);
}

void ClearTarget() { ClearEverywhereInTarget(); }

Uint32 OpaqueTextureFormat() { return SurfaceFormat(false); }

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

void LimitTextureSize(int pixels) { forcedTextureLimit = std::max(pixels, 0); }
int TextureSizeLimit() { return TextureLimit(); }

int CountHeldPictures() { return static_cast<int>(pictures.size()); }
int CountPictureDecodes() { return filesDecoded; }

bool PreparedFilesReady() {
  return platform_internal::PreparedSoundsReady() && preparedScales.empty() &&
         std::all_of(preparedFiles.begin(), preparedFiles.end(),
                     [](const PreparedFile& prepared) { return prepared.ready; });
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
  return Prepare(path, Cut{}, width, height);
}

int PrepareScaledGraphic(const char* path, double scale) {
  if (!platform_internal::Running() || path == nullptr || scale <= 0 || scale == 1.0) return -1;
  const std::optional<FileStamp> file = platform_internal::SettledStampOf(path);
  if (!file) return -1;
  const bool known = std::any_of(preparedScales.begin(), preparedScales.end(), [&](const PreparedScale& each) {
    return each.file == *file && each.scale == scale;
  });
  if (!known) preparedScales.push_back({*file, scale});
  return 0;
}

int PrepareGraphicCells(const char* path, int total, int columns, int rows, int cellWidth,
                        int cellHeight) {
  if (!ValidCut(total, columns, rows, cellWidth, cellHeight)) return -1;
  return Prepare(path, Cut{total, columns, rows, cellWidth, cellHeight}, 0, 0);
}

int LoadGraphic(const char* path, int /*reserved*/) {
  const std::vector<std::shared_ptr<Picture>> cut = LoadCut(path, Cut{});
  return cut.empty() ? -1 : NewPictureHandle(cut.front());
}

int LoadGraphicCells(const char* path, int total, int columns, int rows, int cellWidth,
                     int cellHeight, int* handles, int /*reserved*/) {
  if (handles == nullptr || !ValidCut(total, columns, rows, cellWidth, cellHeight)) return -1;
  const std::vector<std::shared_ptr<Picture>> cells =
      LoadCut(path, Cut{total, columns, rows, cellWidth, cellHeight});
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
  const std::vector<SDL_Texture*> stretched = StretchedCopies(*found, scale, angle, transparent, mirror);

  platform_internal::ForEachTargetTile(reach, [&](float originX, float originY) {
    for (std::size_t i = 0; i < found->tiles.size(); ++i) {
      const Tile& tile = found->tiles[i];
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
      if (!stretched.empty() && stretched[i] != nullptr) {
        const SDL_FRect atItsSize{to.x, to.y, static_cast<float>(static_cast<int>(to.w)),
                                  static_cast<float>(static_cast<int>(to.h))};
        SDL_RenderCopyF(Renderer(), stretched[i], nullptr, &atItsSize);
        continue;
      }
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
  KeepWithinBudget();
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
