#pragma once

class SceneMgr;

// Window, drawing target and default text, then the platform's start, with the title's picture,
// the sound effects and the pause's picture handed over to be decoded ahead; false when the
// platform could not start (it has said why on standard error).
bool SetUpPlatform(bool windowed = true);

// The platform's work before each pass of the frame loop; false once the loop must end. Once the
// title's first frame is presented, it loads the effects and the pause's picture and hands the
// later scenes' files over to be prepared.
bool AdvanceFrame();

// One pass of the frame loop, the same for the game, the scripted runner, the tests and the
// benchmark: the platform's work, then the scenes' Update (held while the player pauses) and
// Draw, and the pause and mute signs over them. False, with no scene work, once the loop must end.
bool RunFrame(SceneMgr& sceneMgr);
