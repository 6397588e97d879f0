// A short how-to-play for the run's first dive: how to steer and what each thing of the stage
// does, on the title until the first dive has begun. The game keeps nothing between runs, so the
// first title of a run is where a first-time player starts.
#pragma once

#include "scenes/TextPlaces.h"

namespace how_to_play {

// The panel's window pixels x Left..Right-1, y Top..Bottom-1: right of the title's subtitle and
// above its prompt, clear of both.
struct Area {
  int left, top, right, bottom;
  bool Holds(double x, double y) const { return x >= left && x < right && y >= top && y < bottom; }
};
constexpr TextPlace PanelPlace = text_places::HowToPlay;
constexpr Area Panel{PanelPlace.x + PanelPlace.box.left, PanelPlace.y + PanelPlace.box.top,
                     PanelPlace.x + PanelPlace.box.right, PanelPlace.y + PanelPlace.box.bottom};

void DiveBegun();  // the dive's start: later titles show the title alone
// White lines on a dark panel beside the title's prompt, above it; the scene's text size is kept.
void DrawBeforeFirstDive();

}  // namespace how_to_play
