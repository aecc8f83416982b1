// The grammar of map files, its entries (MapData) and its entry mapParser.
#pragma once

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "language/ErrorMonad.h"
#include "mapfile/MapLexer.h"
#include "robot/Cells.h"

namespace MapParser {

using World::CellCount;
using World::CellPair;
using World::RobotDef;

// One entry of a map file, in declaration order.
struct Wall {
  CellPair pair;
  friend bool operator==(const Wall&, const Wall&) = default;
};
struct Robot {
  RobotDef def;
  friend bool operator==(const Robot&, const Robot&) = default;
};
struct Item {
  CellCount stack;
  friend bool operator==(const Item&, const Item&) = default;
};
using MapData = std::variant<Wall, Robot, Item>;

// The whole text of a map file: its entries in file order, or the lexical or syntax error
// message. A lexical error anywhere wins over a syntax error.
ErrorMonad::LexE<std::vector<MapData>> mapParser(std::string_view text);

// The LR parse of a finished token list.
ErrorMonad::LexE<std::vector<MapData>> parseTokens(const std::vector<MapLexer::MToken>& tokens);

// The grammar's terminal number of a token (1 to 6), or nothing for ";".
std::optional<int> terminalOf(const MapLexer::MToken& token);

// The failure for the remaining tokens at a syntax error; only the first one is looked at.
ErrorMonad::Failed mapParseError(const std::vector<MapLexer::MToken>& remaining);
ErrorMonad::Failed mapParseError(const MapLexer::MToken* firstRemaining);

}  // namespace MapParser
