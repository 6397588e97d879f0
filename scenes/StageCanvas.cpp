#include "scenes/StageCanvas.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/Platform.h"

namespace {

// Room beyond a picture's exact extent for the renderer's rounding of a placed, scaled or
// turned picture.
constexpr int BoxMargin = 2;

// Pixels x in left..right-1, y in top..bottom-1.
struct Box {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

bool Meet(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool MeetsAny(const Box& box, const std::vector<Box>& boxes) {
  return std::any_of(boxes.begin(), boxes.end(), [&](const Box& other) { return Meet(box, other); });
}

// Far beyond any window: a creature that drifted off to millions of pixels stays representable.
int Bounded(double value) { return static_cast<int>(std::clamp(value, -1e9, 1e9)); }

// Every pixel the sprite can touch; none for a picture that names nothing.
std::optional<Box> BoxOf(const StageSprite& sprite) {
  int width = 0;
  int height = 0;
  if (GetGraphicSize(sprite.picture, &width, &height) != 0) return std::nullopt;
  const double scale = std::abs(sprite.scale);
  double halfWidth = 0.5 * width * scale;
  double halfHeight = 0.5 * height * scale;
  if (sprite.angle != 0.0) halfWidth = halfHeight = 0.5 * scale * std::hypot(width, height);
  return Box{Bounded(std::floor(sprite.x - halfWidth)) - BoxMargin,
             Bounded(std::floor(sprite.y - halfHeight)) - BoxMargin,
             Bounded(std::ceil(sprite.x + halfWidth)) + BoxMargin,
             Bounded(std::ceil(sprite.y + halfHeight)) + BoxMargin};
}

void Draw(const StageSprite& sprite, int originX, int originY) {
  DrawGraphicCentred(sprite.x - originX, sprite.y - originY, sprite.scale, sprite.angle,
                     sprite.picture, Transparent, sprite.mirror);
}

// What the stage surface holds for the composed way. Handles are never given out twice, so a
// new surface is always composed afresh.
//
// Composing the whole stage at once costs a dozen ordinary frames, and even the window's width of
// it costs several. So the stage is composed a piece a frame, left to right: a narrow strip of the
// backdrop, or one rock. Until the window's part is composed, the frame is drawn straight onto the
// back buffer instead. The stage is cut into sections that end only where no rock crosses, and a
// section's rocks follow its backdrop, so every rock is drawn whole over the backdrop beneath it,
// exactly as the whole-stage composition draws it.
struct Piece {
  int left = 0;   // a strip of the backdrop from left to right
  int right = 0;
  std::optional<std::size_t> rock;  // or this rock
  int sectionEnd = 0;               // once this piece is drawn, everything left of it is composed
};

struct Composition {
  int surface = 0;
  StageSprite backdrop;
  std::vector<StageSprite> rocks;
  std::vector<std::optional<Box>> rockBoxes;
  int width = 0;
  int height = 0;
  std::vector<Piece> pieces;  // in drawing order
  std::size_t piecesDone = 0;
  int composedRight = 0;  // everything left of this is composed
};

Composition composed;
int lastDrawnSurface = 0;  // the stage surface drawn into last, either way

constexpr int SectionWidth = 512;
constexpr int StripWidth = 128;

std::vector<int> SectionEnds(const std::vector<std::optional<Box>>& rockBoxes, int stageWidth) {
  std::vector<int> ends;
  for (int end = SectionWidth; end < stageWidth; end += SectionWidth) {
    // Push the cut past every rock that crosses it; a pushed cut may cross the next rock.
    for (bool moved = true; moved;) {
      moved = false;
      for (const auto& rock : rockBoxes) {
        if (rock && rock->left < end && end < rock->right) {
          end = rock->right;
          moved = true;
        }
      }
    }
    if (end < stageWidth && (ends.empty() || end > ends.back())) ends.push_back(end);
  }
  ends.push_back(stageWidth);
  return ends;
}

std::vector<Piece> Pieces(const std::vector<std::optional<Box>>& rockBoxes, int stageWidth) {
  std::vector<Piece> pieces;
  int left = 0;
  for (const int end : SectionEnds(rockBoxes, stageWidth)) {
    for (int strip = left; strip < end; strip += StripWidth) {
      pieces.push_back({strip, std::min(strip + StripWidth, end), std::nullopt, 0});
    }
    for (std::size_t i = 0; i < rockBoxes.size(); ++i) {
      // A rock that names no picture draws nothing; one with a box goes with the section it
      // starts in.
      const auto& box = rockBoxes[i];
      if (box && box->left < end && (box->right > left || left == 0)) {
        pieces.push_back({left, end, i, 0});
      }
    }
    pieces.back().sectionEnd = end;
    left = end;
  }
  return pieces;
}

void ComposeNextPiece(Composition& stage) {
  if (stage.piecesDone >= stage.pieces.size()) return;
  const Piece& piece = stage.pieces[stage.piecesDone++];
  SetDrawTarget(stage.surface);
  if (piece.rock) {
    Draw(stage.rocks[*piece.rock], 0, 0);
  } else {
    SetDrawArea(piece.left, 0, piece.right, stage.height);
    Draw(stage.backdrop, 0, 0);
  }
  SetDrawTarget(BackBuffer);
  stage.composedRight = std::max(stage.composedRight, piece.sectionEnd);
}

void StartComposing(int stageSurface, const StageFrame& frame) {
  if (composed.surface == stageSurface && composed.backdrop == frame.backdrop &&
      composed.rocks == frame.rocks) {
    return;
  }
  composed = {stageSurface, frame.backdrop, frame.rocks, {}, 0, 0, {}, 0, 0};
  for (const StageSprite& rock : frame.rocks) composed.rockBoxes.push_back(BoxOf(rock));
  GetGraphicSize(stageSurface, &composed.width, &composed.height);
  composed.pieces = Pieces(composed.rockBoxes, std::max(composed.width, 1));
  // A new surface starts black; one drawn into before is made black again.
  if (stageSurface == lastDrawnSurface) {
    SetDrawTarget(stageSurface);
    DrawRectangle(0, 0, composed.width, composed.height, MakeColour(0, 0, 0), FilledRectangle);
    SetDrawTarget(BackBuffer);
  }
  lastDrawnSurface = stageSurface;
}

struct InWindow {
  std::vector<std::optional<Box>> boxes;  // none: not in the window
};

InWindow Visible(const std::vector<StageSprite>& sprites, const Box& window) {
  InWindow visible;
  for (const StageSprite& sprite : sprites) {
    std::optional<Box> box = BoxOf(sprite);
    visible.boxes.push_back(box && Meet(*box, window) ? box : std::nullopt);
  }
  return visible;
}

void DrawVisible(const std::vector<StageSprite>& sprites, const Box& window) {
  const InWindow visible = Visible(sprites, window);
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    if (visible.boxes[i]) Draw(sprites[i], window.left, window.top);
  }
}

// Where a creature meets a rock, the composed surface has the rock without the creature under
// it. That part of the window is drawn again from the backdrop up: the region grows until every
// creature and rock that touches it lies wholly inside it, so nothing drawn there is drawn twice
// over the composed pixels.
struct UnderRocks {
  std::vector<Box> region;
  std::vector<bool> rocks;  // the rocks to draw again
};

UnderRocks RegionUnderRocks(const InWindow& creatures, const Box& window) {
  UnderRocks under;
  under.rocks.assign(composed.rockBoxes.size(), false);
  std::vector<bool> creatureInside(creatures.boxes.size(), false);
  std::vector<Box> visibleRocks;
  for (const auto& rock : composed.rockBoxes) {
    if (rock && Meet(*rock, window)) visibleRocks.push_back(*rock);
  }
  for (std::size_t i = 0; i < creatures.boxes.size(); ++i) {
    if (creatures.boxes[i] && MeetsAny(*creatures.boxes[i], visibleRocks)) {
      creatureInside[i] = true;
      under.region.push_back(*creatures.boxes[i]);
    }
  }
  for (bool grew = !under.region.empty(); grew;) {
    grew = false;
    auto join = [&](const std::optional<Box>& box, std::vector<bool>& inside, std::size_t i) {
      if (inside[i] || !box || !Meet(*box, window) || !MeetsAny(*box, under.region)) return;
      inside[i] = true;
      under.region.push_back(*box);
      grew = true;
    };
    for (std::size_t i = 0; i < composed.rockBoxes.size(); ++i) {
      join(composed.rockBoxes[i], under.rocks, i);
    }
    for (std::size_t i = 0; i < creatures.boxes.size(); ++i) {
      join(creatures.boxes[i], creatureInside, i);
    }
  }
  return under;
}

// The window's part of the composed surface, with the moving pictures drawn over it; true if a
// part under the rocks was drawn again.
bool DrawFromComposition(int stageSurface, const StageFrame& frame, int cameraX, int cameraY) {
  SetDrawTarget(BackBuffer);
  DrawGraphic(-cameraX, -cameraY, stageSurface, Opaque);
  const Box window{cameraX, cameraY, cameraX + WindowWidth, cameraY + WindowHeight};

  const InWindow creatures = Visible(frame.underRocks, window);
  const UnderRocks under = RegionUnderRocks(creatures, window);
  // The backdrop is opaque: copied again over the composed rocks, it leaves just the backdrop.
  for (const Box& box : under.region) {
    SetDrawArea(box.left - cameraX, box.top - cameraY, box.right - cameraX, box.bottom - cameraY);
    Draw(frame.backdrop, cameraX, cameraY);
  }
  SetDrawTarget(BackBuffer);
  for (std::size_t i = 0; i < frame.underRocks.size(); ++i) {
    if (creatures.boxes[i]) Draw(frame.underRocks[i], cameraX, cameraY);
  }
  for (std::size_t i = 0; i < frame.rocks.size(); ++i) {
    if (under.rocks[i]) Draw(frame.rocks[i], cameraX, cameraY);
  }
  DrawVisible(frame.overRocks, window);
  return !under.region.empty();
}

// The whole stage in the window's reach, back to front, straight onto the back buffer: the same
// pixels as the plain way without the stage surface.
void DrawStraight(const StageFrame& frame, int cameraX, int cameraY) {
  SetDrawTarget(BackBuffer);
  const Box window{cameraX, cameraY, cameraX + WindowWidth, cameraY + WindowHeight};
  Draw(frame.backdrop, cameraX, cameraY);
  DrawVisible(frame.underRocks, window);
  DrawVisible(frame.rocks, window);
  DrawVisible(frame.overRocks, window);
}

}  // namespace

void DrawStagePlain(int stageSurface, const StageFrame& frame, int cameraX, int cameraY) {
  if (composed.surface == stageSurface) composed = {};
  lastDrawnSurface = stageSurface;
  SetDrawTarget(stageSurface);
  Draw(frame.backdrop, 0, 0);
  for (const StageSprite& creature : frame.underRocks) Draw(creature, 0, 0);
  for (const StageSprite& rock : frame.rocks) Draw(rock, 0, 0);
  for (const StageSprite& sprite : frame.overRocks) Draw(sprite, 0, 0);
  SetDrawTarget(BackBuffer);
  DrawGraphic(-cameraX, -cameraY, stageSurface, Opaque);
}

void DrawStageComposed(int stageSurface, const StageFrame& frame, int cameraX, int cameraY) {
  StartComposing(stageSurface, frame);
  const bool windowComposed = composed.composedRight >= std::min(cameraX + WindowWidth, composed.width);
  if (!windowComposed) {
    DrawStraight(frame, cameraX, cameraY);
    ComposeNextPiece(composed);
  } else if (!DrawFromComposition(stageSurface, frame, cameraX, cameraY)) {
    // A frame that drew a creature under a rock again is dear enough already: composing waits.
    ComposeNextPiece(composed);
  }
}
