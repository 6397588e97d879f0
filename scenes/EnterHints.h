// Beside a prompt that names Enter: what stands for Enter on the device the player used last (a
// pad's A or Start, a tap), as white words on a small dark plate. Nothing for the keyboard and
// the mouse, whose players have the Enter key the prompt names.
#pragma once

// The plate the hints and the how-to-play lie on: the art's own navy.
unsigned PlateColour();

// Which edge of the plate x gives.
enum class HintAnchor { Left, Centre, Right };

// The words for the device used last, or nullptr where the prompt says it already.
const char* EnterOnDeviceInHand();
// The plate's top at y, in the size given; the scene's text size is kept.
void DrawEnterHint(int x, int y, HintAnchor anchor, int textSize);
