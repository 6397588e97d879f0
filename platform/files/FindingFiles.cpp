// Finding a game file: the working folder, $GACHADIVE_DATA_DIR, the installed data folder beside
// the executable, the build tree; and the stamp of the file found, by which it is kept.
#include <sys/stat.h>
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "platform/files/Files.h"

namespace platform_internal {
namespace {

#ifdef _WIN32
// A Windows game is unpacked with its files beside the executable.
constexpr std::string_view InstalledDataFolder = "";
#else
constexpr std::string_view InstalledDataFolder = "../share/gachadive/";
#endif

// Windows' folders end in its own separator (SDL gives the executable's so).
std::string AsFolder(std::string folder) {
  if (!folder.empty() && folder.back() != '/' &&
      folder.back() != std::filesystem::path::preferred_separator) {
    folder += '/';
  }
  return folder;
}

bool Inside(const std::string& path, const std::string& folder) {
  std::error_code ignored;
  const std::string canonicalPath =
      AsFolder(Utf8Path(std::filesystem::weakly_canonical(SystemPath(path), ignored)));
  const std::string canonicalFolder =
      AsFolder(Utf8Path(std::filesystem::weakly_canonical(SystemPath(folder), ignored)));
  return canonicalPath.starts_with(canonicalFolder);
}

// A path in a folder of the lookup as its player would write it: in the working folder in full,
// and on Windows with its own separators throughout.
std::string Shown(const std::string& folder, const std::string& path) {
  if (folder.empty()) return Utf8Path(std::filesystem::absolute(SystemPath(path)).lexically_normal());
  return Utf8Path(SystemPath(path).make_preferred());
}

std::string BasePath() {
  char* base = SDL_GetBasePath();
  if (base == nullptr) return {};
  std::string path = base;
  SDL_free(base);
  return path;
}

std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

#ifdef _WIN32
// Windows' stat has no inode and whole seconds only: the stamp comes from the file itself, its
// volume, its index on that volume and its times in 100 ns ticks since 1601.
constexpr std::int64_t TicksFrom1601To1970 = 116'444'736'000'000'000;

std::int64_t Nanoseconds(const LARGE_INTEGER& ticks) {
  return (ticks.QuadPart - TicksFrom1601To1970) * 100;
}

std::optional<FileStamp> WindowsStamp(const std::string& path, std::string& problem) {
  const HANDLE file = CreateFileW(SystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    problem = "cannot be opened (Windows error " + std::to_string(GetLastError()) + ")";
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION identity{};
  FILE_BASIC_INFO times{};
  const bool known = GetFileInformationByHandle(file, &identity) != 0 &&
                     GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times) != 0;
  CloseHandle(file);
  if (!known) {
    problem = "its identity cannot be read (Windows error " + std::to_string(GetLastError()) + ")";
    return std::nullopt;
  }
  return FileStamp{path,
                   identity.dwVolumeSerialNumber,
                   static_cast<std::uint64_t>(identity.nFileIndexHigh) << 32 | identity.nFileIndexLow,
                   static_cast<std::int64_t>(identity.nFileSizeHigh) << 32 | identity.nFileSizeLow,
                   Nanoseconds(times.LastWriteTime),
                   Nanoseconds(times.ChangeTime)};
}
#endif

// The stamp of a regular file, or none (with the reason) when the path names anything else or
// nothing: a FIFO or a device would block or never end when read.
std::optional<FileStamp> StampOf(const std::string& path, std::string& problem) {
#ifdef _WIN32
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(SystemPath(path), error);
  if (error) {
    problem = error.message();
    return std::nullopt;
  }
  if (!std::filesystem::is_regular_file(status)) {
    problem = "not a regular file";
    return std::nullopt;
  }
  return WindowsStamp(path, problem);
#else
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    problem = std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(status.st_mode)) {
    problem = "not a regular file";
    return std::nullopt;
  }
  return FileStamp{path,
                   static_cast<std::uint64_t>(status.st_dev),
                   static_cast<std::uint64_t>(status.st_ino),
                   static_cast<std::int64_t>(status.st_size),
                   Nanoseconds(status.st_mtim),
                   Nanoseconds(status.st_ctim)};
#endif
}

bool Settled(const FileStamp& stamp, std::int64_t settleNs) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now) - std::max(stamp.modifiedNs, stamp.changedNs) >= settleNs;
}

}  // namespace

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

// Worked out again only when $GACHADIVE_DATA_DIR changes: finding the executable's folder and
// whether it lies in the build tree takes many file-system calls, and every load of a file asks.
const std::vector<std::string>& DataLookup::Folders() {
  const char* dataDir = std::getenv("GACHADIVE_DATA_DIR");
  const std::string dataDirNow = dataDir == nullptr ? "" : dataDir;
  if (dataDirSeen != dataDirNow) {
    folders = DataFolders(dataDir, BasePath().c_str(), GACHADIVE_BUILD_TREE);
    dataDirSeen = dataDirNow;
  }
  return folders;
}

std::string DataLookup::Find(const char* path) {
  if (path == nullptr) return {};
  std::string_view relative = path;
  if (relative.starts_with("./")) relative.remove_prefix(2);
  const bool searchable = searchBeyond && !relative.starts_with("/");
  const std::vector<std::string> tryIn = searchable ? Folders() : std::vector<std::string>{""};
  auto candidateIn = [&](const std::string& folder) {
    return folder.empty() ? std::string(path) : folder + std::string(relative);
  };
  // The first thing in the file's place that cannot be read (a folder, FIFO or device, a loop of
  // links, a link to nothing, a folder that may not be searched), and why: named there alone.
  std::optional<std::pair<std::string, std::string>> unusable;
  for (const std::string& folder : tryIn) {
    std::string candidate = candidateIn(folder);
    std::error_code error;
    const auto status = std::filesystem::status(SystemPath(candidate), error);
    if (std::filesystem::is_regular_file(status)) return candidate;
    if (!unusable && std::filesystem::exists(status)) unusable.emplace(candidate, "not a regular file");
    if (!unusable && status.type() == std::filesystem::file_type::none) {
      unusable.emplace(candidate, error.message());
    }
    if (!unusable && status.type() == std::filesystem::file_type::not_found &&
        std::filesystem::is_symlink(std::filesystem::symlink_status(SystemPath(candidate), error))) {
      unusable.emplace(candidate, "a link to nothing");
    }
  }
  // Only the game says so: the scripted runner and the tests work in folders that lack files on
  // purpose, and the runner's standard error is for its own errors.
  if (unusable) {
    if (searchBeyond) reports.Unusable(unusable->first, unusable->second);
    return unusable->first;
  }
  if (searchBeyond) {
    // Named only now: most lookups find their file, and a place as a player writes it takes
    // system calls (the working folder in full).
    std::vector<std::string> tried;
    tried.reserve(tryIn.size());
    for (const std::string& folder : tryIn) tried.push_back(Shown(folder, candidateIn(folder)));
    reports.Missing(path, tried, FoldersShown());
  }
  return path;
}

std::vector<std::string> DataLookup::FoldersShown() {
  std::vector<std::string> shown;
  for (const std::string& folder : searchBeyond ? Folders() : std::vector<std::string>{""}) {
    std::string each = Shown(folder, folder.empty() ? "." : folder);
    if (!each.empty() && each.back() != '/' &&
        each.back() != std::filesystem::path::preferred_separator) {
      each += static_cast<char>(std::filesystem::path::preferred_separator);
    }
    shown.push_back(std::move(each));
  }
  return shown;
}

Files::Files(const FileSettings& settings)
    : lookup(settings.searchBeyondWorkingFolder, reports),
      settleNs(settings.settleNs),
      work(settings.decodeAhead) {
  reports.TellPlayer(settings.essentialFile);
}

void Files::Change(const FileSettings& settings) {
  reports.TellPlayer(settings.essentialFile);
  lookup.SearchBeyond(settings.searchBeyondWorkingFolder);
  settleNs = settings.settleNs;
  work.DecodeAhead(settings.decodeAhead);
}

GameFile Files::Find(const char* gamePath) {
  if (gamePath == nullptr) return {};
  std::string path = lookup.Find(gamePath);
  std::string problem;
  std::optional<FileStamp> stamp = StampOf(path, problem);
  if (!stamp) {
    // Something stands there unless the path names nothing at all: a link, or a folder on the way
    // that cannot be followed (a loop of links), is named where it is.
    std::error_code unreadable;
    const auto status = std::filesystem::symlink_status(SystemPath(path), unreadable);
    const bool found = status.type() != std::filesystem::file_type::not_found;
    return {{}, std::nullopt, problem, found ? path : std::string()};
  }
  if (!Settled(*stamp, settleNs)) stamp.reset();
  return {std::move(path), std::move(stamp), {}, {}};
}

}  // namespace platform_internal
