/*
 * Runs the game as a child process on a virtual X server of its own and plays the person in front
 * of it. Start brings up Xvfb, connects to it and launches the game; one of the window waits must
 * then succeed before input, pictures or captions mean anything, because they act on the window it
 * stored. A message box is kept apart from the game's window, so finding one does not redirect the
 * input. Both children are reaped by the destructor unless WaitForExit or StopXServer has done so
 * already.
 */
#include "support/RealWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace {

using namespace std::chrono_literals;

// Windows come and go while the tree is searched (SDL makes short-lived ones): an error about a
// window that is gone must not end the test, as Xlib's own handler would.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The child dies with the test and writes nothing to the test's output, so that a test that
// fails half-way leaves no server or game behind to hold CTest's pipe open.
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& folder,
            const std::string& display, int keepOpenFd,
            const std::vector<std::pair<std::string, std::string>>& environment = {},
            const std::string& standardErrorTo = "") {
  // Taken before the fork, so that the child can tell whether its parent is still the test. Were
  // the test to die before prctl took effect, no death signal would come, and the check of getppid
  // ends the child instead.
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child != 0) return child;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  const int nowhere = open("/dev/null", O_WRONLY);
  dup2(nowhere, STDOUT_FILENO);
  const int errors = standardErrorTo.empty()
                         ? nowhere
                         : open(standardErrorTo.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // A file that cannot be opened costs the messages, not the launch.
  dup2(errors < 0 ? nowhere : errors, STDERR_FILENO);
  if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
  // Descriptors inherited from the test are closed, except the pipe end on which Xvfb reports its
  // display number.
  for (int fd = 3; fd < 256; ++fd) {
    if (fd != keepOpenFd) close(fd);
  }
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  // Reached only when execvp failed; for the game, WaitForExit then returns 127.
  _exit(127);
}

// The UTF-8 title of a window, or an empty string where it has none or is gone. The length of 1024
// counts 32-bit units, so up to 4096 bytes are read.
std::string NameOf(Display* display, Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* value = nullptr;
  std::string name;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024,
                         False, XInternAtom(display, "UTF8_STRING", False), &type, &format, &items,
                         &after, &value) == Success &&
      value != nullptr) {
    name.assign(reinterpret_cast<const char*>(value), items);
    XFree(value);
  }
  return name;
}

bool Viewable(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// A viewable window of the caption, whichever client made it.
bool WindowCalled(Display* display, Window parent, const std::string& caption, Window& found) {
  // The search goes depth first, testing each window before its children and stopping at the first
  // match. A window that vanished meanwhile fails XQueryTree and counts as a branch without a
  // match.
  Window root = 0, parentOfParent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, parent, &root, &parentOfParent, &children, &count) == 0) return false;
  bool matched = false;
  for (unsigned i = 0; i < count && !matched; ++i) {
    matched = NameOf(display, children[i]) == caption && Viewable(display, children[i]);
    if (matched) found = children[i];
    if (!matched) matched = WindowCalled(display, children[i], caption, found);
  }
  if (children != nullptr) XFree(children);
  return matched;
}

// A viewable window of the process, of the caption when one is asked for.
bool WindowOfPid(Display* display, Window parent, pid_t pid, const std::string& caption,
                 Window& found) {
  // True asks for the atom only if it exists already: until some client has created it this is
  // None and no window can match.
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  Window root = 0, parentOfParent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, parent, &root, &parentOfParent, &children, &count) == 0) return false;
  bool matched = false;
  for (unsigned i = 0; i < count && !matched; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    if (pidAtom != None &&
        XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &value) == Success &&
        value != nullptr) {
      XWindowAttributes attributes;
      // Xlib returns a 32-bit property item as an unsigned long, whatever the size of a long,
      // hence the cast before the comparison.
      matched = items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid &&
                XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable &&
                (caption.empty() || NameOf(display, children[i]) == caption);
      if (matched) found = children[i];
      XFree(value);
    }
    if (!matched) matched = WindowOfPid(display, children[i], pid, caption, found);
  }
  if (children != nullptr) XFree(children);
  return matched;
}

}  // namespace

// On failure, why says what went wrong and whatever was started stays in the members for the
// destructor to clear up. Success means the game was forked, not that it runs or has a window yet.
bool RealWindowGame::Start(const std::string& gameBinary, const std::string& folder,
                           std::string& why, const GameLaunch& launch) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    why = "no pipe";
    return false;
  }
  // With -displayfd the server picks a free display number itself and writes it, ended by a
  // newline, once it can take connections, so parallel tests need not agree on numbers.
  server = Spawn({"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0", launch.screen,
                  "-nolisten", "tcp"},
                 "", "", pipeEnds[1]);
  // The test's own copy of the write end must go before the read: otherwise a server that died
  // would leave the read waiting for ever instead of meeting the end of the pipe.
  close(pipeEnds[1]);
  std::string number;
  char c = 0;
  while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeEnds[0]);
  if (number.empty()) {
    why = "Xvfb did not start (is the xvfb package installed?)";
    return false;
  }
  const std::string displayName = ":" + number;
  // The handler holds for the whole process, not just for this connection.
  XSetErrorHandler(IgnoreXError);
  display = XOpenDisplay(displayName.c_str());
  if (display == nullptr) {
    why = "cannot open " + displayName;
    return false;
  }
  std::vector<std::string> command{gameBinary};
  command.insert(command.end(), launch.arguments.begin(), launch.arguments.end());
  game = Spawn(command, folder, displayName, -1, launch.environment, launch.standardErrorTo);
  return true;
}

// The game goes first, while its server still runs, then the connection, then the server. waitpid
// gives 0 only for a game still running; one that has already ended is reaped by that same call.
RealWindowGame::~RealWindowGame() {
  if (game > 0 && waitpid(game, nullptr, WNOHANG) == 0) {
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
  }
  if (display != nullptr) XCloseDisplay(display);
  if (server > 0) {
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
  }
}

// An empty caption accepts any viewable window of the game's process.
bool RealWindowGame::WaitForWindow(std::chrono::seconds limit) { return WaitForWindowCalled("", limit); }

// Looks every 50 ms by caption alone, since the box may belong to another process than the game.
// The time is checked before each look, so a limit of zero never looks.
bool RealWindowGame::WaitForBoxCalled(const std::string& caption, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    Window found = 0;
    if (WindowCalled(display, DefaultRootWindow(display), caption, found)) {
      box = found;
      return true;
    }
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

bool RealWindowGame::BoxShown() { return box != 0 && Viewable(display, box); }

// A later call that succeeds replaces the stored window, and input, Grab and Caption then act on
// the new one; a call that times out leaves the old one in place.
bool RealWindowGame::WaitForWindowCalled(const std::string& caption, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    Window found = 0;
    if (WindowOfPid(display, DefaultRootWindow(display), game, caption, found)) {
      window = found;
      // No window manager gives focus: point and type at the game as a player would.
      XSetInputFocus(display, window, RevertToParent, CurrentTime);
      XSync(display, False);
      return true;
    }
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

// The window's pixels row by row, so that (x, y) lies at y * width + x; the picture stays empty
// when the window is gone or cannot be read.
WindowPicture RealWindowGame::Grab() {
  WindowPicture picture;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) return picture;
  XImage* image =
      XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (image == nullptr) return picture;
  picture.width = attributes.width;
  picture.height = attributes.height;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // Only the low 24 bits are colour; the rest is masked off so that pixels compare equal.
      picture.rgb.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
    }
  }
  XDestroyImage(image);
  return picture;
}

std::pair<int, int> RealWindowGame::WindowSize() {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) return {0, 0};
  return {attributes.width, attributes.height};
}

WindowPicture RealWindowGame::Icon() {
  WindowPicture icon;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* value = nullptr;
  const Atom iconAtom = XInternAtom(display, "_NET_WM_ICON", False);
  if (XGetWindowProperty(display, window, iconAtom, 0, 1L << 24, False, XA_CARDINAL, &type, &format,
                         &items, &after, &value) != Success || value == nullptr) {
    return icon;
  }
  // Xlib hands 32-bit items over as longs: width, height, then the pixels of the first picture.
  const auto* longs = reinterpret_cast<const unsigned long*>(value);
  // The test for two items comes first because items is unsigned and items - 2 would wrap round. A
  // 16 x 16 icon needs 258 items: two sizes and 256 pixels.
  if (format == 32 && items >= 2 && items - 2 >= longs[0] * longs[1]) {
    icon.width = static_cast<int>(longs[0]);
    icon.height = static_cast<int>(longs[1]);
    for (unsigned long i = 0; i < longs[0] * longs[1]; ++i) {
      // Unlike in Grab, the top byte is kept: it holds the icon's alpha.
      icon.rgb.push_back(static_cast<std::uint32_t>(longs[2 + i]));
    }
  }
  XFree(value);
  return icon;
}

std::string RealWindowGame::Caption() { return NameOf(display, window); }

// The server treats this as a real key, so it follows the input focus rather than naming a window.
// A full keystroke takes two calls, down and then up.
void RealWindowGame::PressKey(unsigned long keysym, bool down) {
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), down ? True : False, CurrentTime);
  // XSync waits until the server has handled the request, not until the game has read the event.
  XSync(display, False);
}

void RealWindowGame::Pause() { std::this_thread::sleep_for(50ms); }

void RealWindowGame::MovePointer(int x, int y) {
  // With no source window the move is unconditional, and x and y count from the top left of the
  // game's window.
  XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
  XSync(display, False);
}

// The click lands wherever the pointer is, so MovePointer comes first.
void RealWindowGame::PressLeftButton(bool down) {
  XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
  XSync(display, False);
}

void RealWindowGame::Resize(int width, int height) {
  // To the top left, so that the whole window stays on the screen and can be read back.
  XMoveResizeWindow(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display, False);
}

void RealWindowGame::FocusElsewhere() {
  XSetInputFocus(display, DefaultRootWindow(display), RevertToNone, CurrentTime);
  XSync(display, False);
}

void RealWindowGame::FocusGame() {
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
}

void RealWindowGame::CloseWindow() { Close(window); }

void RealWindowGame::CloseBox() { Close(box); }

void RealWindowGame::Signal(int number) { kill(game, number); }

// Sends the request a window manager sends when the close button is pressed. The window is not
// destroyed from here: the program receives the message and decides what to do.
void RealWindowGame::Close(unsigned long which) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = which;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, which, False, NoEventMask, &event);
  XSync(display, False);
}

// The connection is closed before the server is killed, because Xlib ends the whole process when
// it finds its server lost. The null display and the server of -1 keep the destructor from
// releasing either again; after this, nothing that uses the display may be called.
void RealWindowGame::StopXServer() {
  XCloseDisplay(display);
  display = nullptr;
  kill(server, SIGKILL);
  waitpid(server, nullptr, 0);
  server = -1;
}

// Gives the exit code, or 128 plus the signal number for a game ended by a signal: SIGKILL, 9,
// gives 137. When the limit passes, the game is left running and the wait can be repeated.
std::optional<int> RealWindowGame::WaitForExit(std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(game, &status, WNOHANG) == game) {
      // Once reaped, the process number may be given to another process, so the destructor must
      // not find it here.
      game = -1;
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      return 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(50ms);
  }
  return std::nullopt;
}
