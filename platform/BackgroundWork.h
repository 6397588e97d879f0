// What lets the platform keep decoded files and decode the next ones ahead: a stamp that tells
// whether a file is still the one decoded, and one background thread for decoding.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform_internal {

struct FileStamp {
  std::string path;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  auto operator<=>(const FileStamp&) const = default;
};

// The file's stamp, or none when it is missing or was changed in the last two seconds (the settle
// time): file times tick coarsely (4 ms on many systems), so a same-sized rewrite within one tick
// would keep its stamp, and such a file is read afresh every time until it settles.
std::optional<FileStamp> SettledStampOf(const std::string& path);

// Runs the job on the background thread, after the jobs given before it.
void RunInBackground(std::function<void()> job);

// Drops the jobs not started yet and waits for the one running; RunInBackground starts afresh.
void StopBackgroundWork();

}  // namespace platform_internal
