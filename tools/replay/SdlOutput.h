// One of the runner's files that SDL writes by name: a shot, the sound recording. SDL tells of no
// failed write (the disk audio driver just falls silent, a PNG's closing goes unchecked), so where
// a pipe can be named (POSIX systems) SDL writes into a pipe and a thread copies what comes out
// into the OutputFile, every write checked. Windows and the web can name no pipe (nor has the web
// threads): there SDL writes the temporary file itself, and only the checks made of what it left
// keep a cut-short file out of its place.
#pragma once

#include <string>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#define GACHADIVE_SDL_WRITES_THROUGH_PIPE
#include <thread>
#endif

#include "tools/replay/OutputFile.h"

namespace replay {

class SdlOutput {
 public:
  explicit SdlOutput(OutputFile& file);  // the file must have opened
  ~SdlOutput();
  SdlOutput(const SdlOutput&) = delete;
  SdlOutput& operator=(const SdlOutput&) = delete;

  const std::string& Path() const { return path; }  // what to hand SDL
  // Once SDL has closed the path: every byte it wrote is in the closed file, or the file says
  // what went wrong.
  bool Finish();

 private:
  OutputFile& file;
  std::string path;
#ifdef GACHADIVE_SDL_WRITES_THROUGH_PIPE
  int readEnd = -1;
  int writeEnd = -1;
  std::thread copier;
#endif
};

}  // namespace replay
