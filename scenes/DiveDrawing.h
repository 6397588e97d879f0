// The two halves of the dive's drawing, for the scene and for the tests that hold its composed
// stage to the plain one.
#pragma once

#include "scenes/S_Game.h"
#include "scenes/StageCanvas.h"

// Everything on the stage this frame, in stage coordinates, back to front: backdrop, squid,
// submarine, rocks, diver, bubbles, cards, orbs.
StageFrame DiveStageFrame(const S_Game& dive);

// On top of the stage, at window coordinates: the game-over picture, the oxygen gauge, the stone
// count and the goal message.
void DrawDiveHud(const S_Game& dive);
