// gachadive_long_play [CYCLES]: plays the recorded whole cycle (title, dive, gacha, ending) CYCLES
// times, 1000 unless told, in one scripted run on the game's own built files. At the first frame
// of every title it samples the process's resident memory and the pictures and sounds held, then
// checks that memory stays within 2 MB of what it was at the tenth title and that the same
// pictures and sounds are held at every title. Exits 1 when either does not hold.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "tools/replay/Runner.h"
#include "tools/replay/Script.h"

namespace {

constexpr long AllowedGrowthKb = 2 * 1024;
constexpr int SettledCycle = 10;
constexpr std::size_t ProgressEvery = 50;  // cycles between progress lines on standard error

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return -1;
}

// The number after "field": in a trace line, or -1.
long FieldNumber(const std::string& line, const std::string& field) {
  const std::size_t at = line.find("\"" + field + "\":");
  return at == std::string::npos ? -1 : std::stol(line.substr(at + field.size() + 3));
}

struct TitleSample {
  long residentKb = 0;
  long heldPictures = 0;
  long heldSounds = 0;
};

// Takes the trace as the runner writes it and samples at the first frame of every title, while
// the frame that wrote the line is still the last one run.
class TitleSampler : public std::streambuf {
 public:
  std::vector<TitleSample> samples;

 protected:
  int overflow(int character) override {
    if (character == traits_type::eof()) return 0;
    const char c = static_cast<char>(character);
    xsputn(&c, 1);
    return character;
  }

  std::streamsize xsputn(const char* text, std::streamsize count) override {
    const char* end = text + count;
    for (const char* from = text; from < end;) {
      const char* newline = std::find(from, end, '\n');
      line.append(from, newline);
      if (newline == end) break;
      EndLine();
      from = newline + 1;
    }
    return count;
  }

 private:
  void EndLine() {
    const bool title = line.find(R"("scene":"S_Start")") != std::string::npos;
    if (title && !inTitle) {
      samples.push_back(
          {ResidentKb(), FieldNumber(line, "heldPictures"), FieldNumber(line, "heldSounds")});
      if (samples.size() % ProgressEvery == 1) {
        std::cerr << "after cycle " << samples.size() - 1 << ": " << samples.back().residentKb
                  << " kB resident\n";
      }
    }
    inTitle = title;
    line.clear();
  }

  std::string line;
  bool inTitle = false;
};

}  // namespace

int main(int argc, char** argv) {
  const int cycles = argc > 1 ? std::atoi(argv[1]) : 1000;
  if (cycles <= SettledCycle) {
    std::cerr << "usage: gachadive_long_play [CYCLES above " << SettledCycle << "]\n";
    return 2;
  }
  std::stringstream oneCycle;
  oneCycle << std::ifstream(GACHADIVE_TESTS "/replays/full-cycle.txt").rdbuf();
  std::string text;
  for (int cycle = 0; cycle < cycles; ++cycle) text += oneCycle.str();
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> script(
      fmemopen(text.data(), text.size(), "rb"), std::fclose);
  if (!script || oneCycle.str().empty()) {
    std::cerr << "gachadive_long_play: cannot read the recorded cycle\n";
    return 2;
  }

  std::filesystem::current_path(GACHADIVE_BUILD);
  TitleSampler sampler;
  std::streambuf* standardOutput = std::cout.rdbuf(&sampler);
  const auto start = std::chrono::steady_clock::now();
  replay::RunOptions options;
  options.seed = 1;
  replay::ScriptReader reader(script.get());
  const int runExit = replay::Run(reader, "full-cycle.txt", options);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::cout.rdbuf(standardOutput);

  const std::vector<TitleSample>& samples = sampler.samples;  // [k]: after k cycles
  if (runExit != 0 || samples.size() != static_cast<std::size_t>(cycles) + 1) {
    std::cerr << "gachadive_long_play: the run stopped after " << samples.size() << " titles\n";
    return 1;
  }
  const long settledKb = samples[SettledCycle].residentKb;
  long lowestKb = settledKb, highestKb = settledKb;
  bool sameHeld = true;
  for (std::size_t cycle = 0; cycle < samples.size(); ++cycle) {
    const TitleSample& sample = samples[cycle];
    if (cycle >= SettledCycle) {
      lowestKb = std::min(lowestKb, sample.residentKb);
      highestKb = std::max(highestKb, sample.residentKb);
    }
    if (sample.heldPictures != samples[0].heldPictures ||
        sample.heldSounds != samples[0].heldSounds) {
      std::cout << "after cycle " << cycle << ": " << sample.heldPictures << " pictures and "
                << sample.heldSounds << " sounds held, not " << samples[0].heldPictures << " and "
                << samples[0].heldSounds << "\n";
      sameHeld = false;
    }
  }

  std::cout << cycles << " cycles in " << std::fixed << std::setprecision(1) << took.count()
            << " s\nresident memory at the title after cycle:\n";
  for (int cycle : {1, 2, SettledCycle, 100, cycles / 2, cycles}) {
    if (cycle <= cycles) std::cout << "  " << cycle << ": " << samples[cycle].residentKb << " kB\n";
  }
  std::cout << "after cycle " << SettledCycle << " on: " << lowestKb - settledKb << " to +"
            << highestKb - settledKb << " kB of cycle " << SettledCycle << " (allowed "
            << AllowedGrowthKb << ")\nheld at every title: " << samples[0].heldPictures
            << " pictures, " << samples[0].heldSounds << " sounds"
            << (sameHeld ? "" : " (not at every title: see above)") << "\n";
  const bool flat = highestKb - settledKb <= AllowedGrowthKb && settledKb - lowestKb <= AllowedGrowthKb;
  return flat && sameHeld ? 0 : 1;
}
