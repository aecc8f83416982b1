// Giant lines are shown cut in the log: at the bound and around it, in UTF-8 text, in bytes that
// are not UTF-8, and inside messages of several lines.
#include <string>

#include <gtest/gtest.h>
#include <wx/string.h>

#include "app/LongLines.h"
#include "app/Text.h"

namespace {

using Vokri::shortenLongLines;

std::string repeat(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i)
    text.append(piece);
  return text;
}

std::string as(std::size_t n) {
  return std::string(n, 'a');
}

std::string marker(std::size_t leftOut) {
  return " ... [" + std::to_string(leftOut) +
         (leftOut == 1 ? " character left out]" : " characters left out]");
}

const std::string kE = "\xC3\xA9";              // é: two bytes
const std::string kEuro = "\xE2\x82\xAC";       // €: three bytes
const std::string kSmile = "\xF0\x9F\x98\x80";  // an emoji: four bytes
const std::string kLatin1E = "\xE9";            // é in Latin-1: not UTF-8
const std::string kContinuation = "\x80";       // a UTF-8 continuation byte alone

TEST(LongLines, OnlyLinesOverTheBoundAreCutAndNoCharacterIsCutInHalf) {
  const struct {
    const char* name;
    std::string line;
    std::string shown;
  } cases[] = {
      {"empty", "", ""},
      {"just under", as(999), as(999)},
      {"at the bound", as(1000), as(1000)},
      {"just over", as(1001), as(1000) + marker(1)},
      {"far over", as(16 << 20), as(1000) + marker((16 << 20) - 1000)},
      {"two-byte character ends at the bound", as(998) + kE + "b", as(998) + kE + marker(1)},
      {"two-byte character across the bound", as(999) + kE + "b", as(999) + marker(3)},
      {"three-byte character across the bound", as(998) + kEuro + "b", as(998) + marker(4)},
      {"three-byte character, one byte in", as(999) + kEuro, as(999) + marker(3)},
      {"four-byte character across the bound", as(997) + kSmile + "b", as(997) + marker(5)},
      {"four-byte character, three bytes in", as(999) + kSmile, as(999) + marker(4)},
      {"only two-byte characters", repeat(kE, 600), repeat(kE, 500) + marker(200)},
      {"multi-byte text at the bound", repeat(kE, 500), repeat(kE, 500)},
      {"Latin-1 bytes", repeat(kLatin1E, 1500), repeat(kLatin1E, 1000) + marker(500)},
      {"continuation bytes only", repeat(kContinuation, 1001),
       repeat(kContinuation, 1000) + marker(1)},
      {"a lone lead byte before the bound", as(999) + "\xC3" + as(10),
       as(999) + "\xC3" + marker(10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shortenLongLines(c.line), c.shown);
  }
}

TEST(LongLines, EveryLineOfAMessageIsCutOnItsOwnAndLineFeedsStay) {
  const std::string longToken = as(5000);
  const std::string error = "ERROR in programs/giant.vk : Line 1: Parse error on string \"";
  const std::string message = "\n" + error + longToken + "\"\n  -> Using empty program instead";
  const std::size_t secondLine = error.size() + longToken.size() + 1;
  EXPECT_EQ(shortenLongLines(message), "\n" + error + as(1000 - error.size()) +
                                           marker(secondLine - 1000) +
                                           "\n  -> Using empty program instead");

  EXPECT_EQ(shortenLongLines(as(1200) + "\n" + as(10) + "\n" + as(2000) + "\n"),
            as(1000) + marker(200) + "\n" + as(10) + "\n" + as(1000) + marker(1000) + "\n");
  // Many short lines make a long message but no long line.
  const std::string shortLines = repeat("Robot 1: Moving forward\n", 100);
  EXPECT_EQ(shortenLongLines(shortLines), shortLines);
}

TEST(LongLines, ACutUtf8LineStaysUtf8ForTheLog) {
  // Were a character cut in half, the whole message would no longer read as UTF-8 and would be
  // shown byte by byte.
  for (const std::string& piece : {kE, kEuro, kSmile}) {
    SCOPED_TRACE(piece);
    for (std::size_t lead = 0; lead < 4; ++lead) {
      const std::string shown = shortenLongLines(as(lead) + repeat(piece, 2000));
      EXPECT_EQ(Vokri::toWx(shown), wxString::FromUTF8(shown.data(), shown.size()));
      EXPECT_FALSE(Vokri::toWx(shown).empty());
    }
  }
}

}  // namespace
