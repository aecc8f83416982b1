// Requests that reach a window through the X server, as a window manager would send them for the
// user: the close request of the close box, and the keyboard's input focus.
#pragma once

namespace XRequests {

// Sends `window` the WM_DELETE_WINDOW message of the close box; false when the server refused.
bool requestClose(unsigned long window);

// Gives `window` the X input focus; false when the server refused (say, it is not mapped yet).
bool focus(unsigned long window);

}  // namespace XRequests
