/*
 * Carries a file from opening to its final name, with two strings as the shared state. The problem
 * string keeps the first failure, after which Write and PutInPlace refuse to act. The temporary
 * string is non-empty only while a temporary file still has to be moved or removed, so the
 * destructor deletes what PutInPlace did not move.
 */
#include "tools/replay/OutputFile.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <cerrno>
#include <system_error>
#include <utility>

#include "tools/replay/SystemFiles.h"
#include "tools/replay/TemporaryFiles.h"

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
  // A missing path gives a not_found status, hence false: it takes the temporary-file route.
  const fs::file_status status = fs::status(path, error);
  return fs::exists(status) && !fs::is_regular_file(status);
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
  // For a given link to /data/log.txt, place is /data/log.txt, so the rename replaces the target
  // and the link survives.
  place = naming == Naming::Given ? FoundFile(this->name) : SystemPath(this->name);
  if (naming == Naming::Given && IsDeviceOrFolder(place)) {
    stream = OpenInPlace(this->name, mode);
  } else {
    // A rename cannot cross file systems, so both files share a folder; a bare new trace.txt has
    // no parent path, hence the dot.
    temporary = CreateTemporaryFile(place.has_parent_path() ? place.parent_path() : fs::path("."));
    if (!temporary.empty()) stream = OpenStream(temporary, mode);
  }
  if (stream != nullptr) return;
  // Copied at once, as the is_fifo query may change errno.
  const int error = errno;
  std::error_code ignored;
  if (error == ENXIO && fs::is_fifo(place, ignored)) {
    Fail("no program is reading from that FIFO");
  } else {
    FailWithSystemReason(error);
  }
}

OutputFile::~OutputFile() {
  // Closed before removal, because Windows may refuse to delete an open file.
  if (stream != nullptr && ownsStream) std::fclose(stream);
  if (!temporary.empty()) RemoveTemporaryFile(temporary);
}

bool OutputFile::Write(const char* bytes, std::size_t size) {
  // Also keeps fwrite from a null stream after a failed open.
  if (!problem.empty()) return false;
  if (std::fwrite(bytes, 1, size, stream) != size) FailWithSystemReason(errno);
  return problem.empty();
}

bool OutputFile::Close() {
  if (stream != nullptr) {
    const bool flushed = ownsStream ? std::fclose(stream) == 0 : std::fflush(stream) == 0;
    const int error = errno;
    // A second Close, as from SdlOutput's destructor after Finish, skips the closing and just
    // reports the outcome.
    stream = nullptr;
    if (!flushed) FailWithSystemReason(error);
  }
  return problem.empty();
}

const std::string& OutputFile::CurrentPath() const { return temporary.empty() ? name : temporary; }

void OutputFile::Fail(const std::string& reason) {
  if (problem.empty()) problem = "cannot write " + what + " to " + name + ": " + reason;
}

void OutputFile::FailWithSystemReason(int error) {
  Fail(error != 0 ? std::generic_category().message(error) : "the system gave no reason");
}

bool OutputFile::PutInPlace() {
  if (!problem.empty()) return false;
  if (temporary.empty()) return true;
  // On failure temporary stays set, so the destructor still removes the file.
  if (const std::error_code error = MoveIntoPlace(temporary, place)) {
    Fail(error.message());
    return false;
  }
  ForgetTemporaryFile(temporary);
  temporary.clear();
  return true;
}

}  // namespace replay
