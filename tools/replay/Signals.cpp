#include "tools/replay/Signals.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstring>

#include "tools/replay/TemporaryFiles.h"

namespace replay {
namespace {

enum class Said { Interruption, Crash, Nothing };

struct EndingSignal {
  int number;
  const char* name;
  Said said;
};

#ifdef _WIN32
// What Windows' C runtime raises: Ctrl+C, Ctrl+Break and its own faults.
constexpr std::array Ending = {
    EndingSignal{SIGINT, "SIGINT", Said::Interruption},
    EndingSignal{SIGTERM, "SIGTERM", Said::Interruption},
    EndingSignal{SIGBREAK, "SIGBREAK", Said::Interruption},
    EndingSignal{SIGABRT, "SIGABRT", Said::Crash},
    EndingSignal{SIGSEGV, "SIGSEGV", Said::Crash},
    EndingSignal{SIGFPE, "SIGFPE", Said::Crash},
    EndingSignal{SIGILL, "SIGILL", Said::Crash},
};
using Previous = void (*)(int);
#else
constexpr std::array Ending = {
    EndingSignal{SIGHUP, "SIGHUP", Said::Interruption},
    EndingSignal{SIGINT, "SIGINT", Said::Interruption},
    EndingSignal{SIGQUIT, "SIGQUIT", Said::Interruption},
    EndingSignal{SIGTERM, "SIGTERM", Said::Interruption},
    EndingSignal{SIGUSR1, "SIGUSR1", Said::Interruption},
    EndingSignal{SIGUSR2, "SIGUSR2", Said::Interruption},
    EndingSignal{SIGPIPE, "SIGPIPE", Said::Nothing},
    EndingSignal{SIGALRM, "SIGALRM", Said::Interruption},
    EndingSignal{SIGXCPU, "SIGXCPU", Said::Interruption},
    EndingSignal{SIGXFSZ, "SIGXFSZ", Said::Interruption},
    EndingSignal{SIGVTALRM, "SIGVTALRM", Said::Interruption},
    EndingSignal{SIGPROF, "SIGPROF", Said::Interruption},
    EndingSignal{SIGSEGV, "SIGSEGV", Said::Crash},
    EndingSignal{SIGBUS, "SIGBUS", Said::Crash},
    EndingSignal{SIGFPE, "SIGFPE", Said::Crash},
    EndingSignal{SIGILL, "SIGILL", Said::Crash},
    EndingSignal{SIGABRT, "SIGABRT", Said::Crash},
    EndingSignal{SIGSYS, "SIGSYS", Said::Crash},
    EndingSignal{SIGTRAP, "SIGTRAP", Said::Crash},
};
using Previous = struct sigaction;
#endif

// What each signal did before: it does so again once the runner's files are gone (the default
// ending, or a sanitizer's report).
std::array<Previous, Ending.size()> previous{};
std::atomic<long long> frameNow{0};

// Only what is safe in a signal handler: no allocation, no stdio.
void Say(const char* text) {
  if (write(STDERR_FILENO, text, std::strlen(text)) < 0) return;
}

void SayNumber(long long number) {
  char digits[24];
  std::size_t at = sizeof digits;
  digits[--at] = 0;
  do {
    digits[--at] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0 && at > 0);
  Say(digits + at);
}

void EndBySignal(int number) {
  RemoveTemporaryFilesNow();
  for (std::size_t i = 0; i < Ending.size(); ++i) {
    if (Ending[i].number != number) continue;
    // A reader gone away (`| head`) is no fault to tell of.
    if (Ending[i].said != Said::Nothing) {
      Say(Ending[i].said == Said::Crash ? "gachadive-replay: crashed with "
                                        : "gachadive-replay: interrupted by ");
      Say(Ending[i].name);
      Say(" at frame ");
      SayNumber(frameNow.load());
      Say("\n");
    }
#ifdef _WIN32
    std::signal(number, previous[i]);
#else
    sigaction(number, &previous[i], nullptr);
#endif
  }
  // Handled as before: at once on Windows, elsewhere as soon as this handler returns.
  std::raise(number);
}

}  // namespace

void CatchEndingSignals() {
  for (std::size_t i = 0; i < Ending.size(); ++i) {
    const int number = Ending[i].number;
#ifdef _WIN32
    previous[i] = std::signal(number, EndBySignal);
    if (previous[i] == SIG_IGN) std::signal(number, SIG_IGN);
#else
    if (sigaction(number, nullptr, &previous[i]) != 0 || previous[i].sa_handler == SIG_IGN) continue;
    struct sigaction catching {};
    catching.sa_handler = EndBySignal;
    sigfillset(&catching.sa_mask);  // one signal's ending is not broken into by another's
    sigaction(number, &catching, nullptr);
#endif
  }
}

void NoteFrame(std::int64_t frame) { frameNow.store(frame); }

}  // namespace replay
