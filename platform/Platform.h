// The operations the game uses for window, pictures, text, input, sound and random numbers.
// This header is the whole seam between the game and SDL: nothing outside platform/ includes SDL.
//
// Handles are ints. -1 means failure, 0 names nothing, and any call with a handle that names
// nothing does nothing (returning -1 where it returns a status).
#pragma once

// ---- Frame ----------------------------------------------------------------------------------
int SetWindowCaption(const char* caption);
int SetScreenMode(int width, int height, int colourBits, int refreshRate);
int SetWindowedMode(int windowed);
int StartPlatform();  // 0, or -1 when the platform cannot start or is already running
int EndPlatform();
int PresentFrame();     // shows the back buffer, paced to 60 frames a second
int PumpMessages();     // -1 once the window was closed; holds while minimised or unfocused
int ClearDrawTarget();  // the whole current draw target to black

// ---- Pictures and drawing -------------------------------------------------------------------
constexpr int BackBuffer = -2;

int LoadGraphic(const char* path, int reserved);
int LoadGraphicCells(const char* path, int total, int columns, int rows, int cellWidth,
                     int cellHeight, int* handles, int reserved);
int MakeDrawSurface(int width, int height, int withAlpha);  // starts black
int SetDrawTarget(int surface);  // also lifts any draw area
int SetDrawArea(int x1, int y1, int x2, int y2);  // drawing reaches x1..x2-1, y1..y2-1 only
int DrawGraphic(int x, int y, int picture, int transparent);
int DrawGraphicCentred(int x, int y, double scale, double angle, int picture, int transparent,
                       int mirror);
int ReleaseGraphic(int picture, int reserved);
int GetGraphicSize(int picture, int* width, int* height);  // 0, or -1 for a handle naming nothing
int DrawRectangle(int x1, int y1, int x2, int y2, unsigned colour, int filled);
unsigned MakeColour(int red, int green, int blue);

// ---- Text -----------------------------------------------------------------------------------
int DrawFormattedText(int x, int y, unsigned colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int SetTextSize(int pixels);
int SetTextFace(const char* face, int characterSet);
int SetTextStyle(int style);  // 0 plain, 2 anti-aliased; no outline either way

// ---- Input ----------------------------------------------------------------------------------
int IsKeyDown(int scanCode);            // DirectInput scan code; 1 held, else 0
int ReadKeyboard(char* keys);           // 256 bytes, 1 or 0 per DirectInput scan code
int GetMousePosition(int* x, int* y);   // window coordinates of the 960 x 540 area
int GetMouseButtons();                  // bits: 1 left, 2 right, 4 middle
int SetMousePosition(int x, int y);
int ShowMouseCursor(int show);
int TakeWheelSteps(int reset);          // notches away from the player are positive

constexpr int KeyboardAndFirstPad = 0x1001;
int ReadPadButtons(int pad);  // bits: 1 down, 2 left, 4 right, 8 up, 16 << k button k
int CountPads();

// ---- Sound ----------------------------------------------------------------------------------
int LoadSoundFile(const char* path, int overlappingPlays, int reserved);
int PlaySoundHandle(int sound, int playType, int fromStart);  // 0 wait, 1 background, 3 loop
int StopSoundHandle(int sound);
int ReleaseSound(int sound);  // stops it and frees it; the handle then names nothing

// ---- Random numbers -------------------------------------------------------------------------
int RandomUpTo(int n);  // uniform 0..n inclusive
