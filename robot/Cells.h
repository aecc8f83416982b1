// Cells and the small records that map files and the world share.
#pragma once

#include <cstdint>

namespace World {

// row * 20 + column; the board is 0 to 299, but a cell may lie off the board.
using Cell = std::int32_t;

inline constexpr int kColumns = 20;
inline constexpr int kRows = 15;

// Two cells with a wall between them, in the order the map wrote them.
struct CellPair {
  Cell cellA;
  Cell cellB;
  friend bool operator==(const CellPair&, const CellPair&) = default;
};

// `count` items lying on `cell`.
struct CellCount {
  Cell cell;
  std::int32_t count;
  friend bool operator==(const CellCount&, const CellCount&) = default;
};

// A robot's start as a map file writes it.
struct RobotDef {
  Cell cell;
  std::int32_t carried;
  std::int32_t direction;
  friend bool operator==(const RobotDef&, const RobotDef&) = default;
};

}  // namespace World
