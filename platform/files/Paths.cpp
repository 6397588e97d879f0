// Paths as the game holds them (UTF-8, as SDL gives the executable's folder) and as the system is
// handed them. Windows' narrow calls read a path in the ANSI code page, where "Мои игры" has no
// letters: there every path goes to the system in wide characters.
#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#endif

#include "platform/files/Files.h"

namespace platform_internal {

std::filesystem::path SystemPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return {utf8.begin(), utf8.end()};
}

int OpenForReading(const std::string& path) {
#ifdef _WIN32
  // Windows opens in text mode unless told otherwise, and opening never waits there.
  return _wopen(SystemPath(path).c_str(), O_RDONLY | O_BINARY);
#else
  return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
#endif
}

}  // namespace platform_internal
