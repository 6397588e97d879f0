#include "tools/replay/SdlOutput.h"

#ifdef GACHADIVE_SDL_WRITES_THROUGH_PIPE
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>
#else
#include <filesystem>
#include <system_error>

#include "tools/replay/SystemFiles.h"
#endif

namespace replay {

#ifdef GACHADIVE_SDL_WRITES_THROUGH_PIPE

namespace {

// Copies what comes out of the pipe until every writer has closed it. After a failed write the
// rest is still read, and dropped, so that SDL never waits on a full pipe.
void Copy(int from, OutputFile& to) {
  std::vector<char> buffer(65536);  // what a pipe holds on Linux
  for (;;) {
    const ssize_t got = read(from, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) to.Fail(std::string("cannot read what SDL wrote: ") + std::strerror(errno));
    if (got <= 0) return;
    to.Write(buffer.data(), static_cast<std::size_t>(got));
  }
}

}  // namespace

SdlOutput::SdlOutput(OutputFile& file) : file(file) {
  int ends[2];
  if (pipe(ends) != 0) {
    file.Fail(std::string("cannot make a pipe for SDL: ") + std::strerror(errno));
    return;
  }
  readEnd = ends[0];
  writeEnd = ends[1];
  // SDL opens the pipe anew by this name, and holds it open until it is done.
  path = "/dev/fd/" + std::to_string(writeEnd);
  copier = std::thread(Copy, readEnd, std::ref(file));
}

bool SdlOutput::Finish() {
  if (writeEnd >= 0) close(writeEnd);
  writeEnd = -1;
  if (copier.joinable()) copier.join();
  if (readEnd >= 0) close(readEnd);
  readEnd = -1;
  return file.Close();
}

#else

SdlOutput::SdlOutput(OutputFile& file) : file(file) {
  // Closed, so that SDL may open it: on Windows it asks to be the file's only user.
  file.Close();
  path = file.CurrentPath();
}

bool SdlOutput::Finish() {
  std::error_code error;
  if (std::filesystem::file_size(SystemPath(path), error) == 0 && !error) file.Fail("SDL wrote nothing");
  return file.Problem().empty();
}

#endif

SdlOutput::~SdlOutput() { Finish(); }

}  // namespace replay
