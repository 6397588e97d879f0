#include "platform/RegularFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform_internal {

FileOwner OpenRegularFile(const std::string& path, std::string& problem) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
  if (!file) {
    problem = std::strerror(errno);
    close(descriptor);
  }
  return file;
}

}  // namespace platform_internal
