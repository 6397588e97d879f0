// The search for the game's files: working folder, $GACHADIVE_DATA_DIR, the installed data
// folder beside the executable, the build tree.
#include "platform/DataFiles.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/FileChecks.h"

namespace {

#ifdef _WIN32
// A Windows game is unpacked with its files beside the executable.
constexpr std::string_view InstalledDataFolder = "";
#else
constexpr std::string_view InstalledDataFolder = "../share/gachadive/";
#endif

bool searchBeyond = false;

std::string AsFolder(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool Inside(const std::string& path, const std::string& folder) {
  std::error_code ignored;
  const std::string canonicalPath = AsFolder(std::filesystem::weakly_canonical(path, ignored).string());
  const std::string canonicalFolder =
      AsFolder(std::filesystem::weakly_canonical(folder, ignored).string());
  return canonicalPath.starts_with(canonicalFolder);
}

std::string BasePath() {
  char* base = SDL_GetBasePath();
  if (base == nullptr) return {};
  std::string path = base;
  SDL_free(base);
  return path;
}

// The folders to search, worked out again only when $GACHADIVE_DATA_DIR changes: finding the
// executable's folder and whether it lies in the build tree takes many file-system calls, and
// every load of a file asks.
const std::vector<std::string>& SearchFolders() {
  static std::optional<std::string> dataDirSeen;
  static std::vector<std::string> folders;
  const char* dataDir = std::getenv("GACHADIVE_DATA_DIR");
  const std::string dataDirNow = dataDir == nullptr ? "" : dataDir;
  if (dataDirSeen != dataDirNow) {
    folders = platform_internal::DataFolders(dataDir, BasePath().c_str(), GACHADIVE_BUILD_TREE);
    dataDirSeen = dataDirNow;
  }
  return folders;
}

}  // namespace

void SearchBeyondWorkingFolder(bool search) { searchBeyond = search; }

namespace platform_internal {

std::vector<std::string> DataFolders(const char* dataDirVariable, const char* basePath,
                                     const char* buildTree) {
  std::vector<std::string> folders{""};
  if (dataDirVariable != nullptr && *dataDirVariable != '\0') folders.push_back(AsFolder(dataDirVariable));
  if (basePath == nullptr || *basePath == '\0') return folders;
  folders.push_back(AsFolder(basePath) + std::string(InstalledDataFolder));
  // Only a game that still lives in its build tree looks there: an installed or copied game
  // must not pick up a developer's files.
  if (buildTree != nullptr && *buildTree != '\0' && Inside(basePath, buildTree)) {
    folders.push_back(AsFolder(buildTree));
  }
  return folders;
}

std::string FindDataFile(const char* path) {
  if (path == nullptr) return {};
  std::string_view relative = path;
  if (relative.starts_with("./")) relative.remove_prefix(2);
  const bool searchable = searchBeyond && !relative.starts_with("/");
  const std::vector<std::string> folders =
      searchable ? SearchFolders() : std::vector<std::string>{""};
  std::string tried;
  std::optional<std::string> notAFile;  // the first folder, FIFO or device in the file's place
  for (const std::string& folder : folders) {
    const std::string candidate = folder.empty() ? std::string(path) : folder + std::string(relative);
    std::error_code error;
    const auto status = std::filesystem::status(candidate, error);
    if (std::filesystem::is_regular_file(status)) return candidate;
    if (std::filesystem::exists(status) && !notAFile) notAFile = candidate;
    const std::string shown =
        folder.empty() ? std::filesystem::absolute(candidate).lexically_normal().string() : candidate;
    tried += (tried.empty() ? "" : ", ") + shown;
  }
  // Only the game says so: the scripted runner and the tests work in folders that lack files on
  // purpose, and the runner's standard error is for its own errors.
  if (notAFile) {
    if (searchBeyond) platform_internal::ReportUnusableFile(*notAFile, "not a regular file");
    return *notAFile;
  }
  if (searchBeyond) platform_internal::ReportMissingFile(path, tried);
  return path;
}

}  // namespace platform_internal
