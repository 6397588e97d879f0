// Turning a picture or sound file's bytes into pixels or samples. Touches no renderer and no
// shared state, so it may run on the platform's background thread.
#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/SdlOwners.h"

namespace platform_internal {

struct DecodedPicture {
  SurfaceOwner pixels;  // ARGB8888
  // Pure black was turned into alpha 0 (a picture without transparency of its own), with the
  // colours next to it bled into those pixels so that smoothing draws no dark fringe.
  bool colourKeyed = false;
  bool opaque = false;  // every pixel has alpha 255
  std::string problem;  // why the bytes are unusable; pixels is empty then
};

DecodedPicture DecodePicture(std::span<const std::uint8_t> bytes);

// The WAV's samples in the open audio device's format, shared by every handle that plays them.
struct DecodedSound {
  std::shared_ptr<Mix_Chunk> chunk;
  std::string problem;
};

DecodedSound DecodeSound(std::span<const std::uint8_t> bytes);

// The whole file (a path the data lookup found), or empty with the reason in problem. Refuses
// anything but a regular file, and a file larger than limit bytes, before reading it.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::uintmax_t limit,
                                        std::string& problem);

}  // namespace platform_internal
