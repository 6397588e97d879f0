// The game's command line and its exit statuses, read from the game binary itself.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "support/TestFiles.h"

namespace {

struct GameRun {
  int exitStatus = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const std::string& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The game started through the shell with no display of any kind, so that nothing it does can
// open a window; environment is prefixed as NAME=value words.
GameRun RunGame(const std::string& arguments, const std::string& environment = "") {
  TestFolder folder;
  const std::string command = "cd " + folder.Path().string() +
                              " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                              environment + " timeout 60 " GACHADIVE_GAME " " + arguments +
                              " >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  GameRun run;
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = Slurp(folder.File("out.txt"));
  run.err = Slurp(folder.File("err.txt"));
  return run;
}

TEST(CommandLine, ReadsTheOptionsAPlayerMayGive) {
  struct Case {
    std::vector<const char*> words;
    CommandLine::Action action;
    bool fullscreen;
  };
  const Case cases[] = {
      {{"gachadive"}, CommandLine::Action::Play, false},
      {{"gachadive", "--fullscreen"}, CommandLine::Action::Play, true},
      {{"gachadive", "--help"}, CommandLine::Action::ShowHelp, false},
      {{"gachadive", "-h"}, CommandLine::Action::ShowHelp, false},
      {{"gachadive", "--version", "--help"}, CommandLine::Action::ShowHelp, false},
      {{"gachadive", "--version"}, CommandLine::Action::ShowVersion, false},
      {{"gachadive", "--fullscreen", "--windowed"}, CommandLine::Action::Refuse, true},
      {{"gachadive", "fullscreen"}, CommandLine::Action::Refuse, false},
      {{"gachadive", "--help", "--nosuch"}, CommandLine::Action::Refuse, false},
  };
  for (const Case& c : cases) {
    const CommandLine line = ReadCommandLine(static_cast<int>(c.words.size()), c.words.data());
    std::string said;
    for (const char* word : c.words) said += std::string(word) + " ";
    EXPECT_EQ(line.action, c.action) << said;
    EXPECT_EQ(line.fullscreen, c.fullscreen) << said;
    EXPECT_EQ(line.problem.empty(), c.action != CommandLine::Action::Refuse) << said;
  }
}

TEST(CommandLine, HelpGoesToStandardOutputAndExitsWithZero) {
  const GameRun run = RunGame("--help");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.out.find("Usage: gachadive"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("--fullscreen"), std::string::npos);
  EXPECT_EQ(run.err, "");
  // Every key a player has: P, the pad's Back and M would otherwise be found only by chance.
  for (const char* key : {"Enter", "arrow keys", "P (pad", "Back)", "M mutes"}) {
    EXPECT_NE(run.out.find(key), std::string::npos) << key << " missing from\n" << run.out;
  }
}

TEST(CommandLine, VersionIsTheProjectVersion) {
  const GameRun run = RunGame("--version");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, "gachadive " GACHADIVE_VERSION "\n");
}

TEST(CommandLine, AnUnknownOptionIsAnErrorWithStatusTwo) {
  const GameRun run = RunGame("--windowed");
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("unknown option '--windowed'"), std::string::npos) << run.err;
}

// Without a display the game must not fall back to an invisible driver and run for ever: it
// says why and fails. A driver the user names is tried, and its failure is reported the same way.
TEST(CommandLine, NoDisplayEndsTheGameWithStatusOneAndSaysWhy) {
  const GameRun none = RunGame("");
  EXPECT_EQ(none.exitStatus, 1);
  EXPECT_NE(none.err.find("no display"), std::string::npos) << none.err;
  EXPECT_NE(none.err.find("x11"), std::string::npos) << "SDL's reason for each driver tried";
  EXPECT_EQ(std::count(none.err.begin(), none.err.end(), '\n'), 1) << "one line, no driver noise:\n"
                                                                  << none.err;

  const GameRun unanswered = RunGame("", "DISPLAY=:4791");
  EXPECT_EQ(unanswered.exitStatus, 1);
  EXPECT_NE(unanswered.err.find("no X server answers at DISPLAY=:4791"), std::string::npos)
      << "why x11 failed, beyond SDL's word:\n" << unanswered.err;
  EXPECT_EQ(std::count(unanswered.err.begin(), unanswered.err.end(), '\n'), 1) << unanswered.err;

  const GameRun named = RunGame("", "SDL_VIDEODRIVER=nosuch");
  EXPECT_EQ(named.exitStatus, 1);
  EXPECT_NE(named.err.find("cannot open a window"), std::string::npos) << named.err;
}

}  // namespace
