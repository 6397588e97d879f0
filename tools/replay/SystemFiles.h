// The runner's names for files are UTF-8, from its command line on; the system is handed them as it
// takes them, which on Windows is in wide characters: its narrow calls, and the arguments it hands
// main, use the ANSI code page, which has no letters for most of the world's folder names.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace replay {

std::filesystem::path SystemPath(const std::string& utf8);
std::string Utf8Path(const std::filesystem::path& path);
// The command line's arguments, argv[0] first.
std::vector<std::string> Arguments(int argc, char** argv);
std::FILE* OpenStream(const std::string& path, const char* mode);
// A device or FIFO opened to be written in place, without waiting: a FIFO that no program reads
// fails at once with ENXIO instead of holding the run before its first frame.
std::FILE* OpenInPlace(const std::string& path, const char* mode);
// A new, empty file named as pattern with its last six X's replaced, as mkstemp makes it: its
// descriptor, or -1 with errno set.
int CreateFreshFile(std::string& pattern);

}  // namespace replay
