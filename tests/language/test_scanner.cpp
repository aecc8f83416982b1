// The scanning engine on its own: positions, single characters, one scan, and the longest match
// with its fallback to the last accepting state.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "language/Scanner.h"

namespace {

using Scanner::ScanInput;
using Scanner::SourcePos;

TEST(MovePos, CountsEveryCharacterAndKeepsTabStops) {
  struct Case {
    SourcePos from;
    unsigned char c;
    SourcePos to;
  };
  const std::vector<Case> cases = {
      {{0, 1, 1}, '\t', {1, 1, 9}},      // tab in column 1
      {{7, 1, 8}, '\t', {8, 1, 9}},      // tab in column 8
      {{8, 1, 9}, '\t', {9, 1, 17}},     // a tab on a stop still moves to the next one
      {{15, 1, 16}, '\t', {16, 1, 17}},  //
      {{40, 2, 17}, '\t', {41, 2, 25}},  //
      {{10, 3, 7}, '\n', {11, 4, 1}},    // line feed
      {{10, 3, 7}, '\r', {11, 3, 8}},    // carriage return is one column
      {{10, 3, 7}, '\v', {11, 3, 8}},    //
      {{10, 3, 7}, '\f', {11, 3, 8}},    //
      {{10, 3, 7}, 'a', {11, 3, 8}},     //
      {{10, 3, 7}, 0, {11, 3, 8}},       //
      {{10, 3, 7}, 255, {11, 3, 8}},     //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.c));
    EXPECT_EQ(Scanner::movePos(c.from, c.c), c.to) << Scanner::showSourcePos(c.from);
  }
}

TEST(MovePos, TwoTabsAtTheStartOfALineLeadToColumn17) {
  SourcePos pos = Scanner::movePos(Scanner::movePos(Scanner::startPos, '\t'), '\t');
  EXPECT_EQ(pos, (SourcePos{2, 1, 17}));
}

TEST(NextChar, ReadsOneCharacterAndRemembersIt) {
  ScanInput input = Scanner::startInput("\nab");
  EXPECT_EQ(input.prevChar, '\n');
  auto first = Scanner::nextChar(input);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->c, '\n');
  auto second = Scanner::nextChar(first->after);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->c, 'a');
  // The second character of a text that starts with a line feed.
  EXPECT_EQ(first->after.inputPos, (SourcePos{1, 2, 1}));
  EXPECT_EQ(second->after.inputPos, (SourcePos{2, 2, 2}));
  EXPECT_EQ(second->after.prevChar, 'a');
  EXPECT_EQ(second->after.restText, "b");
  auto third = Scanner::nextChar(second->after);
  ASSERT_TRUE(third);
  EXPECT_FALSE(Scanner::nextChar(third->after));
}

TEST(NextChar, TreatsBytesAbove127AsCharacters) {
  auto next = Scanner::nextChar(Scanner::startInput("\xff"));
  ASSERT_TRUE(next);
  EXPECT_EQ(next->c, 255);
}

TEST(ShowSourcePos, WrapsItselfAsAnArgument) {
  EXPECT_EQ(Scanner::showSourcePos({5, 12, 3}), "SourcePos 5 12 3");
  EXPECT_EQ(Scanner::showSourcePos({5, 12, 3}, 11), "(SourcePos 5 12 3)");
}

TEST(LexicalErrorMessage, NamesLineAndColumn) {
  EXPECT_EQ(Scanner::lexicalErrorMessage({99, 3, 14}), "lexical error in line 3, column 14");
}

// A small automaton for the rules  skip "#" [^x]* ;  token 0 "a" ;  token 1 "abc" ; packed
// with one row per state. The comment state goes on by default and ends explicitly at "x".
class TinyAutomaton : public ::testing::Test {
 protected:
  static constexpr int states = 5;
  TinyAutomaton() {
    std::array<std::array<int, 256>, states> plain;
    for (auto& row : plain)
      row.fill(-1);
    plain[0]['a'] = 1;
    plain[1]['b'] = 2;
    plain[2]['c'] = 3;
    plain[0]['#'] = 4;
    plain[4].fill(4);
    plain[4]['x'] = -1;
    const std::array<int, states> defaults = {-1, -1, -1, -1, 4};
    check.assign(states * 256, -1);
    next.assign(states * 256, -1);
    for (int s = 0; s < states; ++s) {
      base.push_back(static_cast<std::int16_t>(s * 256));
      deflt.push_back(static_cast<std::int16_t>(defaults[s]));
      for (int c = 0; c < 256; ++c) {
        if (plain[s][c] == defaults[s]) continue;
        check[s * 256 + c] = static_cast<std::int16_t>(c);
        next[s * 256 + c] = static_cast<std::int16_t>(plain[s][c]);
      }
    }
    accept = {Scanner::acceptNone, 0, Scanner::acceptNone, 1, Scanner::acceptSkip};
    tables = Scanner::DfaTables{base, deflt, check, next, accept};
  }
  std::vector<std::int16_t> base, deflt, check, next, accept;
  Scanner::DfaTables tables;
};

TEST_F(TinyAutomaton, FallsBackToTheLastAcceptAndRereadsTheRest) {
  struct Case {
    std::string text;
    std::size_t length;  // of the token or skip
    int rule;            // token rule, or -2 for a skip
  };
  const std::vector<Case> cases = {
      {"abx", 1, 0},     // "ab" leads on, "x" does not: back to "a"
      {"ab", 1, 0},      // the end of the text within a token
      {"abc", 3, 1},     // the longer rule
      {"abcd", 3, 1},    //
      {"#zz x", 4, -2},  // explicit stop although the default goes on
      {"#zz", 3, -2},    // a comment that runs to the end of the text
      {"#", 1, -2},      //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ScanInput input = Scanner::startInput(c.text);
    const Scanner::ScanResult result = Scanner::scanToken(tables, input);
    ScanInput after;
    if (c.rule == -2) {
      const auto* skip = std::get_if<Scanner::ScanSkip>(&result);
      ASSERT_NE(skip, nullptr);
      EXPECT_EQ(skip->length, c.length);
      after = skip->input;
    } else {
      const auto* token = std::get_if<Scanner::ScanToken>(&result);
      ASSERT_NE(token, nullptr);
      EXPECT_EQ(token->length, c.length);
      EXPECT_EQ(token->rule, c.rule);
      after = token->input;
    }
    EXPECT_EQ(after.restText, std::string_view(c.text).substr(c.length));
    EXPECT_EQ(after.inputPos.offset, static_cast<std::int64_t>(c.length));
    EXPECT_EQ(after.prevChar, static_cast<unsigned char>(c.text[c.length - 1]));
  }
}

TEST_F(TinyAutomaton, EndAndErrorCarryTheInputAtTheirStart) {
  EXPECT_TRUE(std::holds_alternative<Scanner::ScanEnd>(
      Scanner::scanToken(tables, Scanner::startInput(""))));
  // "b" begins no rule; the error names the start of the failed token, not where it stopped.
  ScanInput input{{4, 2, 3}, 'a', "bab"};
  auto result = Scanner::scanToken(tables, input);
  const auto* error = std::get_if<Scanner::ScanError>(&result);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->input.inputPos, (SourcePos{4, 2, 3}));
  EXPECT_EQ(error->input.restText, "bab");
  EXPECT_EQ(error->input.prevChar, 'a');
}

TEST_F(TinyAutomaton, LexemesSkipAndStopAtTheFirstError) {
  ScanInput input = Scanner::startInput("abca#\t\nxa");
  std::optional<std::string> error;
  Scanner::Lexeme lexeme{};
  std::vector<std::string> seen;
  while (Scanner::nextLexeme(tables, input, error, lexeme)) {
    seen.push_back(std::string(lexeme.text) + "@" + std::to_string(lexeme.pos.lineNo) + ":" +
                   std::to_string(lexeme.pos.colNo));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"abc@1:1", "a@1:4"}));
  // The comment ends before "x", which begins no rule.
  EXPECT_EQ(error, "lexical error in line 2, column 1");
  EXPECT_FALSE(Scanner::nextLexeme(tables, input, error, lexeme));
  EXPECT_EQ(error, "lexical error in line 2, column 1");
}

TEST(Transition, IndexOutsideTheTablesIsAMismatch) {
  // Rows may start at a negative base, and a short table may end before base + 255; both
  // lookups fall back to the default instead of reading outside.
  const std::vector<std::int16_t> base = {-5, 0};
  const std::vector<std::int16_t> deflt = {1, -1};
  const std::vector<std::int16_t> check = {5, 1};
  const std::vector<std::int16_t> next = {0, 1};
  const std::vector<std::int16_t> accept = {Scanner::acceptNone, 0};
  const Scanner::DfaTables tables{base, deflt, check, next, accept};
  EXPECT_EQ(Scanner::transition(tables, 0, 5), 0);
  EXPECT_EQ(Scanner::transition(tables, 0, 6), 1);    // slot 1 belongs to state 1's row
  EXPECT_EQ(Scanner::transition(tables, 0, 0), 1);    // index -5
  EXPECT_EQ(Scanner::transition(tables, 0, 200), 1);  // index beyond the end
  EXPECT_EQ(Scanner::transition(tables, 1, 1), 1);
  EXPECT_EQ(Scanner::transition(tables, 1, 0), -1);  // slot 0 belongs to state 0's row
  EXPECT_EQ(Scanner::transition(tables, 1, 255), -1);
}

}  // namespace
