// The stage seen through the camera, drawn two ways that give the same pixels.
//
// The plain way draws the whole stage into the stage surface every frame and copies the window's
// part of it. The composed way draws what never moves (the backdrop and the rocks) into the
// stage surface once, then each frame copies the window's part of that and draws only the
// moving pictures, straight onto the window: a fraction of the work for the same picture.
#pragma once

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

// The whole stage into the surface, then the window's part of it, with its top-left corner at
// (cameraX, cameraY) on the stage, copied opaque onto the back buffer.
void DrawStagePlain(int stageSurface, const StageFrame& frame, int cameraX, int cameraY);

// The same pixels onto the back buffer. The surface comes to hold the backdrop and the rocks, a
// piece each call from the first one on (again whenever they change), and must not be drawn into
// by anything else; until the window's part of it is ready, the stage is drawn straight.
// Exact for a backdrop that is opaque and covers the stage; with one that does not, the plain
// way shows the previous frames through the gaps, and this one shows black there.
void DrawStageComposed(int stageSurface, const StageFrame& frame, int cameraX, int cameraY);
