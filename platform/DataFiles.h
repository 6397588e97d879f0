// Where the game's pictures and music are found. The scenes name them as "./Graph/title.png";
// the working folder comes first, so a folder of test files always wins.
#pragma once

#include <string>
#include <vector>

// The game (not the scripted runner or the tests, whose folders hold exactly the files they mean)
// also looks beyond the working folder: in $GACHADIVE_DATA_DIR, in the installed data folder
// next to the executable (../share/gachadive/) and in the build tree the executable lives in.
void SearchBeyondWorkingFolder(bool search);

namespace platform_internal {

// The folders a relative game path is tried in, in order, each ending in '/'; the first is ""
// (the working folder). The build tree only counts for an executable inside it.
std::vector<std::string> DataFolders(const char* dataDirVariable, const char* basePath,
                                     const char* buildTree);

// The path to open for a game file: the first place that has it as a regular file. A file found
// nowhere is given back as it was named, for the loader to fail on; the game (searching beyond the
// working folder) also names it on standard error, with every place tried, and the loader then
// says nothing more of it.
std::string FindDataFile(const char* path);

}  // namespace platform_internal
