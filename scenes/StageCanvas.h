// The stage seen through the camera, drawn two ways that give the same pixels.
//
// The plain way draws the whole stage into the stage surface every frame and copies the window's
// part of it. The composed way draws what never moves (the backdrop and the rocks) into the
// stage surface once, then each frame copies the window's part of that and draws only the
// moving pictures, straight onto the window: a fraction of the work for the same picture.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/Platform.h"

// A picture placed on the stage: centred on (x, y) in stage pixels, scaled, turned (radians)
// and, for mirror Mirrored, flipped left to right. Always drawn with its transparency.
struct StageSprite {
  int x = 0;
  int y = 0;
  double scale = 1.0;
  double angle = 0.0;
  int picture = 0;
  int mirror = Unmirrored;
  bool operator==(const StageSprite&) const = default;
};

// One frame of the stage, back to front.
struct StageFrame {
  StageSprite backdrop;                 // covers the whole stage
  std::vector<StageSprite> underRocks;  // the creatures: the rocks lie over them
  std::vector<StageSprite> rocks;       // never move
  std::vector<StageSprite> overRocks;   // the diver and the pickups
};

// Stage pixels x in left..right-1, y in top..bottom-1.
struct StageBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// The whole stage into the surface, then the window's part of it, with its top-left corner at
// (cameraX, cameraY) on the stage, copied opaque onto the back buffer.
void DrawStagePlain(int stageSurface, const StageFrame& frame, int cameraX, int cameraY);

// The composed way: the backdrop and the rocks kept in a stage surface, and what has been
// composed of them so far.
//
// Composing the whole stage at once costs a dozen ordinary frames, and even the window's width of
// it costs several. So the stage is composed a piece a frame, left to right: a narrow strip of the
// backdrop, or one rock. Until the window's part is composed, the frame is drawn straight onto the
// back buffer instead. The stage is cut into sections that end only where no rock crosses, and a
// section's rocks follow its backdrop, so every rock is drawn whole over the backdrop beneath it,
// exactly as the whole-stage composition draws it.
class StageCanvas {
 public:
  // The same pixels as DrawStagePlain onto the back buffer. The surface comes to hold the
  // backdrop and the rocks, a piece each call from the first one on (again whenever they or the
  // surface change), and must not be drawn into by anything else: it must be new, or one this
  // canvas composed before. A GPU's reset wiping the surface sets it composing again. Exact for
  // a backdrop that is opaque and covers the stage; with one that does not, the plain way shows
  // the previous frames through the gaps, and this one shows black there.
  void Draw(int stageSurface, const StageFrame& frame, int cameraX, int cameraY);

 private:
  struct Piece {
    int left = 0;  // a strip of the backdrop from left to right
    int right = 0;
    std::optional<std::size_t> rock;  // or this rock
    int sectionEnd = 0;               // once this piece is drawn, everything left of it is composed
  };

  void StartComposing(int stageSurface, const StageFrame& frame);
  void CutIntoPieces();  // of the stage's width, from the rocks' boxes
  void ComposeNextPiece();

  // Handles are never given out twice, so a new surface is always composed afresh.
  int surface = 0;
  int surfaceLosses = 0;  // the platform's count as composing began: a change means start again
  StageSprite backdrop;
  std::vector<StageSprite> rocks;
  std::vector<std::optional<StageBox>> rockBoxes;  // none: the rock names no picture
  int width = 0;
  int height = 0;
  std::vector<Piece> pieces;  // in drawing order
  std::size_t piecesDone = 0;
  int composedRight = 0;  // everything left of this is composed
};
