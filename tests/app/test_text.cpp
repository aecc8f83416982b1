// Bytes and the toolkit's strings: paths and log lines must come through whole.
#include <string>

#include <gtest/gtest.h>
#include <wx/string.h>

#include "app/Text.h"

namespace {

using Vokri::fromWx;
using Vokri::toWx;

TEST(Text, TextInTheFileNameEncodingSurvivesBothWays) {
  const std::string cases[] = {
      "",
      "maps/empty.map",
      "programs/\xC3\xA9t\xC3\xA9.vk",         // é in UTF-8
      "/home/\xE4\xB8\xAD\xE6\x96\x87/a.map",  // CJK
      "\nERROR in x : Line 1: Parse error on string \"%s\"\n  -> Using empty program instead",
      std::string("a\0b", 3),
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(toWx(bytes), wxString::FromUTF8(bytes.data(), bytes.size()));
    EXPECT_EQ(fromWx(toWx(bytes)), bytes);
  }
}

TEST(Text, BytesThatAreNotValidTextKeepOneCharacterEachAndSurviveBothWays) {
  const std::string cases[] = {
      "programs/\xE9t\xE9.vk",  // Latin-1 é
      "\xFF\xFE",
      "ok \xC3 cut",  // a UTF-8 sequence cut short
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    const wxString text = toWx(bytes);
    EXPECT_EQ(text.length(), bytes.size());
    for (std::size_t i = 0; i < bytes.size() && i < text.length(); ++i) {
      if (static_cast<unsigned char>(bytes[i]) < 0x80) {
        EXPECT_EQ(text[i], wxUniChar(bytes[i]));
      }
    }
    // A path chosen in a dialog or shown in the log must still name the same file.
    EXPECT_EQ(fromWx(text), bytes);
  }
}

TEST(Text, TextFromTheToolkitBecomesFileNameBytes) {
  EXPECT_EQ(fromWx(wxString::FromUTF8("Load \xC3\xA9")), "Load \xC3\xA9");
  EXPECT_EQ(fromWx(wxString(wchar_t(0x4E2D))), "\xE4\xB8\xAD");
  EXPECT_EQ(fromWx(wxString()), "");
}

}  // namespace
