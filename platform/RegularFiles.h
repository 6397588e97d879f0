// Opening a file the game reads only when it is a regular file: a FIFO or a device named where a
// picture, sound or font should be would block the opening, or the reading, for good.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace platform_internal {

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileOwner = std::unique_ptr<std::FILE, CloseFile>;

// The file opened for reading, or none with the reason in problem. Opening never waits (a FIFO
// opens at once without a writer) and what is open is checked to be a regular file.
FileOwner OpenRegularFile(const std::string& path, std::string& problem);

}  // namespace platform_internal
