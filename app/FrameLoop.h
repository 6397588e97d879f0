#pragma once

// Window, drawing target and default text, then the platform's start and the sound effects;
// false when the platform could not start (it has said why on standard error).
bool SetUpPlatform(bool windowed = true);

// The platform's work before each pass of the frame loop; false once the loop must end.
bool AdvanceFrame();
