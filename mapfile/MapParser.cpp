// The map grammar (mapfile/map.grammar) on the shared LR driver.
#include "mapfile/MapParser.h"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

#include "MapParseTables.h"
#include "language/LrDriver.h"

namespace MapParser {

namespace {

using ErrorMonad::Failed;
using ErrorMonad::LexE;
using MapLexer::MToken;

// Terminal number by the index of the token kind in TValue; 0 for ";", which has none.
constexpr auto kTerminalByKind = [] {
  std::array<std::int8_t, std::variant_size_v<MapLexer::TValue>> table{};
  table[Lr::kindIndex<MapLexer::TValue, MapLexer::TComma>()] = terminal::TComma;
  table[Lr::kindIndex<MapLexer::TValue, MapLexer::TBO>()] = terminal::TBO;
  table[Lr::kindIndex<MapLexer::TValue, MapLexer::TBC>()] = terminal::TBC;
  table[Lr::kindIndex<MapLexer::TValue, MapLexer::TRobot>()] = terminal::TRobot;
  table[Lr::kindIndex<MapLexer::TValue, MapLexer::TItem>()] = terminal::TItem;
  table[Lr::kindIndex<MapLexer::TValue, MapLexer::TInt>()] = terminal::TInt;
  return table;
}();

struct Grammar {
  using Token = MToken;
  // A shifted number keeps its value; other tokens stand for nothing. The entry list is the
  // one value that grows: it is moved down the stack and appended to, never copied.
  using Value =
      std::variant<std::monostate, std::int32_t, CellPair, RobotDef, MapData, std::vector<MapData>>;
  using Result = std::vector<MapData>;

  static constexpr Lr::Tables tables{lrDefault,   lrActionBase,    lrGotoBase, lrTable,    lrCheck,
                                     lrTableSize, ruleNonterminal, ruleLength, endTerminal};

  static int terminalOf(const Token& token) { return kTerminalByKind[token.tokenKind.index()]; }

  static Value shift(const Token& token) {
    if (const auto* number = std::get_if<MapLexer::TInt>(&token.tokenKind)) return number->value;
    return std::monostate{};
  }

  // Puts the rule's value into s[0], the slot of its leftmost symbol.
  static void reduce(int rule, Value* s) {
    auto number = [s](int i) { return std::get<std::int32_t>(s[i]); };
    auto append = [](Value& list, Value& entry) {
      std::get<std::vector<MapData>>(list).push_back(std::get<MapData>(std::move(entry)));
    };
    switch (rule) {
      case 1:
        s[0] = std::vector<MapData>();
        break;  // mapEntries ->
      case 2:
        append(s[0], s[2]);
        break;  // mapEntries -> mapEntries "," mapEntry
      case 3:
        append(s[0], s[1]);
        break;  // mapEntries -> mapEntries mapEntry
      case 4:   // mapEntry -> intPair
        s[0] = MapData(Wall{std::get<CellPair>(s[0])});
        break;
      case 5:  // mapEntry -> "R" intTriple
        s[0] = MapData(Robot{std::get<RobotDef>(s[1])});
        break;
      case 6: {  // mapEntry -> "I" intPair
        const CellPair pair = std::get<CellPair>(s[1]);
        s[0] = MapData(Item{CellCount{pair.cellA, pair.cellB}});
        break;
      }
      case 7:  // intPair -> "(" TInt "," TInt ")"
        s[0] = CellPair{number(1), number(3)};
        break;
      case 8:  // intTriple -> "(" TInt "," TInt "," TInt ")"
        s[0] = RobotDef{number(1), number(3), number(5)};
        break;
    }
  }

  static Result accept(Value&& start) { return std::get<std::vector<MapData>>(std::move(start)); }

  static Failed parseError(const Token* first) { return mapParseError(first); }
};

}  // namespace

Failed mapParseError(const MToken* firstRemaining) {
  if (firstRemaining == nullptr) return Failed{"Parsing failed on end of file"};
  return Lr::refusedTokenError(firstRemaining->tokenPos.lineNo, firstRemaining->tokenText);
}

Failed mapParseError(const std::vector<MToken>& remaining) {
  return mapParseError(remaining.empty() ? nullptr : &remaining.front());
}

std::optional<int> terminalOf(const MToken& token) {
  const int terminal = Grammar::terminalOf(token);
  if (terminal == 0) return std::nullopt;
  return terminal;
}

LexE<std::vector<MapData>> parseTokens(const std::vector<MToken>& tokens) {
  Lr::VectorSource<MToken> source(tokens);
  return Lr::parse<Grammar>(source);
}

// Equivalent to bindE(lexer(text), parseTokens) without keeping the token list: the parse pulls
// tokens from the lexer as it goes, and when it stops early the rest of the text is still
// scanned, because a lexical error anywhere wins over the syntax error.
LexE<std::vector<MapData>> mapParser(std::string_view text) {
  MapLexer::TokenStream stream(text);
  Lr::StreamSource<MapLexer::TokenStream, MToken> source(stream);
  LexE<std::vector<MapData>> result = Lr::parse<Grammar>(source);
  if (!ErrorMonad::isOk(result)) {
    MToken rest;
    while (source.next(rest)) {
    }
  }
  if (stream.error()) return Failed{*stream.error()};
  return result;
}

}  // namespace MapParser
