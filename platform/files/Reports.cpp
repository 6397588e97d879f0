// What the player's terminal is told about files, and what it is spared of SDL's drivers.
#include <unistd.h>

#include "platform/files/Files.h"

namespace platform_internal {

QuietStandardError::QuietStandardError() {
  std::fflush(stderr);
  saved = dup(STDERR_FILENO);
  held = std::tmpfile();
  if (saved >= 0 && held != nullptr) dup2(fileno(held), STDERR_FILENO);
}

QuietStandardError::~QuietStandardError() {
  if (saved >= 0) {
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  if (held != nullptr) std::fclose(held);
}

std::string QuietStandardError::FirstLineHeld() {
  if (held == nullptr) return {};
  std::fflush(stderr);
  std::fseek(held, heldBefore, SEEK_SET);
  std::string line;
  for (int c = std::fgetc(held); c != EOF && c != '\n' && line.size() < 200; c = std::fgetc(held)) {
    line += static_cast<char>(c);
  }
  std::fseek(held, 0, SEEK_END);
  heldBefore = std::ftell(held);
  return line;
}

bool FileReports::First(const std::string& path) {
  const std::lock_guard lock(guard);
  return reported.insert(path).second;
}

void FileReports::Unusable(const std::string& path, const std::string& reason) {
  if (!First(path)) return;
  std::fprintf(stderr, "gachadive: cannot use %s: %s\n", path.c_str(), reason.c_str());
}

void FileReports::Missing(const std::string& path, const std::string& placesTried) {
  if (!First(path)) return;
  std::fprintf(stderr, "gachadive: %s not found (looked at %s); playing on without it\n",
               path.c_str(), placesTried.c_str());
}

}  // namespace platform_internal
