#include "app/Text.h"

#include <wx/strconv.h>

namespace Vokri {

// Paths and log lines are bytes. The file-name encoding keeps non-ASCII names intact both ways
// (under GTK it even carries bytes that are not UTF-8 through unchanged); where a text cannot be
// converted in it, each byte becomes one character, so that no text is ever lost to an empty
// string.

wxString toWx(std::string_view bytes) {
  if (bytes.empty()) return wxString();
  wxString text(bytes.data(), *wxConvFileName, bytes.size());
  if (text.empty()) text = wxString::From8BitData(bytes.data(), bytes.size());
  return text;
}

std::string fromWx(const wxString& text) {
  if (text.empty()) return std::string();
  wxCharBuffer bytes = text.mb_str(*wxConvFileName);
  if (bytes.length() == 0) bytes = text.To8BitData();
  if (bytes.length() == 0) bytes = text.utf8_str();
  return std::string(bytes.data(), bytes.length());
}

}  // namespace Vokri
