/*
 * Runs the scripted runner as a separate process and checks its exit code, its messages, its trace
 * and the files it leaves behind. A test that starts it makes a TestFolder, writes a script there,
 * runs the runner with that folder as working directory, and reads the results back from files. In
 * these cases a malformed script or an output that fails while being written ends in exit code 1,
 * and arguments or files refused beforehand end in 2. Where memory or file size is measured or
 * limited, the child is forked here instead of going through std::system. One test parses
 * directives in-process, with no runner at all.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "scenes/Keys.h"
#include "support/ReplayRun.h"
#include "tools/replay/Script.h"

namespace {

namespace fs = std::filesystem;

// Reads the bytes unchanged. A file that cannot be opened reads as empty text, so a comparison
// with "" also holds when the file was never created.
std::string ReadText(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

struct Outcome {
  int exitCode = -1;
  std::string errors;
};

// The runner with exactly these arguments (and environment assignments before them), in the
// folder; what it writes to standard output goes to stdout.txt unless the arguments redirect it.
Outcome RunInFolder(const TestFolder& folder, const std::string& arguments,
                    const std::string& environment = "") {
  // The shell applies redirections from left to right, so stdout.txt is named before the arguments
  // and a later "> /dev/full" among them takes over. The arguments are left unquoted on purpose of
  // the cases that use $PWD or a redirection; with no assignments, env just runs the program.
  const std::string command = "cd '" + folder.Path().string() + "' && env " + environment + " '" +
                              GACHADIVE_REPLAY "' > stdout.txt " + arguments + " 2> errors.txt";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(folder.Path() / "errors.txt")};
}

// A script, the number of the line at fault counted from 1, and a part of the message expected for
// it.
struct BadLine {
  std::string script;
  int line;
  const char* says;
};

// The bad line often follows valid ones, as in "10" and then "5 Space", yet the trace must stay
// empty: the whole script has to be checked before frame 0 runs.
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
      {"shot " + std::string(244, 'n') + "\n", 1,
       "a shot name of 244 characters is too long for a file name (at most 243)"},
  };
  for (const BadLine& c : cases) {
    TestFolder folder;
    const ReplayResult run = RunReplay(folder, c.script);
    EXPECT_EQ(run.exitCode, 1) << c.script;
    EXPECT_TRUE(run.trace.empty()) << c.script;
    EXPECT_NE(run.errors.find("script.txt:" + std::to_string(c.line) + ":"), std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
  }
}

// Error messages quote words from the script, so a word of 5000 letters must be shortened and
// control bytes must not reach the terminal. The third script carries an escape sequence that
// clears the screen and a bell character.
TEST(ReplayScript, LongOrUnprintableBadWordsAreEchoedCutAndPlain) {
  const std::string longWord(5000, 'W');
  const std::string cases[] = {"5 " + longWord + "\n", longWord + "\n", "5 Up\x1b[2J\x07\n",
                               "5 " + std::string(300, '\x01') + "\n"};
  for (const std::string& script : cases) {
    TestFolder folder;
    const ReplayResult run = RunReplay(folder, script);
    EXPECT_EQ(run.exitCode, 1);
    // The bound covers all that was written to standard error, not just the quoted word.
    EXPECT_LT(run.errors.size(), 160u) << run.errors;
    for (char c : run.errors) {
      // Only newline and printable ASCII pass. A byte of 0x80 or more fails either way: it is
      // negative where char is signed, and above 0x7f where it is not.
      EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << "byte " << int(c) << " in " << run.errors;
    }
  }
}

TEST(ReplayScript, AByteOrderMarkBeforeTheFirstLineIsSkippedAndNowhereElse) {
  const std::string opening = "1\n1 Enter\n3\n";  // the title, then into the dive
  TestFolder plainFolder;
  const ReplayResult plain = RunReplay(plainFolder, opening);
  ASSERT_EQ(plain.exitCode, 0) << plain.errors;
  // Frame 0 runs without keys and frame 1 holds Enter, so the game scene first shows at frame 2.
  // This proves the Enter line was obeyed, so that equal traces below mean something.
  ASSERT_EQ(FirstFrameWhere(plain.trace, "scene", "S_Game"), 2);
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

// Covers parsing alone. The first script ends its lines with CR, CRLF, LF and, for the last,
// nothing at all, and the seed line also has a trailing comment.
TEST(ReplayScript, DirectivesAreReadWithTheirValues) {
  const std::vector<replay::Directive> directives =
      DirectivesOf("seed 4294967295  # fixed\rmouse -5 600\r\n3 Left Click Up\nshot dive-1");
  // An ASSERT, since the lines below index into the list and must not run when it is shorter.
  ASSERT_EQ(directives.size(), 4u);
  EXPECT_EQ(std::get<replay::FixSeed>(directives[0]).seed, 4294967295u);
  EXPECT_EQ(std::get<replay::MovePointer>(directives[1]).x, -5);
  EXPECT_EQ(std::get<replay::MovePointer>(directives[1]).y, 600);
  const auto& frames = std::get<replay::RunFrames>(directives[2]);
  EXPECT_EQ(frames.count, 3);
  // Click stands between two keys in the script but is kept apart as clickHeld, so the key list
  // holds just Left and Up in the order written.
  EXPECT_EQ(frames.keysHeld, (std::vector<int>{KeyLeft, KeyUp}));
  EXPECT_TRUE(frames.clickHeld);
  EXPECT_EQ(std::get<replay::TakeShot>(directives[3]).name, "dive-1");

  // The controls may come in any order, and stick takes the two numbers after it. A bare "touch"
  // is a valid directive that holds nothing, which is how a script lifts the fingers.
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

// Arguments as the shell will see them, with the exit code and a part of the message they must
// give.
struct BadCommand {
  const char* arguments;
  int exitCode;
  const char* says;
};

// Exit code 2 marks what is refused at the start, such as a bad option or a path that cannot be
// opened. /dev/full gives 1 instead: it opens normally and fails once data is written to it.
TEST(ReplayCommandLine, BadArgumentsAndUnusableOutputsFailWithTheirReason) {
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
    // Opening a fifo for reading waits until a writer appears, and none does here, so a runner
    // that did not look at the file type first would hang this test. /dev/zero has the same role
    // for input without an end.
    mkfifo(folder.File("fifo").c_str(), 0600);
    std::ofstream(folder.File("script.txt")) << "200\nshot title\n";
    const Outcome run = RunInFolder(folder, c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << ": " << run.errors;
    // The folder holds none of the game's files, and the platform names each one first.
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << c.arguments << ": " << run.errors;
  }
}

// Six names for one file. A symbolic link and the dotted paths can be resolved to the same path,
// but a hard link is an equal name of its own, which only the file's identity on disk gives away.
TEST(ReplayCommandLine, TraceNamingTheScriptIsRefusedBeforeAnythingIsWritten) {
  const char* traces[] = {"script.txt", "./script.txt", "folder/../script.txt", "link.txt",
                          "hard-link.txt", "$PWD/script.txt"};
  for (const char* trace : traces) {
    TestFolder folder;
    fs::create_directories(folder.Path() / "folder");
    const std::string script = "3\n";
    std::ofstream(folder.File("script.txt")) << script;
    // The target is relative to the link's own folder, so it reaches script.txt wherever the test
    // folder lies. The hard link below needs the script to exist already.
    fs::create_symlink("script.txt", folder.Path() / "link.txt");
    fs::create_hard_link(folder.Path() / "script.txt", folder.Path() / "hard-link.txt");
    const Outcome run = RunInFolder(folder, std::string("--trace ") + trace + " script.txt");
    EXPECT_EQ(run.exitCode, 2) << trace;
    EXPECT_NE(run.errors.find("would overwrite the script"), std::string::npos) << run.errors;
    // Merely opening the trace for writing would have emptied the script, so intact text shows the
    // refusal came before that.
    EXPECT_EQ(ReadText(folder.Path() / "script.txt"), script) << trace;
  }
}

// Here the clash is with a file that does not exist yet, so the names have to be compared as
// resolved paths. The second command gives no shots folder and still clashes, since shots then go
// to the working directory.
TEST(ReplayCommandLine, TraceThatAShotWouldReplaceIsRefusedBeforeAnyFrameRuns) {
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
    // Neither name may exist afterwards, not even as an empty trace file.
    EXPECT_FALSE(fs::exists(folder.Path() / "title.png")) << command;
    EXPECT_FALSE(fs::exists(folder.Path() / "shots" / "title.png")) << command;
  }
}

struct SameFileCase {
  const char* arguments;
  const char* says;
};

// Checks the pairs the two tests above leave out, above all those with the sound recording. Some
// rows name files that exist (script.txt and its links), others a same.bin that neither side has
// made yet, so both ways of being the same file are covered.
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
    // This copy serves the row that runs folder/title.png as its script while shots go to that
    // folder. It is written for all rows, so the check that it is unchanged holds for them too.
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
    // Without --trace the trace goes to standard output, so in those rows a single frame run would
    // leave text here.
    EXPECT_EQ(ReadText(folder.Path() / "stdout.txt"), "") << "no frame ran: " << c.arguments;
  }
}

struct UnusableShotsFolder {
  const char* folder;
  const char* says;
  // Set where the refusal rests on permission bits, which do not bind root.
  bool writableByRoot;
};

// The shot comes after 200 frames, yet the folder has to be tried before the first of them: a long
// run should not end without its pictures.
TEST(ReplayCommandLine, AShotsFolderNoFileCanBeMadeInIsRefusedBeforeTheFirstFrame) {
  const UnusableShotsFolder cases[] = {
      {"no-such-folder", "cannot write shots to no-such-folder: No such file or directory", false},
      {"script.txt", "cannot write shots to script.txt: Not a directory", false},
      {"read-only", "cannot write shots to read-only: Permission denied", true},
      // Not even root makes files there.
      {"/sys", "cannot write shots to /sys: ", false},
  };
  for (const UnusableShotsFolder& c : cases) {
    if (c.writableByRoot && geteuid() == 0) {
      std::cout << "skipped as root, who writes in any folder: --shots " << c.folder << "\n";
      continue;
    }
    TestFolder folder;
    fs::create_directories(folder.Path() / "read-only");
    // The folder stays readable and empty, so the TestFolder can still remove it: deleting an
    // empty folder needs write permission on its parent, not on itself.
    fs::permissions(folder.Path() / "read-only", fs::perms::owner_write, fs::perm_options::remove);
    std::ofstream(folder.File("script.txt")) << "200\nshot title\n";
    const Outcome run = RunInFolder(folder, std::string("--shots ") + c.folder + " script.txt");
    EXPECT_EQ(run.exitCode, 2) << c.folder;
    // The /sys row ends at the colon, so any reason the system gives there is accepted.
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << c.folder << ": " << run.errors;
    EXPECT_EQ(ReadText(folder.Path() / "stdout.txt"), "") << "no frame ran: " << c.folder;
  }
}

// The runner in the folder, where no file it writes may grow past limit bytes, as on a disk that
// fills up: a write past it fails with EFBIG ("File too large") rather than the signal.
Outcome RunWithFileSizeLimit(const TestFolder& folder, const std::string& arguments, rlim_t limit) {
  // Built before the fork, so the child has little left to do. With exec the runner takes the
  // shell's place, and the status waited for below is the runner's own.
  const std::string command = "cd '" + folder.Path().string() + "' && exec '" GACHADIVE_REPLAY "' " +
                              arguments + " script.txt > /dev/null 2> errors.txt";
  const pid_t child = fork();
  if (child == 0) {
    const rlimit fileSize{limit, limit};
    // An ignored signal stays ignored across exec, as does the size limit, so both reach the
    // runner. With the default action the signal would kill it before it could report the failed
    // write.
    signal(SIGXFSZ, SIG_IGN);
    // _exit leaves without running the test program's exit handlers or flushing its copied buffers
    // a second time. The code 127 matches none of the expected results, so a failed setup shows up
    // as a failed test.
    if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) _exit(127);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(folder.Path() / "errors.txt")};
}

// The limit applies to each file separately; RLIM_INFINITY leaves files unlimited where /dev/full
// is to fail by itself.
struct FullDisk {
  const char* arguments;
  const char* script;
  rlim_t fileSizeLimit;
  const char* says;
};

// The limits pick out which output fails. Three trace lines take about 390 bytes and fit in 4096,
// so in the first row it is the 9 kB shot that fails; 100 lines take about 13000 bytes, so in the
// second it is the trace; and the recording passes 4096 bytes after some 23 milliseconds of sound.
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
    // All three outputs get older text, including those a row does not ask for.
    for (const char* output : outputs) std::ofstream(folder.File(output)) << older;
    std::ofstream(folder.File("script.txt")) << c.script;
    const Outcome run = RunWithFileSizeLimit(folder, c.arguments, c.fileSizeLimit);
    EXPECT_EQ(run.exitCode, 1) << c.arguments;
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << c.arguments << ": " << run.errors;
    for (const char* output : outputs) {
      // The trace must keep its older text even when just the shot or the recording failed, so
      // finished outputs may not replace older files until the whole run has succeeded.
      EXPECT_EQ(ReadText(folder.Path() / output), older) << output << " after " << c.arguments;
    }
    // Goes into shots as well, as a partly written file could be left beside any of the outputs.
    // The names looked for are those that begin with a dot.
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
      EXPECT_NE(entry.path().filename().string()[0], '.')
          << "a temporary file is left behind: " << entry.path();
    }
  }
}

// The runner's peak resident memory running the script, in kB, and its exit code.
std::pair<long, int> PeakMemoryOfRun(const TestFolder& folder, const std::string& script) {
  // Started without a shell, so the process measured is the runner itself.
  const pid_t child = fork();
  if (child == 0) {
    // Changed in the child alone; the test program keeps its own working directory.
    if (chdir(folder.Path().c_str()) != 0) _exit(127);
    const int trace = open("/dev/null", O_WRONLY);
    dup2(trace, STDOUT_FILENO);
    execl(GACHADIVE_REPLAY, GACHADIVE_REPLAY, script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this one child. Totals over all children would keep the largest
  // peak so far and blur the two runs compared below.
  wait4(child, &status, 0, &usage);
  return {usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Both scripts run the same 60 frames and one shot; the long one just has a million comment lines
// before the shot. Equal memory therefore means the script is read piece by piece and not held
// whole.
TEST(ReplayScript, AHundredMegabyteScriptRunsInTheMemoryOfAShortOne) {
  TestFolder folder;
  const std::string frames = "30 Enter\n30\n";
  std::ofstream(folder.File("short.txt")) << frames << "shot end\n";
  {
    std::ofstream big(folder.File("long.txt"), std::ios::binary);
    big << frames;
    // 2 + 97 + 1 = 100 bytes, which a million times over gives the 100,000,000 checked below. The
    // line stays far below the 4096-byte limit.
    const std::string comment = "# " + std::string(97, 'c') + "\n";
    for (int line = 0; line < 1'000'000; ++line) big << comment;
    big << "shot end\n";
  }
  // The inner block has ended by now, so the stream is closed and the full size is on disk.
  ASSERT_GE(fs::file_size(folder.File("long.txt")), 100'000'000u);
  const auto [shortPeak, shortExit] = PeakMemoryOfRun(folder, "short.txt");
  const auto [longPeak, longExit] = PeakMemoryOfRun(folder, "long.txt");
  EXPECT_EQ(shortExit, 0);
  EXPECT_EQ(longExit, 0);
  // The margin is 4096 kB, while the long script is about 97,600 kB, so holding even a twentieth
  // of it in memory would fail here.
  EXPECT_LT(longPeak, shortPeak + 4096) << "kB: " << shortPeak << " for 2 lines, " << longPeak
                                        << " for a million";
}

// One link points to an existing file and one to nothing. Writing through the first would change
// outside.png, and writing through the second would create never-made.png; both targets are
// relative to the shots folder.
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
    // symlink_status looks at the entry itself. Plain status would follow a link and call it a
    // regular file if its target was one.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << shot;
    EXPECT_GT(fs::file_size(path), 1000u) << shot;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path() / "shots"), {}), 2)
      << "no temporary file is left behind";
}

// 4 + 2 frames give six trace lines numbered 0 to 5: taking a shot uses up no frame.
TEST(Replay, TracesEveryFrameAndWritesShots) {
  TestFolder folder;
  fs::create_directories(folder.Path() / "shots");
  const ReplayResult run = RunReplay(folder, "4\nshot title\n2 Enter\n", "--seed 9 --shots shots");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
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
  // Gives the title scene a music file to load, so the traces compared below include a held sound.
  folder.WriteWav("music/title.wav", 1.0);
  std::ofstream(folder.File("script.txt")) << "30 Enter\n30\n";
  // The reference run, made without any assignment; the later runs use the same folder, script and
  // music, so the environment is the one difference.
  ASSERT_EQ(RunInFolder(folder, "--trace expected.jsonl script.txt").exitCode, 0);
  const std::string expected = ReadText(folder.Path() / "expected.jsonl");
  // Without this check, traces holding no sound at all would also be equal, and the comparison
  // would say nothing about sound handles.
  ASSERT_NE(expected.find(R"("heldSounds":1)"), std::string::npos) << "the title's music is held";

  const char* environments[] = {"DISPLAY= SDL_VIDEODRIVER=x11", "SDL_VIDEODRIVER=no-such-driver",
                                "SDL_AUDIODRIVER=alsa", "SDL_AUDIODRIVER=no-such-driver",
                                "SDL_RENDER_DRIVER=opengl"};
  for (const char* environment : environments) {
    const Outcome run = RunInFolder(folder, "--trace trace.jsonl script.txt", environment);
    EXPECT_EQ(run.exitCode, 0) << environment << ": " << run.errors;
    // Compared as text, so any difference in any field of any frame counts.
    EXPECT_EQ(ReadText(folder.Path() / "trace.jsonl"), expected) << environment;
  }
}

}  // namespace
