// The runner's shots: PNG files of the frame drawn last, in the shots folder.
#pragma once

#include <string>

namespace replay {

// Why no shot could be written into the folder (missing, no folder, not writable), or empty. Only
// making a file there tells for sure (read-only mounts, access lists), so one is made and removed.
std::string ShotsFolderProblem(const std::string& folder);

// Writes FOLDER/NAME.png whole, replacing whatever is there; otherwise says why it could not.
std::string WriteShot(const std::string& folder, const std::string& name);

}  // namespace replay
