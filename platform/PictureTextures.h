// What a picture is on the renderer, and how a decoded file becomes one: a set of textures, as
// tiles, filled from the decoded pixels all at once or a share of a frame at a time.
//
// Renderers cap the size of one texture (8192 or 4096 on many GPUs), so a picture larger than
// that, such as the 9600 x 540 stage, is held as tiles that are drawn and drawn into as one; a
// loaded picture wider than a window is cut into narrow tiles in any case, so that each is quick
// to make.
#pragma once

#include <SDL.h>

#include <chrono>
#include <compare>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileDecoding.h"
#include "platform/SdlOwners.h"

namespace platform_internal {

// Pictures.cpp: also forgets what the renderer keeps of the texture.
void DestroyTexture(SDL_Texture* texture);

using TextureOwner = Owned<SDL_Texture, DestroyTexture>;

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

using PictureCells = std::vector<std::shared_ptr<Picture>>;

int TextureLimit();  // 0: none known
// Areas of at most the texture limit (and at most widest across, when given) covering the size.
std::vector<SDL_Rect> SplitIntoTiles(int width, int height, int widest = 0);
// The format for a surface or opaque picture: the window's own where the renderer offers it.
Uint32 SurfaceFormat(bool withAlpha);

// A frame's share of the work done ahead, or no limit for work that is needed now.
struct Share {
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  bool used = false;
  bool Over() const { return std::chrono::steady_clock::now() >= deadline; }
  // Making a texture is the dearest single step: in a limited share it comes first or waits.
  bool RoomToMake() const { return !used || deadline == std::chrono::steady_clock::time_point::max(); }
};

// How far the copying of pixels into a picture's textures has come.
struct FillProgress {
  std::size_t tile = 0;
  int column = 0;  // within the tile
  bool Done(const Picture& picture) const { return tile >= picture.tiles.size(); }
};

// A picture for one area of a decoded file, its tiles laid out but their textures not made yet.
std::shared_ptr<Picture> PlannedPicture(const DecodedPicture& decoded, const SDL_Rect& area);
// Makes the textures and copies strips of the area's pixels into them until they are full or the
// share is over; false if the renderer refused.
bool Fill(Picture& picture, const SDL_Surface& source, const SDL_Rect& area, FillProgress& progress,
          Share& share);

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
// The file's pictures as cut, made now; empty if the renderer refused.
PictureCells MakeCut(const DecodedPicture& decoded, const Cut& cut);

}  // namespace platform_internal
