// Every text the game draws stands out from the pictures behind it, as tools/contrast/measure
// finds on scripted runs of the built game and in the art (WCAG contrast, at least 4.5 : 1).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TestFiles.h"

namespace {

// Joined from the tests' own folder at start-up, before any test runs; MeasureContrast puts it in
// single quotes for the shell.
const std::string Measure = std::string(GACHADIVE_TESTS) + "/../tools/contrast/measure";

// The -1 stays when the tool could not be started or was ended by a signal, so it meets neither
// the 0 nor the 1 that the tests expect.
struct Measured {
  int exitCode = -1;
  std::string table;  // Markdown, one row a text
};

// The arguments go to the shell as they are, so callers quote each path themselves and can pass
// several scripts in one string. Only standard output is captured.
Measured MeasureContrast(const std::string& arguments) {
  const std::string command = "'" + Measure + "' --build '" GACHADIVE_BUILD "' " + arguments;
  Measured measured;
  FILE* output = popen(command.c_str(), "r");
  if (output == nullptr) return measured;
  char buffer[4096];
  // Reads to the end of the output before pclose, so the tool is not cut off while still writing.
  // The buffer has no closing zero, hence the append by count.
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, output)) > 0;) {
    measured.table.append(buffer, read);
  }
  // pclose gives a wait status, not the exit code: an exit with 1 arrives as 256 and has to be
  // unpacked.
  const int status = pclose(output);
  measured.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return measured;
}

// A text without a row keeps both zeros, which fails the checks for shots above 0 and for a
// contrast of at least 4.5.
struct Row {
  int shots = 0;
  double worst = 0;
};

// The row of a text alone (not the one with the diver swimming behind it).
Row RowOf(const std::string& table, const std::string& text) {
  std::istringstream lines(table);
  // The closing bar makes the text fill the whole first cell, so a longer label that merely begins
  // with it does not match.
  const std::string start = "| " + text + " | ";
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(start, 0) != 0) continue;
    Row row;
    std::istringstream cells(line.substr(start.size()));
    std::string worst;
    char bar = 0;
    // From "12 | 5.31 | ..." this takes 12, the bar and "5.31". The contrast is read as a word
    // because it may be "-", which counts as 0; any other word that is not a number makes stod
    // throw and the test fail.
    cells >> row.shots >> bar >> worst;
    row.worst = worst == "-" ? 0 : std::stod(worst);
    return row;
  }
  return {};
}

TEST(TextContrast, EveryTextOfAWholeRunStandsOutFromThePicturesBehindIt) {
  const Measured measured = MeasureContrast(
      "--every 40 --min 4.5 '" GACHADIVE_TESTS "/../tools/contrast/whole-run.txt'");
  EXPECT_EQ(measured.exitCode, 0) << measured.table;
  // These are the table's labels, compared letter for letter: "%d" stands in them literally and is
  // never filled in.
  for (const char* text : {"title \"PUSH ENTER KEY\"", "dive \"stone:%d\"", "goal \"CLEAR!\"",
                           "goal \"PUSH ENTER KEY\"", "gacha \"残り%d回\"", "gacha \"Enter: …\"",
                           "ending \"yeah\"", "gacha odds \"SSR 1% · SR 14% · R 85%\"",
                           "gacha count's English \"draws\"", "gacha count's English \"left\""}) {
    const Row row = RowOf(measured.table, text);
    EXPECT_GT(row.shots, 0) << text << " was never measured\n" << measured.table;
    EXPECT_GE(row.worst, 4.5) << text << "\n" << measured.table;
  }
}

TEST(TextContrast, ThePauseSignAndTheEndingWithoutStonesStandOut) {
  // Both scripts go into one call, so the rows looked up below come from a single table.
  const Measured measured = MeasureContrast(
      "--every 40 --min 4.5 '" GACHADIVE_TESTS "/../tools/contrast/pause.txt' '" GACHADIVE_TESTS
      "/../tools/contrast/surface.txt'");
  EXPECT_EQ(measured.exitCode, 0) << measured.table;
  for (const char* text :
       {"pause \"PAUSED\"", "pause \"P / Back to go on\"", "ending \"yeah\"",
        "ending \"ガチャを引けませんでした。\"",
        "ending without stones \"No draws: the dive ended without stones.\"",
        "ending without stones \"Pick up cards and orbs: they are your stones!\"",
        "ending without stones \"Press Enter to return to the title\""}) {
    const Row row = RowOf(measured.table, text);
    EXPECT_GT(row.shots, 0) << text << " was never measured\n" << measured.table;
    EXPECT_GE(row.worst, 4.5) << text << "\n" << measured.table;
  }
}

// Whole runs by touch, one of them out of air: the hints beside the prompts show on their
// plates; the first title's how-to-play shows in the keyboard's runs as in these.
TEST(TextContrast, TheHintsBesideThePromptsAndTheHowToPlayStandOut) {
  const Measured measured = MeasureContrast(
      "--every 40 --min 4.5 '" GACHADIVE_TESTS "/../tools/contrast/touch-run.txt' '" GACHADIVE_TESTS
      "/../tools/contrast/touch-surface.txt'");
  EXPECT_EQ(measured.exitCode, 0) << measured.table;
  for (const char* text :
       {"title hint \"A or Start\" / \"tap\"", "goal hint \"A or Start\" / \"tap\"",
        "gacha hint \"A or Start\" / \"tap\"", "ending hint \"A or Start\" / \"tap\"",
        "out of air hint \"A or Start\" / \"tap\"", "title \"HOW TO PLAY\" lines"}) {
    const Row row = RowOf(measured.table, text);
    EXPECT_GT(row.shots, 0) << text << " was never measured\n" << measured.table;
    EXPECT_GE(row.worst, 4.5) << text << "\n" << measured.table;
  }
}

TEST(TextContrast, TheStoneCountOverPaleShallowsIsCaught) {
  TestFolder folder;
  folder.WritePng("Graph/back.png", 9600, 540, Filled(9600, 540, {0x46, 0xd6, 0xec, 255}));
  // The unnamed stream closes at the end of this statement, so the script is fully written before
  // the tool reads it.
  std::ofstream(folder.File("dive.txt")) << "1\n1 Enter\n16 Right\n";
  const Measured measured = MeasureContrast("--files '" + folder.Path().string() +
                                            "' --min 4.5 '" + folder.File("dive.txt") + "'");
  // Here the tool has to object: 0 would mean the poor contrast was missed, -1 that it never ran
  // to its end.
  EXPECT_EQ(measured.exitCode, 1) << measured.table;
  const Row count = RowOf(measured.table, "dive \"stone:%d\"");
  // Needed beside the next check, since a missing row has a contrast of 0 and would pass as below
  // 2.0.
  EXPECT_GT(count.shots, 0) << measured.table;
  EXPECT_LT(count.worst, 2.0) << "white on the shallows' cyan is about 1.6 : 1\n" << measured.table;
}

}  // namespace
