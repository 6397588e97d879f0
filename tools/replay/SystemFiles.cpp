/*
 * Turns UTF-8 names into the system's own and opens files by them, with one set of definitions for
 * Windows and another for the rest. On Windows a name passes through SystemPath to a wide call;
 * elsewhere its bytes go unchanged to fopen, open or mkstemp. Failed opens give null or -1 and
 * leave the reason in errno.
 */
#include "tools/replay/SystemFiles.h"

#include <fcntl.h>
#include <unistd.h>
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <cerrno>
#include <random>
#endif

#include <cerrno>
#include <cstdlib>

namespace replay {

std::filesystem::path SystemPath(const std::string& utf8) {
  // The char8_t string makes path read the bytes as UTF-8; a plain one would be read in the ANSI
  // code page on Windows.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return {utf8.begin(), utf8.end()};
}

#ifdef _WIN32

std::vector<std::string> Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return {argv, argv + argc};
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8Path(std::filesystem::path(wide[i])));
  LocalFree(wide);
  return arguments;
}

std::FILE* OpenStream(const std::string& path, const char* mode) {
  // _wfopen wants its mode wide too, so path widens it: "rb" becomes L"rb".
  const std::filesystem::path wideMode(mode);
  return _wfopen(SystemPath(path).c_str(), wideMode.c_str());
}

// mingw's mkstemp takes a narrow name: the same, made of a wide one by hand.
int CreateFreshFile(std::string& pattern) {
  constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  constexpr std::size_t Replaced = 6;
  if (pattern.size() < Replaced || !pattern.ends_with("XXXXXX")) {
    errno = EINVAL;
    return -1;
  }
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t i = pattern.size() - Replaced; i < pattern.size(); ++i) {
      // sizeof counts the closing zero, 63 in all, so the remainder picks among indexes 0 to 61.
      // The caller's string is changed and ends up naming the file.
      pattern[i] = Letters[entropy() % (sizeof Letters - 1)];
    }
    const int descriptor = _wopen(SystemPath(pattern).c_str(), O_RDWR | O_CREAT | O_EXCL | O_BINARY,
                                  _S_IREAD | _S_IWRITE);
    // Only a name already taken is worth another draw; a missing folder, say, would fail for all
    // of them.
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;
}

// Windows opens no FIFO by name that could wait for its reader.
std::FILE* OpenInPlace(const std::string& path, const char* mode) { return OpenStream(path, mode); }

#else

std::vector<std::string> Arguments(int argc, char** argv) { return {argv, argv + argc}; }

std::FILE* OpenStream(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

std::FILE* OpenInPlace(const std::string& path, const char* mode) {
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
  if (descriptor < 0) return nullptr;
  // Once open, it is written as any file is, each write waiting for room.
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  std::FILE* stream = fdopen(descriptor, mode);
  if (stream == nullptr) {
    // A failed fdopen leaves the descriptor open, and close may overwrite the errno the caller
    // needs.
    const int error = errno;
    close(descriptor);
    errno = error;
  }
  return stream;
}

int CreateFreshFile(std::string& pattern) { return mkstemp(pattern.data()); }

#endif

}  // namespace replay
