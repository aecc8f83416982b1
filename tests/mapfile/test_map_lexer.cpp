// The map-file lexer: its tokens and places, the reading of numbers, and its lexical errors.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mapfile/MapLexer.h"

namespace {

using namespace MapLexer;

// Each token as its kind's text form, its text and its place: "TInt 21 '21' 1:3".
std::vector<std::string> describe(const std::vector<MToken>& tokens) {
  std::vector<std::string> out;
  for (const MToken& t : tokens) {
    out.push_back(showTValue(t.tokenKind) + " '" + std::string(t.tokenText) + "' " +
                  std::to_string(t.tokenPos.lineNo) + ":" + std::to_string(t.tokenPos.colNo));
  }
  return out;
}

// Runs the whole lexer and reduces the result to "Ok" or the failure message, so error cases can
// be compared as plain strings.
std::string errorOf(std::string_view text) {
  auto result = lexer(text);
  return ErrorMonad::isOk(result) ? "Ok" : ErrorMonad::failedMessage(result);
}

TEST(MapLexer, Tokens) {
  struct Case {
    std::string text;
    std::vector<std::string> tokens;
  };
  // Places are 1-based line:column. A space moves one column ("R (1,2,3)" puts "(" at 1:3). A tab
  // moves to the next column of the form 8k+1, so "\t(0,20)" starts at 2:9. "\r\n" ends one line.
  // Comment bytes, including 0x80 and 0xff, are ignored. Leading zeros stay in the token text.
  const std::vector<Case> cases = {
      {"", {}},
      {" \t\r\n\v\f ", {}},
      {"-- a comment\n--\n-- \x80\xff\r", {}},
      {"R(21,0,1)",
       {"TRobot 'R' 1:1", "TBO '(' 1:2", "TInt 21 '21' 1:3", "TComma ',' 1:5", "TInt 0 '0' 1:6",
        "TComma ',' 1:7", "TInt 1 '1' 1:8", "TBC ')' 1:9"}},
      {"R (1,2,3)",
       {"TRobot 'R' 1:1", "TBO '(' 1:3", "TInt 1 '1' 1:4", "TComma ',' 1:5", "TInt 2 '2' 1:6",
        "TComma ',' 1:7", "TInt 3 '3' 1:8", "TBC ')' 1:9"}},
      {"RI", {"TRobot 'R' 1:1", "TItem 'I' 1:2"}},
      // A comment takes the rest of its line, also right after a token or a number.
      {"(12--3)", {"TBO '(' 1:1", "TInt 12 '12' 1:2"}},
      {"(1,2)--x",
       {"TBO '(' 1:1", "TInt 1 '1' 1:2", "TComma ',' 1:3", "TInt 2 '2' 1:4", "TBC ')' 1:5"}},
      {"I (45, 3) -- stack\r\n\t(0,20)",
       {"TItem 'I' 1:1", "TBO '(' 1:3", "TInt 45 '45' 1:4", "TComma ',' 1:6", "TInt 3 '3' 1:8",
        "TBC ')' 1:9", "TBO '(' 2:9", "TInt 0 '0' 2:10", "TComma ',' 2:11", "TInt 20 '20' 2:12",
        "TBC ')' 2:14"}},
      {";", {"TBREAK ';' 1:1"}},
      {"007", {"TInt 7 '007' 1:1"}},
      {"--", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    auto result = lexer(c.text);
    // ASSERT ends this test at the first case that fails to lex, so describe never sees a failed
    // result.
    ASSERT_TRUE(ErrorMonad::isOk(result)) << ErrorMonad::failedMessage(result);
    EXPECT_EQ(describe(ErrorMonad::okValue(result)), c.tokens);
  }
}

// Digits are read modulo 2^32 into an int32. For example, 4294967316 = 2^32 + 20 gives 20,
// 2147483648 gives INT32_MIN, and 2^64 - 1 gives -1.
TEST(MapLexer, NumbersKeepTheirLow32Bits) {
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {"0", 0},
      {"007", 7},
      {"2147483647", 2147483647},
      {"2147483648", -2147483647 - 1},
      {"4294967295", -1},
      {"4294967296", 0},
      {"4294967316", 20},
      {"000000000000000000000000000042", 42},
      // 10^30 mod 2^32
      {"1000000000000000000000000000000", 1073741824},
      {"18446744073709551615", -1},  // 2^64 - 1
  };
  for (const auto& [digits, value] : cases) {
    SCOPED_TRACE(digits);
    auto result = lexer(digits);
    ASSERT_TRUE(ErrorMonad::isOk(result));
    // Each digit string must give exactly one token whose text is the digits unchanged, leading
    // zeros included.
    ASSERT_EQ(ErrorMonad::okValue(result).size(), 1u);
    const MToken& token = ErrorMonad::okValue(result)[0];
    EXPECT_EQ(token.tokenText, digits);
    ASSERT_TRUE(std::holds_alternative<TInt>(token.tokenKind));
    EXPECT_EQ(std::get<TInt>(token.tokenKind).value, value);
  }
}

TEST(MapLexer, AVeryLongNumberIsNoError) {
  // The 100000 nines must still give a single token covering all of them. Only the length is
  // checked, not the wrapped value.
  const std::string digits(100000, '9');
  auto result = lexer(digits);
  ASSERT_TRUE(ErrorMonad::isOk(result));
  ASSERT_EQ(ErrorMonad::okValue(result).size(), 1u);
  EXPECT_EQ(ErrorMonad::okValue(result)[0].tokenText.size(), digits.size());
}

TEST(MapLexer, LexicalErrors) {
  // The column is that of the first byte no token can start with. In "Robot", 'R' lexes, so 'o'
  // fails at 2. A lone '-' is not a comment start, so "(1,-2)" fails at 4. With the tab, "#" lands
  // on column 14. The NUL survives because the string is built with an explicit length of 5.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Robot", "lexical error in line 1, column 2"},
      {"r(1,2,3)", "lexical error in line 1, column 1"},
      {"i(1,2)", "lexical error in line 1, column 1"},
      {"(1,-2)", "lexical error in line 1, column 4"},
      {"\t(1,2)#", "lexical error in line 1, column 14"},
      {"(1,2) -", "lexical error in line 1, column 7"},
      {"+1", "lexical error in line 1, column 1"},
      {"1.5", "lexical error in line 1, column 2"},
      {"\xEF\xBB\xBF(1,2)", "lexical error in line 1, column 1"},
      {std::string("(1,\0)", 5), "lexical error in line 1, column 4"},
      {"(1,2)\n(3,4)\n  (5,6) x (7,8) y", "lexical error in line 3, column 9"},
      {"(1 2) #", "lexical error in line 1, column 7"},
      {"I (5,-1)", "lexical error in line 1, column 6"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(errorOf(text), message) << ::testing::PrintToString(text);
  }
}

// Which bytes can begin a token on their own.
TEST(MapLexer, EachByteAlone) {
  // These are the only bytes that lex to one token when they stand alone. The loop treats every
  // other byte as whitespace or as an error.
  const std::string tokenStarts = ";,RI()0123456789";
  for (int c = 0; c < 256; ++c) {
    const std::string text(1, static_cast<char>(c));
    SCOPED_TRACE(c);
    auto result = lexer(text);
    // Bytes 9 to 13 (tab, newline, vertical tab, form feed, carriage return) and space give no
    // token. Every remaining byte outside tokenStarts, including a single '-', fails at 1:1.
    if ((c >= 9 && c <= 13) || c == ' ') {
      ASSERT_TRUE(ErrorMonad::isOk(result));
      EXPECT_TRUE(ErrorMonad::okValue(result).empty());
    } else if (tokenStarts.find(static_cast<char>(c)) != std::string::npos) {
      ASSERT_TRUE(ErrorMonad::isOk(result));
      EXPECT_EQ(ErrorMonad::okValue(result).size(), 1u);
    } else {
      EXPECT_EQ(errorOf(text), "lexical error in line 1, column 1");
    }
  }
}

TEST(MapTokenStream, StopsAtTheEndOrTheFirstError) {
  // "(1, 2)" has exactly five tokens. The sixth call to next must return false, and error() must
  // stay empty because the end was reached cleanly.
  TokenStream clean("(1, 2)");
  MToken token{};
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(clean.next(token));
  EXPECT_EQ(token.tokenText, ")");
  EXPECT_FALSE(clean.next(token));
  EXPECT_FALSE(clean.error());

  TokenStream broken("R\n x");
  ASSERT_TRUE(broken.next(token));
  EXPECT_FALSE(broken.next(token));
  EXPECT_EQ(broken.error(), "lexical error in line 2, column 2");
  // After a failure the stream stays stopped: further calls keep returning false.
  EXPECT_FALSE(broken.next(token));
}

TEST(MapTValue, EqualityAndTextForms) {
  // Equality compares the kind and, for TInt, also the value, so TInt 5 differs from TInt 6 while
  // two TComma are equal.
  EXPECT_TRUE(TValue{TInt{5}} == TValue{TInt{5}});
  EXPECT_FALSE(TValue{TInt{5}} == TValue{TInt{6}});
  EXPECT_FALSE(TValue{TRobot{}} == TValue{TItem{}});
  EXPECT_TRUE(TValue{TComma{}} == TValue{TComma{}});
  EXPECT_FALSE(TValue{TBO{}} == TValue{TInt{0}});

  const std::vector<std::pair<TValue, std::string>> forms = {
      {TBREAK{}, "TBREAK"}, {TComma{}, "TComma"}, {TBO{}, "TBO"},
      {TBC{}, "TBC"},       {TRobot{}, "TRobot"}, {TItem{}, "TItem"},
      {TInt{5}, "TInt 5"},  {TInt{0}, "TInt 0"},  {TInt{-1}, "TInt (-1)"},
  };
  // Negative numbers are shown in parentheses, such as "TInt (-1)".
  for (const auto& [kind, text] : forms)
    EXPECT_EQ(showTValue(kind), text);
  // With 11 as the second argument, a TInt form is wrapped in parentheses as a whole, while a kind
  // without a value such as TRobot stays bare.
  EXPECT_EQ(showTValue(TInt{5}, 11), "(TInt 5)");
  EXPECT_EQ(showTValue(TInt{-2147483647 - 1}, 11), "(TInt (-2147483648))");
  EXPECT_EQ(showTValue(TRobot{}, 11), "TRobot");
}

TEST(MapLexer, LineAndColumnTexts) {
  // getLineNo and getColNo render the second and third SourcePos fields as decimal text.
  EXPECT_EQ(getLineNo(SourcePos{0, 7, 30}), "7");
  EXPECT_EQ(getColNo(SourcePos{0, 7, 30}), "30");
}

}  // namespace
