// Pictures and draw surfaces by handle: loading (through the one way files come in), preparing
// ahead, making surfaces, drawing them and rectangles into the current draw target, releasing,
// and reading pixels back.
//
// A picture is a set of textures, as tiles: renderers cap the size of one texture (8192 or 4096
// on many GPUs), so a picture larger than that, such as the 9600 x 540 stage, is held as tiles
// that are drawn and drawn into as one.
#pragma once

#include <SDL.h>

#include <compare>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "platform/files/Files.h"
#include "platform/window/Window.h"

namespace platform_internal {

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
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  std::vector<Tile> tiles;
};
using PictureCells = std::vector<std::shared_ptr<Picture>>;

// How a file is cut: cells in a grid, or the whole file as one picture (all zero).
struct Cut {
  int total = 0;
  int columns = 0;
  int rows = 0;
  int cellWidth = 0;
  int cellHeight = 0;
  auto operator<=>(const Cut&) const = default;
};
bool ValidCut(const Cut& cut);
// What is wrong with cutting a picture of this size as asked; empty if nothing.
std::string CutProblem(const Cut& cut, int width, int height);

// Areas of at most the texture limit covering the size.
std::vector<SDL_Rect> SplitIntoTiles(int width, int height, int limit);
// The file's pictures as cut, made on the window's renderer now; empty if the renderer refused.
PictureCells MakeCut(const Window& window, const DecodedPicture& decoded, const Cut& cut);

// Picture files as the one loading path takes them (files/Files.h).
struct PictureFileTraits {
  using Variant = Cut;
  using Decoded = std::shared_ptr<const DecodedPicture>;
  using Made = PictureCells;
  const Window* window = nullptr;
  static Decoded Decode(const std::string& path);
  std::string Make(const DecodedPicture& decoded, const Cut& cut, PictureCells& made) const;
  // The same pictures made again from their file, each in its place: handles keep naming them.
  void Remake(const DecodedPicture& decoded, const Cut& cut, PictureCells& made) const;
  static std::size_t Bytes(const PictureCells& cells);
};

class Pictures {
 public:
  Pictures(Window& window, Files& files);

  // One handle a cell; drawn: the size the game draws it at, if given (0 x 0: unknown).
  int Load(const char* path, const Cut& cut, int* handles, std::pair<int, int> drawn = {0, 0});
  int Prepare(const char* path, const Cut& cut, int width, int height);
  void AdvancePrepared() { files.Advance(); }  // after each present
  bool PreparedReady() const { return files.Ready(); }
  int Decodes() const { return files.Decodes(); }

  int MakeSurface(int width, int height, bool withAlpha);  // black
  int PrepareSurface(int width, int height);  // one made ahead, for a later MakeSurface of the size
  int Release(int handle);
  const Picture* Find(int handle) const;
  int Count() const { return static_cast<int>(handles.size()); }

  int SetTarget(int surface);  // BackBuffer or a surface, with no area set
  void SetArea(const SDL_Rect& area) { drawArea = area; }
  void Clear();  // the whole current draw target to black
  int Draw(int x, int y, int handle, int transparent);
  int DrawCentred(int x, int y, double scale, double angle, int handle, int transparent, int mirror);
  void DrawRectangle(const SDL_Rect& rectangle, unsigned colour, bool filled);
  // Runs draw for every texture of the current draw target that the area may touch, that texture
  // bound as render target; (originX, originY) is where its top-left corner lies in the target.
  void ForEachTargetTile(const SDL_FRect& area,
                         const std::function<void(float originX, float originY)>& draw) const;

  platform_control::Pixels ReadPixels(int handle) const;

  // A GPU's reset. The renderer's targets reset: every surface lost what was drawn into it, and
  // the scenes are told by the count. The device reset: every texture is made again, the
  // pictures' from their files, the surfaces black.
  void SurfacesLost() { ++surfaceLosses; }
  int SurfaceLosses() const { return surfaceLosses; }
  void RemakeTextures();
  // What a reset leaves, for the tests: every surface and the frame black, and for the device
  // every picture's tiles too.
  void WipeAsReset(platform_control::GpuReset reset);

 private:
  int Add(std::shared_ptr<Picture> picture);
  void BindTarget(SDL_Texture* texture) const;
  std::shared_ptr<Picture> NewSurface(int width, int height, Uint32 format) const;
  void ClearSurface(const Picture& surface);

  // The size the game draws a file at: its cut's, or what it was loaded or prepared with; none if
  // unknown.
  std::optional<std::pair<int, int>> DrawnSize(const char* path, const Cut& cut) const;
  // A file holding far more pixels than the game draws it with is named and refused, unread but
  // for its header: decoded, a 4096 x 4096 picture drawn at 64 x 64 takes 64 MB and slows every
  // frame it is drawn in fivefold.
  bool FarLargerThanDrawn(const char* path, const Cut& cut);

  Window& window;
  Files& gameFiles;
  std::map<std::string, std::pair<int, int>> drawnSizes;  // by the path the game names
  std::unordered_map<int, std::shared_ptr<Picture>> handles;
  int target = BackBuffer;            // BackBuffer or a surface's handle
  std::optional<SDL_Rect> drawArea;  // where drawing may reach in the target; none: everywhere
  // Surfaces released or made ahead, kept for the next one of their size: a new 9600 x 540
  // texture is fresh memory the software renderer faults in page by page (70 ms as the dive
  // starts), where clearing a kept one takes a few.
  std::vector<std::shared_ptr<Picture>> spareSurfaces;
  int surfaceLosses = 0;
  LoadedFiles<PictureFileTraits> files;
};

}  // namespace platform_internal
