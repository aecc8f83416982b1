// The one place where the core's byte texts and the toolkit's wxString meet.
#pragma once

#include <string>
#include <string_view>

#include <wx/string.h>

namespace Vokri {

// Bytes as the core holds them (paths, log lines) to a wxString for display.
wxString toWx(std::string_view bytes);
// A wxString (a path from a file dialog, the text of the log) to the bytes the core uses.
std::string fromWx(const wxString& text);

}  // namespace Vokri
