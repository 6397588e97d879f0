// Loaded into a program under measurement (LD_PRELOAD), unchanged program and all: notes, in the
// file $GACHADIVE_PRESENT_LOG, the moment of each present with the brightness of the frame it
// shows, and the steps of the start (libraries loaded, main, the window, the renderer, the text
// face, the sound device), each as "NAME NANOSECONDS [BRIGHTNESS]" on the monotonic clock. The
// program's exec is noted from $GACHADIVE_EXEC_NS, stamped by the launcher just before it.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/floor/PresentLogFormat.h"

namespace {

int logFile = -1;

long long Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void Note(const char* name, long long when, long long brightness = -1) {
  if (logFile < 0) return;
  char line[128];
  const int length = brightness < 0
                         ? std::snprintf(line, sizeof line, "%s %lld\n", name, when)
                         : std::snprintf(line, sizeof line, "%s %lld %lld\n", name, when, brightness);
  if (write(logFile, line, static_cast<size_t>(length)) != length) logFile = -1;
}

__attribute__((constructor)) void OpenLog() {
  const char* path = std::getenv("GACHADIVE_PRESENT_LOG");
  if (path == nullptr) return;
  logFile = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (const char* exec = std::getenv("GACHADIVE_EXEC_NS")) Note("exec", std::atoll(exec));
  Note("loaded", Now());
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The sum of red, green and blue over the sample points, read from the window as it is about to
// be shown.
long long Brightness(SDL_Renderer* renderer) {
  long long sum = 0;
  for (const present_log::Point& point : present_log::SamplePoints) {
    const SDL_Rect one{point.x, point.y, 1, 1};
    Uint32 pixel = 0;
    if (SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0) continue;
    sum += ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
  }
  return sum;
}

}  // namespace

extern "C" {

int __libc_start_main(int (*main)(int, char**, char**), int argc, char** argv,
                      void (*init)(), void (*fini)(), void (*loaderFini)(), void* stackEnd) {
  using Start = int (*)(int (*)(int, char**, char**), int, char**, void (*)(), void (*)(),
                        void (*)(), void*);
  static int (*programMain)(int, char**, char**) = nullptr;
  programMain = main;
  auto noted = [](int count, char** arguments, char** environment) {
    Note("main", Now());
    return programMain(count, arguments, environment);
  };
  return Next<Start>("__libc_start_main")(noted, argc, argv, init, fini, loaderFini, stackEnd);
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
  static const auto present = Next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  const long long brightness = Brightness(renderer);
  present(renderer);
  Note("present", Now(), brightness);
}

int SDL_Init(Uint32 flags) {
  static const auto init = Next<int (*)(Uint32)>("SDL_Init");
  Note("SDL_Init", Now());
  const int result = init(flags);
  Note("SDL_Init-done", Now());
  return result;
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  static const auto create = Next<SDL_Window* (*)(const char*, int, int, int, int, Uint32)>(
      "SDL_CreateWindow");
  Note("SDL_CreateWindow", Now());
  SDL_Window* window = create(title, x, y, w, h, flags);
  Note("SDL_CreateWindow-done", Now());
  return window;
}

SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
  static const auto create = Next<SDL_Renderer* (*)(SDL_Window*, int, Uint32)>("SDL_CreateRenderer");
  Note("SDL_CreateRenderer", Now());
  SDL_Renderer* renderer = create(window, index, flags);
  Note("SDL_CreateRenderer-done", Now());
  return renderer;
}

// The text face's search and the sound device, where the program has them.
void* FcFontSort(void* config, void* pattern, int trim, void* charsets, void* result) {
  static const auto sort = Next<void* (*)(void*, void*, int, void*, void*)>("FcFontSort");
  Note("FcFontSort", Now());
  void* fonts = sort(config, pattern, trim, charsets, result);
  Note("FcFontSort-done", Now());
  return fonts;
}

void* FcFontMatch(void* config, void* pattern, void* result) {
  static const auto match = Next<void* (*)(void*, void*, void*)>("FcFontMatch");
  Note("FcFontMatch", Now());
  void* font = match(config, pattern, result);
  Note("FcFontMatch-done", Now());
  return font;
}

int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunkSize) {
  static const auto open = Next<int (*)(int, Uint16, int, int)>("Mix_OpenAudio");
  Note("Mix_OpenAudio", Now());
  const int result = open(frequency, format, channels, chunkSize);
  Note("Mix_OpenAudio-done", Now());
  return result;
}

}  // extern "C"
