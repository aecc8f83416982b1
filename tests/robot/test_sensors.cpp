/*
 * Table-driven tests for evalSensor. Each case builds an Area from its walls and objects, then
 * evaluates one sensor tree made with the mk helpers for a robot at a given cell, facing and item
 * count. The result is compared with the expected boolean. The cases fix several rules: cells map
 * onto a board twenty columns wide with rows 0 to 14, a wall blocks whichever order its two cells
 * are written in, left and right are taken relative to the facing, and And and Or settle from the
 * left operand first.
 */
#include "robot/Sensors.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using namespace World;
namespace mk = VokriParser::mk;
using VokriParser::SensorPtr;

// One evaluation: the sensor tree, the robot's cell, facing and item count, and the walls and
// objects the area is built from; what names the case when it fails.
struct Case {
  const char* what;
  SensorPtr sensor;
  Cell pos;
  Facing facing;
  Walls walls;
  Objects objects;
  // Only Is_carrying reads this, and the cases use just 0 and 1.
  std::int32_t numItems;
  bool expected;
};

// A fresh Area is built for each case, so walls and objects never carry over from one case to the
// next; streaming c.what names the failing row.
void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Area area = makeArea(c.objects, c.walls, "maps/t.map");
    EXPECT_EQ(evalSensor(*c.sensor, area, c.numItems, c.facing, c.pos), c.expected) << c.what;
  }
}

// Short aliases keep most case rows on one line.
constexpr Facing U = Facing::FUp, L = Facing::FLeft, D = Facing::FDown, R = Facing::FRight;

// The cases trace the cell arithmetic. Cell 19 facing right is the east edge even though cell 20
// exists, since 20 starts the next row. Right of FUp is east, and left of FRight is north. A wall
// blocks only the side it lies on, so wall {150, 130} blocks FUp at 150 but not FDown or its
// sides. Off-board cells keep their own row and column, so cell -1 facing up and cell 305 facing
// down count as free. The extreme Cell values must come out true rather than hitting the wall at
// cell 0.
TEST(Sensors, FreeTestsAtEdgesAndWalls) {
  check({
      {"corner front", mk::Front_free(), 0, U, {}, {}, 0, false},
      {"corner left", mk::Left_free(), 0, U, {}, {}, 0, false},
      {"corner right", mk::Right_free(), 0, U, {}, {}, 0, true},
      {"east edge although cell 20 exists", mk::Front_free(), 19, R, {}, {}, 0, false},
      {"west edge", mk::Front_free(), 20, L, {}, {}, 0, false},
      {"south edge", mk::Front_free(), 285, D, {}, {}, 0, false},
      {"south edge to the left of FRight", mk::Right_free(), 285, R, {}, {}, 0, false},
      {"north edge to the left of FRight", mk::Left_free(), 5, R, {}, {}, 0, false},
      {"right of FUp is east, not the west edge", mk::Right_free(), 20, U, {}, {}, 0, true},
      {"west edge to the right of FDown", mk::Right_free(), 20, D, {}, {}, 0, false},
      {"east edge to the left of FDown", mk::Left_free(), 39, D, {}, {}, 0, false},
      {"north edge to the right of FLeft", mk::Right_free(), 3, L, {}, {}, 0, false},
      {"south edge to the left of FLeft", mk::Left_free(), 290, L, {}, {}, 0, false},
      {"wall as written", mk::Front_free(), 5, R, {{5, 6}}, {}, 0, false},
      {"wall written the other way", mk::Front_free(), 5, R, {{6, 5}}, {}, 0, false},
      {"wall behind", mk::Front_free(), 5, R, {{4, 5}}, {}, 0, true},
      {"wall ahead when turned", mk::Front_free(), 5, L, {{4, 5}}, {}, 0, false},
      {"wall to the right", mk::Right_free(), 5, U, {{6, 5}}, {}, 0, false},
      {"wall to the left", mk::Left_free(), 25, R, {{5, 25}}, {}, 0, false},
      {"wall above, facing down", mk::Front_free(), 150, D, {{150, 130}}, {}, 0, true},
      {"wall above, left of down", mk::Left_free(), 150, D, {{150, 130}}, {}, 0, true},
      {"wall above, right of down", mk::Right_free(), 150, D, {{150, 130}}, {}, 0, true},
      {"wall above, facing up", mk::Front_free(), 150, U, {{150, 130}}, {}, 0, false},
      {"off board: column 19", mk::Front_free(), -1, R, {}, {}, 0, false},
      {"off board: row -1 is not row 0", mk::Front_free(), -1, U, {}, {}, 0, true},
      {"off board below: row 15 is not row 14", mk::Front_free(), 305, D, {}, {}, 0, true},
      {"off board wall", mk::Front_free(), -1, U, {{-21, -1}}, {}, 0, false},
      {"far off board", mk::Front_free(), std::numeric_limits<Cell>::min(), U, {}, {}, 0, true},
      {"far off board with walls",
       mk::Front_free(),
       std::numeric_limits<Cell>::max(),
       D,
       {{std::numeric_limits<Cell>::min(), 0}},
       {},
       0,
       true},
  });
}

// Field_has_item looks through every entry for the robot's cell, not just the first one ("second
// entry"). The item count decides Is_carrying, and the facing tests check each direction against
// one other.
TEST(Sensors, ItemsCarryingAndHeading) {
  check({
      {"items here", mk::Field_has_item(), 7, U, {}, {{7, 2}}, 0, true},
      {"items elsewhere", mk::Field_has_item(), 8, U, {}, {{7, 2}}, 0, false},
      {"second entry", mk::Field_has_item(), 8, U, {}, {{7, 2}, {8, 1}}, 0, true},
      {"no items", mk::Field_has_item(), 0, U, {}, {}, 0, false},
      {"carrying none", mk::Is_carrying(), 0, U, {}, {}, 0, false},
      {"carrying one", mk::Is_carrying(), 0, U, {}, {}, 1, true},
      {"facing up", mk::Facing_up(), 0, U, {}, {}, 0, true},
      {"facing up, not", mk::Facing_up(), 0, L, {}, {}, 0, false},
      {"facing right", mk::Facing_right(), 0, R, {}, {}, 0, true},
      {"facing right, not", mk::Facing_right(), 0, D, {}, {}, 0, false},
      {"facing down", mk::Facing_down(), 0, D, {}, {}, 0, true},
      {"facing down, not", mk::Facing_down(), 0, U, {}, {}, 0, false},
      {"facing left", mk::Facing_left(), 0, L, {}, {}, 0, true},
      {"facing left, not", mk::Facing_left(), 0, R, {}, {}, 0, false},
  });
}

// Every case runs on cell 0 facing up with no walls, so only the connectives decide. For example,
// the right-leaning chain is false because its innermost And meets f.
TEST(Sensors, Combinations) {
  const auto t = mk::Right_free;  // true on cell 0 facing up
  const auto f = mk::Front_free;  // false there
  check({
      {"not (f and left)", mk::Not(mk::And(f(), mk::Left_free())), 0, U, {}, {}, 0, true},
      {"f or t", mk::Or(f(), t()), 0, U, {}, {}, 0, true},
      {"t and t", mk::And(t(), t()), 0, U, {}, {}, 0, true},
      {"t and f", mk::And(t(), f()), 0, U, {}, {}, 0, false},
      {"f or f", mk::Or(f(), f()), 0, U, {}, {}, 0, false},
      {"not not t", mk::Not(mk::Not(t())), 0, U, {}, {}, 0, true},
      {"not (f or not t)", mk::Not(mk::Or(f(), mk::Not(t()))), 0, U, {}, {}, 0, true},
      {"(f or t) and not (t and f)",
       mk::And(mk::Or(f(), t()), mk::Not(mk::And(t(), f()))),
       0,
       U,
       {},
       {},
       0,
       true},
      {"right-leaning: t and (t and (t and f))",
       mk::And(t(), mk::And(t(), mk::And(t(), f()))),
       0,
       U,
       {},
       {},
       0,
       false},
      {"not (f) or (not t and t)",
       mk::Or(mk::Not(f()), mk::And(mk::Not(t()), t())),
       0,
       U,
       {},
       {},
       0,
       true},
  });
}

// Walls are looked up by cell; the answer must always follow the walls of the area at hand, also
// when areas alternate or a new walls list takes the place of one that died.
TEST(Sensors, WallsFollowTheAreaAtHand) {
  const Area walled = makeArea({}, {{5, 6}}, "a.map");
  const Area open = makeArea({}, {}, "b.map");
  // Alternating the two areas over several rounds shows that an answer for one area is never
  // reused for the other.
  for (int round = 0; round < 3; ++round) {
    EXPECT_FALSE(evalSensor(*mk::Front_free(), walled, 0, R, 5));
    EXPECT_TRUE(evalSensor(*mk::Front_free(), open, 0, R, 5));
  }
  for (int round = 0; round < 50; ++round) {
    // Even rounds wall off 5 and 6, odd rounds 6 and 7. So facing right, the front is free from
    // cell 5 only in odd rounds and from cell 6 only in even rounds.
    const Walls walls = round % 2 == 0 ? Walls{{5, 6}} : Walls{{6, 7}};
    const Area fresh = makeArea({}, walls, "c.map");
    EXPECT_EQ(evalSensor(*mk::Front_free(), fresh, 0, R, 5), round % 2 != 0) << round;
    EXPECT_EQ(evalSensor(*mk::Front_free(), fresh, 0, R, 6), round % 2 == 0) << round;
  }
}

// The right operand is never looked at when the left one decides (a missing operand would crash).
TEST(Sensors, AndOrEvaluateTheLeftOperandFirst) {
  // Each nullptr sits where the left operand already decides, including under a Not and as the
  // left side of an Or.
  check({
      {"false and ?", mk::And(mk::Front_free(), nullptr), 0, U, {}, {}, 0, false},
      {"true or ?", mk::Or(mk::Right_free(), nullptr), 0, U, {}, {}, 0, true},
      {"not (true or ?)", mk::Not(mk::Or(mk::Right_free(), nullptr)), 0, U, {}, {}, 0, false},
      {"(false and ?) or true",
       mk::Or(mk::And(mk::Front_free(), nullptr), mk::Right_free()),
       0,
       U,
       {},
       {},
       0,
       true},
  });
}

}  // namespace
