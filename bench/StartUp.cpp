// Start-up as a player meets it: from exec to the first present that shows the title (the first
// frame that is not black), the game installed (`cmake --install` into a temporary prefix) and
// started from /, in a real window on a private Xvfb with a sound device (SDL's disk driver),
// against the floor (gachadive_floor: a window, a renderer, one picture, present). Warm: the
// files in the page cache, as at a second start; cold: the page cache dropped first
// (/proc/sys/vm/drop_caches, which needs root; without it cold is left out and said so). Each
// round starts the floor and then each game warm (started once unmeasured just before) and cold;
// every start prints its steps, as bench/floor/PresentLog.cpp notes them, in ms since exec. Last,
// the medians over the rounds.
// Usage: gachadive_start_up [ROUNDS] [OTHER_BUILD_FOLDER ...]   (each folder's game installed too)
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "bench/PrivateXServer.h"
#include "bench/WatchedProgram.h"

namespace {

struct Measured {
  std::string name;
  std::string program;
  std::vector<double> warm;  // ms, one a round
  std::vector<double> cold;
};

bool Install(const std::string& build, const std::filesystem::path& prefix) {
  const std::string install = std::string("\"") + GACHADIVE_CMAKE + "\" --install \"" + build +
                              "\" --prefix \"" + prefix.string() + "\" >/dev/null";
  return std::system(install.c_str()) == 0;
}

bool DropPageCache() {
  sync();
  std::ofstream drop("/proc/sys/vm/drop_caches");
  drop << "3\n";
  drop.flush();
  return drop.good();
}

// Exec to the first frame that is not black, in ms, with the steps before it printed; 0 if the
// program did not show one.
double StartOnce(const Measured& measured, const std::string& display, bool print) {
  WatchedProgram program;
  if (!program.Start(measured.program, "/", display,
                     {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null"})) {
    return 0;
  }
  double shown = 0;
  for (int presents = 1; presents < 120 && shown == 0; ++presents) {
    if (!program.WaitForPresents(presents)) return 0;
    const auto log = program.Log();
    long long exec = 0;
    for (const present_log::Entry& entry : log) {
      if (entry.name == "exec") exec = entry.nanoseconds;
      if (entry.name == "present" && entry.brightness > 0) {
        shown = static_cast<double>(entry.nanoseconds - exec) / 1e6;
        break;
      }
    }
    if (shown == 0 || !print) continue;
    std::set<std::string> seen;
    double previous = 0;
    for (const present_log::Entry& entry : log) {
      const double at = static_cast<double>(entry.nanoseconds - exec) / 1e6;
      if (at > shown) break;
      const std::string name = entry.name == "present" && entry.brightness == 0 ? "present (black)" : entry.name;
      if (!seen.insert(name).second && entry.name != "present") continue;
      std::printf("    %-26s %7.1f ms  (+%.1f)\n", name.c_str(), at, at - previous);
      previous = at;
    }
  }
  program.FocusWindow();
  program.Close();
  return shown;
}


}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::vector<std::string> builds{GACHADIVE_BUILD};
  for (int i = 2; i < argc; ++i) builds.push_back(std::filesystem::absolute(argv[i]).string());
  const std::filesystem::path prefixes = std::filesystem::temp_directory_path() /
                                         ("gachadive-start-up-" + std::to_string(getpid()));
  std::vector<Measured> measured{{"floor", GACHADIVE_FLOOR, {}, {}}};
  for (std::size_t i = 0; i < builds.size(); ++i) {
    const std::filesystem::path prefix = prefixes / std::to_string(i);
    if (!Install(builds[i], prefix)) {
      std::fprintf(stderr, "gachadive_start_up: cannot install %s\n", builds[i].c_str());
      return 1;
    }
    measured.push_back({"game installed from " + builds[i], (prefix / "games/gachadive").string(), {}, {}});
  }
  std::string display;
  const pid_t server = StartXvfb("1280x720x24", display);
  if (server < 0) {
    std::fprintf(stderr, "gachadive_start_up: Xvfb did not start\n");
    return 1;
  }
  bool cold = true;
  for (int round = 0; round < rounds; ++round) {
    for (Measured& each : measured) {
      for (const bool dropped : {false, true}) {
        if (dropped && !(cold = cold && DropPageCache())) continue;
        // Warm is a second start: started once first, since the cold start before it dropped
        // what this program reads.
        if (!dropped) StartOnce(each, display, false);
        std::printf("round %d  %s, %s:\n", round + 1, each.name.c_str(), dropped ? "cold" : "warm");
        const double shown = StartOnce(each, display, true);
        if (shown == 0) {
          std::fprintf(stderr, "gachadive_start_up: %s showed no frame\n", each.name.c_str());
          return 1;
        }
        (dropped ? each.cold : each.warm).push_back(shown);
        std::fflush(stdout);
      }
    }
  }
  if (!cold) std::printf("\ncold starts left out: the page cache cannot be dropped without root\n");
  std::printf("\nexec to the first frame shown, over %d rounds (min / median / max):\n", rounds);
  const Measured& floor = measured.front();
  for (const Measured& each : measured) {
    std::printf("  %s\n", each.name.c_str());
    for (const bool dropped : {false, true}) {
      const std::vector<double>& times = dropped ? each.cold : each.warm;
      if (times.empty()) continue;
      std::printf("    %s", dropped ? "cold" : "warm");
      PrintSpread("", times, 1);
      std::printf(" ms");
      if (&each != &floor) {
        const std::vector<double>& floorTimes = dropped ? floor.cold : floor.warm;
        std::vector<double> ratios;
        for (std::size_t r = 0; r < times.size(); ++r) ratios.push_back(times[r] / floorTimes[r]);
        PrintSpread(", over the floor", ratios, 2);
      }
      std::printf("\n");
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(prefixes, ignored);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  return 0;
}
