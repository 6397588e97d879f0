// The player's pause and mute, kept by the frame loop above the scenes: while paused no scene's
// Update runs and every sound holds; muted, music and effects play on unheard. A run that never
// presses P, the pad's Back or M plays exactly as without them.
#pragma once

namespace pause_and_mute {

void Reset();      // as the game starts: playing, and heard
void ReadKeys();   // after the frame's input is read: a fresh press of P or M toggles
bool Paused();
void DrawSigns();  // over the scene's frame: "PAUSED" while paused, and a moment's mute sign

}  // namespace pause_and_mute
