// The player's pause and mute, kept by the frame loop above the scenes: while paused no scene's
// Update runs and every sound holds; muted, music and effects play on unheard. A run that never
// presses P, the pad's Back or M plays exactly as without them.
#pragma once

#include <optional>

namespace pause_and_mute {

void Reset();      // as the game starts: playing, heard, and the pause's picture decoded ahead
void LoadPicture();  // the pause's picture, once after Reset; a pause before it loads it then
void ReadKeys();   // after the frame's input is read: a fresh press of P or M toggles
bool Paused();
// Over the scene's frame: while paused the frame dimmed, with "PAUSED" and how to go on in a band
// that leaves the player's figure (its x in the window, if the scene has one) clear; and a
// moment's mute sign.
void DrawSigns(std::optional<int> playerWindowX);
int CountHeldPictures();  // what the signs hold for the whole run

}  // namespace pause_and_mute
