/*
 * The type check is made on the open descriptor, not the path, so the file checked is the one
 * read, and a stdio stream then takes it over.
 */
#include "platform/RegularFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform_internal {
namespace {

#ifdef _WIN32
// Windows opens in text mode unless told otherwise, and opening never waits there.
constexpr int OpenFlags = O_RDONLY | O_BINARY;
#else
constexpr int OpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
#endif

}  // namespace

FileOwner OpenRegularFile(const std::string& path, std::string& problem) {
  const int descriptor = open(path.c_str(), OpenFlags);
  if (descriptor < 0) {
    problem = std::strerror(errno);
    return nullptr;
  }
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    problem = "not a regular file";
    return nullptr;
  }
  FileOwner file(fdopen(descriptor, "rb"));
  // A failed fdopen leaves the descriptor with this function; errno is read first because close
  // may change it.
  if (!file) {
    problem = std::strerror(errno);
    close(descriptor);
  }
  return file;
}

}  // namespace platform_internal
