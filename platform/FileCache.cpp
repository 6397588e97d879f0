#include "platform/FileCache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/DataFiles.h"
#include "platform/PlatformControl.h"

namespace platform_internal {
namespace {

std::int64_t settleNs = 2'000'000'000;

std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The stamp of a regular file, or none (with the reason) when the path names anything else or
// nothing: a FIFO or a device would block or never end when read.
std::optional<FileStamp> StampOf(const std::string& path, std::string& problem) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    problem = std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(status.st_mode)) {
    problem = "not a regular file";
    return std::nullopt;
  }
  return FileStamp{path,
                   static_cast<std::uint64_t>(status.st_dev),
                   static_cast<std::uint64_t>(status.st_ino),
                   static_cast<std::int64_t>(status.st_size),
                   Nanoseconds(status.st_mtim),
                   Nanoseconds(status.st_ctim)};
}

bool Settled(const FileStamp& stamp) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now) - std::max(stamp.modifiedNs, stamp.changedNs) >= settleNs;
}

}  // namespace

GameFile FindGameFile(const char* gamePath) {
  if (gamePath == nullptr) return {};
  std::string path = FindDataFile(gamePath);
  std::string problem;
  std::optional<FileStamp> stamp = StampOf(path, problem);
  if (!stamp) return {{}, std::nullopt, problem};
  if (!Settled(*stamp)) stamp.reset();
  return {std::move(path), std::move(stamp), {}};
}

}  // namespace platform_internal

namespace platform_control {

void SetFileSettleTime(int milliseconds) {
  platform_internal::settleNs = static_cast<std::int64_t>(std::max(milliseconds, 0)) * 1'000'000;
}

}  // namespace platform_control
