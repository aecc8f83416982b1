// Hostile and huge inputs: every text gives Ok or a proper message, and depth or size never
// crashes either parser.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "language/VokriParser.h"
#include "mapfile/MapParser.h"

namespace {

using VokriParser::FunctionList;

// A failure counts as proper when it is the parser's own end-of-file message or begins with a
// line-located parse or lexical message. rfind with start 0 acts here as a prefix test.
bool isProperMessage(const std::string& m, const std::string& endOfFile) {
  return m == endOfFile || m.rfind("Line ", 0) == 0 || m.rfind("lexical error in line ", 0) == 0;
}

template <class T>
std::string messageOf(const ErrorMonad::LexE<T>& r) {
  // Folds a result into one string, "Ok" for success, so that expected outcomes can be listed and
  // compared as text.
  return ErrorMonad::isOk(r) ? "Ok" : ErrorMonad::failedMessage(r);
}

TEST(LanguageRobustness, AnyBytesGiveOkOrAProperMessage) {
  // The fixed seed makes the 4000 texts the same on every run, so any failure can be reproduced.
  std::mt19937 random(777);
  // Bytes the languages use, and some they do not (0, controls, 128..255).
  const std::string alphabet = std::string("=&>():|;,-RI0123456789 \n\tgo_forwardWhileNotfront") +
                               std::string("\0\x01\x7f\x80\xbf\xef\xbb\xff", 8);
  for (int n = 0; n < 4000; ++n) {
    std::string text;
    // Lengths run from 0 to 39, so the empty text is included.
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) {
      // Every third text draws raw bytes 0..255. The rest draw from the alphabet, which makes it
      // more likely that input gets past the lexer and reaches the grammar.
      text +=
          (n % 3 == 0) ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
    }
    // The same text goes to both parsers, and each has its own end-of-file message.
    auto program = VokriParser::vokriParser(text);
    if (!ErrorMonad::isOk(program)) {
      EXPECT_TRUE(isProperMessage(ErrorMonad::failedMessage(program), "Parse error on end of file"))
          << ErrorMonad::failedMessage(program);
    }
    auto map = MapParser::mapParser(text);
    if (!ErrorMonad::isOk(map)) {
      EXPECT_TRUE(isProperMessage(ErrorMonad::failedMessage(map), "Parsing failed on end of file"))
          << ErrorMonad::failedMessage(map);
    }
  }
}

TEST(LanguageRobustness, OddBytesInBothLanguages) {
  using std::string_literals::operator""s;
  struct Case {
    std::string text;
    std::string program;  // result of vokriParser
    std::string map;      // result of mapParser
  };
  // Inside a "--" comment both lexers let bytes 0, 128 and 255 pass. Outside comments the robot
  // lexer reports the column of the odd byte, while the map lexer stops at the first character it
  // has no rule for, such as the "m" of "main".
  const Case cases[] = {
      {"\xEF\xBB\xBFmain = go_forward", "lexical error in line 1, column 1",
       "lexical error in line 1, column 1"},
      {"-- \0\x80\xff comment\nmain = go_forward"s, "Ok", "lexical error in line 2, column 1"},
      {"-- \0\x80\xff\n(1,2)"s, "lexical error in line 2, column 2", "Ok"},
      {"main = go_forward\0"s, "lexical error in line 1, column 18",
       "lexical error in line 1, column 1"},
      {"main = x\xe9", "lexical error in line 1, column 9", "lexical error in line 1, column 1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(messageOf(VokriParser::vokriParser(c.text)), c.program);
    EXPECT_EQ(messageOf(MapParser::mapParser(c.text)), c.map);
  }
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  // The space for all n copies is reserved up front, so building the 100000-level texts does not
  // reallocate repeatedly.
  out.reserve(s.size() * n);
  for (int i = 0; i < n; ++i)
    out += s;
  return out;
}

// Deep enough that a parser or tree walk that recursed once per level would be likely to exhaust a
// usual thread stack.
constexpr int kDeep = 100000;

TEST(LanguageRobustness, HundredThousandNestedParentheses) {
  const std::string text = "main = " + repeat("(", kDeep) + "go_forward" + repeat(")", kDeep);
  auto result = VokriParser::vokriParser(text);
  ASSERT_TRUE(ErrorMonad::isOk(result)) << ErrorMonad::failedMessage(result);
  // The parentheses leave no node behind: the whole nesting reduces to a single Forward.
  EXPECT_EQ(VokriParser::showFunctions(ErrorMonad::okValue(result)), R"~([Def "main" Forward])~");

  // When closing parentheses are missing, the error only shows when the input runs out.
  EXPECT_EQ(messageOf(VokriParser::vokriParser("main = " + repeat("(", kDeep) + "go_forward")),
            "Parse error on end of file");
  // The map grammar has no nesting, so it fails on a "(" token instead of reaching the end of the
  // text.
  EXPECT_EQ(messageOf(MapParser::mapParser(repeat("(", kDeep))),
            R"~(Line 1: Parse error on string "(")~");
}

// Walks a tree of nested statements (While bodies) or conditions (Not operands) without
// recursion and gives its depth.
int whileDepth(const VokriParser::ProgramPtr& program) {
  int depth = 0;
  const VokriParser::Program* p = program.get();
  // The walk stops at the first node that is not a While. It is a loop, so measuring the depth
  // adds no recursion of its own.
  while (const auto* w = std::get_if<VokriParser::While>(&p->alt)) {
    ++depth;
    p = w->body.get();
  }
  return depth;
}

int notDepth(const VokriParser::SensorPtr& sensor) {
  int depth = 0;
  const VokriParser::Sensor* s = sensor.get();
  while (const auto* n = std::get_if<VokriParser::Not>(&s->alt)) {
    ++depth;
    s = n->operand.get();
  }
  return depth;
}

TEST(LanguageRobustness, DeeplyNestedStatementsAndConditions) {
  {
    // Each level shifts a statement keyword: the stacks grow with the depth.
    const std::string text = "main = " + repeat("While front_free ", kDeep) + "go_forward";
    auto result = VokriParser::vokriParser(text);
    ASSERT_TRUE(ErrorMonad::isOk(result));
    // The text has one definition, main, so at(0) is its body.
    EXPECT_EQ(whileDepth(ErrorMonad::okValue(result).at(0).body), kDeep);
  }
  {
    const std::string text =
        "main = " + repeat("While is_carrying (", kDeep) + "take_item" + repeat(")", kDeep);
    auto result = VokriParser::vokriParser(text);
    ASSERT_TRUE(ErrorMonad::isOk(result));
    EXPECT_EQ(whileDepth(ErrorMonad::okValue(result).at(0).body), kDeep);
  }
  {
    // condition -> "Not" "(" expression ")" and expression -> "Not" condition, alternately.
    const std::string text = "main = IfThen " + repeat("Not (Not ", kDeep) + "facing_up" +
                             repeat(")", kDeep) + " drop_item";
    auto result = VokriParser::vokriParser(text);
    ASSERT_TRUE(ErrorMonad::isOk(result));
    const auto& body = std::get<VokriParser::IfThen>(ErrorMonad::okValue(result).at(0).body->alt);
    // Each repeated "Not (Not " unit adds two Not nodes, so the depth is 2 * kDeep.
    EXPECT_EQ(notDepth(body.cond), 2 * kDeep);
  }
}

// About 50 MB of program text: many definitions, each a sequence of every kind of statement.
TEST(LanguageRobustness, FiftyMegabyteProgram) {
  // The three lines each begin with "&>", so they continue the sequence started by the
  // "go_forward" that precedes them in every definition.
  const std::string definition =
      "  &> While (front_free :& Not (left_free :| is_carrying)) (go_forward &> take_item)\n"
      "  &> IfThenElse Not facing_up turn_right (DoWhile (drop_item) field_has_item)\n"
      "  &> IfThen right_free helper &> do_nothing -- and a comment\n";
  std::string text;
  // 52 MiB is reserved. The loop stops once the text reaches 50 MiB and can overshoot by at most
  // one definition, so it fits without reallocating.
  text.reserve(52u << 20);
  int count = 0;
  while (text.size() < (50u << 20)) {
    text.append("f").append(std::to_string(count++)).append(" = go_forward\n").append(definition);
  }
  auto result = VokriParser::vokriParser(text);
  ASSERT_TRUE(ErrorMonad::isOk(result)) << ErrorMonad::failedMessage(result);
  const FunctionList& list = ErrorMonad::okValue(result);
  ASSERT_EQ(list.size(), static_cast<std::size_t>(count));
  // The list comes back in reverse order of definition, so the last-defined function is first.
  EXPECT_EQ(list.front().name, std::string("f").append(std::to_string(count - 1)));
  EXPECT_EQ(list.back().name, "f0");
  // Every body is built from identical text, so the first and the last must print the same.
  EXPECT_EQ(VokriParser::showProgram(*list.back().body),
            VokriParser::showProgram(*list.front().body));
}

TEST(LanguageRobustness, MillionEntryMap) {
  constexpr int kEntries = 1000000;
  std::string text;
  text.reserve(kEntries * 16);
  for (int i = 0; i < kEntries; ++i) {
    const std::string cell = std::to_string(i);
    // The entry kinds rotate with mixed separators: a leading ", " before walls, a newline after
    // items, and a space after robots. The text therefore even begins with a comma.
    switch (i % 3) {
      case 0:
        text.append(", (").append(cell).append(",").append(std::to_string(i + 1)).append(")");
        break;
      case 1:
        text.append(" I (").append(cell).append(",2)\n");
        break;
      default:
        text.append("R(").append(cell).append(",0,1) ");
        break;
    }
  }
  auto result = MapParser::mapParser(text);
  ASSERT_TRUE(ErrorMonad::isOk(result)) << ErrorMonad::failedMessage(result);
  const auto& entries = ErrorMonad::okValue(result);
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(kEntries));
  // Entry 0 is a wall. kEntries - 1 = 999999 is divisible by 3, so the last entry is a wall too.
  // Entries 999997 and 999998 are an item and a robot, and entries keep their text order.
  EXPECT_EQ(entries.front(), MapParser::MapData(MapParser::Wall{{0, 1}}));
  EXPECT_EQ(entries[kEntries - 3], MapParser::MapData(MapParser::Item{{kEntries - 3, 2}}));
  EXPECT_EQ(entries[kEntries - 2], MapParser::MapData(MapParser::Robot{{kEntries - 2, 0, 1}}));
  EXPECT_EQ(entries.back(), MapParser::MapData(MapParser::Wall{{kEntries - 1, kEntries}}));
}

}  // namespace
