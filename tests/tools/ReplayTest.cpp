/*
 * Runs the replay runner as a separate program and judges it by its exit code, its standard error,
 * its trace and the files it leaves. The tests cover script parsing, the command line, outputs
 * that clash or cannot be written, endings by signal, memory use and independence from the
 * environment. In these expectations exit code 2 is a run refused before its first frame, and 1 is
 * a malformed script or an output that failed while being written. Runs that need redirections or
 * environment assignments go through the shell; those that need a process id, a resource limit or
 * memory figures are forked here.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "scenes/Keys.h"
#include "support/ReplayRun.h"
#include "tools/replay/Script.h"

namespace {

namespace fs = std::filesystem;

// A missing file reads as an empty string, the same as an empty one, so a test that must tell them
// apart asks fs::exists as well.
std::string ReadText(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// The exit code stays -1 for a process that did not exit by itself, such as one ended by a signal.
struct Outcome {
  int exitCode = -1;
  std::string errors;
};

// The runner with exactly these arguments (and environment assignments before them), in the
// folder; what it writes to standard output goes to stdout.txt unless the arguments redirect it.
Outcome RunInFolder(const TestFolder& folder, const std::string& arguments,
                    const std::string& environment = "") {
  // The shell applies redirections from left to right, so one inside the arguments comes after
  // stdout.txt and wins. The arguments are not quoted: the shell expands $PWD, which is the test
  // folder after the cd, and turns '' into an empty argument.
  const std::string command = "cd '" + folder.Path().string() + "' && env " + environment + " '" +
                              GACHADIVE_REPLAY "' > stdout.txt " + arguments + " 2> errors.txt";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(folder.Path() / "errors.txt")};
}

// The line is counted from 1, and says is a part of the expected message, not the whole of it.
struct BadLine {
  std::string script;
  int line;
  const char* says;
};

TEST(ReplayScript, MalformedLineIsNamedAndNoFrameRuns) {
  const BadLine cases[] = {
      {"10\n5 Space\n", 2, "unknown key 'Space'"},
      {"10\r5 Space\r", 2, "unknown key 'Space'"},    // CR alone ends a line
      {"10\r\n5 Space\r\n", 2, "unknown key 'Space'"},
      {"10\r\n\r\n\r5 Space", 4, "unknown key 'Space'"},
      {"# comment\n\n0\n", 3, "positive"},
      {"-3 Enter\n", 1, "positive"},
      {"-99999999999\n", 1, "positive"},
      {"2147483648 Right\n", 1, "frame count: '2147483648' is too large (at most 2147483647)"},
      {"mouse 10\n", 1, "mouse takes"},
      {"mouse 10 4000000000\n", 1, "mouse Y: '4000000000' is too large"},
      {"mouse x 10\n", 1, "mouse X: 'x' is not a whole number"},
      {"seed -1\n", 1, "seed: '-1' is too small (at least 0)"},
      {"seed 4294967296\n", 1, "seed: '4294967296' is too large (at most 4294967295)"},
      {"seed 12abc\n", 1, "seed: '12abc' is not a whole number"},
      {"shot ../outside\n", 1, "shot takes"},
      {"jump\n", 1, "'jump' is neither a directive"},
      {"touch swipe\n", 1, "unknown touch control 'swipe'"},
      {"touch tap tap\n", 1, "touch names tap twice"},
      {"touch stick 5\n", 1, "stick takes two whole numbers"},
      {"touch stick 5 down\n", 1, "stick Y: 'down' is not a whole number"},
      {"touch stick 1 2 stick 3 4\n", 1, "touch names stick twice"},
      {"10\n# " + std::string(5000, 'x') + "\n10\n", 2, "the line is longer than 4096 bytes"},
      {"shot " + std::string(252, 'n') + "\n", 1,
       "a shot name of 252 characters is too long for a file name (at most 251)"},
  };
  for (const BadLine& c : cases) {
    TestFolder folder;
    const ReplayResult run = RunReplay(folder, c.script);
    EXPECT_EQ(run.exitCode, 1) << c.script;
    // Several cases open with a valid "10", so an empty trace shows that the whole script was
    // checked before its first frame ran.
    EXPECT_TRUE(run.trace.empty()) << c.script;
    EXPECT_NE(run.errors.find("script.txt:" + std::to_string(c.line) + ":"), std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
  }
}

TEST(ReplayScript, LongOrUnprintableBadWordsAreEchoedCutAndPlain) {
  const std::string longWord(5000, 'W');
  // A long word in the place of a key and of a directive, then a terminal escape sequence with a
  // bell, then a long run of control bytes: what a script holds must not flood or steer the
  // terminal that shows the error.
  const std::string cases[] = {"5 " + longWord + "\n", longWord + "\n", "5 Up\x1b[2J\x07\n",
                               "5 " + std::string(300, '\x01') + "\n"};
  for (const std::string& script : cases) {
    TestFolder folder;
    const ReplayResult run = RunReplay(folder, script);
    EXPECT_EQ(run.exitCode, 1);
    // The bound is on the whole of standard error, file name and line number included, so a word
    // of 5000 letters has to be cut well short.
    EXPECT_LT(run.errors.size(), 160u) << run.errors;
    for (char c : run.errors) {
      // Bytes from 0x80 up fail the test whether char is signed or not: they are then negative, or
      // above 0x7f.
      EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << "byte " << int(c) << " in " << run.errors;
    }
  }
}

TEST(ReplayScript, AByteOrderMarkBeforeTheFirstLineIsSkippedAndNowhereElse) {
  const std::string opening = "1\n1 Enter\n3\n";  // the title, then into the dive
  TestFolder plainFolder;
  const ReplayResult plain = RunReplay(plainFolder, opening);
  ASSERT_EQ(plain.exitCode, 0) << plain.errors;
  // Frame 0 is idle, Enter is held in frame 1, and the dive first shows in frame 2. This makes
  // sure the trace compared below has a key press in it that took effect.
  ASSERT_EQ(FirstFrameWhere(plain.trace, "scene", "S_Game"), 2);
  // The mark stands once before a directive and once before a comment; a comment adds no frame, so
  // both traces must equal the plain one.
  const std::string marked[] = {"\xEF\xBB\xBF" + opening, "\xEF\xBB\xBF# a comment\r\n" + opening};
  for (const std::string& script : marked) {
    TestFolder folder;
    const ReplayResult run = RunReplay(folder, script);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.trace, plain.trace);
  }
  TestFolder laterFolder;
  const ReplayResult later = RunReplay(laterFolder, "1\n\xEF\xBB\xBF" "1 Enter\n");
  EXPECT_EQ(later.exitCode, 1);
  EXPECT_NE(later.errors.find("script.txt:2: '???1' is neither a directive"), std::string::npos)
      << later.errors;
}

// The script mixes CR, CR LF and LF and ends without a line break, so the last line must be read
// without one. The seed is the largest that 32 bits hold.
TEST(ReplayScript, DirectivesAreReadWithTheirValues) {
  const std::vector<replay::Directive> directives =
      DirectivesOf("seed 4294967295  # fixed\rmouse -5 600\r\n3 Left Click Up\nshot dive-1");
  ASSERT_EQ(directives.size(), 4u);
  EXPECT_EQ(std::get<replay::FixSeed>(directives[0]).seed, 4294967295u);
  EXPECT_EQ(std::get<replay::MovePointer>(directives[1]).x, -5);
  EXPECT_EQ(std::get<replay::MovePointer>(directives[1]).y, 600);
  const auto& frames = std::get<replay::RunFrames>(directives[2]);
  EXPECT_EQ(frames.count, 3);
  // Click stands between the two keys in the script but goes to a flag of its own, not into the
  // list of keys.
  EXPECT_EQ(frames.keysHeld, (std::vector<int>{KeyLeft, KeyUp}));
  EXPECT_TRUE(frames.clickHeld);
  EXPECT_EQ(std::get<replay::TakeShot>(directives[3]).name, "dive-1");

  // The controls may come in any order, with the stick's two numbers right behind its name. A bare
  // touch is a directive too: it lifts whatever was held.
  const std::vector<replay::Directive> touches = DirectivesOf("touch mute stick -1200 35 tap\ntouch\n");
  ASSERT_EQ(touches.size(), 2u);
  const auto& held = std::get<replay::HoldTouch>(touches[0]);
  EXPECT_TRUE(held.tap && held.mute && !held.pause);
  ASSERT_TRUE(held.stick.has_value());
  EXPECT_EQ(held.stick->x, -1200);
  EXPECT_EQ(held.stick->y, 35);
  const auto& lifted = std::get<replay::HoldTouch>(touches[1]);
  EXPECT_FALSE(lifted.tap || lifted.mute || lifted.pause || lifted.stick.has_value());
}

// The arguments are shell text for RunInFolder, so they may hold quotes and redirections.
struct BadCommand {
  const char* arguments;
  int exitCode;
  const char* says;
};

TEST(ReplayCommandLine, BadArgumentsAndUnusableOutputsFailWithTheirReason) {
  // Code 2 goes with what can be found out before the run: a bad option, an unreadable script, an
  // output that cannot be opened. /dev/full does open and fails on writing, so those runs end with
  // 1. The empty names are quoted for the shell, which would otherwise pass no argument at all.
  const BadCommand cases[] = {
      {"--seed abc script.txt", 2, "--seed: 'abc' is not a whole number"},
      {"--seed 4294967296 script.txt", 2, "--seed: '4294967296' is too large"},
      {"--seed -1 script.txt", 2, "--seed: '-1' is too small"},
      {"--seed", 2, "--seed needs a value"},
      {"--frames 3 script.txt", 2, "unexpected '--frames'"},
      {"", 2, "no script given"},
      {"folder", 2, "cannot read folder: not a regular file"},
      {"fifo", 2, "cannot read fifo: not a regular file"},
      {"/dev/zero", 2, "cannot read /dev/zero: not a regular file"},
      {"missing.txt", 2, "cannot read missing.txt: No such file or directory"},
      {"--trace folder script.txt", 2, "cannot write the trace to folder: Is a directory"},
      {"--trace /dev/full script.txt", 1,
       "cannot write the trace to /dev/full: No space left on device"},
      // One frame's trace fits in the stream's buffer: only the close finds the disk full.
      {"--trace /dev/full one-frame.txt", 1,
       "cannot write the trace to /dev/full: No space left on device"},
      {"--shots '' script.txt", 2, "--shots needs a name, not an empty one"},
      {"--trace '' script.txt", 2, "--trace needs a name, not an empty one"},
      {"--record-sound '' script.txt", 2, "--record-sound needs a name, not an empty one"},
      {"--trace no-such-folder/trace.jsonl script.txt", 2,
       "cannot write the trace to no-such-folder/trace.jsonl: No such file or directory"},
      {"--record-sound no-such-folder/sound.raw script.txt", 2,
       "cannot write the sound recording to no-such-folder/sound.raw: No such file or directory"},
      {"script.txt > /dev/full", 1,
       "cannot write the trace to standard output: No space left on device"},
  };
  for (const BadCommand& c : cases) {
    TestFolder folder;
    fs::create_directories(folder.Path() / "folder");
    // Nothing writes to this FIFO, so a runner that opened it as a script in the usual way would
    // wait for a writer; it has to be turned down by its type.
    mkfifo(folder.File("fifo").c_str(), 0600);
    // The unnamed stream closes at the end of the statement, so the file is complete on disk
    // before the runner starts.
    std::ofstream(folder.File("script.txt")) << "200\nshot title\n";
    std::ofstream(folder.File("one-frame.txt")) << "1\n";
    const Outcome run = RunInFolder(folder, c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << ": " << run.errors;
    // The folder holds none of the game's files, and the platform names each one first.
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << c.arguments << ": " << run.errors;
  }
}

TEST(ReplayCommandLine, TraceNamingTheScriptIsRefusedBeforeAnythingIsWritten) {
  // Six ways to name one file. The hard link is the hardest to notice: its path has nothing in
  // common with the script's, and only the file's identity on the disk gives it away.
  const char* traces[] = {"script.txt", "./script.txt", "folder/../script.txt", "link.txt",
                          "hard-link.txt", "$PWD/script.txt"};
  for (const char* trace : traces) {
    TestFolder folder;
    fs::create_directories(folder.Path() / "folder");
    const std::string script = "3\n";
    std::ofstream(folder.File("script.txt")) << script;
    // A link's target is read from the folder the link lies in, so the bare name is enough here.
    fs::create_symlink("script.txt", folder.Path() / "link.txt");
    fs::create_hard_link(folder.Path() / "script.txt", folder.Path() / "hard-link.txt");
    const Outcome run = RunInFolder(folder, std::string("--trace ") + trace + " script.txt");
    EXPECT_EQ(run.exitCode, 2) << trace;
    EXPECT_NE(run.errors.find("would overwrite the script"), std::string::npos) << run.errors;
    // Opening the file for writing would already have emptied it, so the text must be unchanged
    // and not merely the exit code right.
    EXPECT_EQ(ReadText(folder.Path() / "script.txt"), script) << trace;
  }
}

TEST(ReplayCommandLine, TraceThatAShotWouldReplaceIsRefusedBeforeAnyFrameRuns) {
  // The second command names no shots folder: the shot then goes to the working folder, where the
  // trace is. The last two reach one folder by different spellings, so comparing the names as text
  // would not do.
  const char* commands[] = {"--shots shots --trace shots/title.png", "--trace title.png",
                            "--shots . --trace folder/../title.png",
                            "--shots folder/.. --trace $PWD/title.png"};
  for (const char* command : commands) {
    TestFolder folder;
    fs::create_directories(folder.Path() / "shots");
    fs::create_directories(folder.Path() / "folder");
    std::ofstream(folder.File("script.txt")) << "3\nshot dive\n3\nshot title\n";
    const Outcome run = RunInFolder(folder, std::string(command) + " script.txt");
    EXPECT_EQ(run.exitCode, 2) << command;
    EXPECT_NE(run.errors.find("the shot title (line 4) would replace the trace"), std::string::npos)
        << command << ": " << run.errors;
    // A file in either place would mean that the trace had been opened or a shot taken before the
    // refusal.
    EXPECT_FALSE(fs::exists(folder.Path() / "title.png")) << command;
    EXPECT_FALSE(fs::exists(folder.Path() / "shots" / "title.png")) << command;
  }
}

struct SameFileCase {
  const char* arguments;
  const char* says;
};

// Extends the check to the outputs among themselves. A clash can lie between two files that do not
// exist yet, such as same.bin, where there is no file on the disk to compare and the paths have to
// be resolved instead.
TEST(ReplayCommandLine, NoTwoOfTheScriptTraceRecordingAndShotsAreOneFile) {
  const SameFileCase cases[] = {
      {"--record-sound script.txt script.txt",
       "the sound recording script.txt would overwrite the script script.txt"},
      {"--record-sound folder/../script.txt script.txt", "would overwrite the script"},
      {"--record-sound link.txt script.txt", "would overwrite the script"},
      {"--record-sound hard-link.txt script.txt", "would overwrite the script"},
      {"--trace same.bin --record-sound same.bin script.txt",
       "the sound recording same.bin would overwrite the trace same.bin"},
      {"--trace same.bin --record-sound ./same.bin script.txt", "would overwrite the trace"},
      {"--trace $PWD/same.bin --record-sound folder/../same.bin script.txt",
       "would overwrite the trace"},
      {"--shots folder folder/title.png",
       "the shot title (line 2) would replace the script folder/title.png"},
      {"--shots . --record-sound ./title.png script.txt",
       "the shot title (line 2) would replace the sound recording ./title.png"},
  };
  const std::string script = "3\nshot title\n";
  for (const SameFileCase& c : cases) {
    TestFolder folder;
    fs::create_directories(folder.Path() / "folder");
    std::ofstream(folder.File("script.txt")) << script;
    // This copy serves as the script in the case where the script itself is called title.png and
    // lies in the shots folder.
    std::ofstream(folder.File("folder/title.png")) << script;
    fs::create_symlink("script.txt", folder.Path() / "link.txt");
    fs::create_hard_link(folder.Path() / "script.txt", folder.Path() / "hard-link.txt");
    const Outcome run = RunInFolder(folder, c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.arguments;
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << c.arguments << ": " << run.errors;
    EXPECT_EQ(ReadText(folder.Path() / "script.txt"), script) << c.arguments;
    EXPECT_EQ(ReadText(folder.Path() / "folder" / "title.png"), script) << c.arguments;
    EXPECT_FALSE(fs::exists(folder.Path() / "same.bin")) << c.arguments;
    EXPECT_FALSE(fs::exists(folder.Path() / "title.png")) << c.arguments;
    // Without --trace the trace goes to standard output, so an empty stdout.txt shows that no
    // frame was traced.
    EXPECT_EQ(ReadText(folder.Path() / "stdout.txt"), "") << "no frame ran: " << c.arguments;
  }
}

// writableByRoot marks a folder closed by its permissions alone, which do not hold root back.
struct UnusableShotsFolder {
  const char* folder;
  const char* says;
  bool writableByRoot;
};

TEST(ReplayCommandLine, AShotsFolderNoFileCanBeMadeInIsRefusedBeforeTheFirstFrame) {
  // For /sys the expected text stops after the colon, leaving the system's reason open.
  const UnusableShotsFolder cases[] = {
      {"no-such-folder", "cannot write shots to no-such-folder: No such file or directory", false},
      {"script.txt", "cannot write shots to script.txt: Not a directory", false},
      {"read-only", "cannot write shots to read-only: Permission denied", true},
      // Not even root makes files there.
      {"/sys", "cannot write shots to /sys: ", false},
  };
  for (const UnusableShotsFolder& c : cases) {
    // Root would write there and the run would succeed, so the case proves nothing; the message
    // keeps the gap visible in the test's output.
    if (c.writableByRoot && geteuid() == 0) {
      std::cout << "skipped as root, who writes in any folder: --shots " << c.folder << "\n";
      continue;
    }
    TestFolder folder;
    fs::create_directories(folder.Path() / "read-only");
    // Just the owner's write bit goes. The folder can still be entered and listed, and being empty
    // it can be removed with the rest afterwards.
    fs::permissions(folder.Path() / "read-only", fs::perms::owner_write, fs::perm_options::remove);
    // 200 frames stand before the shot, so a runner that tried the folder only on reaching the
    // shot would have written trace lines by then.
    std::ofstream(folder.File("script.txt")) << "200\nshot title\n";
    const Outcome run = RunInFolder(folder, std::string("--shots ") + c.folder + " script.txt");
    EXPECT_EQ(run.exitCode, 2) << c.folder;
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << c.folder << ": " << run.errors;
    EXPECT_EQ(ReadText(folder.Path() / "stdout.txt"), "") << "no frame ran: " << c.folder;
  }
}

// The runner in the folder, where no file it writes may grow past limit bytes, as on a disk that
// fills up: a write past it fails with EFBIG ("File too large") rather than the signal.
Outcome RunWithFileSizeLimit(const TestFolder& folder, const std::string& arguments, rlim_t limit) {
  // With exec the shell turns into the runner, so the status waited for below is the runner's own
  // and not a shell's account of it.
  const std::string command = "cd '" + folder.Path().string() + "' && exec '" GACHADIVE_REPLAY "' " +
                              arguments + " script.txt > /dev/null 2> errors.txt";
  const pid_t child = fork();
  if (child == 0) {
    const rlimit fileSize{limit, limit};
    // An ignored signal stays ignored across exec, and so does the size limit set next. Left at
    // its default, SIGXFSZ would kill the runner at the first write past the limit, before it
    // could report anything.
    signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) _exit(127);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    // Reached only if the shell could not be started; 127 is what a shell uses for that too. _exit
    // leaves alone the test program's own exit handlers and unwritten buffers, which the child has
    // copies of.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(folder.Path() / "errors.txt")};
}

struct FullDisk {
  const char* arguments;
  const char* script;
  rlim_t fileSizeLimit;
  const char* says;
};

// The limit of 4096 bytes picks out one output per case. Three trace lines take about 390 bytes
// and fit, so in the first case the shot fails and in the third the recording; a hundred lines
// take about 13000 and the trace itself fails.
TEST(ReplayOutputs, AnOutputThatCannotBeWrittenWholeFailsTheRunAndLeavesTheOlderFiles) {
  // Without the game's files a shot takes about 9 kB, a frame's trace line 130 bytes, and the
  // recording 176 kB a second from the moment the platform starts.
  const FullDisk cases[] = {
      {"--trace trace.jsonl --shots shots", "3\nshot title\n", 4096,
       "cannot write the shot to shots/title.png: File too large"},
      {"--trace trace.jsonl", "100\n", 4096, "cannot write the trace to trace.jsonl: File too large"},
      {"--trace trace.jsonl --record-sound sound.raw", "3\n", 4096,
       "cannot write the sound recording to sound.raw: File too large"},
      {"--trace trace.jsonl --record-sound /dev/full", "3\n", RLIM_INFINITY,
       "cannot write the sound recording to /dev/full: No space left on device"},
  };
  const std::string older = "from an earlier run";
  const char* outputs[] = {"trace.jsonl", "sound.raw", "shots/title.png"};
  for (const FullDisk& c : cases) {
    TestFolder folder;
    fs::create_directories(folder.Path() / "shots");
    // The older text goes into each output, used by the case or not, so that one loop can check
    // them afterwards.
    for (const char* output : outputs) std::ofstream(folder.File(output)) << older;
    std::ofstream(folder.File("script.txt")) << c.script;
    const Outcome run = RunWithFileSizeLimit(folder, c.arguments, c.fileSizeLimit);
    EXPECT_EQ(run.exitCode, 1) << c.arguments;
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << c.arguments << ": " << run.errors;
    for (const char* output : outputs) {
      // This holds for the outputs that could have been written as well: in the first case the
      // trace fits, yet the failed shot must keep it from replacing the older one.
      EXPECT_EQ(ReadText(folder.Path() / output), older) << output << " after " << c.arguments;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
      // The runner's temporary files are known by a leading dot. The search goes into subfolders
      // because a shot's temporary file would lie in shots.
      EXPECT_NE(entry.path().filename().string()[0], '.')
          << "a temporary file is left behind: " << entry.path();
    }
  }
}

// Any name the file system takes can be written: the temporary file beside it has a short name of
// its own, not the name with more added.
TEST(ReplayOutputs, NamesUpToTheLongestAFileSystemTakesAreWritten) {
  // 255 bytes is the longest name on the usual Linux file systems. At 248 a temporary name made by
  // adding more than 7 characters would no longer fit, though it still would at 200.
  for (const std::size_t length : {std::size_t{200}, std::size_t{248}, std::size_t{255}}) {
    TestFolder folder;
    const std::string trace(length, 't');
    // With .png added, a name of this length comes to the full 255 bytes.
    const std::string shot(replay::LongestShotName, 's');
    std::ofstream(folder.File("script.txt")) << "2\nshot " << shot << "\n";
    const Outcome run = RunInFolder(folder, "--trace " + trace + " script.txt");
    EXPECT_EQ(run.exitCode, 0) << length << ": " << run.errors;
    const std::string written = ReadText(folder.Path() / trace);
    // The script runs two frames, and a frame gives one line of trace.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 2) << "a trace named by " << length << " bytes";
    EXPECT_TRUE(fs::exists(folder.Path() / (shot + ".png"))) << "a shot named by 255 bytes";
  }
}

// The runner started in the folder with these arguments, standard output to /dev/null, standard
// error to errors.txt, every signal as a program starts with it, and no core dumped.
pid_t StartRunner(const TestFolder& folder, const std::vector<std::string>& arguments) {
  // The parent returns at once with the child's id, and the caller has to wait for the child,
  // which WaitForEnd does. What follows runs in the child alone.
  const pid_t child = fork();
  if (child != 0) return child;
  if (chdir(folder.Path().c_str()) != 0) _exit(127);
  // SIGQUIT, SIGSEGV and SIGABRT would otherwise be able to leave a core file behind when the
  // tests send them.
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  // Ignored signals and the blocked mask both pass through exec. A test program started with
  // SIGINT or SIGHUP ignored would hand that on, and the runner would not see the signal as it
  // does when started by itself. SIGKILL and SIGSTOP cannot be set; those calls simply fail.
  for (int number = 1; number < NSIG; ++number) signal(number, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
  // The name is relative, so this must come after the chdir into the test folder.
  dup2(open("errors.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
  // execv takes a list of char pointers closed by a null one. The pointers lead into the caller's
  // strings, which stay in place until exec replaces the process.
  std::vector<char*> argv{const_cast<char*>(GACHADIVE_REPLAY)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(GACHADIVE_REPLAY, argv.data());
  _exit(127);
}

// How the child ended (waitpid's status), or none if it still ran at the limit: it is then killed.
std::optional<int> WaitForEnd(pid_t child, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  // With WNOHANG the call gives 0 while the child is still running and the child's id once it has
  // ended, which fills in status.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(child, SIGKILL);
      // After the kill the child is waited for once more, so that no zombie process remains.
      waitpid(child, nullptr, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status;
}

// Looks in this folder alone, not in subfolders, and goes by the leading dot of the name.
std::vector<fs::path> TemporaryFilesIn(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string()[0] == '.') found.push_back(entry.path());
  }
  return found;
}

// An empty says means the runner must keep quiet. crash marks the signals that an address
// sanitizer build takes over.
struct EndingSignal {
  int number;
  const char* says;
  bool crash;
};

TEST(ReplayOutputs, ASignalEndsTheRunByItselfSaysSoAndLeavesNoTemporaryFile) {
  const EndingSignal cases[] = {
      {SIGINT, "gachadive-replay: interrupted by SIGINT at frame ", false},
      {SIGTERM, "gachadive-replay: interrupted by SIGTERM at frame ", false},
      {SIGHUP, "gachadive-replay: interrupted by SIGHUP at frame ", false},
      {SIGQUIT, "gachadive-replay: interrupted by SIGQUIT at frame ", false},
      {SIGUSR1, "gachadive-replay: interrupted by SIGUSR1 at frame ", false},
      {SIGPIPE, "", false},  // a reader gone away (| head) is no fault to tell of
      {SIGSEGV, "gachadive-replay: crashed with SIGSEGV at frame ", true},
      {SIGABRT, "gachadive-replay: crashed with SIGABRT at frame ", true},
  };
  const std::string older = "from an earlier run";
  for (const EndingSignal& c : cases) {
    TestFolder folder;
    // At sixty frames a second this would take about 19 days, so the run cannot come to its end by
    // itself before the signal arrives.
    std::ofstream(folder.File("script.txt")) << "100000000\n";
    std::ofstream(folder.File("trace.jsonl")) << older;
    // The recording paces the frames, sixty a second: a long run, both files growing.
    const pid_t runner =
        StartRunner(folder, {"--trace", "trace.jsonl", "--record-sound", "sound.raw", "script.txt"});
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The signal is sent only when both temporary files exist and hold data. Sent sooner, it could
    // find nothing to tidy up, and the checks below would pass without showing anything.
    bool bothGrowing = false;
    while (!bothGrowing && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const std::vector<fs::path> temporary = TemporaryFilesIn(folder.Path());
      bothGrowing = temporary.size() == 2 &&
                    std::all_of(temporary.begin(), temporary.end(), [](const fs::path& file) {
                      // The file may go away between the listing and this call. The size then
                      // comes back as the largest number there is, which is above 0, so the error
                      // has to be looked at too.
                      std::error_code gone;
                      return fs::file_size(file, gone) > 0 && !gone;
                    });
    }
    ASSERT_TRUE(bothGrowing) << "the trace and the recording under way";
    kill(runner, c.number);
    const std::optional<int> status = WaitForEnd(runner, std::chrono::seconds(30));
    ASSERT_TRUE(status.has_value()) << strsignal(c.number) << ": still running";
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer reports the crash it was sent, and ends the runner itself.
    const bool sanitizerEnds = c.crash;
#else
    const bool sanitizerEnds = false;
#endif
    if (sanitizerEnds) {
      // How the sanitizer ends the process is left open; it just must not look like a success.
      EXPECT_FALSE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << strsignal(c.number);
    } else {
      // The runner has to die of the signal itself. If it caught the signal and exited with a
      // code, a shell or script that started it could not tell that it was interrupted.
      EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.number)
          << strsignal(c.number) << ": ended with status " << *status << ", not by the signal";
    }
    const std::string errors = ReadText(folder.Path() / "errors.txt");
    if (*c.says == '\0') {
      // For SIGPIPE the program's name must not turn up at all, as its messages begin with it.
      EXPECT_EQ(errors.find("gachadive-replay"), std::string::npos) << errors;
    } else {
      EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
    }
    EXPECT_EQ(errors.find("could not be run"), std::string::npos) << errors;
    EXPECT_TRUE(TemporaryFilesIn(folder.Path()).empty()) << strsignal(c.number) << ": a temporary file is left";
    // The older trace stays as it was, and the recording, which had no earlier file, must not
    // appear under its own name half written.
    EXPECT_EQ(ReadText(folder.Path() / "trace.jsonl"), older) << strsignal(c.number);
    EXPECT_FALSE(fs::exists(folder.Path() / "sound.raw")) << strsignal(c.number);
  }
}

// A FIFO is written in place while a program reads it; with none reading, opening it would wait
// for one forever, so the run is refused before it starts.
TEST(ReplayOutputs, ATraceFifoIsWrittenWhileReadAndRefusedWithNoReader) {
  TestFolder folder;
  std::ofstream(folder.File("script.txt")) << "3\n";
  ASSERT_EQ(mkfifo(folder.File("fifo").c_str(), 0600), 0);
  // The time limit is what catches a runner stuck in opening the FIFO: it would be killed, and the
  // missing status fails the next check.
  const std::optional<int> unread = WaitForEnd(StartRunner(folder, {"--trace", "fifo", "script.txt"}),
                                               std::chrono::seconds(60));
  ASSERT_TRUE(unread.has_value()) << "still waiting for a reader";
  EXPECT_TRUE(WIFEXITED(*unread) && WEXITSTATUS(*unread) == 2) << *unread;
  const std::string errors = ReadText(folder.Path() / "errors.txt");
  EXPECT_NE(errors.find("cannot write the trace to fifo: no program is reading from that FIFO"),
            std::string::npos)
      << errors;

  // The reader opens it first, as a pipeline's does; three lines fit in what a FIFO holds.
  const int reader = open(folder.File("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::optional<int> read = WaitForEnd(StartRunner(folder, {"--trace", "fifo", "script.txt"}),
                                             std::chrono::seconds(60));
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(WIFEXITED(*read) && WEXITSTATUS(*read) == 0) << ReadText(folder.Path() / "errors.txt");
  // 65536 bytes is what a pipe holds by default on Linux, far more than three lines of trace.
  std::string trace(65536, '\0');
  // The :: is needed because the status above is a local variable called read, which hides the
  // function. The runner has ended by now, so its whole trace is waiting and one call can fetch
  // it.
  const ssize_t got = ::read(reader, trace.data(), trace.size());
  close(reader);
  trace.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 3) << trace;

  // /dev/null is no regular file either, but it needs no reader and must be accepted as a trace.
  const std::optional<int> discarded = WaitForEnd(StartRunner(folder, {"--trace", "/dev/null", "script.txt"}),
                                                  std::chrono::seconds(60));
  ASSERT_TRUE(discarded.has_value());
  EXPECT_TRUE(WIFEXITED(*discarded) && WEXITSTATUS(*discarded) == 0);
}

// The runner's peak resident memory running the script, in kB, and its exit code.
std::pair<long, int> PeakMemoryOfRun(const TestFolder& folder, const std::string& script) {
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.Path().c_str()) != 0) _exit(127);
    // The runner gets no --trace and so writes its trace to standard output, which is thrown away
    // here.
    const int trace = open("/dev/null", O_WRONLY);
    dup2(trace, STDOUT_FILENO);
    execl(GACHADIVE_REPLAY, GACHADIVE_REPLAY, script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 gives the usage of this one child. getrusage for the children would give the largest of
  // those waited for so far, and the second run could not be told from the first. Linux counts
  // ru_maxrss in kB.
  wait4(child, &status, 0, &usage);
  return {usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(ReplayScript, AHundredMegabyteScriptRunsInTheMemoryOfAShortOne) {
  TestFolder folder;
  const std::string frames = "30 Enter\n30\n";
  std::ofstream(folder.File("short.txt")) << frames << "shot end\n";
  {
    // The block closes the stream and so writes out its buffer before the size is measured and the
    // runner reads the file.
    std::ofstream big(folder.File("long.txt"), std::ios::binary);
    big << frames;
    // 2 + 97 + 1 = 100 bytes a line, so a million lines make 100,000,000 bytes. Being comments,
    // they add no frames, and both scripts play the same 60.
    const std::string comment = "# " + std::string(97, 'c') + "\n";
    for (int line = 0; line < 1'000'000; ++line) big << comment;
    // The shot stands after the last comment, so the long script has to be read to its end.
    big << "shot end\n";
  }
  ASSERT_GE(fs::file_size(folder.File("long.txt")), 100'000'000u);
  const auto [shortPeak, shortExit] = PeakMemoryOfRun(folder, "short.txt");
  const auto [longPeak, longExit] = PeakMemoryOfRun(folder, "long.txt");
  EXPECT_EQ(shortExit, 0);
  EXPECT_EQ(longExit, 0);
  // The margin is 4 MB against a script of about 100 MB: keeping the text, or even a few bytes for
  // each of its lines, would go past it.
  EXPECT_LT(longPeak, shortPeak + 4096) << "kB: " << shortPeak << " for 2 lines, " << longPeak
                                        << " for a million";
}

// One link leads to a file that exists, the other to one that does not. Written through, the first
// would lose its text and the second would bring a new file into being outside the shots folder.
TEST(Replay, ShotReplacesALinkPlantedInTheShotsFolderInsteadOfWritingThroughIt) {
  TestFolder folder;
  fs::create_directories(folder.Path() / "shots");
  std::ofstream(folder.File("outside.png")) << "keep";
  fs::create_symlink("../outside.png", folder.Path() / "shots" / "title.png");
  fs::create_symlink("../never-made.png", folder.Path() / "shots" / "dangling.png");

  const ReplayResult run = RunReplay(folder, "4\nshot title\nshot dangling\n", "--shots shots");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(ReadText(folder.Path() / "outside.png"), "keep");
  EXPECT_FALSE(fs::exists(folder.Path() / "never-made.png"));
  for (const char* shot : {"title.png", "dangling.png"}) {
    const fs::path path = folder.Path() / "shots" / shot;
    // symlink_status looks at the entry itself; the plain status would follow a link and report
    // the regular file behind it.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << shot;
    EXPECT_GT(fs::file_size(path), 1000u) << shot;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path() / "shots"), {}), 2)
      << "no temporary file is left behind";
}

TEST(Replay, TracesEveryFrameAndWritesShots) {
  TestFolder folder;
  fs::create_directories(folder.Path() / "shots");
  const ReplayResult run = RunReplay(folder, "4\nshot title\n2 Enter\n", "--seed 9 --shots shots");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // 4 + 2 frames, numbered from 0 to 5; the shot between them takes no frame of its own.
  ASSERT_EQ(run.trace.size(), 6u);
  EXPECT_EQ(run.trace[0]["frame"], 0);
  EXPECT_EQ(run.trace[5]["frame"], 5);
  EXPECT_EQ(run.trace[0]["scene"], "S_Start");
  EXPECT_EQ(run.trace[0]["StoneCount"], 0);
  EXPECT_EQ(run.trace[0]["SsrCount"], 0);
  EXPECT_GT(fs::file_size(folder.Path() / "shots" / "title.png"), 1000u);
}

// The runner is headless whatever the environment asks for: no display, no sound card and no
// driver named there changes what it plays, sound handles included.
TEST(Replay, EnvironmentDriversChangeNothing) {
  TestFolder folder;
  // The title's music has to be there, or no sound would be held and the traces could not show a
  // difference in the sound driver.
  folder.WriteWav("music/title.wav", 1.0);
  std::ofstream(folder.File("script.txt")) << "30 Enter\n30\n";
  ASSERT_EQ(RunInFolder(folder, "--trace expected.jsonl script.txt").exitCode, 0);
  const std::string expected = ReadText(folder.Path() / "expected.jsonl");
  // Guards the comparison below: two traces without a held sound would be equal whatever the audio
  // driver did.
  ASSERT_NE(expected.find(R"("heldSounds":1)"), std::string::npos) << "the title's music is held";

  // The list mixes drivers that exist but may find no display or sound card with names that no
  // driver has. The empty DISPLAY takes away the display that x11 would look for.
  const char* environments[] = {"DISPLAY= SDL_VIDEODRIVER=x11", "SDL_VIDEODRIVER=no-such-driver",
                                "SDL_AUDIODRIVER=alsa", "SDL_AUDIODRIVER=no-such-driver",
                                "SDL_RENDER_DRIVER=opengl"};
  for (const char* environment : environments) {
    const Outcome run = RunInFolder(folder, "--trace trace.jsonl script.txt", environment);
    EXPECT_EQ(run.exitCode, 0) << environment << ": " << run.errors;
    // Compared byte for byte with the first run. The loop uses one trace file again and again, so
    // the exit code above also shows that this text was freshly written.
    EXPECT_EQ(ReadText(folder.Path() / "trace.jsonl"), expected) << environment;
  }
}

}  // namespace
