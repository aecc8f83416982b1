// The robot-program lexer: token kinds, texts and places, where names end, and the lexical
// errors with their places.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "language/VokriLexer.h"

namespace {

using namespace VokriLexer;

// A token as the tests write it; offset -1 leaves the offset unchecked.
struct Tok {
  // kind is the showTValue text, so a name shows its quoted name; line and column count from 1,
  // the offset from 0.
  std::string kind;
  std::string text;
  std::int64_t line;
  std::int64_t col;
  std::int64_t offset = -1;
};

// Gives gtest a readable form for Tok, used when the whole token list is printed on a size
// mismatch.
std::ostream& operator<<(std::ostream& os, const Tok& t) {
  return os << t.kind << " '" << t.text << "' " << t.line << ":" << t.col << "/" << t.offset;
}

// Lexes the whole text and compares it token by token with the expected list, tracing the input on
// any failure. An ASSERT here leaves only this helper, so the calling loop goes on with the next
// case.
void expectTokens(std::string_view text, const std::vector<Tok>& expected) {
  SCOPED_TRACE(::testing::PrintToString(std::string(text)));
  auto result = lexer(text);
  ASSERT_TRUE(ErrorMonad::isOk(result)) << ErrorMonad::failedMessage(result);
  const auto& tokens = ErrorMonad::okValue(result);
  std::vector<Tok> actual;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    // Where the expected token leaves its offset unchecked, -1 is stored instead so both sides
    // match. Tokens beyond the expected list keep their real offset for the printed mismatch.
    std::int64_t offset = i < expected.size() && expected[i].offset < 0 ? -1 : t.tokenPos.offset;
    actual.push_back(Tok{showTValue(t.tokenKind), std::string(t.tokenText), t.tokenPos.lineNo,
                         t.tokenPos.colNo, offset});
  }
  ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].kind, expected[i].kind) << i;
    EXPECT_EQ(actual[i].text, expected[i].text) << i;
    EXPECT_EQ(actual[i].line, expected[i].line) << i;
    EXPECT_EQ(actual[i].col, expected[i].col) << i;
    EXPECT_EQ(actual[i].offset, expected[i].offset) << i;
  }
}

// Returns the lexer's message, or "Ok" on success, so a single comparison covers both outcomes.
std::string errorOf(std::string_view text) {
  auto result = lexer(text);
  return ErrorMonad::isOk(result) ? "Ok" : ErrorMonad::failedMessage(result);
}

// The cases show several rules. Vertical tab and form feed count as blanks, and a CR LF pair ends
// one line. Names may hold digits, "_" and "-". Keywords are case-sensitive, so while, not, NOT
// and Idle are names.
TEST(VokriLexer, TokensWithTheirPlaces) {
  struct Case {
    std::string text;
    std::vector<Tok> tokens;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {" \t\n\v\f\r -- comment \x01\x80\xff\n--\n  --", {}},
      {"main = While front_free go_forward &> turn_right",
       {{"TName \"main\"", "main", 1, 1, 0},
        {"TDefine", "=", 1, 6, 5},
        {"TWhile", "While", 1, 8, 7},
        {"TFront_free", "front_free", 1, 14, 13},
        {"TGo_forward", "go_forward", 1, 25, 24},
        {"TSeq", "&>", 1, 36, 35},
        {"TTurn_right", "turn_right", 1, 39, 38}}},
      {"f=DoWhile(take_item)Not field_has_item;",
       {{"TName \"f\"", "f", 1, 1},
        {"TDefine", "=", 1, 2},
        {"TDoWhile", "DoWhile", 1, 3},
        {"TBO", "(", 1, 10},
        {"TTake_item", "take_item", 1, 11},
        {"TBC", ")", 1, 20},
        {"TNOT", "Not", 1, 21},
        {"TField_has_item", "field_has_item", 1, 25},
        {"TBREAK", ";", 1, 39}}},
      {"x:&y :|z",
       {{"TName \"x\"", "x", 1, 1},
        {"TAND", ":&", 1, 2},
        {"TName \"y\"", "y", 1, 4},
        {"TOR", ":|", 1, 6},
        {"TName \"z\"", "z", 1, 8}}},
      {"go_forward -- x\nturn_right",
       {{"TGo_forward", "go_forward", 1, 1, 0}, {"TTurn_right", "turn_right", 2, 1, 16}}},
      // A keyword that goes on with a name character is a name; so is every prefix of one.
      {"While_ take_item- IfThenElse2 go IfThenE facing_",
       {{"TName \"While_\"", "While_", 1, 1},
        {"TName \"take_item-\"", "take_item-", 1, 8},
        {"TName \"IfThenElse2\"", "IfThenElse2", 1, 19},
        {"TName \"go\"", "go", 1, 31},
        {"TName \"IfThenE\"", "IfThenE", 1, 34},
        {"TName \"facing_\"", "facing_", 1, 42}}},
      {"while not NOT Idle",
       {{"TName \"while\"", "while", 1, 1},
        {"TName \"not\"", "not", 1, 7},
        {"TName \"NOT\"", "NOT", 1, 11},
        {"TName \"Idle\"", "Idle", 1, 15}}},
      // "--" right after a name character belongs to the name.
      {"a--b go_forward--x x --y",
       {{"TName \"a--b\"", "a--b", 1, 1},
        {"TName \"go_forward--x\"", "go_forward--x", 1, 6},
        {"TName \"x\"", "x", 1, 20}}},
      {"While(go_forward;)",
       {{"TWhile", "While", 1, 1},
        {"TBO", "(", 1, 6},
        {"TGo_forward", "go_forward", 1, 7},
        {"TBREAK", ";", 1, 17},
        {"TBC", ")", 1, 18}}},
      // Tabs move to the columns 9, 17, ...; offsets count every character.
      {"a\tb\t\tc",
       {{"TName \"a\"", "a", 1, 1, 0},
        {"TName \"b\"", "b", 1, 9, 2},
        {"TName \"c\"", "c", 1, 25, 5}}},
      {"abcdefg\tx abcdefgh\ty",
       {{"TName \"abcdefg\"", "abcdefg", 1, 1, 0},
        {"TName \"x\"", "x", 1, 9, 8},
        {"TName \"abcdefgh\"", "abcdefgh", 1, 11, 10},
        {"TName \"y\"", "y", 1, 25, 19}}},
      {"\t\tx", {{"TName \"x\"", "x", 1, 17, 2}}},
      {"a\r\nb", {{"TName \"a\"", "a", 1, 1, 0}, {"TName \"b\"", "b", 2, 1, 3}}},
      {"\nx", {{"TName \"x\"", "x", 2, 1, 1}}},
      // A comment runs to the end of the text, and "--" alone is an empty comment.
      {"x --", {{"TName \"x\"", "x", 1, 1}}},
      {"--", {}},
      {";", {{"TBREAK", ";", 1, 1, 0}}},
      {std::string("x -- \0\x80\xff y\nz", 12),
       {{"TName \"x\"", "x", 1, 1}, {"TName \"z\"", "z", 2, 1, 11}}},
  };
  // In "abcdefgh\ty" the tab stands at column 19 and offset 18. It moves the column to 25 but the
  // offset by one, so y is at column 25, offset 19.
  for (const Case& c : cases)
    expectTokens(c.text, c.tokens);
}

// Every keyword, symbol and sensor is lexed alone at 1:1, offset 0. A word is also retried with
// one name character appended, which must turn the whole run into one name, since a keyword counts
// only when no name character follows it.
TEST(VokriLexer, EveryFixedTokenHasItsKind) {
  const std::vector<std::pair<std::string, std::string>> fixed = {
      {";", "TBREAK"},
      {"=", "TDefine"},
      {"&>", "TSeq"},
      {"(", "TBO"},
      {")", "TBC"},
      {"go_forward", "TGo_forward"},
      {"turn_right", "TTurn_right"},
      {"take_item", "TTake_item"},
      {"drop_item", "TDrop_item"},
      {"do_nothing", "TDo_nothing"},
      {"While", "TWhile"},
      {"DoWhile", "TDoWhile"},
      {"IfThen", "TIfThen"},
      {"IfThenElse", "TIfThenElse"},
      {":&", "TAND"},
      {":|", "TOR"},
      {"Not", "TNOT"},
      {"front_free", "TFront_free"},
      {"right_free", "TRight_free"},
      {"left_free", "TLeft_free"},
      {"is_carrying", "TIs_carrying"},
      {"field_has_item", "TField_has_item"},
      {"facing_up", "TFacing_up"},
      {"facing_right", "TFacing_right"},
      {"facing_down", "TFacing_down"},
      {"facing_left", "TFacing_left"},
  };
  for (const auto& [text, kind] : fixed) {
    expectTokens(text, {{kind, text, 1, 1, 0}});
    const bool word = std::isalpha(static_cast<unsigned char>(text[0])) != 0;
    if (word) {
      // One more name character makes it a name.
      for (const std::string tail : {"x", "0", "_", "-"}) {
        expectTokens(text + tail, {{"TName \"" + text + tail + "\"", text + tail, 1, 1, 0}});
      }
    }
  }
}

// An error names the first byte no token can start with, using the same tab stops as token places.
// In "main =\tgo_forward\t:x" the first tab at column 7 moves to 9, and go_forward fills 9 to 18.
// The second tab at 19 moves to 25, where the lone ":" fails. A ":" without "&" or "|" after it
// fails, and so do a lone "-" or "&", a digit, "_", any byte above 127 and a byte order mark.
TEST(VokriLexer, LexicalErrors) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"main = go_forward &x", "lexical error in line 1, column 19"},
      {"main =\tgo_forward\t:x", "lexical error in line 1, column 25"},
      {"a = b\r\n\tc = 1d", "lexical error in line 2, column 13"},
      {"\t#", "lexical error in line 1, column 9"},
      {"x -", "lexical error in line 1, column 3"},
      {"-", "lexical error in line 1, column 1"},
      {"- -x", "lexical error in line 1, column 1"},
      {": x", "lexical error in line 1, column 1"},
      {"&", "lexical error in line 1, column 1"},
      {"a |", "lexical error in line 1, column 3"},
      {"a >", "lexical error in line 1, column 3"},
      {"go_forward,", "lexical error in line 1, column 11"},
      {"_a", "lexical error in line 1, column 1"},
      {"a\x80", "lexical error in line 1, column 2"},
      {std::string("ab\0", 3), "lexical error in line 1, column 3"},
      {"\xff", "lexical error in line 1, column 1"},
      {"\xEF\xBB\xBFmain = go_forward", "lexical error in line 1, column 1"},
      // After valid tokens on line 3, and the first of two bad places.
      {"a = b\nc = d\n  e = f # g ! h", "lexical error in line 3, column 9"},
      {"main = ; #", "lexical error in line 1, column 10"},
  };
  // "main = ; #" fails at the "#" and not at ";", since ";" is a valid token here.
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(errorOf(text), message) << ::testing::PrintToString(text);
  }
}

// Which bytes can begin a token on their own.
TEST(VokriLexer, EachByteAlone) {
  // Whitespace is bytes 9 to 13 and space. Letters start names, and ";", "=", "(" and ")" are
  // one-byte tokens of their own.
  for (int c = 0; c < 256; ++c) {
    const std::string text(1, static_cast<char>(c));
    SCOPED_TRACE(c);
    const bool white = (c >= 9 && c <= 13) || c == ' ';
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool single = c == ';' || c == '=' || c == '(' || c == ')';
    auto result = lexer(text);
    if (white) {
      ASSERT_TRUE(ErrorMonad::isOk(result));
      EXPECT_TRUE(ErrorMonad::okValue(result).empty());
    } else if (letter || single) {
      ASSERT_TRUE(ErrorMonad::isOk(result));
      ASSERT_EQ(ErrorMonad::okValue(result).size(), 1u);
      // A single letter is never a keyword, so it gives a name, while the four symbols never do.
      EXPECT_EQ(std::holds_alternative<TName>(ErrorMonad::okValue(result)[0].tokenKind), letter);
    } else {
      // Digits, "_", "-", ":", "&", "|", ">", "#", control bytes, 127 to 255 ...
      EXPECT_EQ(errorOf(text), "lexical error in line 1, column 1");
    }
  }
}

// Which bytes go on with a name, and that any other one ends it.
TEST(VokriLexer, EachByteAfterAName) {
  for (int c = 0; c < 256; ++c) {
    const std::string text = std::string("a") + static_cast<char>(c);
    SCOPED_TRACE(c);
    const bool nameChar = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '_' || c == '-';
    // The stream hands out the first token before it examines the byte after it. So even a byte
    // that would be a lexical error still leaves "a" as the first token.
    TokenStream stream(text);
    Token first{};
    ASSERT_TRUE(stream.next(first));
    EXPECT_EQ(first.tokenText, nameChar ? text : "a");
  }
}

// Token texts and TName names point into the input at offset 7 rather than holding copies. The
// tokens are usable only while that text lives unchanged.
TEST(VokriLexer, TokenTextsPointIntoTheText) {
  const std::string text = "main = x";
  auto result = lexer(text);
  ASSERT_TRUE(ErrorMonad::isOk(result));
  const Token& name = ErrorMonad::okValue(result).back();
  EXPECT_EQ(name.tokenText.data(), text.data() + 7);
  EXPECT_EQ(std::get<TName>(name.tokenKind).name.data(), text.data() + 7);
}

// Read to its end, the stream gives the same places, texts and kinds as lexer. After that next
// keeps returning false with no error set, however often it is called.
TEST(TokenStream, GivesTheLexersTokensAndThenStops) {
  const std::string text = "main = While\tfront_free (go_forward) -- c\n&> x";
  auto all = lexer(text);
  ASSERT_TRUE(ErrorMonad::isOk(all));
  TokenStream stream(text);
  Token token{};
  for (const Token& expected : ErrorMonad::okValue(all)) {
    ASSERT_TRUE(stream.next(token));
    EXPECT_EQ(token.tokenPos, expected.tokenPos);
    EXPECT_EQ(token.tokenText, expected.tokenText);
    EXPECT_TRUE(token.tokenKind == expected.tokenKind);
  }
  EXPECT_FALSE(stream.next(token));
  EXPECT_FALSE(stream.error());
  EXPECT_FALSE(stream.next(token));
  EXPECT_FALSE(stream.error());
}

TEST(TokenStream, StopsAtTheFirstLexicalError) {
  TokenStream stream("a b\n c # d");
  Token token{};
  ASSERT_TRUE(stream.next(token));
  ASSERT_TRUE(stream.next(token));
  ASSERT_TRUE(stream.next(token));
  EXPECT_EQ(token.tokenText, "c");
  EXPECT_FALSE(stream.next(token));
  EXPECT_EQ(stream.error(), "lexical error in line 2, column 4");
  EXPECT_FALSE(stream.next(token));
  EXPECT_EQ(stream.error(), "lexical error in line 2, column 4");
}

// Two values are equal when they are the same alternative and, for TName, when the names also
// match, so a name spelled like a keyword still differs from it.
TEST(TValue, EqualityLooksAtKindAndName) {
  struct Case {
    TValue a;
    TValue b;
    bool equal;
  };
  const std::vector<Case> cases = {
      {TWhile{}, TWhile{}, true},        {TBREAK{}, TDefine{}, false},
      {TName{"a"}, TName{"a"}, true},    {TName{"a"}, TName{"b"}, false},
      {TName{"While"}, TWhile{}, false}, {TIfThen{}, TIfThenElse{}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << showTValue(c.a) << " vs " << showTValue(c.b);
  }
}

// Precedence 11 brackets only TName, the one kind with a field; fieldless kinds print bare at any
// precedence.
TEST(TValue, TextForms) {
  EXPECT_EQ(showTValue(TWhile{}), "TWhile");
  EXPECT_EQ(showTValue(TWhile{}, 11), "TWhile");
  EXPECT_EQ(showTValue(TField_has_item{}), "TField_has_item");
  EXPECT_EQ(showTValue(TOR{}), "TOR");
  EXPECT_EQ(showTValue(TName{"x"}), "TName \"x\"");
  EXPECT_EQ(showTValue(TName{"x"}, 11), "(TName \"x\")");
}

// SourcePos holds offset, line and column in that order, as the place expected in LargeInput also
// shows.
TEST(VokriLexer, LineAndColumnTexts) {
  EXPECT_EQ(getLineNo(SourcePos{40, 12, 3}), "12");
  EXPECT_EQ(getColNo(SourcePos{40, 12, 3}), "3");
}

// A long text must come back whole, with its places still right at the end.
TEST(VokriLexer, LargeInput) {
  // Two lines with a tab and a comment are repeated past ten million bytes, so any drift in
  // offset, line or tab counting would show at the end.
  const std::string unit =
      "main = While (front_free :& Not left_free) (go_forward &> turn_right) -- walk\n"
      "\thelper_2 = IfThenElse facing_up take_item drop_item\n";
  std::string text;
  std::int64_t lines = 0;
  while (text.size() < 10'000'000) {
    text += unit;
    lines += 2;
  }
  text += "last";
  auto result = lexer(text);
  ASSERT_TRUE(ErrorMonad::isOk(result));
  const Token& last = ErrorMonad::okValue(result).back();
  EXPECT_EQ(last.tokenText, "last");
  // "last" follows the final newline, so it sits on line lines + 1 at column 1, four bytes before
  // the end.
  EXPECT_EQ(last.tokenPos, (SourcePos{static_cast<std::int64_t>(text.size()) - 4, lines + 1, 1}));
}

}  // namespace
