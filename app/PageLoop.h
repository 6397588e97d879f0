#pragma once

// The web game's frame loop: the page calls back once per animation frame and the game runs a
// frame whenever one is due, 60 a second whatever the display's rate. Returns at once: the page
// goes on running the frames after main has ended.
void RunFramesInPage();
