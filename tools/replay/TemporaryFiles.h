// The runner's temporary files: each file it writes is made under a short name of its own in the
// folder of its final name, so that renaming it into place is one step, and any name the file
// system takes can be written. Each is known until it is renamed or removed, so that a signal
// that ends the run can remove what is left.
#pragma once

#include <filesystem>
#include <string>

namespace replay {

// A fresh, empty file in folder, ".gachadive-replay-" and six letters, with the permissions any
// new file gets: its path, or empty with errno set.
std::string CreateTemporaryFile(const std::filesystem::path& folder);
// The file was renamed into place: nothing of it is left to remove.
void ForgetTemporaryFile(const std::string& path);
void RemoveTemporaryFile(const std::string& path);
// Removes every temporary file neither renamed nor removed yet. Safe in a signal handler.
void RemoveTemporaryFilesNow();

}  // namespace replay
