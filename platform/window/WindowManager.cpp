// Asking X11 whether a window manager runs; X11 names its windows ::Window.
#include "platform/window/Window.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform_internal {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The window a running window manager names on the root window and on that window itself, as the
// desktop standard asks; a name left behind by a manager that is gone names a window without it.
::Window CheckWindow(Display* display, ::Window of, Atom check) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  ::Window named = None;
  if (XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                         &after, &data) == Success &&
      type == XA_WINDOW && format == 32 && items == 1 && data != nullptr) {
    named = *reinterpret_cast<::Window*>(data);
  }
  if (data != nullptr) XFree(data);
  return named;
}

bool X11HasWindowManager(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  const ::Window named = CheckWindow(display, DefaultRootWindow(display), check);
  return named != None && CheckWindow(display, named, check) == named;
}

}  // namespace
#endif

bool HasWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
      info.subsystem == SDL_SYSWM_X11) {
    return X11HasWindowManager(info.info.x11.display);
  }
#endif
  (void)window;
  return true;
}

}  // namespace platform_internal
