/*
 * Checks the world's value helpers: splitting a cell number into column and row on a grid 20
 * columns wide, item stacks kept as cell-and-count entries, facing names, and the field order of
 * makeState and makeArea.
 */
#include "robot/World.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using namespace World;

TEST(WorldCells, ColumnAndRowByFloorDivision) {
  struct Case {
    Cell cell;
    ColRow expected;
  };
  // Rows round down, so a negative cell gets a negative row and a column in 0..19: -21 is row -2,
  // column 19, since -2 * 20 + 19 = -21.
  const std::vector<Case> cases = {
      {0, {0, 0}},
      {19, {19, 0}},
      {20, {0, 1}},
      {299, {19, 14}},
      {300, {0, 15}},
      {-1, {19, -1}},
      {-20, {0, -1}},
      {-21, {19, -2}},
      {-19, {1, -1}},
      {-40, {0, -2}},
      {12345, {5, 617}},
      {std::numeric_limits<Cell>::min(), {12, -107374183}},
      {std::numeric_limits<Cell>::max(), {7, 107374182}},
  };
  for (const Case& c : cases) {
    const ColRow got = cellToColRow(c.cell);
    EXPECT_EQ(got, c.expected) << "cell " << c.cell;
    // Widened to 64 bits so the check cannot overflow at the Cell limits, as in -107374183 * 20 +
    // 12 for the minimum.
    EXPECT_EQ(std::int64_t{got.row} * 20 + got.column, c.cell);
  }
}

TEST(WorldCells, PairsAreOrdered) {
  EXPECT_FALSE((CellPair{5, 6} == CellPair{6, 5}));
  EXPECT_TRUE((CellPair{5, 6} == CellPair{5, 6}));
}

TEST(WorldFacing, TextForms) {
  EXPECT_EQ(showFacing(Facing::FUp), "FUp");
  EXPECT_EQ(showFacing(Facing::FLeft), "FLeft");
  EXPECT_EQ(showFacing(Facing::FDown), "FDown");
  EXPECT_EQ(showFacing(Facing::FRight), "FRight");
}

TEST(WorldItems, AddAndRemoveChangeOnlyTheFirstEntryOfTheCell) {
  struct Case {
    bool add;
    Cell cell;
    Objects before;
    Objects after;
  };
  // Adding only raises an existing entry and never creates one; removing lowers the first matching
  // entry and drops it when its count was 1.
  const std::vector<Case> cases = {
      {true, 5, {{5, 1}, {7, 2}, {5, 3}}, {{5, 2}, {7, 2}, {5, 3}}},
      {true, 5, {{7, 2}}, {{7, 2}}},
      {true, 5, {}, {}},
      {true, 7, {{5, 1}, {7, 2}}, {{5, 1}, {7, 3}}},
      {false, 5, {{7, 2}, {5, 1}, {5, 3}}, {{7, 2}, {5, 3}}},
      {false, 5, {{5, 3}, {5, 1}}, {{5, 2}, {5, 1}}},
      {false, 5, {{7, 2}}, {{7, 2}}},
      {false, 5, {}, {}},
      {false, -3, {{1, 1}, {-3, 1}, {2, 4}}, {{1, 1}, {2, 4}}},
  };
  for (const Case& c : cases) {
    const Objects before = c.before;
    const Objects got = c.add ? addItem(c.cell, c.before) : removeItem(c.cell, c.before);
    EXPECT_EQ(got, c.after) << (c.add ? "add " : "remove ") << c.cell;
    EXPECT_EQ(c.before, before);  // the given list is left as it was
  }
}

TEST(WorldItems, FullStackDoesNotWrapRound) {
  const std::int32_t max = std::numeric_limits<std::int32_t>::max();
  // Adding to a stack already at the int maximum leaves it unchanged.
  EXPECT_EQ(addItem(4, {{4, max}}), (Objects{{4, max}}));
}

TEST(WorldValues, ConstructorsTakeFieldsInOrder) {
  const VokriParser::ProgramPtr prog = VokriParser::mk::Turn();
  const State s =
      makeState(3, Facing::FLeft, 42, prog, {VokriParser::mk::Def("main", prog)}, "programs/a.vk");
  EXPECT_EQ(s.numItems, 3);
  EXPECT_EQ(s.facing, Facing::FLeft);
  EXPECT_EQ(s.pos, 42);
  // The state holds the same program object, not a copy.
  EXPECT_EQ(s.prog.get(), prog.get());
  ASSERT_EQ(s.funcs->size(), 1u);
  EXPECT_EQ((*s.funcs)[0].name, "main");
  EXPECT_EQ(*s.file, "programs/a.vk");

  const Area a = makeArea({{7, 2}}, {{5, 6}}, "maps/m.map");
  EXPECT_EQ(*a.objects, (Objects{{7, 2}}));
  EXPECT_EQ(*a.walls, (Walls{{5, 6}}));
  EXPECT_EQ(*a.mapfile, "maps/m.map");
}

}  // namespace
