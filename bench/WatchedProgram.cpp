/*
 * Runs another program as a child process on a given X display and watches it from outside. Start
 * forks and execs it with a present-logging library preloaded, and WaitForPresents polls the log
 * that library writes. FocusWindow finds the child's window by its process id and keeps it;
 * PressKey and Close talk to the X server after that, so it has to succeed first. The destructor
 * kills a child that still runs and deletes the log.
 */
#include "bench/WatchedProgram.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

// SDL makes short-lived windows while it starts: an error about one that is gone is no failure.
int IgnoreXError(_XDisplay*, XErrorEvent*) { return 0; }

// Depth-first search below parent for a viewable window whose _NET_WM_PID is pid. The atom is
// looked up without creating it: if no client has made it yet, no window can carry it and the
// answer is false.
bool WindowOfPid(Display* display, Window parent, pid_t pid, Window& found) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  Window root = 0, parentOfParent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (pidAtom == None || XQueryTree(display, parent, &root, &parentOfParent, &children, &count) == 0) {
    return false;
  }
  bool matched = false;
  for (unsigned i = 0; i < count && !matched; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &value) == Success &&
        value != nullptr) {
      XWindowAttributes attributes;
      // Xlib hands back 32-bit properties as an array of longs, hence the read through unsigned
      // long even where a long has 64 bits.
      matched = items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid &&
                XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable;
      if (matched) found = children[i];
      XFree(value);
    }
    if (!matched) matched = WindowOfPid(display, children[i], pid, found);
  }
  if (children != nullptr) XFree(children);
  return matched;
}

}  // namespace

long long MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

bool WatchedProgram::Start(const std::string& program, const std::string& folder,
                           const std::string& displayName, const std::vector<std::string>& environment) {
  // mkstemp creates the file under a unique name; only the name is needed here, so the descriptor
  // is closed at once.
  std::string pattern = (std::filesystem::temp_directory_path() / "gachadive-present-XXXXXX").string();
  const int made = mkstemp(pattern.data());
  if (made < 0) return false;
  close(made);
  logPath = pattern;
  XSetErrorHandler(IgnoreXError);
  display = XOpenDisplay(displayName.c_str());
  if (display == nullptr) return false;
  const pid_t parent = getpid();
  pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before prctl took effect, and then no death signal would come; a
    // changed parent id shows that.
    if (getppid() != parent) _exit(127);
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, STDOUT_FILENO);
    dup2(nowhere, STDERR_FILENO);
    if (chdir(folder.c_str()) != 0) _exit(127);
    setenv("DISPLAY", displayName.c_str(), 1);
    setenv("LD_PRELOAD", GACHADIVE_PRESENT_LOG_LIBRARY, 1);
    setenv("GACHADIVE_PRESENT_LOG", logPath.c_str(), 1);
    // putenv keeps the pointer instead of copying, which is fine here because the strings live
    // until exec replaces the process.
    for (const std::string& each : environment) putenv(const_cast<char*>(each.c_str()));
    // Taken last, so that the child's own set-up before exec is not counted.
    setenv("GACHADIVE_EXEC_NS", std::to_string(MonotonicNanoseconds()).c_str(), 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // True means only that the fork worked: a failed exec shows up later, as a child that exits with
  // 127.
  return pid > 0;
}

WatchedProgram::~WatchedProgram() {
  if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (display != nullptr) XCloseDisplay(display);
  if (!logPath.empty()) unlink(logPath.c_str());
}

bool WatchedProgram::WaitForPresents(int count) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    const auto entries = Log();
    const auto presents = std::count_if(entries.begin(), entries.end(),
                                        [](const present_log::Entry& e) { return e.name == "present"; });
    if (presents >= count) return true;
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      // The child is reaped and its number may be reused, so the destructor must not signal it.
      pid = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool WatchedProgram::FocusWindow() {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    Window found = 0;
    if (WindowOfPid(display, DefaultRootWindow(display), pid, found)) {
      window = found;
      XSetInputFocus(display, window, RevertToParent, CurrentTime);
      XSync(display, False);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

long long WatchedProgram::PressKey(unsigned long keysym, bool down) {
  const KeyCode code = XKeysymToKeycode(display, keysym);
  // Read before the event is sent, so a delay measured from it includes the delivery.
  const long long sent = MonotonicNanoseconds();
  XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
  XSync(display, False);
  return sent;
}

// Asks the window to close as a window manager would, and returns true only if the program exits
// with 0 within ten seconds. One that does not exit is left to the destructor.
bool WatchedProgram::Close() {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Prints min / median / max without a newline, so the caller can go on with the line. With an even
// count the median is the upper middle value: 1, 2, 3, 4 gives 3.
void PrintSpread(const char* what, std::vector<double> values, int decimals) {
  if (values.empty()) return;
  std::sort(values.begin(), values.end());
  std::printf("%s %.*f / %.*f / %.*f", what, decimals, values.front(), decimals,
              values[values.size() / 2], decimals, values.back());
}
