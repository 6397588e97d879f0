// A short how-to-play for the run's first dive: how to steer and what each thing of the stage
// does, on the title until the first dive has begun. The game keeps nothing between runs, so the
// first title of a run is where a first-time player starts.
#pragma once

namespace how_to_play {

void DiveBegun();  // the dive's start: later titles show the title alone
// White lines on a dark panel beside the title's prompt, above it; the scene's text size is kept.
void DrawBeforeFirstDive();

}  // namespace how_to_play
