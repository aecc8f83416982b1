// The world of the interpreter as plain values: robots (State), the world without its robots
// (Area) and the item-list operations that taking and dropping use.
//
// Values are never changed once they are shared: an operation copies a State or an Area and sets
// fields of the copy. The heavy fields are shared_ptr<const ...>, so a copy costs a few
// reference counts and unchanged parts are shared between old and new values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "language/Syntax.h"
#include "robot/Cells.h"

namespace World {

template <class T>
using Shared = std::shared_ptr<const T>;

template <class T>
Shared<T> share(T value) {
  return std::make_shared<const T>(std::move(value));
}

// Declared counter-clockwise; turning runs clockwise.
enum class Facing { FUp, FLeft, FDown, FRight };

std::string_view showFacing(Facing facing);

struct ColRow {
  std::int32_t column;
  std::int32_t row;
  friend bool operator==(const ColRow&, const ColRow&) = default;
};

// Floor division by 20: cell -1 is column 19, row -1.
ColRow cellToColRow(Cell cell);

using Objects = std::vector<CellCount>;
using Walls = std::vector<CellPair>;

// One item more (addItem) or less (removeItem) on the first entry of `cell`; the list unchanged
// when the cell has no entry. removeItem drops an entry rather than leave it at 0.
Objects addItem(Cell cell, const Objects& objects);
Objects removeItem(Cell cell, const Objects& objects);

// One robot.
struct State {
  std::int32_t numItems = 0;
  Facing facing = Facing::FUp;
  Cell pos = 0;
  VokriParser::ProgramPtr prog;             // what is left to run; End when nothing is
  Shared<VokriParser::FunctionList> funcs;  // the definitions of its program file
  Shared<std::string> file;                 // the path of that file
};

State makeState(std::int32_t numItems, Facing facing, Cell pos, VokriParser::ProgramPtr prog,
                VokriParser::FunctionList funcs, std::string file);

// Shared empty values, so that a default Area is a valid empty world rather than null lists.
const Shared<Objects>& noObjects();
const Shared<Walls>& noWalls();
const Shared<std::string>& noText();

// The world without its robots.
struct Area {
  Shared<Objects> objects = noObjects();
  Shared<Walls> walls = noWalls();
  Shared<std::string> mapfile = noText();
};

Area makeArea(Objects objects, Walls walls, std::string mapfile);

using Robots = std::vector<State>;

}  // namespace World
