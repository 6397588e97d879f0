// Input lag as a player meets it: from a key pressed (an XTest key event sent to the X server) to
// the first present that shows it, read from the frame's pixels at each present
// (bench/floor/PresentLog.cpp). In a real 960 x 540 window on a private Xvfb, with a sound device
// (SDL's disk driver), the game on its title presses P, which dims the frame under the pause
// sign, and P again; the floor (gachadive_floor) does the least a frame can do and switches
// between a bright and a dim picture on P. Each round runs the floor and then each game, one
// after the other, pressing P 60 times at moments spread over a frame; it prints each one's
// median, fastest and slowest lag (and the medians of the dimming presses and of those undoing
// it) and each game's median over the floor's, then the medians over the rounds.
// Usage: gachadive_input_lag [ROUNDS] [OTHER_BUILD_FOLDER ...]   (the game of each folder too)
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/PrivateXServer.h"
#include "bench/WatchedProgram.h"

namespace {

constexpr int Presses = 60;

struct Measured {
  std::string name;
  std::string program;
  std::string folder;
  std::vector<double> roundMedians;  // ms
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The lags of one run, in ms; empty if the program did not run through.
std::vector<double> LagsOf(const Measured& measured, const std::string& display) {
  WatchedProgram program;
  if (!program.Start(measured.program, measured.folder, display,
                     {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null"}) ||
      !program.WaitForPresents(60) || !program.FocusWindow() || !program.WaitForPresents(120)) {
    return {};
  }
  // Fifteen frames and a sixtieth of one apart: the presses fall at moments spread evenly over a
  // frame's time, the same for every program, so that a median of sixty is steady.
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));
  const auto apart = 15 * period + period / Presses;
  const Clock::time_point first = Clock::now() + apart;
  std::vector<long long> pressed;
  for (int press = 0; press < Presses; ++press) {
    std::this_thread::sleep_until(first + press * apart);
    pressed.push_back(program.PressKey(XK_p, true));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    program.PressKey(XK_p, false);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::vector<present_log::Entry> log = program.Log();
  program.Close();

  std::vector<long long> brightBefore;
  for (const present_log::Entry& entry : log) {
    if (entry.name == "present" && entry.nanoseconds < pressed.front()) {
      brightBefore.push_back(entry.brightness);
    }
  }
  if (brightBefore.size() < 30) return {};
  std::sort(brightBefore.begin(), brightBefore.end());
  const double bright = static_cast<double>(brightBefore[brightBefore.size() / 2]);
  std::vector<double> lags;
  for (std::size_t press = 0; press < pressed.size(); ++press) {
    const bool dimmedAfter = press % 2 == 0;
    const long long until = press + 1 < pressed.size() ? pressed[press + 1] : pressed[press] + 1000000000LL;
    for (const present_log::Entry& entry : log) {
      if (entry.name != "present" || entry.nanoseconds <= pressed[press] || entry.nanoseconds >= until) {
        continue;
      }
      if ((entry.brightness < 0.75 * bright) == dimmedAfter) {
        lags.push_back(static_cast<double>(entry.nanoseconds - pressed[press]) / 1e6);
        break;
      }
    }
  }
  return lags.size() == pressed.size() ? lags : std::vector<double>{};
}


}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::vector<Measured> measured{{"floor", GACHADIVE_FLOOR, "/", {}},
                                 {"game (" GACHADIVE_BUILD ")", GACHADIVE_BUILD "/gachadive", GACHADIVE_BUILD, {}}};
  for (int i = 2; i < argc; ++i) {
    measured.push_back({std::string("game (") + argv[i] + ")", std::string(argv[i]) + "/gachadive", argv[i], {}});
  }
  std::string display;
  const pid_t server = StartXvfb("1280x720x24", display);
  if (server < 0) {
    std::fprintf(stderr, "gachadive_input_lag: Xvfb did not start\n");
    return 1;
  }
  for (int round = 0; round < rounds; ++round) {
    for (Measured& each : measured) {
      const std::vector<double> lags = LagsOf(each, display);
      if (lags.empty()) {
        std::fprintf(stderr, "gachadive_input_lag: %s did not show every press\n", each.name.c_str());
        return 1;
      }
      each.roundMedians.push_back(Median(lags));
      std::printf("round %d  %-50s key to frame: ", round + 1, each.name.c_str());
      PrintSpread("min / median / max", lags);
      std::vector<double> dimming, brightening;  // even presses dim the frame, odd ones undo it
      for (std::size_t press = 0; press < lags.size(); ++press) {
        (press % 2 == 0 ? dimming : brightening).push_back(lags[press]);
      }
      std::printf(" ms (median dimming %.1f, undoing it %.1f)", Median(dimming), Median(brightening));
      if (&each != &measured.front()) {
        std::printf(", median over the floor's %.2f",
                    each.roundMedians.back() / measured.front().roundMedians.back());
      }
      std::printf("\n");
      std::fflush(stdout);
    }
  }
  std::printf("\nmedian lag over %d rounds (min / median / max):\n", rounds);
  for (const Measured& each : measured) {
    std::printf("  %-50s", each.name.c_str());
    PrintSpread("", each.roundMedians);
    std::printf(" ms");
    if (&each != &measured.front()) {
      std::vector<double> ratios;
      for (std::size_t r = 0; r < each.roundMedians.size(); ++r) {
        ratios.push_back(each.roundMedians[r] / measured.front().roundMedians[r]);
      }
      PrintSpread(", over the floor", ratios, 2);
    }
    std::printf("\n");
  }
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  return 0;
}
