// A signal that ends the runner still leaves no temporary file behind: the runner removes them,
// says which signal stopped it at which frame, and then ends by that signal as it would have, so
// that whatever started it sees how it ended (a shell stops its loop on a child's SIGINT).
#pragma once

#include <cstdint>

namespace replay {

// Catches every signal that ends a program, but one the runner was started with ignored
// (nohup's SIGHUP, a file size limit's SIGXFSZ), which stays ignored. Before the platform starts,
// so that SIGINT and SIGTERM end the run rather than ask the game to quit.
void CatchEndingSignals();
// The frame the runner is at, for what a signal says.
void NoteFrame(std::int64_t frame);

}  // namespace replay
