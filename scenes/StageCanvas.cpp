#include "scenes/StageCanvas.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/Platform.h"

namespace {

// Room beyond a picture's exact extent for the renderer's rounding of a placed, scaled or
// turned picture.
constexpr int BoxMargin = 2;

bool Meet(const StageBox& a, const StageBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool MeetsAny(const StageBox& box, const std::vector<StageBox>& boxes) {
  return std::any_of(boxes.begin(), boxes.end(),
                     [&](const StageBox& other) { return Meet(box, other); });
}

// Far beyond any window: a creature that drifted off to millions of pixels stays representable.
int Bounded(double value) { return static_cast<int>(std::clamp(value, -1e9, 1e9)); }

// Every pixel the sprite can touch; none for a picture that names nothing.
std::optional<StageBox> BoxOf(const StageSprite& sprite) {
  int width = 0;
  int height = 0;
  if (GetGraphicSize(sprite.picture, &width, &height) != 0) return std::nullopt;
  const double scale = std::abs(sprite.scale);
  double halfWidth = 0.5 * width * scale;
  double halfHeight = 0.5 * height * scale;
  if (sprite.angle != 0.0) halfWidth = halfHeight = 0.5 * scale * std::hypot(width, height);
  return StageBox{Bounded(std::floor(sprite.x - halfWidth)) - BoxMargin,
                  Bounded(std::floor(sprite.y - halfHeight)) - BoxMargin,
                  Bounded(std::ceil(sprite.x + halfWidth)) + BoxMargin,
                  Bounded(std::ceil(sprite.y + halfHeight)) + BoxMargin};
}

void DrawSprite(const StageSprite& sprite, int originX, int originY) {
  DrawGraphicCentred(sprite.x - originX, sprite.y - originY, sprite.scale, sprite.angle,
                     sprite.picture, Transparent, sprite.mirror);
}

constexpr int SectionWidth = 512;
constexpr int StripWidth = 128;

std::vector<int> SectionEnds(const std::vector<std::optional<StageBox>>& rockBoxes,
                             int stageWidth) {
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

struct InWindow {
  std::vector<std::optional<StageBox>> boxes;  // none: not in the window
};

InWindow Visible(const std::vector<StageSprite>& sprites, const StageBox& window) {
  InWindow visible;
  for (const StageSprite& sprite : sprites) {
    std::optional<StageBox> box = BoxOf(sprite);
    visible.boxes.push_back(box && Meet(*box, window) ? box : std::nullopt);
  }
  return visible;
}

void DrawVisible(const std::vector<StageSprite>& sprites, const StageBox& window) {
  const InWindow visible = Visible(sprites, window);
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    if (visible.boxes[i]) DrawSprite(sprites[i], window.left, window.top);
  }
}

// Where a creature meets a rock, the composed surface has the rock without the creature under
// it. That part of the window is drawn again from the backdrop up: the region grows until every
// creature and rock that touches it lies wholly inside it, so nothing drawn there is drawn twice
// over the composed pixels.
struct UnderRocks {
  std::vector<StageBox> region;
  std::vector<bool> rocks;  // the rocks to draw again
};

UnderRocks RegionUnderRocks(const std::vector<std::optional<StageBox>>& rockBoxes,
                            const InWindow& creatures, const StageBox& window) {
  UnderRocks under;
  under.rocks.assign(rockBoxes.size(), false);
  std::vector<bool> creatureInside(creatures.boxes.size(), false);
  std::vector<StageBox> visibleRocks;
  for (const auto& rock : rockBoxes) {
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
    auto join = [&](const std::optional<StageBox>& box, std::vector<bool>& inside,
                    std::size_t i) {
      if (inside[i] || !box || !Meet(*box, window) || !MeetsAny(*box, under.region)) return;
      inside[i] = true;
      under.region.push_back(*box);
      grew = true;
    };
    for (std::size_t i = 0; i < rockBoxes.size(); ++i) {
      join(rockBoxes[i], under.rocks, i);
    }
    for (std::size_t i = 0; i < creatures.boxes.size(); ++i) {
      join(creatures.boxes[i], creatureInside, i);
    }
  }
  return under;
}

// The window's part of the composed surface, with the moving pictures drawn over it; true if a
// part under the rocks was drawn again.
bool DrawFromComposition(int stageSurface, const std::vector<std::optional<StageBox>>& rockBoxes,
                         const StageFrame& frame, int cameraX, int cameraY) {
  SetDrawTarget(BackBuffer);
  DrawGraphic(-cameraX, -cameraY, stageSurface, Opaque);
  const StageBox window{cameraX, cameraY, cameraX + WindowWidth, cameraY + WindowHeight};

  const InWindow creatures = Visible(frame.underRocks, window);
  const UnderRocks under = RegionUnderRocks(rockBoxes, creatures, window);
  // The backdrop is opaque: copied again over the composed rocks, it leaves just the backdrop.
  for (const StageBox& box : under.region) {
    SetDrawArea(box.left - cameraX, box.top - cameraY, box.right - cameraX, box.bottom - cameraY);
    DrawSprite(frame.backdrop, cameraX, cameraY);
  }
  SetDrawTarget(BackBuffer);
  for (std::size_t i = 0; i < frame.underRocks.size(); ++i) {
    if (creatures.boxes[i]) DrawSprite(frame.underRocks[i], cameraX, cameraY);
  }
  for (std::size_t i = 0; i < frame.rocks.size(); ++i) {
    if (under.rocks[i]) DrawSprite(frame.rocks[i], cameraX, cameraY);
  }
  DrawVisible(frame.overRocks, window);
  return !under.region.empty();
}

// The whole stage in the window's reach, back to front, straight onto the back buffer: the same
// pixels as the plain way without the stage surface.
void DrawStraight(const StageFrame& frame, int cameraX, int cameraY) {
  SetDrawTarget(BackBuffer);
  const StageBox window{cameraX, cameraY, cameraX + WindowWidth, cameraY + WindowHeight};
  DrawSprite(frame.backdrop, cameraX, cameraY);
  DrawVisible(frame.underRocks, window);
  DrawVisible(frame.rocks, window);
  DrawVisible(frame.overRocks, window);
}

}  // namespace

void DrawStagePlain(int stageSurface, const StageFrame& frame, int cameraX, int cameraY) {
  SetDrawTarget(stageSurface);
  DrawSprite(frame.backdrop, 0, 0);
  for (const StageSprite& creature : frame.underRocks) DrawSprite(creature, 0, 0);
  for (const StageSprite& rock : frame.rocks) DrawSprite(rock, 0, 0);
  for (const StageSprite& sprite : frame.overRocks) DrawSprite(sprite, 0, 0);
  SetDrawTarget(BackBuffer);
  DrawGraphic(-cameraX, -cameraY, stageSurface, Opaque);
}

void StageCanvas::Draw(int stageSurface, const StageFrame& frame, int cameraX, int cameraY) {
  StartComposing(stageSurface, frame);
  const bool windowComposed = composedRight >= std::min(cameraX + WindowWidth, width);
  if (!windowComposed) {
    DrawStraight(frame, cameraX, cameraY);
    ComposeNextPiece();
  } else if (!DrawFromComposition(stageSurface, rockBoxes, frame, cameraX, cameraY)) {
    // A frame that drew a creature under a rock again is dear enough already: composing waits.
    ComposeNextPiece();
  }
}

void StageCanvas::CutIntoPieces() {
  int left = 0;
  for (const int end : SectionEnds(rockBoxes, std::max(width, 1))) {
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
}

void StageCanvas::StartComposing(int stageSurface, const StageFrame& frame) {
  const int losses = CountSurfaceLosses();
  if (surface == stageSurface && surfaceLosses == losses && backdrop == frame.backdrop &&
      rocks == frame.rocks) {
    return;
  }
  // A new surface starts black; one this canvas composed before (a GPU's reset may have wiped
  // it since) is made black again.
  const bool composedBefore = surface == stageSurface;
  *this = {};
  surface = stageSurface;
  surfaceLosses = losses;
  backdrop = frame.backdrop;
  rocks = frame.rocks;
  for (const StageSprite& rock : rocks) rockBoxes.push_back(BoxOf(rock));
  GetGraphicSize(stageSurface, &width, &height);
  CutIntoPieces();
  if (composedBefore) {
    SetDrawTarget(stageSurface);
    DrawRectangle(0, 0, width, height, MakeColour(0, 0, 0), FilledRectangle);
    SetDrawTarget(BackBuffer);
  }
}

void StageCanvas::ComposeNextPiece() {
  if (piecesDone >= pieces.size()) return;
  const Piece& piece = pieces[piecesDone++];
  SetDrawTarget(surface);
  if (piece.rock) {
    DrawSprite(rocks[*piece.rock], 0, 0);
  } else {
    SetDrawArea(piece.left, 0, piece.right, height);
    DrawSprite(backdrop, 0, 0);
  }
  SetDrawTarget(BackBuffer);
  composedRight = std::max(composedRight, piece.sectionEnd);
}
