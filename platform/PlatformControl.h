// Controls for the programs that drive the platform instead of a player: the scripted runner and
// the tests. Scenes never call these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform_control {

// Before StartPlatform: no display and no sound card needed (dummy video with the software
// renderer, dummy audio).
void UseHeadlessDevices();
// Before StartPlatform, with headless devices: what the mixer plays is written to the file (16-bit
// stereo at 44.1 kHz, raw) at a real sound card's pace, through SDL's "disk" audio driver.
void RecordSoundTo(const std::string& path);
// Before StartPlatform: a 16-bit WAV lasting longer than this many seconds (10, the default, below
// the music and above every effect) is streamed from its file instead of decoded whole.
void StreamSoundsLongerThan(double seconds);

// Pace PresentFrame to 60 frames a second (the default) or run as fast as the machine allows.
void SetFramePacing(bool paced);
// For a loop that the page's animation frames call back (unpaced): whether a game frame is due
// now, at the same sixty a second as PresentFrame paces.
bool FrameDue();

// The game (not the scripted runner or the tests, whose folders hold exactly the files they
// mean) also looks for its files beyond the working folder: in $GACHADIVE_DATA_DIR, in the
// installed data folder beside the executable (../share/gachadive/) and in the build tree the
// executable lives in. Off by default.
void SearchBeyondWorkingFolder(bool search);
// The game's own choice, for a player who started it from a menu or a file manager and reads no
// terminal: when essentialFile (a game path: the first picture every player sees) is found
// nowhere, or no font face opens at all, a message box says so once, naming the folders looked
// in; on Windows every problem with a file is also appended to
// %LOCALAPPDATA%\gachadive\gachadive.log. Empty, the default: nothing is shown or logged, as the
// scripted runner and the tests need.
void TellPlayerOfMissingFiles(const std::string& essentialFile);

// The page's later files (the scenes after the title), which arrive while the title plays: while
// they are coming, PrepareSceneFiles keeps what it is asked to prepare, so that a file not there
// yet is not reported missing, and prepares it all once LaterFilesComing(false) says they are in.
// Not coming, the default: the desktop, the scripted runner and the tests hold every file at once.
void LaterFilesComing(bool coming);
bool LaterFilesAreComing();

// A file opened for reading the way the game opens its own: only a regular file, without
// waiting (a FIFO would block). None, with the reason in problem.
struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, CloseFile>;
OpenFile OpenRegularFile(const std::string& path, std::string& problem);

// Treat textures wider or taller than this as impossible, as a small GPU would (0: no extra limit).
void LimitTextureSize(int pixels);
int TextureSizeLimit();  // what the platform works with, after StartPlatform

void SeedRandom(std::uint32_t seed);

// Input that takes the same path as the devices' events.
void PressKey(int scanCode, bool down);
void MoveMouse(int x, int y);
void PressMouseButton(int buttonBit, bool down);
void TurnWheel(int deltaInHundredTwentieths);
// The touch controls a touch screen's page draws: the stick (the thumb at X, Y from its centre, in
// StickReach parts of its radius, right and down positive), a finger resting anywhere else, and
// the pause and mute buttons. The page's touches and the runner's come through here alike.
enum class TouchControl { Stick, Tap, Pause, Mute };
constexpr int StickReach = 1000;
void HoldTouch(TouchControl control, bool held, int x = 0, int y = 0);
std::vector<int> KeysHeldByTouch();  // scan codes, for the trace

// A draw target (a surface or BackBuffer), read back as 0xRRGGBB per pixel, row by row.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
  std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};
Pixels ReadPixels(int target);
bool SaveBackBufferPng(const std::string& path);  // the frame drawn last, before it is presented

int CountHeldPictures();  // pictures and surfaces
struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};
Size PictureSize(int picture);  // 0 x 0 for a handle that names nothing
int CountHeldSounds();
// Files read and decoded so far: a file loaded again unchanged is not, nor is a prepared one when
// it is loaded.
int CountPictureDecodes();
int CountSoundDecodes();
bool PreparedFilesReady();  // every prepared file decoded and made
// How long a file must have stayed unchanged before its decoding is kept or prepared (2000 ms by
// default, as file times tick coarsely); tests that never rewrite a file may use 0.
void SetFileSettleTime(int milliseconds);
// Decode prepared files ahead on the background thread (the default, where the platform is built
// with threads) or only when they are loaded, as a build without threads does.
void DecodeAhead(bool ahead);
bool SoundIsPlaying(int sound);  // false once a stop began its fade-out
int CountSoundStarts(int sound);  // plays started since the sound was loaded
bool LatestPlayLoops(int sound);  // the sound's latest play was started looping
std::string SoundFile(int sound);  // the path it was loaded from, as the game gave it
bool AudioDeviceOpen();
bool SoundsPausedByPlayer();  // PauseAllSounds holds the plays at the mixer
bool SoundsMuted();           // MuteAllSounds has the mixer play them unheard
std::string TextFacePath();  // the font file that text is drawn with

// A pad plugged in by software (SDL's virtual game controller), for tests of pad play. Buttons
// take 0 or 1, stick axes -32768..32767. Pad events then count even without keyboard focus.
enum class PadControl { A, B, Start, Back, Up, Down, Left, Right, StickX, StickY, RightStickX };
int PlugVirtualPad();  // an id, or -1
void SetVirtualPad(int pad, PadControl control, int value);
void UnplugVirtualPad(int pad);

// The window pixel the latest SetMousePosition sent the pointer to (a real window's pointer
// is moved there; headless, it is only worked out).
struct WindowPoint {
  int x = 0;
  int y = 0;
  bool operator==(const WindowPoint&) const = default;
};
WindowPoint LatestPointerWarp();

bool WindowFullscreen();
// The window's size in window coordinates, as a player or window manager would set it, what it
// showed left in its pixels where the new size still has them (as a GPU's buffer may keep an
// older frame); and its pixels as the latest PresentFrame showed them (the frame scaled in, bars
// around it).
void ResizeWindow(int width, int height);
Pixels ReadWindowPixels();
// The bytes held to show the frame in the window (the frame, and while the window's size calls for
// smoothing its magnified copy or, on the software renderer, its pixels read back).
std::size_t FrameTextureBytes();

// What a GPU's reset leaves, then the renderer's notice of it for the next PumpMessages, as
// SDL sends it: the render targets' reset (Direct3D 9's, on a switch to full screen or a resize)
// leaves every draw surface and the frame black; the device's (a lost GPU) every picture and
// rendered text too.
enum class GpuReset { RenderTargets, Device };
void ResetGpu(GpuReset reset);

}  // namespace platform_control
