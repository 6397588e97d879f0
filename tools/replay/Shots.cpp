/*
 * Makes a picture file in two stages: the platform fills the path OutputFile gives, then the bytes
 * on disk are read back before PutInPlace is called. ShotsFolderProblem tries the folder
 * beforehand with a temporary file. Both report through their return value, where an empty string
 * means success.
 */
#include "tools/replay/Shots.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/PlatformControl.h"
#include "tools/replay/OutputFile.h"
#include "tools/replay/SdlOutput.h"
#include "tools/replay/SystemFiles.h"
#include "tools/replay/TemporaryFiles.h"

namespace replay {
namespace {

// A PNG ends with its empty IEND chunk: length, type and checksum.
constexpr std::array<char, 12> PngEnd = {0, 0, 0, 0, 'I', 'E', 'N', 'D',
                                         '\xAE', '\x42', '\x60', '\x82'};

bool EndsLikeAPng(const std::string& path) {
  std::ifstream file(SystemPath(path), std::ios::binary | std::ios::ate);
  // Opened at its end, the file gives its size as the position. Under 12 bytes, the seek below
  // would land before its start.
  if (!file || file.tellg() < static_cast<std::streamoff>(PngEnd.size())) return false;
  std::array<char, PngEnd.size()> tail{};
  file.seekg(-static_cast<std::streamoff>(PngEnd.size()), std::ios::end);
  file.read(tail.data(), tail.size());
  return file && tail == PngEnd;
}

}  // namespace

std::string ShotsFolderProblem(const std::string& folder) {
  const std::string trial = CreateTemporaryFile(SystemPath(folder));
  if (trial.empty()) return "cannot write shots to " + folder + ": " + std::strerror(errno);
  RemoveTemporaryFile(trial);
  return "";
}

std::string WriteShot(const std::string& folder, const std::string& name) {
  OutputFile file("the shot", folder + "/" + name + ".png", Naming::Own, false);
  if (!file.Problem().empty()) return file.Problem();
  SdlOutput sdl(file);
  const bool saved = platform_control::SaveBackBufferPng(sdl.Path());
  if (!sdl.Finish()) return file.Problem();
  // Looked at only after Finish, so a failure there is reported instead of this one.
  if (!saved) {
    file.Fail("the picture could not be made");
  } else if (!EndsLikeAPng(file.CurrentPath())) {
    file.Fail("the picture was left cut short");
  }
  file.PutInPlace();
  return file.Problem();
}

}  // namespace replay
