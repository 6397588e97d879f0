#include "tools/replay/TemporaryFiles.h"

#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "tools/replay/SystemFiles.h"

namespace replay {
namespace {

namespace fs = std::filesystem;

// A signal handler may only read what is set aside beforehand: a fixed table of names as the
// system takes them. A run holds at most the trace, the recording, a shot and the shots folder's
// trial at once.
constexpr std::size_t MostAtOnce = 8;
constexpr std::size_t LongestPath = 4096;  // the longest path Linux opens; Windows' is shorter

struct Kept {
  std::atomic<bool> inUse{false};
  std::array<fs::path::value_type, LongestPath> name{};
};

std::array<Kept, MostAtOnce> kept;

void Keep(const fs::path& path) {
  const fs::path::string_type& name = path.native();
  if (name.size() >= LongestPath) return;
  for (Kept& slot : kept) {
    if (slot.inUse.load()) continue;
    std::copy(name.begin(), name.end(), slot.name.begin());
    slot.name[name.size()] = 0;
    slot.inUse.store(true);
    return;
  }
}

void RemoveFromKept(const fs::path& path) {
  for (Kept& slot : kept) {
    if (slot.inUse.load() && path.native() == slot.name.data()) slot.inUse.store(false);
  }
}

}  // namespace

std::string CreateTemporaryFile(const fs::path& folder) {
  std::string path = Utf8Path(folder / ".gachadive-replay-XXXXXX");
  const int descriptor = CreateFreshFile(path);
  if (descriptor < 0) return "";
#ifndef _WIN32
  // The permissions any new file gets, not mkstemp's owner-only ones.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
#endif
  close(descriptor);
  Keep(SystemPath(path));
  return path;
}

void ForgetTemporaryFile(const std::string& path) { RemoveFromKept(SystemPath(path)); }

void RemoveTemporaryFile(const std::string& path) {
  std::error_code ignored;
  fs::remove(SystemPath(path), ignored);
  RemoveFromKept(SystemPath(path));
}

void RemoveTemporaryFilesNow() {
  const int error = errno;  // the interrupted code may be about to read it
  for (Kept& slot : kept) {
    if (!slot.inUse.load()) continue;
#ifdef _WIN32
    _wunlink(slot.name.data());
#else
    unlink(slot.name.data());
#endif
    slot.inUse.store(false);
  }
  errno = error;
}

}  // namespace replay
