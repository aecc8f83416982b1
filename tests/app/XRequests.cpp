// Xlib stays in this file: its macros (None, Bool, Status, ...) clash with the toolkit's names.
#include "XRequests.h"

#include <X11/Xlib.h>

namespace XRequests {
namespace {

int failures = 0;

int countFailure(Display*, XErrorEvent*) {
  ++failures;
  return 0;
}

// A connection of its own for each request, so that the toolkit's connection is never touched.
// Errors are counted instead of ending the process, as Xlib's default handler would.
template <typename Request>
bool send(Request request) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  failures = 0;
  XErrorHandler previous = XSetErrorHandler(countFailure);
  request(display);
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return failures == 0;
}

}  // namespace

bool requestClose(unsigned long window) {
  return send([window](Display* display) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
  });
}

bool focus(unsigned long window) {
  return send(
      [window](Display* display) { XSetInputFocus(display, window, RevertToParent, CurrentTime); });
}

}  // namespace XRequests
