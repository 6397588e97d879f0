// The operations the game and its drivers call, each handed to the running platform's object
// that does it; without a running platform each fails (or does nothing) as Platform.h says.
#include <SDL_image.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "platform/RunningPlatform.h"

namespace {

using platform_internal::Cut;
using platform_internal::Running;
using platform_internal::RunningPlatform;

// Measures first and writes second, so text of any length fits: for "%d" with 42 the first pass
// reports 2, the buffer gets 3 characters, and the last resize drops the terminator again.
std::string Format(const char* format, va_list arguments) {
  va_list copy;
  // The measuring pass uses up the list it reads, so it runs on a copy; the caller's list must
  // still be unread for the second pass.
  va_copy(copy, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A negative length is a formatting error and zero is empty text; both give an empty string.
  if (length <= 0) return {};
  // One character more than the text, because vsnprintf also writes a terminating zero and would
  // otherwise cut off the last character.
  std::string result(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(result.data(), result.size(), format, arguments);
  result.resize(static_cast<std::size_t>(length));
  return result;
}

}  // namespace

// ---- Pictures and drawing -------------------------------------------------------------------

int LoadGraphic(const char* path, int /*reserved*/) {
  RunningPlatform* running = Running();
  int handle = -1;
  // The tests run left to right, so Load is reached only with a running platform and a path. The
  // default Cut asks for no division into cells, and the single handle comes back through the
  // local variable.
  if (running == nullptr || path == nullptr || running->pictures.Load(path, Cut{}, &handle) != 0) {
    return -1;
  }
  return handle;
}

// Works as LoadGraphic does, but also hands Load the size the picture is to be drawn at.
int LoadGraphicDrawnAt(const char* path, int width, int height) {
  RunningPlatform* running = Running();
  int handle = -1;
  if (running == nullptr || path == nullptr ||
      running->pictures.Load(path, Cut{}, &handle, {width, height}) != 0) {
    return -1;
  }
  return handle;
}

int LoadGraphicCells(const char* path, int total, int columns, int rows, int cellWidth,
                     int cellHeight, int* handles, int /*reserved*/) {
  const Cut cut{total, columns, rows, cellWidth, cellHeight};
  RunningPlatform* running = Running();
  // The cut is checked before Load sees it, so a refused one leaves the caller's handles
  // untouched. Unlike the single-picture loads, this returns Load's own status, and the handles
  // come back through the array.
  if (running == nullptr || path == nullptr || handles == nullptr || !ValidCut(cut)) return -1;
  return running->pictures.Load(path, cut, handles);
}

// Gives no handle, only a status. The width and height go along with the path, as in
// LoadGraphicDrawnAt, while PrepareGraphicCells passes 0 for both.
int PrepareGraphic(const char* path, int width, int height) {
  RunningPlatform* running = Running();
  if (running == nullptr || path == nullptr) return -1;
  return running->pictures.Prepare(path, Cut{}, width, height);
}

int PrepareGraphicCells(const char* path, int total, int columns, int rows, int cellWidth,
                        int cellHeight) {
  const Cut cut{total, columns, rows, cellWidth, cellHeight};
  RunningPlatform* running = Running();
  // The same test of the cut as in LoadGraphicCells, so a division refused there is refused here
  // too.
  if (running == nullptr || path == nullptr || !ValidCut(cut)) return -1;
  return running->pictures.Prepare(path, cut, 0, 0);
}

int MakeDrawSurface(int width, int height, int withAlpha) {
  RunningPlatform* running = Running();
  // A surface needs at least one pixel each way; a zero or negative size is refused before
  // anything is made.
  if (running == nullptr || width <= 0 || height <= 0) return -1;
  return running->pictures.MakeSurface(width, height, withAlpha != 0);
}

// Without a running platform this is 0, as for the other counts here, and not the -1 that the
// operations return on failure.
int CountSurfaceLosses() {
  RunningPlatform* running = Running();
  return running == nullptr ? 0 : running->pictures.SurfaceLosses();
}

int SetDrawTarget(int surface) {
  RunningPlatform* running = Running();
  return running == nullptr ? -1 : running->pictures.SetTarget(surface);
}

int SetDrawArea(int x1, int y1, int x2, int y2) {
  RunningPlatform* running = Running();
  if (running == nullptr) return -1;
  // The two corners may come in any order, but the area needs its top left corner and a size that
  // is not negative. Corners (600, 400) and (40, 80) give left 40, top 80, width 560 and height
  // 320. The right and bottom edges themselves lie outside, so equal corners give an empty area.
  const int left = std::min(x1, x2);
  const int top = std::min(y1, y2);
  running->pictures.SetArea({left, top, std::max(x1, x2) - left, std::max(y1, y2) - top});
  return 0;
}

int DrawGraphic(int x, int y, int picture, int transparent) {
  RunningPlatform* running = Running();
  return running == nullptr ? -1 : running->pictures.Draw(x, y, picture, transparent);
}

int DrawGraphicCentred(int x, int y, double scale, double angle, int picture, int transparent,
                       int mirror) {
  RunningPlatform* running = Running();
  if (running == nullptr) return -1;
  return running->pictures.DrawCentred(x, y, scale, angle, picture, transparent, mirror);
}

int ReleaseGraphic(int picture, int /*reserved*/) {
  RunningPlatform* running = Running();
  return running == nullptr ? -1 : running->pictures.Release(picture);
}

int GetGraphicSize(int picture, int* width, int* height) {
  RunningPlatform* running = Running();
  // An unknown handle and a platform that is not running both end as a null picture, so one test
  // below covers both. In that case the caller's variables keep their values.
  const platform_internal::Picture* found = running == nullptr ? nullptr : running->pictures.Find(picture);
  if (found == nullptr) return -1;
  // Either pointer may be null when the caller wants only one of the two sizes.
  if (width != nullptr) *width = found->width;
  if (height != nullptr) *height = found->height;
  return 0;
}

int DrawRectangle(int x1, int y1, int x2, int y2, unsigned colour, int filled) {
  RunningPlatform* running = Running();
  if (running == nullptr) return -1;
  // Orders the corners as SetDrawArea does, so a rectangle may be given from any corner to the
  // opposite one.
  const int left = std::min(x1, x2);
  const int top = std::min(y1, y2);
  running->pictures.DrawRectangle({left, top, std::max(x1, x2) - left, std::max(y1, y2) - top},
                                  colour, filled != 0);
  return 0;
}

unsigned MakeColour(int red, int green, int blue) {
  // Clamping keeps a value out of range from spilling into the neighbouring channel: (300, -5, 16)
  // becomes 255, 0 and 16, packed as 0xFF0010. The top eight bits stay zero.
  auto channel = [](int value) { return static_cast<unsigned>(std::clamp(value, 0, 255)); };
  return channel(red) << 16 | channel(green) << 8 | channel(blue);
}

// ---- Text -----------------------------------------------------------------------------------

int DrawFormattedText(int x, int y, unsigned colour, const char* format, ...) {
  RunningPlatform* running = Running();
  // Returns before va_start, so no argument list is left open on this path.
  if (running == nullptr || format == nullptr) return -1;
  va_list arguments;
  va_start(arguments, format);
  // The text is a string of its own by the time Draw gets it, so the argument list can be closed
  // first.
  const std::string text = Format(format, arguments);
  va_end(arguments);
  return running->text.Draw(x, y, colour, text);
}

int SetTextSize(int pixels) {
  RunningPlatform* running = Running();
  return running == nullptr ? -1 : running->text.SetSize(pixels);
}

int GetTextSize() {
  RunningPlatform* running = Running();
  return running == nullptr ? -1 : running->text.Size();
}

int GetTextWidth(const char* text) {
  RunningPlatform* running = Running();
  return running == nullptr || text == nullptr ? -1 : running->text.Width(text);
}

int SetTextFace(const char* face, int /*characterSet*/) {
  RunningPlatform* running = Running();
  return running == nullptr ? -1 : running->text.SetFace(face);
}

int SetTextStyle(int style) {
  RunningPlatform* running = Running();
  return running == nullptr ? -1 : running->text.SetStyle(style);
}

// ---- Input ----------------------------------------------------------------------------------

int IsKeyDown(int scanCode) {
  RunningPlatform* running = Running();
  // The answer is exactly 1 or 0, and 0 when no platform is running.
  return running != nullptr && running->input.KeyHeld(scanCode) ? 1 : 0;
}

int ReadKeyboard(char* keys) {
  RunningPlatform* running = Running();
  if (keys == nullptr) return -1;
  // The caller's array must have room for 256 entries. All of them are written on every call, so
  // without a running platform the keys read as released, not as whatever the array held before.
  for (int code = 0; code < 256; ++code) {
    keys[code] = running != nullptr && running->input.KeyHeld(code) ? 1 : 0;
  }
  return 0;
}

int GetMousePosition(int* x, int* y) {
  if (RunningPlatform* running = Running()) {
    running->input.MousePosition(x, y);
    return 0;
  }
  // Without a running platform the pointer reads as (0, 0) and the call still succeeds, so callers
  // need not test the result before using the position.
  if (x != nullptr) *x = 0;
  if (y != nullptr) *y = 0;
  return 0;
}

int GetMouseButtons() {
  RunningPlatform* running = Running();
  return running == nullptr ? 0 : running->input.MouseButtons();
}

int SetMousePosition(int x, int y) {
  if (RunningPlatform* running = Running()) running->input.SetMousePosition(x, y);
  return 0;
}

int ShowMouseCursor(int show) {
  // SDL's cursor setting belongs to no platform object, so here the running platform is only a
  // condition and is not otherwise used.
  if (Running() == nullptr) return -1;
  SDL_ShowCursor(show != 0 ? SDL_ENABLE : SDL_DISABLE);
  return 0;
}

int TakeWheelSteps(int reset) {
  RunningPlatform* running = Running();
  return running == nullptr ? 0 : running->input.TakeWheelSteps(reset != 0);
}

int ReadPadButtons(int pad) {
  RunningPlatform* running = Running();
  return running == nullptr ? 0 : running->input.PadButtons(pad);
}

int CountPads() {
  RunningPlatform* running = Running();
  return running == nullptr ? 0 : running->input.CountPads();
}

InputDevice LastInputDevice() {
  RunningPlatform* running = Running();
  // There is no value for "none" here: the keyboard is the answer while no platform runs.
  return running == nullptr ? InputDevice::Keyboard : running->input.LastDevice();
}

// ---- Sound ----------------------------------------------------------------------------------

int LoadSoundFile(const char* path, int overlappingPlays, int /*reserved*/) {
  RunningPlatform* running = Running();
  return running == nullptr || path == nullptr ? -1 : running->sound.Load(path, overlappingPlays);
}

int PlaySoundHandle(int sound, int playType, int /*fromStart*/) {
  RunningPlatform* running = Running();
  return running == nullptr ? -1 : running->sound.Play(sound, playType);
}

int StopSoundHandle(int sound) {
  RunningPlatform* running = Running();
  return running == nullptr ? -1 : running->sound.Stop(sound);
}

int ReleaseSound(int sound) {
  RunningPlatform* running = Running();
  return running == nullptr ? -1 : running->sound.Release(sound);
}

int PrepareSoundFile(const char* path) {
  RunningPlatform* running = Running();
  return running == nullptr || path == nullptr ? -1 : running->sound.Prepare(path);
}

int PauseAllSounds(int paused) {
  // Returns 0 even when nothing is running. The request is then dropped, not remembered for a
  // platform started later; MuteAllSounds behaves the same way.
  if (RunningPlatform* running = Running()) running->sound.PauseByPlayer(paused != 0);
  return 0;
}

int MuteAllSounds(int muted) {
  if (RunningPlatform* running = Running()) running->sound.Mute(muted != 0);
  return 0;
}

// ---- Files prepared ahead -------------------------------------------------------------------

namespace {
// Kept outside the running platform, so scenes can be queued whether or not one is running.
bool laterFilesComing = false;
// What was asked to be prepared while the later files were coming. The scenes' lists are the
// game's constants, which outlive the wait.
std::vector<SceneFilesToPrepare> preparedOnArrival;
}  // namespace

// Each file is prepared through the operation of its kind.
int PrepareSceneFiles(std::span<const SceneFilesToPrepare> scenes) {
  if (laterFilesComing) {
    // Later calls add to the queue and keep its order. The 0 returned here means the scenes were
    // queued; nothing has been prepared yet.
    preparedOnArrival.insert(preparedOnArrival.end(), scenes.begin(), scenes.end());
    return 0;
  }
  int status = 0;
  // One failure makes the whole status -1 but does not stop the loop: results 0, -1, 0 end as -1,
  // with the third file still asked for.
  auto note = [&status](int result) { status = result == 0 ? status : -1; };
  for (const SceneFilesToPrepare& scene : scenes) {
    for (const PictureFile& file : scene.pictures) {
      note(PrepareGraphic(file.path, file.width, file.height));
    }
    for (const CellsFile& file : scene.cells) {
      note(PrepareGraphicCells(file.path, file.total, file.columns, file.rows, file.cellWidth,
                               file.cellHeight));
    }
    for (const char* sound : scene.sounds) note(PrepareSoundFile(sound));
    for (const SurfaceSize& surface : scene.surfaces) {
      // Surfaces have no operation of their own to prepare them, so the test for a running
      // platform, which the calls above make for themselves, is made here.
      RunningPlatform* running = Running();
      note(running == nullptr ? -1 : running->pictures.PrepareSurface(surface.width, surface.height));
    }
  }
  return status;
}

// ---- What the scripted runner and the tests ask ---------------------------------------------

namespace platform_control {

void LaterFilesComing(bool coming) {
  // The flag must change before the queued scenes are handed on; while it is still set,
  // PrepareSceneFiles would only queue them again.
  laterFilesComing = coming;
  if (coming) return;
  // The queue is moved into a local list and then cleared, since a moved-from vector has no
  // promised content. A second call with false therefore finds nothing left to prepare. The status
  // of the preparation is not passed on.
  const std::vector<SceneFilesToPrepare> arrived = std::move(preparedOnArrival);
  preparedOnArrival.clear();
  PrepareSceneFiles(arrived);
}

bool LaterFilesAreComing() { return laterFilesComing; }

Pixels ReadPixels(int target) {
  RunningPlatform* running = Running();
  return running == nullptr ? Pixels{} : running->pictures.ReadPixels(target);
}

bool SaveBackBufferPng(const std::string& path) {
  Pixels pixels = ReadPixels(BackBuffer);
  // A width of 0 is what ReadPixels gives without a running platform, so no file is written then.
  if (pixels.width == 0) return false;
  // The surface below reads the top byte as alpha, so it is filled to make the PNG opaque:
  // 0x00123456 becomes 0xFF123456.
  for (std::uint32_t& pixel : pixels.rgb) pixel |= 0xFF000000u;
  // The surface borrows the pixels without copying them, so they must outlive it; being declared
  // later, it is destroyed first. A row takes four bytes a pixel, 2560 bytes for a width of 640.
  const platform_internal::SurfaceOwner surface(
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.rgb.data(), pixels.width, pixels.height, 32,
                                         pixels.width * 4, SDL_PIXELFORMAT_ARGB8888));
  return surface && IMG_SavePNG(surface.get(), path.c_str()) == 0;
}

int CountHeldPictures() {
  RunningPlatform* running = Running();
  return running == nullptr ? 0 : running->pictures.Count();
}

Size PictureSize(int picture) {
  int width = 0;
  int height = 0;
  // A handle that names no picture gives an empty Size, since GetGraphicSize reports both that and
  // a stopped platform as a failure.
  return GetGraphicSize(picture, &width, &height) == 0 ? Size{width, height} : Size{};
}

int CountHeldSounds() {
  RunningPlatform* running = Running();
  return running == nullptr ? 0 : running->sound.Count();
}

int CountPictureDecodes() {
  RunningPlatform* running = Running();
  return running == nullptr ? 0 : running->pictures.Decodes();
}

int CountSoundDecodes() {
  RunningPlatform* running = Running();
  return running == nullptr ? 0 : running->sound.Decodes();
}

bool PreparedFilesReady() {
  RunningPlatform* running = Running();
  // Both kinds must be ready. Without a running platform the answer is false, so a loop waiting on
  // this alone would not end.
  return running != nullptr && running->pictures.PreparedReady() && running->sound.PreparedReady();
}

bool SoundIsPlaying(int sound) {
  RunningPlatform* running = Running();
  return running != nullptr && running->sound.IsPlaying(sound);
}

int CountSoundStarts(int sound) {
  RunningPlatform* running = Running();
  return running == nullptr ? 0 : running->sound.Starts(sound);
}

bool LatestPlayLoops(int sound) {
  RunningPlatform* running = Running();
  return running != nullptr && running->sound.LatestPlayLoops(sound);
}

std::string SoundFile(int sound) {
  RunningPlatform* running = Running();
  return running == nullptr ? std::string() : running->sound.FileOf(sound);
}

bool AudioDeviceOpen() {
  RunningPlatform* running = Running();
  return running != nullptr && running->sound.DeviceOpen();
}

bool SoundsPausedByPlayer() {
  RunningPlatform* running = Running();
  return running != nullptr && running->sound.PausedByPlayer();
}

bool SoundsMuted() {
  RunningPlatform* running = Running();
  return running != nullptr && running->sound.Muted();
}

std::string TextFacePath() {
  RunningPlatform* running = Running();
  return running == nullptr ? std::string() : running->text.FacePath();
}

std::vector<int> KeysHeldByTouch() {
  RunningPlatform* running = Running();
  return running == nullptr ? std::vector<int>{} : running->input.KeysHeldByTouch();
}

WindowPoint LatestPointerWarp() {
  RunningPlatform* running = Running();
  return running == nullptr ? WindowPoint{} : running->input.LatestPointerWarp();
}

OpenFile OpenRegularFile(const std::string& path, std::string& problem) {
  // Ownership passes from the internal owner to the OpenFile returned: release gives the file up
  // without closing it, so just one of the two is left to close it.
  return OpenFile(platform_internal::OpenRegularFile(path, problem).release());
}

}  // namespace platform_control
