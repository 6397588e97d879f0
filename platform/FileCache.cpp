/*
 * Turns a game path into a file to read and a stamp to keep its decoding under. The path goes
 * through the data lookup, then the file found is stamped, and the stamp is withheld while the
 * file's times are too recent. A lookup therefore ends in a path with a stamp, a path alone or,
 * for a named file, a problem alone. All lookups share one settle time.
 */
#include "platform/FileCache.h"

#include <sys/stat.h>
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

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

#ifdef _WIN32
// Windows' stat has no inode and whole seconds only: the stamp comes from the file itself, its
// volume, its index on that volume and its times in 100 ns ticks since 1601.
constexpr std::int64_t TicksFrom1601To1970 = 116'444'736'000'000'000;

std::int64_t Nanoseconds(const LARGE_INTEGER& ticks) {
  // With 100 ns to a tick, 10,000,000 ticks past the offset give 1,000,000,000 ns, one second into
  // 1970, on the same scale as the clock in Settled.
  return (ticks.QuadPart - TicksFrom1601To1970) * 100;
}

std::optional<FileStamp> WindowsStamp(const std::string& path, std::string& problem) {
  const HANDLE file = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    problem = "cannot be opened (Windows error " + std::to_string(GetLastError()) + ")";
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION identity{};
  FILE_BASIC_INFO times{};
  const bool known = GetFileInformationByHandle(file, &identity) != 0 &&
                     GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times) != 0;
  CloseHandle(file);
  if (!known) {
    problem = "its identity cannot be read (Windows error " + std::to_string(GetLastError()) + ")";
    return std::nullopt;
  }
  // The 32-bit halves are widened before the shift, so no high bits are lost: high 1 and low 5
  // give 4,294,967,301.
  return FileStamp{path,
                   identity.dwVolumeSerialNumber,
                   static_cast<std::uint64_t>(identity.nFileIndexHigh) << 32 | identity.nFileIndexLow,
                   static_cast<std::int64_t>(identity.nFileSizeHigh) << 32 | identity.nFileSizeLow,
                   Nanoseconds(times.LastWriteTime),
                   Nanoseconds(times.ChangeTime)};
}
#endif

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
#ifdef _WIN32
  return WindowsStamp(path, problem);
#else
  return FileStamp{path,
                   static_cast<std::uint64_t>(status.st_dev),
                   static_cast<std::uint64_t>(status.st_ino),
                   static_cast<std::int64_t>(status.st_size),
                   Nanoseconds(status.st_mtim),
                   Nanoseconds(status.st_ctim)};
#endif
}

bool Settled(const FileStamp& stamp) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // The later time decides, because a program can set the modification time back while the change
  // time still moves. At 2 s, a change 1.5 s ago is unsettled and one exactly 2 s ago is settled;
  // a time in the future stays unsettled.
  return Nanoseconds(now) - std::max(stamp.modifiedNs, stamp.changedNs) >= settleNs;
}

}  // namespace

GameFile FindGameFile(const char* gamePath) {
  if (gamePath == nullptr) return {};
  std::string path = FindDataFile(gamePath);
  std::string problem;
  std::optional<FileStamp> stamp = StampOf(path, problem);
  if (!stamp) return {{}, std::nullopt, problem};
  // The path still goes back, so the file can be read, but without a key to keep it under.
  if (!Settled(*stamp)) stamp.reset();
  return {std::move(path), std::move(stamp), {}};
}

}  // namespace platform_internal

namespace platform_control {

void SetFileSettleTime(int milliseconds) {
  // Widened before multiplying, since 2148 ms in nanoseconds already overflows 32 bits. A negative
  // time counts as 0.
  platform_internal::settleNs = static_cast<std::int64_t>(std::max(milliseconds, 0)) * 1'000'000;
}

}  // namespace platform_control
