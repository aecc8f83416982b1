/*
 * Implements the value helpers of the world: names for facings, cell-to-grid conversion, item-list
 * updates that return changed copies, and constructors that wrap the heavy fields in shared
 * pointers. The shared empty values give default Areas non-null lists without a new allocation
 * each time.
 */
#include "robot/World.h"

#include <limits>
#include <utility>

namespace World {

std::string_view showFacing(Facing facing) {
  switch (facing) {
    case Facing::FUp:
      return "FUp";
    case Facing::FLeft:
      return "FLeft";
    case Facing::FDown:
      return "FDown";
    case Facing::FRight:
      return "FRight";
  }
  // Reached only when `facing` holds a value outside the four enumerators.
  return "FUp";
}

ColRow cellToColRow(Cell cell) {
  // C++ division truncates towards zero; shift the pair so the column is always 0 to 19.
  std::int32_t row = cell / kColumns;
  std::int32_t column = cell % kColumns;
  // For example, cell -21 gives row -1 and column -1, which becomes column 19, row -2.
  if (column < 0) {
    column += kColumns;
    row -= 1;
  }
  return {column, row};
}

Objects addItem(Cell cell, const Objects& objects) {
  Objects result = objects;
  for (CellCount& entry : result) {
    if (entry.cell == cell) {
      // A full stack takes no more rather than wrap round; Drop refuses before it gets here.
      if (entry.count < std::numeric_limits<std::int32_t>::max()) ++entry.count;
      break;
    }
  }
  return result;
}

Objects removeItem(Cell cell, const Objects& objects) {
  Objects result = objects;
  for (auto it = result.begin(); it != result.end(); ++it) {
    if (it->cell == cell) {
      if (it->count > 1) {
        --it->count;
      } else {
        // The loop breaks right after erasing, so the invalidated iterator is never incremented.
        result.erase(it);
      }
      break;
    }
  }
  return result;
}

State makeState(std::int32_t numItems, Facing facing, Cell pos, VokriParser::ProgramPtr prog,
                VokriParser::FunctionList funcs, std::string file) {
  return State{
      numItems, facing, pos, std::move(prog), share(std::move(funcs)), share(std::move(file))};
}

const Shared<Objects>& noObjects() {
  // Built once on first call, so every default Area points at this same list.
  static const Shared<Objects> empty = share(Objects{});
  return empty;
}

const Shared<Walls>& noWalls() {
  static const Shared<Walls> empty = share(Walls{});
  return empty;
}

const Shared<std::string>& noText() {
  static const Shared<std::string> empty = share(std::string{});
  return empty;
}

Area makeArea(Objects objects, Walls walls, std::string mapfile) {
  return Area{share(std::move(objects)), share(std::move(walls)), share(std::move(mapfile))};
}

}  // namespace World
