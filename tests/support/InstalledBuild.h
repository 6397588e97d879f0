// The build installed with `cmake --install` into a prefix, as a player's or a package's install
// lays it out. GACHADIVE_CMAKE and GACHADIVE_BUILD name the cmake and the build folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

inline bool InstallBuildInto(const std::filesystem::path& prefix) {
  const std::string install = std::string("\"") + GACHADIVE_CMAKE + "\" --install \"" +
                              GACHADIVE_BUILD + "\" --prefix \"" + prefix.string() + "\" >/dev/null";
  return std::system(install.c_str()) == 0;
}
