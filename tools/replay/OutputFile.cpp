/*
 * Sends bytes either to standard output, straight into a device or folder name, or to a temporary
 * file that is later renamed over its target. The constructor picks the route, and an empty
 * temporary means there is nothing to rename. Callers write, close, then put in place; the first
 * failure is kept in problem, which makes the later steps return false.
 */
#include "tools/replay/OutputFile.h"

#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "tools/replay/SystemFiles.h"

namespace replay {
namespace {

namespace fs = std::filesystem;

// The file a name leads to, links followed; the name itself where nothing is found there yet.
fs::path FoundFile(const std::string& name) {
  std::error_code error;
  fs::path found = fs::canonical(SystemPath(name), error);
  return error ? SystemPath(name) : found;
}

// Something is there that no file can replace, only be written into.
bool IsDeviceOrFolder(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // A name where nothing exists yet gives false, so a new file takes the temporary route.
  return fs::exists(status) && !fs::is_regular_file(status);
}

// A fresh, empty file beside place, with the permissions any new file gets: its path, or empty
// with errno set.
std::string CreateBeside(const fs::path& place) {
  // The same folder keeps the rename within one file system. A bare name has no parent, so "."
  // stands in; "out/a.txt" gives the pattern "out/.a.txt-XXXXXX".
  const fs::path folder = place.has_parent_path() ? place.parent_path() : fs::path(".");
  std::string path = Utf8Path(folder / SystemPath("." + Utf8Path(place.filename()) + "-XXXXXX"));
  const int descriptor = CreateFreshFile(path);
  if (descriptor < 0) return "";
#ifndef _WIN32
  // umask can be read only by setting it, so it is set to 0 and put straight back. A mask of 022
  // gives the file 0644.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
#endif
  close(descriptor);
  return path;
}

// Puts a written file in the place of another: Windows' rename refuses to replace a file.
std::error_code MoveIntoPlace(const std::string& from, const fs::path& to) {
#ifdef _WIN32
  if (MoveFileExW(SystemPath(from).c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) return {};
  return {static_cast<int>(GetLastError()), std::system_category()};
#else
  if (std::rename(from.c_str(), to.c_str()) == 0) return {};
  return {errno, std::generic_category()};
#endif
}

}  // namespace

OutputFile::OutputFile(std::string what)
    : what(std::move(what)), name("standard output"), stream(stdout), ownsStream(false) {}

OutputFile::OutputFile(std::string what, std::string name, Naming naming, bool text)
    : what(std::move(what)), name(std::move(name)) {
  const char* mode = text ? "w" : "wb";
  place = naming == Naming::Given ? FoundFile(this->name) : SystemPath(this->name);
  if (naming == Naming::Given && IsDeviceOrFolder(place)) {
    stream = OpenStream(this->name, mode);
  } else {
    temporary = CreateBeside(place);
    if (!temporary.empty()) stream = OpenStream(temporary, mode);
  }
  if (stream == nullptr) FailWithSystemReason(errno);
}

OutputFile::~OutputFile() {
  if (stream != nullptr && ownsStream) std::fclose(stream);
  std::error_code ignored;
  if (!temporary.empty()) fs::remove(SystemPath(temporary), ignored);
}

bool OutputFile::Write(const char* bytes, std::size_t size) {
  // A failed open has already set problem, so this also keeps a null stream from fwrite. Close
  // nulls the stream without setting problem, so no Write may follow it.
  if (!problem.empty()) return false;
  if (std::fwrite(bytes, 1, size, stream) != size) FailWithSystemReason(errno);
  return problem.empty();
}

bool OutputFile::Close() {
  if (stream != nullptr) {
    const bool flushed = ownsStream ? std::fclose(stream) == 0 : std::fflush(stream) == 0;
    const int error = errno;
    // Even a failed fclose ends the stream, so it is forgotten either way and the destructor
    // cannot close it twice.
    stream = nullptr;
    if (!flushed) FailWithSystemReason(error);
  }
  return problem.empty();
}

const std::string& OutputFile::CurrentPath() const { return temporary.empty() ? name : temporary; }

void OutputFile::Fail(const std::string& reason) {
  // Only the first reason is kept, as later failures may merely follow from it.
  if (problem.empty()) problem = "cannot write " + what + " to " + name + ": " + reason;
}

void OutputFile::FailWithSystemReason(int error) {
  Fail(error != 0 ? std::generic_category().message(error) : "the system gave no reason");
}

bool OutputFile::PutInPlace() {
  if (!problem.empty()) return false;
  if (temporary.empty()) return true;
  if (const std::error_code error = MoveIntoPlace(temporary, place)) {
    Fail(error.message());
    return false;
  }
  // The destructor now has nothing to remove, and CurrentPath gives the name.
  temporary.clear();
  return true;
}

}  // namespace replay
