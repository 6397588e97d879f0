// Starting and ending the platform, and the frame: present, pump messages, clear. The one object
// that holds the platform's settings, its random numbers and, while it runs, everything else.
#include <SDL_image.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>

#include "platform/Platform.h"
#include "platform/PlatformControl.h"
#include "platform/RunningPlatform.h"

namespace {

using platform_internal::RunningPlatform;

struct Platform {
  // What the next start uses: the caller's choices, set before StartPlatform.
  platform_internal::WindowSettings window;
  platform_internal::SoundSettings sound;
  platform_internal::FileSettings files;
  std::optional<std::mt19937> random;  // seeded from the clock when first drawn from, unless fixed
  std::unique_ptr<RunningPlatform> running;
};

// Never destroyed: the orderly end is EndPlatform. When a library ends the process itself (Xlib
// calls exit() once its X server is gone), tearing the window down at exit would wait forever
// for a server that no longer answers.
Platform& platform = *new Platform;

// A GPU's reset, as the renderer tells of it after the fact: Direct3D 9 resets on a switch to full
// screen or a resize and loses what every render target held; a lost device (a driver's update
// or crash) loses every texture.
bool HandleGpuReset(RunningPlatform& running, const SDL_Event& event) {
  if (event.type == SDL_RENDER_TARGETS_RESET) {
    running.pictures.SurfacesLost();
    return true;
  }
  if (event.type != SDL_RENDER_DEVICE_RESET) return false;
  running.window->RemakeFrame();
  running.pictures.RemakeTextures();
  running.text.ForgetRenderings();
  return true;
}

void HandleEvent(RunningPlatform& running, const SDL_Event& event) {
  if (HandleGpuReset(running, event)) return;
  if (event.type == SDL_AUDIODEVICEREMOVED) {
    running.sound.DeviceLost(event.adevice);
    return;
  }
  const bool altHeld =
      running.input.KeyDownNow(scan_code::LeftAlt) || running.input.KeyDownNow(scan_code::RightAlt);
  if (!running.window->HandleEvent(event, altHeld)) running.input.HandleEvent(event);
}

}  // namespace

namespace platform_internal {

RunningPlatform* Running() { return platform.running.get(); }

}  // namespace platform_internal

int SetWindowCaption(const char* caption) {
  platform.window.caption = caption != nullptr ? caption : "";
  if (platform.running) platform.running->window->SetCaption(platform.window.caption);
  return 0;
}

int SetScreenMode(int width, int height, int /*colourBits*/, int /*refreshRate*/) {
  // Colours are always drawn in 32 bits; the refresh rate would only matter in full screen, where
  // the desktop's own mode is kept and the picture scaled.
  if (width <= 0 || height <= 0 || platform.running) return -1;
  platform.window.width = width;
  platform.window.height = height;
  return 0;
}

int SetWindowedMode(int windowed) {
  platform.window.windowed = windowed != 0;
  if (platform.running) platform.running->window->SetFullscreen(!platform.window.windowed);
  return 0;
}

int StartPlatform() {
  if (platform.running) return -1;
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) return -1;
  auto files = std::make_unique<platform_internal::Files>(platform.files);
  platform_internal::ReadFaceListAhead(files->Work());
  std::unique_ptr<platform_internal::Window> window = platform_internal::Window::Open(platform.window);
  if (!window) {
    files.reset();
    SDL_Quit();
    return -1;
  }
  IMG_Init(IMG_INIT_PNG);
  platform.running =
      std::make_unique<RunningPlatform>(std::move(files), std::move(window), platform.sound);
  return 0;
}

int EndPlatform() {
  if (!platform.running) return -1;
  platform.running.reset();
  platform.random.reset();
  IMG_Quit();
  SDL_Quit();
  return 0;
}

int PresentFrame() {
  RunningPlatform* running = platform.running.get();
  if (running == nullptr) return -1;
  const bool shown = running->window->Present();
  // The work between frames follows a frame shown, not the start's empty present before the
  // first frame is drawn.
  if (shown) {
    running->pictures.AdvancePrepared();
    running->sound.AdvancePrepared();
  }
  running->text.ForgetUnused();
  if (shown) running->text.DrawGlyphsAhead();
  // Last, once the work between frames is done: the next frame reads its input at its own time.
  if (shown) running->window->AwaitNextFrame();
  return 0;
}

int PumpMessages() {
  RunningPlatform* running = platform.running.get();
  if (running == nullptr) return -1;
  running->input.StartFrameEvents();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(*running, event);
  if (running->window->WantsHold()) {
    // The music holds with the picture and goes on where it stopped.
    running->sound.HoldForWindow(true);
    while (running->window->WantsHold()) {
      if (SDL_WaitEventTimeout(&event, 100) != 0) HandleEvent(*running, event);
    }
    running->sound.HoldForWindow(false);
  }
  return running->window->Closed() ? -1 : 0;
}

int ClearDrawTarget() {
  if (!platform.running) return -1;
  platform.running->pictures.Clear();
  return 0;
}

// RandomUpTo: MT19937. The standard library's distributions differ between implementations, so
// the raw output is mapped to the range here, by rejection: a seed gives the same draws with
// every compiler.
int RandomUpTo(int n) {
  if (n <= 0) return 0;
  if (!platform.random) {
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    platform.random.emplace(static_cast<std::uint32_t>(ticks ^ (ticks >> 32)));
  }
  const std::uint64_t range = static_cast<std::uint64_t>(n) + 1;
  // The largest multiple of the range that 32 bits hold: outputs at or above it would favour the
  // low values, so they are drawn again.
  const std::uint64_t fair = (std::uint64_t{1} << 32) / range * range;
  std::uint64_t value = 0;
  do {
    value = (*platform.random)();
  } while (value >= fair);
  return static_cast<int>(value % range);
}

namespace platform_control {

void UseHeadlessDevices() {
  platform.window.headless = true;
  platform.sound.headless = true;
}

void RecordSoundTo(const std::string& path) { platform.sound.recordTo = path; }

void StreamSoundsLongerThan(double seconds) { platform.sound.streamedSeconds = seconds; }

void SetFramePacing(bool paced) {
  platform.window.paced = paced;
  if (platform.running) platform.running->window->SetPaced(paced);
}

bool FrameDue() {
  if (!platform.running) return false;
  platform_internal::FramePacing& pacing = platform.running->window->Pacing();
  // An animation frame this early still runs the game frame: a 60 Hz display's frames come a
  // little before or after their time, while a 120 Hz display's every other frame comes half a
  // period early and is left out.
  constexpr auto EarlinessAllowed = platform_internal::FramePacing::Period / 4;
  if (pacing.UntilDue(platform_internal::FramePacing::Clock::now()) > EarlinessAllowed) return false;
  pacing.Advance();
  return true;
}

void LimitTextureSize(int pixels) {
  platform.window.textureLimit = std::max(pixels, 0);
  if (platform.running) platform.running->window->LimitTextures(platform.window.textureLimit);
}

int TextureSizeLimit() {
  return platform.running ? platform.running->window->TextureLimit() : 0;
}

void SeedRandom(std::uint32_t seed) { platform.random.emplace(seed); }

void SearchBeyondWorkingFolder(bool search) {
  platform.files.searchBeyondWorkingFolder = search;
  if (platform.running) platform.running->files->Change(platform.files);
}

void TellPlayerOfMissingFiles(const std::string& essentialFile) {
  platform.files.essentialFile = essentialFile;
  if (platform.running) platform.running->files->Change(platform.files);
}

void SetFileSettleTime(int milliseconds) {
  platform.files.settleNs = static_cast<std::int64_t>(std::max(milliseconds, 0)) * 1'000'000;
  if (platform.running) platform.running->files->Change(platform.files);
}

void DecodeAhead(bool ahead) {
  platform.files.decodeAhead = ahead;
  if (platform.running) platform.running->files->Change(platform.files);
}

bool WindowFullscreen() { return platform.running && platform.running->window->Fullscreen(); }

void ResizeWindow(int width, int height) {
  if (platform.running) platform.running->window->Resize(width, height);
}

void ResetGpu(GpuReset reset) {
  if (!platform.running) return;
  platform.running->pictures.WipeAsReset(reset);
  if (reset == GpuReset::Device) platform.running->text.WipeRenderings();
  SDL_Event notice{};
  notice.type = reset == GpuReset::Device ? SDL_RENDER_DEVICE_RESET : SDL_RENDER_TARGETS_RESET;
  SDL_PushEvent(&notice);
}

std::size_t FrameTextureBytes() {
  return platform.running ? platform.running->window->FrameTextureBytes() : 0;
}

Pixels ReadWindowPixels() {
  Pixels pixels;
  if (platform.running) {
    pixels.rgb = platform.running->window->ReadWindowPixels(pixels.width, pixels.height);
  }
  return pixels;
}

}  // namespace platform_control
