/*
 * Checks the map parser by rendering each parsed entry as "Wall(a,b)", "Robot(c,n,d)" or
 * "Item(c,n)" in file order, or as "Failed: " plus the message. The shared mapCases table drives
 * two tests. One compares mapParser's output with the expected text. The other checks that
 * mapParser agrees with lexing to a token list and then calling parseTokens, over the fixed cases
 * plus 3000 random texts. The last test calls parseTokens, mapParseError and terminalOf directly
 * on hand-built tokens.
 */
#include "mapfile/MapParser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using ErrorMonad::LexE;
using MapParser::MapData;

std::string showEntry(const MapData& entry) {
  // MapData holds a Wall, Robot or Item. The final std::get throws std::bad_variant_access for any
  // other alternative.
  if (const auto* w = std::get_if<MapParser::Wall>(&entry))
    return "Wall(" + std::to_string(w->pair.cellA) + "," + std::to_string(w->pair.cellB) + ")";
  if (const auto* r = std::get_if<MapParser::Robot>(&entry))
    return "Robot(" + std::to_string(r->def.cell) + "," + std::to_string(r->def.carried) + "," +
           std::to_string(r->def.direction) + ")";
  const auto& i = std::get<MapParser::Item>(entry);
  return "Item(" + std::to_string(i.stack.cell) + "," + std::to_string(i.stack.count) + ")";
}

// The entries in file order, or "Failed: " and the message.
std::string render(const LexE<std::vector<MapData>>& result) {
  if (!ErrorMonad::isOk(result)) return "Failed: " + ErrorMonad::failedMessage(result);
  std::string out = "[";
  for (const MapData& e : ErrorMonad::okValue(result)) {
    // A size above 1 means an entry already follows the "[", so the space goes only between
    // entries.
    if (out.size() > 1) out += ' ';
    out += showEntry(e);
  }
  return out + "]";
}

std::string viaTokenList(const std::string& text) {
  // bindE chains the lexer into parseTokens. A lexical error is passed on as the result and
  // parseTokens is not called, matching the lexical-error messages that mapParser gives.
  return render(ErrorMonad::bindE(MapLexer::lexer(text), [](std::vector<MapLexer::MToken> t) {
    return MapParser::parseTokens(t);
  }));
}

struct Case {
  std::string text;
  std::string expected;
};

const std::vector<Case>& mapCases() {
  // Commas between entries are optional, and a single leading one is accepted. Two in a row fail
  // on the second. A trailing comma or an unfinished entry fails "on end of file". ';' lexes but
  // is rejected by the parser. Newlines may fall anywhere inside an entry. 4294967295 arrives from
  // the lexer already as -1.
  static const std::vector<Case> cases = {
      {"", "[]"},
      {"-- nothing here\n  \n-- at all", "[]"},
      {"R (21, 0, 1)\n(0,20), (1,21)\n(2,22) (3,23)\nI (45, 3), I (46,1)",
       "[Robot(21,0,1) Wall(0,20) Wall(1,21) Wall(2,22) Wall(3,23) Item(45,3) Item(46,1)]"},
      {", (1,2)", "[Wall(1,2)]"},
      {"(1,2)(3,4)", "[Wall(1,2) Wall(3,4)]"},
      {"R(1,2,3)I(4,5)(6,7)", "[Robot(1,2,3) Item(4,5) Wall(6,7)]"},
      {"R (0,0,0), R (1,1,1)", "[Robot(0,0,0) Robot(1,1,1)]"},
      {"(007,8)", "[Wall(7,8)]"},
      {"I (5,4294967295)", "[Item(5,-1)]"},
      {"(\n1\n,\n2\n)--x", "[Wall(1,2)]"},
      {"(1,2),,(3,4)", R"~(Failed: Line 1: Parse error on string ",")~"},
      {"(1,2),", "Failed: Parsing failed on end of file"},
      {",", "Failed: Parsing failed on end of file"},
      {"(1,2);", R"~(Failed: Line 1: Parse error on string ";")~"},
      {";", R"~(Failed: Line 1: Parse error on string ";")~"},
      {"R (1,2) (3,4)", R"~(Failed: Line 1: Parse error on string ")")~"},
      {"R(1,2)", R"~(Failed: Line 1: Parse error on string ")")~"},
      {"(1 2)", R"~(Failed: Line 1: Parse error on string "2")~"},
      {"(1,2,3)", R"~(Failed: Line 1: Parse error on string ",")~"},
      {"((1,2))", R"~(Failed: Line 1: Parse error on string "(")~"},
      {"RI", R"~(Failed: Line 1: Parse error on string "I")~"},
      {"I (1,2,3)", R"~(Failed: Line 1: Parse error on string ",")~"},
      {"(1,2", "Failed: Parsing failed on end of file"},
      {"(1,2) R", "Failed: Parsing failed on end of file"},
      {"(007 8)", R"~(Failed: Line 1: Parse error on string "8")~"},
      {"(1,2)\n\n  )", R"~(Failed: Line 3: Parse error on string ")")~"},
      {")", R"~(Failed: Line 1: Parse error on string ")")~"},
      {"(1 2) #", "Failed: lexical error in line 1, column 7"},
      {"I (5,-1)", "Failed: lexical error in line 1, column 6"},
      {"(1,2) (3,4) R\n(5", "Failed: Parsing failed on end of file"},
  };
  // The static table is built once and shared by both tests that read it.
  return cases;
}

TEST(MapParser, EntriesAndErrors) {
  for (const Case& c : mapCases()) {
    EXPECT_EQ(render(MapParser::mapParser(c.text)), c.expected) << c.text;
  }
}

TEST(MapParser, StreamingParseAgreesWithParsingTheTokenList) {
  std::vector<std::string> texts;
  for (const Case& c : mapCases())
    texts.push_back(c.text);
  // "," appears twice to raise its odds. "x" and "-" cause lexical errors, and whole entries mix
  // with loose pieces so entries get split and joined.
  const std::vector<std::string> words = {"(", ")",   ",",          ",",       "R",  "I",
                                          "1", "007", "4294967296", ";",       "\n", "-- c\n",
                                          "x", "-",   "(1,2)",      "R(1,2,3)"};
  // The fixed seed 4242 makes the same 3000 texts every run, each of 0 to 15 words.
  std::mt19937 random(4242);
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    const int length = static_cast<int>(random() % 16);
    for (int i = 0; i < length; ++i)
      text += words[random() % words.size()];
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    EXPECT_EQ(render(MapParser::mapParser(text)), viaTokenList(text)) << text;
  }
}

TEST(MapParser, ParseTokensAndTheErrorFunction) {
  using namespace MapLexer;
  const std::vector<MToken> startsWithBreak = {T({0, 2, 1}, ";", TBREAK{}),
                                               T({1, 2, 2}, "(", TBO{})};
  EXPECT_EQ(render(MapParser::parseTokens(startsWithBreak)),
            R"~(Failed: Line 2: Parse error on string ";")~");
  EXPECT_EQ(render(MapParser::parseTokens({})), "[]");
  // With no tokens the error is the end-of-file message. Otherwise it names the first token's line
  // and text.
  EXPECT_EQ(MapParser::mapParseError(std::vector<MToken>{}).message,
            "Parsing failed on end of file");
  EXPECT_EQ(MapParser::mapParseError(startsWithBreak).message,
            R"~(Line 2: Parse error on string ";")~");

  const struct {
    TValue kind;
    std::optional<int> terminal;
  } cases[] = {{TBREAK{}, std::nullopt},
               {TComma{}, 1},
               {TBO{}, 2},
               {TBC{}, 3},
               {TRobot{}, 4},
               {TItem{}, 5},
               {TInt{-3}, 6}};
  for (const auto& c : cases) {
    EXPECT_EQ(MapParser::terminalOf(T(startPos, "", c.kind)), c.terminal) << showTValue(c.kind);
  }
}

}  // namespace
