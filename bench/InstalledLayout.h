// A fresh install of the build (`cmake --install` into a temporary prefix), removed when the
// program ends: the benchmarks start the game as an installed game is started.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/support/InstalledBuild.h"

class InstalledLayout {
 public:
  InstalledLayout() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "gachadive-installed-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    prefix = pattern;
    if (!InstallBuildInto(prefix)) prefix.clear();
  }
  ~InstalledLayout() {
    std::error_code ignored;
    if (!prefix.empty()) std::filesystem::remove_all(prefix, ignored);
  }
  InstalledLayout(const InstalledLayout&) = delete;
  InstalledLayout& operator=(const InstalledLayout&) = delete;

  bool Ready() const { return !prefix.empty(); }
  std::filesystem::path DataFolder() const { return prefix / "share/gachadive"; }

 private:
  std::filesystem::path prefix;
};

