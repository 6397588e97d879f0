// A file the runner writes, whole or not at all. Its bytes go to a temporary file beside its name,
// every write and the close are checked, and only a complete file is renamed into place: a failed
// run leaves an older file of that name as it was, and no half-written one.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

namespace replay {

enum class Naming {
  // A name from the command line: a link is followed to the file it names, and a device, FIFO or
  // folder found there is written in place (--trace /dev/null, a pipe), as nothing can replace it.
  Given,
  // A name the runner makes (a shot's): whatever is found there, a planted link included, is
  // replaced, never written through.
  Own,
};

class OutputFile {
 public:
  // Standard output: nothing to rename, its writes and flush still checked.
  explicit OutputFile(std::string what);
  // Opens the temporary file (or the device); Problem() says why it could not. Text ends lines
  // the system's way (CR LF on Windows); binary leaves every byte as written.
  OutputFile(std::string what, std::string name, Naming naming, bool text);
  ~OutputFile();  // a temporary file never put in place is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False once any write has failed; later writes are dropped.
  bool Write(const char* bytes, std::size_t size);
  // Closes the file (flushes standard output): false, with the problem, if it or a write failed.
  bool Close();
  // Where the bytes are until the file is put in place: for checking them, or for SDL to write.
  const std::string& CurrentPath() const;
  // Marks the file as failed, with the reason: it is never put in place.
  void Fail(const std::string& reason);
  // After Close: renames the temporary file over the name. False, with the problem, on failure.
  bool PutInPlace();
  // "cannot write WHAT to NAME: REASON" once something failed, else empty.
  const std::string& Problem() const { return problem; }

 private:
  void FailWithSystemReason(int error);

  std::string what;
  std::string name;
  std::filesystem::path place;  // what the temporary file is renamed over
  std::string temporary;        // empty when written in place
  std::FILE* stream = nullptr;
  bool ownsStream = true;       // standard output stays open
  std::string problem;
};

}  // namespace replay
