#include "robot/Sensors.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "language/InlineStack.h"

namespace World {
namespace {

using VokriParser::Sensor;

// What a combinator still has to do once its left (or only) operand is known.
struct Pending {
  enum Kind : unsigned char { kNot, kAnd, kOr } kind;
  const Sensor* rhs;
};

bool hasWall(const Walls& walls, Cell a, std::int64_t b) {
  return std::any_of(walls.begin(), walls.end(), [&](const CellPair& w) {
    return (w.cellA == a && w.cellB == b) || (w.cellA == b && w.cellB == a);
  });
}

std::int64_t offsetOf(Facing direction) {
  switch (direction) {
    case Facing::FUp:
      return -kColumns;
    case Facing::FLeft:
      return -1;
    case Facing::FDown:
      return kColumns;
    case Facing::FRight:
      return 1;
  }
  return 0;
}

constexpr Cell kBoardCells = kColumns * kRows;

// For every board cell, the sides on which a wall stands, derived from one walls list: the
// sensors ask about walls in every step, and a list may be long. A walls list never changes
// once it is shared, so the index stays right as long as its list lives; holding the list's
// control block (weak_ptr) keeps a later list from being taken for it.
class WallIndex {
 public:
  bool wallOnSide(const Shared<Walls>& walls, Cell pos, Facing direction) {
    if (pos < 0 || pos >= kBoardCells) return hasWall(*walls, pos, pos + offsetOf(direction));
    if (walls.get() != list_ || walls.owner_before(source_) || source_.owner_before(walls)) {
      rebuild(walls);
    }
    return (sides_[pos] & bit(direction)) != 0;
  }

 private:
  static std::uint8_t bit(Facing f) { return static_cast<std::uint8_t>(1u << static_cast<int>(f)); }

  static bool directionOf(std::int64_t offset, Facing& direction) {
    for (Facing f : {Facing::FUp, Facing::FLeft, Facing::FDown, Facing::FRight}) {
      if (offsetOf(f) == offset) {
        direction = f;
        return true;
      }
    }
    return false;
  }

  void mark(std::int64_t cell, std::int64_t offset) {
    Facing direction;
    if (cell >= 0 && cell < kBoardCells && directionOf(offset, direction)) {
      sides_[cell] |= bit(direction);
    }
  }

  void rebuild(const Shared<Walls>& walls) {
    sides_.fill(0);
    for (const CellPair& w : *walls) {
      const std::int64_t d = std::int64_t{w.cellB} - w.cellA;
      mark(w.cellA, d);
      mark(w.cellB, -d);
    }
    list_ = walls.get();
    source_ = walls;
  }

  const Walls* list_ = nullptr;
  std::weak_ptr<const Walls> source_;
  std::array<std::uint8_t, kBoardCells> sides_{};
};

// The free test for one absolute direction: no wall either way and not on that edge.
bool isFree(const Area& area, Cell pos, Facing direction) {
  thread_local WallIndex index;
  const ColRow at = cellToColRow(pos);
  bool onEdge = false;
  switch (direction) {
    case Facing::FUp:
      onEdge = at.row == 0;
      break;
    case Facing::FLeft:
      onEdge = at.column == 0;
      break;
    case Facing::FDown:
      onEdge = at.row == kRows - 1;
      break;
    case Facing::FRight:
      onEdge = at.column == kColumns - 1;
      break;
  }
  return !onEdge && !index.wallOnSide(area.walls, pos, direction);
}

// Facing is declared counter-clockwise, so the next alternative lies to the left.
Facing leftOf(Facing f) {
  return static_cast<Facing>((static_cast<int>(f) + 1) % 4);
}
Facing rightOf(Facing f) {
  return static_cast<Facing>((static_cast<int>(f) + 3) % 4);
}

bool leafValue(const Sensor& sensor, const Area& area, std::int32_t numItems, Facing facing,
               Cell pos) {
  switch (sensor.alt.index()) {
    case 0:  // Front_free
      return isFree(area, pos, facing);
    case 1:  // Right_free
      return isFree(area, pos, rightOf(facing));
    case 2:  // Left_free
      return isFree(area, pos, leftOf(facing));
    case 3: {  // Field_has_item
      const Objects& objects = *area.objects;
      return std::any_of(objects.begin(), objects.end(),
                         [&](const CellCount& c) { return c.cell == pos; });
    }
    case 4:  // Is_carrying
      return numItems > 0;
    case 5:
      return facing == Facing::FUp;
    case 6:
      return facing == Facing::FRight;
    case 7:
      return facing == Facing::FDown;
    case 8:
      return facing == Facing::FLeft;
  }
  return false;
}

}  // namespace

// Walks the left spine of the condition, remembering on a stack what each combinator still has
// to do; once a leaf is known, unwinds until some :& or :| needs its right operand.
bool evalSensor(const Sensor& sensor, const Area& area, std::int32_t numItems, Facing facing,
                Cell pos) {
  VokriParser::InlineStack<Pending, 16> pending;
  const Sensor* current = &sensor;
  for (;;) {
    for (;;) {
      if (const auto* n = std::get_if<VokriParser::Not>(&current->alt)) {
        pending.push({Pending::kNot, nullptr});
        current = n->operand.get();
      } else if (const auto* a = std::get_if<VokriParser::And>(&current->alt)) {
        pending.push({Pending::kAnd, a->rhs.get()});
        current = a->lhs.get();
      } else if (const auto* o = std::get_if<VokriParser::Or>(&current->alt)) {
        pending.push({Pending::kOr, o->rhs.get()});
        current = o->lhs.get();
      } else {
        break;
      }
    }
    bool value = leafValue(*current, area, numItems, facing, pos);
    current = nullptr;
    while (current == nullptr) {
      if (pending.empty()) return value;
      const Pending p = pending.pop();
      if (p.kind == Pending::kNot) {
        value = !value;
      } else if ((p.kind == Pending::kAnd) == value) {
        // :& with a true left or :| with a false left: the right operand is the answer.
        current = p.rhs;
      }
    }
  }
}

}  // namespace World
