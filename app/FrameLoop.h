#pragma once

// Window, drawing target and default text, then the platform's start and the sound effects.
void SetUpPlatform();

// The platform's work before each pass of the frame loop; false once the loop must end.
bool AdvanceFrame();
