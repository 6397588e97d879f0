// The operations the game uses for window, pictures, text, input, sound and random numbers.
// This header is the whole seam between the game and SDL: nothing outside platform/ includes SDL.
//
// Handles are ints. -1 means failure, 0 names nothing, and any call with a handle that names
// nothing does nothing (returning -1 where it returns a status).
#pragma once

#include <span>

// ---- Frame ----------------------------------------------------------------------------------
// The game's drawing area, in window pixels with the origin at the top left.
constexpr int WindowWidth = 960;
constexpr int WindowHeight = 540;
constexpr int WindowCentreX = WindowWidth / 2;
constexpr int WindowCentreY = WindowHeight / 2;

int SetWindowCaption(const char* caption);
int SetScreenMode(int width, int height, int colourBits, int refreshRate);
int SetWindowedMode(int windowed);
int StartPlatform();  // 0, or -1 when the platform cannot start or is already running
int EndPlatform();
int PresentFrame();     // shows the back buffer at once, then waits for the next of 60 a second
int PumpMessages();     // -1 once the window was closed; holds while minimised or unfocused
int ClearDrawTarget();  // the whole current draw target to black

// ---- Pictures and drawing -------------------------------------------------------------------
constexpr int BackBuffer = -2;

int LoadGraphic(const char* path, int reserved);
int LoadGraphicCells(const char* path, int total, int columns, int rows, int cellWidth,
                     int cellHeight, int* handles, int reserved);
// LoadGraphic for a picture the game draws at width x height: a file holding far more pixels
// is refused unread, as a prepared one is (PrepareGraphic).
int LoadGraphicDrawnAt(const char* path, int width, int height);
int MakeDrawSurface(int width, int height, int withAlpha);  // starts black
// How many times every draw surface has lost what was drawn into it: a GPU's reset (Direct3D 9
// resets on a switch to full screen or a resize) wipes them all. A surface drawn into before the
// count last changed holds nothing of it now and has to be drawn again.
int CountSurfaceLosses();
int SetDrawTarget(int surface);  // also lifts any draw area
int SetDrawArea(int x1, int y1, int x2, int y2);  // drawing reaches x1..x2-1, y1..y2-1 only
// transparent: Opaque copies every pixel; Transparent blends by the picture's alpha (in a BMP,
// pure black is left out). mirror: Mirrored flips the picture left to right before turning it.
constexpr int Opaque = 0;
constexpr int Transparent = 1;
constexpr int Unmirrored = 0;
constexpr int Mirrored = 1;
int DrawGraphic(int x, int y, int picture, int transparent);
int DrawGraphicCentred(int x, int y, double scale, double angle, int picture, int transparent,
                       int mirror);
int ReleaseGraphic(int picture, int reserved);
int GetGraphicSize(int picture, int* width, int* height);  // 0, or -1 for a handle naming nothing
constexpr int RectangleOutline = 0;
constexpr int FilledRectangle = 1;
// Decodes the file in the background and readies it over the next frames, so that loading it
// later takes no time. width and height: the size the game draws it at (0: any); a file of
// another size is named on standard error. 0, or -1 for a missing file.
int PrepareGraphic(const char* path, int width, int height);
// The same for a file that will be loaded cut into cells, as LoadGraphicCells cuts it.
int PrepareGraphicCells(const char* path, int total, int columns, int rows, int cellWidth,
                        int cellHeight);
int DrawRectangle(int x1, int y1, int x2, int y2, unsigned colour, int filled);
unsigned MakeColour(int red, int green, int blue);

// ---- Text -----------------------------------------------------------------------------------
int DrawFormattedText(int x, int y, unsigned colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int SetTextSize(int pixels);
int GetTextSize();  // the size set last, in pixels
int GetTextWidth(const char* text);  // in pixels at the current size and face; -1 if it cannot be drawn
int SetTextFace(const char* face, int characterSet);
constexpr int PlainText = 0;
constexpr int AntiAliasedText = 2;
int SetTextStyle(int style);  // PlainText or AntiAliasedText; no outline either way

// ---- Input ----------------------------------------------------------------------------------
// DirectInput scan codes of the keys the platform itself gives a meaning: a pad plays as the
// arrow keys, Enter and P, and Alt with Enter switches full screen.
namespace scan_code {
constexpr int Enter = 0x1C, Up = 0xC8, Down = 0xD0, Left = 0xCB, Right = 0xCD;
constexpr int P = 0x19, M = 0x32, LeftAlt = 0x38, RightAlt = 0xB8;
}  // namespace scan_code

int IsKeyDown(int scanCode);            // DirectInput scan code; 1 held, else 0
int ReadKeyboard(char* keys);           // 256 bytes, 1 or 0 per DirectInput scan code
int GetMousePosition(int* x, int* y);   // window coordinates of the 960 x 540 area
constexpr int LeftMouseButton = 1;
constexpr int RightMouseButton = 2;
constexpr int MiddleMouseButton = 4;
int GetMouseButtons();                  // bits: the mouse buttons held
int SetMousePosition(int x, int y);
int ShowMouseCursor(int show);
int TakeWheelSteps(int reset);          // notches away from the player are positive

constexpr int KeyboardAndFirstPad = 0x1001;
int ReadPadButtons(int pad);  // bits: 1 down, 2 left, 4 right, 8 up, 16 << k button k
int CountPads();

// The kind of device the player used last, so that a prompt can name what is in their hand: a
// key, a pad's button or a stick pushed beyond its dead zone, a touch control, a mouse button or
// the wheel. A pointer's motion alone does not count (the game moves the pointer itself).
// Keyboard until anything is used.
enum class InputDevice { Keyboard, Pad, Touch, Mouse };
InputDevice LastInputDevice();

// ---- Sound ----------------------------------------------------------------------------------
constexpr int DefaultOverlappingPlays = 3;
int LoadSoundFile(const char* path, int overlappingPlays, int reserved);
// playType: PlayOnceAndWait returns when the sound has ended, PlayInBackground returns at once,
// PlayLooping repeats until stopped. Every play starts from the beginning: pass FromTheStart.
constexpr int PlayOnceAndWait = 0;
constexpr int PlayInBackground = 1;
constexpr int PlayLooping = 3;
constexpr int FromTheStart = 1;
int PlaySoundHandle(int sound, int playType, int fromStart);
int StopSoundHandle(int sound);
int ReleaseSound(int sound);  // stops it and frees it; the handle then names nothing
int PrepareSoundFile(const char* path);  // decodes it in the background; 0, or -1 for a missing file
// The player's pause: every play holds where it is (1) and goes on from there (0). The window's
// own hold, while minimised or in the background, comes on top and does not lift it.
int PauseAllSounds(int paused);
int MuteAllSounds(int muted);  // music and effects together; plays go on unheard

// ---- Files prepared ahead ------------------------------------------------------------------
// A picture file as a scene loads it, with the size the scene draws it at (0: any).
struct PictureFile {
  const char* path;
  int width;
  int height;
};
// A picture file cut into cells, as LoadGraphicCells cuts it.
struct CellsFile {
  const char* path;
  int total;
  int columns;
  int rows;
  int cellWidth;
  int cellHeight;
};
// A draw surface a scene makes, by its size.
struct SurfaceSize {
  int width;
  int height;
};
// The files one scene loads, and the surfaces it makes.
struct SceneFilesToPrepare {
  std::span<const PictureFile> pictures;
  std::span<const CellsFile> cells;
  std::span<const char* const> sounds;
  std::span<const SurfaceSize> surfaces = {};
};
// Has every file of the scenes, scene by scene in order, decoded ahead and readied over the next
// frames (or, without decoding ahead, decoded when first loaded), and each surface made ahead, so
// that entering a scene waits for nothing. 0, or -1 when any could not be prepared (missing, still being written, or a sound
// without a sound device).
int PrepareSceneFiles(std::span<const SceneFilesToPrepare> scenes);

// ---- Random numbers -------------------------------------------------------------------------
int RandomUpTo(int n);  // uniform 0..n inclusive
