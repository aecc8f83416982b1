/*
 * Tests the robot-language parser, which turns program text into a list of definitions or a
 * failure message. It is reached two ways: vokriParser on the raw text, or lexer followed by
 * parseTokens on the finished token list. Results are compared as text, showFunctions on success
 * or "Failed: " and the message otherwise. One table holds accepted programs with their trees,
 * another refused ones with their messages, and both also feed the check that the two ways agree.
 * Further tests cover how DoWhile expands, the error texts and the grammar's terminal numbers.
 */
#include "language/VokriParser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using ErrorMonad::LexE;
using VokriParser::FunctionList;

// The text form of a result: the definitions, or "Failed: " and the message.
std::string render(const LexE<FunctionList>& result) {
  if (ErrorMonad::isOk(result)) return VokriParser::showFunctions(ErrorMonad::okValue(result));
  return "Failed: " + ErrorMonad::failedMessage(result);
}

// bindE runs parseTokens only after a successful lex and otherwise passes the lexical failure
// through unchanged.
std::string viaTokenList(const std::string& text) {
  return render(ErrorMonad::bindE(VokriLexer::lexer(text), [](std::vector<VokriLexer::Token> t) {
    return VokriParser::parseTokens(t);
  }));
}

struct Case {
  std::string text;
  std::string expected;
};

// &> is left-associative and looser than While, IfThen, IfThenElse and DoWhile, whose operands are
// single programs, a sequence only in brackets. :& binds tighter than :|, and both group to the
// left. DoWhile body cond becomes Seq body (While cond body). Definitions come back in reverse
// written order with duplicates kept. Unknown words, Idle among them, become calls. The table is
// built once as a function-local static and shared by three tests.
const std::vector<Case>& acceptedPrograms() {
  static const std::vector<Case> cases = {
      {"main = go_forward", R"~([Def "main" Forward])~"},
      {"main = a &> b &> c", R"~([Def "main" (Seq (Seq (Call "a") (Call "b")) (Call "c"))])~"},
      {"main = go_forward &> (turn_right &> take_item)",
       R"~([Def "main" (Seq Forward (Seq Turn Take))])~"},
      {"main = go_forward &> turn_right &> take_item",
       R"~([Def "main" (Seq (Seq Forward Turn) Take)])~"},
      {"main = ((go_forward))", R"~([Def "main" Forward])~"},
      {"main = While front_free go_forward &> turn_right",
       R"~([Def "main" (Seq (While front_free Forward) Turn)])~"},
      {"main = While front_free (go_forward &> turn_right)",
       R"~([Def "main" (While front_free (Seq Forward Turn))])~"},
      {"main = IfThenElse front_free go_forward turn_right &> drop_item",
       R"~([Def "main" (Seq (IfThenElse front_free Forward Turn) Drop)])~"},
      {"main = DoWhile (take_item) Not field_has_item",
       R"~([Def "main" (Seq Take (While Not field_has_item Take))])~"},
      {"main = DoWhile (go_forward &> turn_right) facing_left",
       R"~([Def "main" (Seq (Seq Forward Turn) (While facing_left (Seq Forward Turn)))])~"},
      {"main = DoWhile While front_free go_forward right_free",
       R"~([Def "main" (Seq (While front_free Forward) (While Right_free (While front_free Forward)))])~"},
      {"main = IfThen (front_free :| left_free :& right_free) (go_forward &> x)\nf = do_nothing",
       R"~([Def "f" Idle,Def "main" (IfThen (front_free :| (Left_free :& Right_free)) (Seq Forward (Call "x")))])~"},
      {"main = IfThen is_carrying (drop_item)", R"~([Def "main" (IfThen is_carrying Drop)])~"},
      {"main = IfThen Not front_free x", R"~([Def "main" (IfThen Not front_free (Call "x"))])~"},
      {"main = IfThenElse Not (Not is_carrying) go_forward (turn_right)",
       R"~([Def "main" (IfThenElse Not Not is_carrying Forward Turn)])~"},
      {"main = IfThenElse facing_right take_item (drop_item &> turn_right)",
       R"~([Def "main" (IfThenElse facing_right Take (Seq Drop Turn))])~"},
      {"main = IfThenElse facing_down (take_item) drop_item",
       R"~([Def "main" (IfThenElse facing_down Take Drop)])~"},
      {"main = IfThenElse facing_left (take_item &> x) (drop_item)",
       R"~([Def "main" (IfThenElse facing_left (Seq Take (Call "x")) Drop)])~"},
      {"main = While (Not Not facing_up :| facing_down) Idle",
       R"~([Def "main" (While (Not Not facing_up :| facing_down) (Call "Idle"))])~"},
      {"main = While (Not front_free :& left_free) go_forward",
       R"~([Def "main" (While (Not front_free :& Left_free) Forward)])~"},
      {"main = While (front_free :| left_free :| right_free) go_forward",
       R"~([Def "main" (While ((front_free :| Left_free) :| Right_free) Forward)])~"},
      {"main = While (front_free :& left_free :& right_free) go_forward",
       R"~([Def "main" (While ((front_free :& Left_free) :& Right_free) Forward)])~"},
      {"main = While (front_free :& left_free :| right_free :& is_carrying) go_forward",
       R"~([Def "main" (While ((front_free :& Left_free) :| (Right_free :& is_carrying)) Forward)])~"},
      {"main = While (front_free :& Not (left_free :| right_free)) go_forward",
       R"~([Def "main" (While (front_free :& Not (Left_free :| Right_free)) Forward)])~"},
      {"main = While (Not Not front_free) go_forward",
       R"~([Def "main" (While Not Not front_free Forward)])~"},
      {"main = IfThen (field_has_item :& facing_up :& facing_right :& facing_down :& facing_left) "
       "do_nothing",
       R"~([Def "main" (IfThen ((((field_has_item :& facing_up) :& facing_right) :& facing_down) :& facing_left) Idle)])~"},
      {"main = go_forward\nx = turn_right\nmain = x &> x",
       R"~([Def "main" (Seq (Call "x") (Call "x")),Def "x" Turn,Def "main" Forward])~"},
      {"-- a robot\nmain = go -- call\n  &> While_ &> a--b\n",
       R"~([Def "main" (Seq (Seq (Call "go") (Call "While_")) (Call "a--b"))])~"},
      {"f=DoWhile(take_item)Not field_has_item",
       R"~([Def "f" (Seq Take (While Not field_has_item Take))])~"},
  };
  return cases;
}

// A program needs at least one definition, so empty or comment-only text fails at end of file.
// Definitions follow one another unseparated, so a stray name after a body starts a new definition
// and fails at the token after it, or at end of file. ";" is lexed but never accepted. A condition
// takes no doubled or nested brackets except after Not. A parse failure shows only the line, and a
// lexical error anywhere wins over a parse error, even an earlier one.
const std::vector<Case>& refusedPrograms() {
  static const std::vector<Case> cases = {
      {"", "Failed: Parse error on end of file"},
      {"  \n\t-- only a comment\n", "Failed: Parse error on end of file"},
      {"main =", "Failed: Parse error on end of file"},
      {"main", "Failed: Parse error on end of file"},
      {"main = (go_forward", "Failed: Parse error on end of file"},
      {"main = go_forward x", "Failed: Parse error on end of file"},
      {"main = go_forward )", R"~(Failed: Line 1: Parse error on string ")")~"},
      {"main = go_forward turn_right", R"~(Failed: Line 1: Parse error on string "turn_right")~"},
      {"= go_forward", R"~(Failed: Line 1: Parse error on string "=")~"},
      {"main = While front_free :& left_free go_forward",
       R"~(Failed: Line 1: Parse error on string ":&")~"},
      {"main = While (front_free :& (left_free :| right_free)) go_forward",
       R"~(Failed: Line 1: Parse error on string "(")~"},
      {"main = While ((front_free)) go_forward", R"~(Failed: Line 1: Parse error on string "(")~"},
      {"main = While Not Not front_free go_forward",
       R"~(Failed: Line 1: Parse error on string "Not")~"},
      {"main = While (Not Not Not front_free) go_forward",
       R"~(Failed: Line 1: Parse error on string "Not")~"},
      {"main = Not front_free", R"~(Failed: Line 1: Parse error on string "Not")~"},
      {"main = go_forward ; turn_right", R"~(Failed: Line 1: Parse error on string ";")~"},
      {";", R"~(Failed: Line 1: Parse error on string ";")~"},
      {"main = go_forward\n  &> turn_right\n)", R"~(Failed: Line 3: Parse error on string ")")~"},
      {"main = a\n\nf = b c", "Failed: Parse error on end of file"},
      {"main = a\n\nf = b c d", R"~(Failed: Line 3: Parse error on string "d")~"},
      {"main = While front_free", "Failed: Parse error on end of file"},
      {"main = IfThenElse front_free go_forward", "Failed: Parse error on end of file"},
      {"main = DoWhile go_forward", "Failed: Parse error on end of file"},
      {"main = front_free", R"~(Failed: Line 1: Parse error on string "front_free")~"},
      {"main = go_forward &> &> turn_right", R"~(Failed: Line 1: Parse error on string "&>")~"},
      {"main = ; #", "Failed: lexical error in line 1, column 10"},
      {"main = go_forward turn_right\nx = 1", "Failed: lexical error in line 2, column 5"},
  };
  return cases;
}

TEST(VokriParser, AcceptedPrograms) {
  for (const Case& c : acceptedPrograms()) {
    EXPECT_EQ(render(VokriParser::vokriParser(c.text)), c.expected) << c.text;
  }
}

TEST(VokriParser, RefusedPrograms) {
  for (const Case& c : refusedPrograms()) {
    EXPECT_EQ(render(VokriParser::vokriParser(c.text)), c.expected) << c.text;
  }
}

// The bracketed sequence and the IfThen are each stored once: the Seq's first part and the While
// body are one node, not two copies.
TEST(VokriParser, DoWhilePutsOneBodyInBothPlaces) {
  for (const char* text : {"main = DoWhile (take_item &> x) Not field_has_item",
                           "main = DoWhile IfThen facing_up y is_carrying"}) {
    auto result = VokriParser::vokriParser(text);
    ASSERT_TRUE(ErrorMonad::isOk(result)) << text;
    const auto& seq = std::get<VokriParser::Seq>(ErrorMonad::okValue(result).at(0).body->alt);
    const auto& loop = std::get<VokriParser::While>(seq.second->alt);
    EXPECT_EQ(seq.first.get(), loop.body.get()) << text;
  }
}

// Streaming the tokens into the parse must give exactly what parsing the finished list gives.
TEST(VokriParser, StreamingParseAgreesWithParsingTheTokenList) {
  std::vector<std::string> texts;
  for (const Case& c : acceptedPrograms())
    texts.push_back(c.text);
  for (const Case& c : refusedPrograms())
    texts.push_back(c.text);
  const std::vector<std::string> words = {
      "main", "=",          "=",         "&>",          "(",       ")",  "go_forward",
      "x",    "While",      "IfThen",    "IfThenElse",  "DoWhile", ":&", ":|",
      "Not",  "front_free", "left_free", "is_carrying", ";",       "\n", "-- c\n",
      "#",    "1",          ":",         "\t"};
  // A fixed seed keeps the 3000 random texts the same on every run. Half start with "main = ", and
  // "#", "1" and ":" put lexical errors at random places.
  std::mt19937 random(12345);
  for (int n = 0; n < 3000; ++n) {
    std::string text = (n % 2 == 0) ? "main = " : "";
    const int length = static_cast<int>(random() % 14);
    for (int i = 0; i < length; ++i)
      text += words[random() % words.size()] + " ";
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    EXPECT_EQ(render(VokriParser::vokriParser(text)), viaTokenList(text)) << text;
  }
}

TEST(VokriParser, ParseTokensReportsTheFirstRemainingToken) {
  using namespace VokriLexer;
  const std::vector<Token> startsWithBreak = {T({0, 4, 3}, ";", TBREAK{}),
                                              T({2, 4, 5}, "x", TName{"x"})};
  EXPECT_EQ(render(VokriParser::parseTokens(startsWithBreak)),
            R"~(Failed: Line 4: Parse error on string ";")~");
  // With no tokens the failure is the end-of-file message, which carries no line.
  EXPECT_EQ(render(VokriParser::parseTokens({})), "Failed: Parse error on end of file");

  // vokriParseError gives the same message texts as parseTokens, naming the first token still
  // unread, or end of file when none is left.
  EXPECT_EQ(VokriParser::vokriParseError(std::vector<Token>{}).message,
            "Parse error on end of file");
  EXPECT_EQ(VokriParser::vokriParseError(startsWithBreak).message,
            R"~(Line 4: Parse error on string ";")~");
}

// terminalOf gives no terminal number for TBREAK, matching the refusal of ";" above. The token
// texts stay empty because the cases differ only in kind.
TEST(VokriParser, TerminalNumbersFollowTheGrammar) {
  using namespace VokriLexer;
  const struct {
    TValue kind;
    std::optional<int> terminal;
  } cases[] = {{TBREAK{}, std::nullopt},
               {TDefine{}, 1},
               {TSeq{}, 2},
               {TBC{}, 4},
               {TWhile{}, 10},
               {TIfThen{}, 11},
               {TIfThenElse{}, 12},
               {TDoWhile{}, 13},
               {TNOT{}, 16},
               {TIs_carrying{}, 20},
               {TField_has_item{}, 21},
               {TFacing_left{}, 25},
               {TName{"n"}, 26}};
  for (const auto& c : cases) {
    EXPECT_EQ(VokriParser::terminalOf(T(startPos, "", c.kind)), c.terminal) << showTValue(c.kind);
  }
}

}  // namespace
