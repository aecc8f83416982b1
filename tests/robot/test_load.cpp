/*
 * Checks how a world is built from a map file and program files. readWholeFile returns a file's
 * bytes or nothing. loadWorld pairs robots with programs by position, replaces any unreadable or
 * rejected file with a default, logs each fault, and corrects or filters the values it read.
 * robotFromDef, removeDuplicateWalls and reloadWorld are checked on their own. Log lines are
 * compared exactly, using helpers that rebuild each message text. A LogCapture collects the log
 * lines of the code run in its scope.
 */
#include "robot/Load.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "robot/Log.h"
#include "robot/Step.h"
#include "robot/Tick.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using World::CellCount;
using World::CellPair;
using World::Facing;
using World::RobotDef;
using World::State;


std::string programLine(const std::string& path, const std::string& message) {
  // Each fault line starts with a newline and ends with the notice of the replacement used.
  return "\nERROR in " + path + " : " + message + "\n  -> Using empty program instead";
}
std::string mapLine(const std::string& path, const std::string& message) {
  return "\nERROR in " + path + " : " + message + "\n  -> Using empty map instead";
}
std::string noMainLine(const std::string& path) {
  // The spacing before "Skipping call" differs from the other two helpers and must be reproduced
  // byte for byte.
  return "\nERROR in " + path + " : Runtime error: function \"main\" not found\n ->  Skipping call";
}
const std::string kNoRobotLine = "\nNo robot-definition found in mapfile, correcting...";

template <class Alt>
bool progIs(const State& robot) {
  // prog is checked for null before the alternative is inspected.
  return robot.prog && std::holds_alternative<Alt>(robot.prog->alt);
}

std::vector<World::Cell> positions(const World::Robots& robots) {
  std::vector<World::Cell> cells;
  for (const State& robot : robots)
    cells.push_back(robot.pos);
  return cells;
}

std::vector<std::string> files(const World::Robots& robots) {
  std::vector<std::string> paths;
  for (const State& robot : robots)
    paths.push_back(*robot.file);
  return paths;
}

TEST(ReadWholeFile, KeepsEveryByteAndFailsOnUnreadablePaths) {
  TempDir dir;
  // NUL, CR, 0xff and the three bytes EF BB BF must all come back unchanged. An empty file gives
  // an empty string, not nullopt. A missing path and a directory both give nullopt.
  const std::string bytes("a\0b\r\n\xff\xef\xbb\xbf\tz", 11);
  EXPECT_EQ(World::readWholeFile(dir.write("bytes", bytes)), bytes);
  EXPECT_EQ(World::readWholeFile(dir.write("empty", "")), std::string());
  std::string big(200000, 'x');
  big[123456] = '\0';
  EXPECT_EQ(World::readWholeFile(dir.write("big", big)), big);
  EXPECT_EQ(World::readWholeFile(dir.missing("gone")), std::nullopt);
  EXPECT_EQ(World::readWholeFile(dir.folder("folder")), std::nullopt);
}

// The world has as many robots as the shorter of the robot list and the program list; every
// program file is parsed and its error logged, also one that no robot runs.
TEST(LoadWorld, PairsRobotsWithProgramsByPosition) {
  struct Case {
    std::string map;
    // An empty file fails to parse, so "" produces the end-of-file parse error.
    std::vector<std::string> programs;  // "" marks a rejected file
    std::vector<World::Cell> cells;
    std::vector<std::size_t> rejected;  // indexes of the programs whose line is logged, in order
  };
  // Traced cases: three robots with one program keep only the robot at cell 1. One robot with two
  // programs still logs the second one. No programs means no robots and no lines. {"", ok, ""}
  // logs index 2 before index 0.
  const std::vector<Case> cases = {
      {"R(1,0,1) R(2,0,1) R(3,0,1)", {"main = go_forward"}, {1}, {}},
      {"R(1,0,1)", {"main = go_forward", ""}, {1}, {1}},
      {"R(1,0,1) R(2,0,1)", {"main = go_forward", "main = turn_right"}, {1, 2}, {}},
      {"R(1,0,1) R(2,0,1)", {}, {}, {}},
      {"R(7,0,1)", {"", "main = go_forward", ""}, {7}, {2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map + " with " + std::to_string(c.programs.size()) + " programs");
    TempDir dir;
    const std::string map = dir.write("world.map", c.map);
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < c.programs.size(); ++i) {
      paths.push_back(dir.write(std::to_string(i) + ".vk", c.programs[i]));
    }
    LogCapture log;
    const auto [area, robots] = World::loadWorld(map, paths);
    EXPECT_EQ(positions(robots), c.cells);
    std::vector<std::string> expectedLines;
    for (std::size_t i : c.rejected) {
      expectedLines.push_back(programLine(paths[i], "Parse error on end of file"));
    }
    EXPECT_EQ(log.lines, expectedLines);
    // Each robot's file is the program path at its own index.
    for (std::size_t i = 0; i < robots.size(); ++i)
      EXPECT_EQ(*robots[i].file, paths[i]);
  }
}

TEST(LoadWorld, NoProgramPathGivesNoRobotButStillReportsTheMap) {
  TempDir dir;
  // With no program path there are no robots, yet the map is still read. "(1,2);" logs its parse
  // error, and a map without a robot logs the no-robot line.
  for (const auto& [text, line] : std::vector<std::pair<std::string, std::string>>{
           {"(1,2);", "Line 1: Parse error on string \";\""}, {"I(5,1)", ""}}) {
    const std::string map = dir.write("world.map", text);
    LogCapture log;
    const auto [area, robots] = World::loadWorld(map, {});
    EXPECT_TRUE(robots.empty());
    EXPECT_THAT(log.lines, ElementsAre(line.empty() ? kNoRobotLine : mapLine(map, line)));
  }
}

TEST(LoadWorld, RejectedMapGivesEmptyAreaAndOneRobotFacingRight) {
  TempDir dir;
  // The trailing comma makes the whole map fail at end of file, so its robot, item and walls are
  // all dropped.
  const std::string map = dir.write("bad.map", "R(5,3,2) I(7,1) (1,2)\n(3,4)(5,6),");
  const std::string program = dir.write("p.vk", "main = go_forward &> turn_right");
  LogCapture log;
  const auto [area, robots] = World::loadWorld(map, {program});

  EXPECT_THAT(log.lines, ElementsAre(mapLine(map, "Parsing failed on end of file")));
  EXPECT_TRUE(area.objects->empty());
  EXPECT_TRUE(area.walls->empty());
  EXPECT_EQ(*area.mapfile, map);
  ASSERT_EQ(robots.size(), 1u);
  EXPECT_EQ(robots[0].pos, 0);
  EXPECT_EQ(robots[0].numItems, 0);
  // A rejected map gives a robot facing right, while a map without a robot, in the next test,
  // gives one facing up.
  EXPECT_EQ(robots[0].facing, Facing::FRight);
  // The program still loads: "&>" yields a Seq as the first program step.
  EXPECT_TRUE(progIs<VokriParser::Seq>(robots[0]));
  EXPECT_EQ(*robots[0].file, program);
}

TEST(LoadWorld, MapWithoutRobotKeepsItemsAndWallsAndUsesOneRobotFacingUp) {
  TempDir dir;
  const std::string map = dir.write("norobot.map", "I(7,2) (1,2) -- no robot here\n");
  const std::string program = dir.write("p.vk", "main = take_item");
  LogCapture log;
  // Items and walls are kept even though the map has no robot.
  const auto [area, robots] = World::loadWorld(map, {program});

  EXPECT_THAT(log.lines, ElementsAre(kNoRobotLine));
  EXPECT_THAT(*area.objects, ElementsAre(CellCount{7, 2}));
  EXPECT_THAT(*area.walls, ElementsAre(CellPair{1, 2}));
  ASSERT_EQ(robots.size(), 1u);
  EXPECT_EQ(robots[0].pos, 0);
  EXPECT_EQ(robots[0].numItems, 0);
  EXPECT_EQ(robots[0].facing, Facing::FUp);
  EXPECT_TRUE(progIs<VokriParser::Take>(robots[0]));
}

TEST(LoadWorld, RejectedProgramRunsEmptyProgram) {
  TempDir dir;
  const std::string map = dir.write("w.map", "R(4,1,3)");
  const std::string program = dir.write("bad.vk", "main = go_forward &x");
  LogCapture log;
  const auto [area, robots] = World::loadWorld(map, {program});

  // In "main = go_forward &x" the '&' is at column 19, and "&x" does not lex.
  EXPECT_THAT(log.lines, ElementsAre(programLine(program, "lexical error in line 1, column 19")));
  ASSERT_EQ(robots.size(), 1u);
  // A rejected program leaves a robot whose program has already ended, with a single function
  // named main. The robot still takes cell, items and facing from the map: direction 3 is FLeft.
  EXPECT_TRUE(progIs<VokriParser::End>(robots[0]));
  ASSERT_EQ(robots[0].funcs->size(), 1u);
  EXPECT_EQ(robots[0].funcs->front().name, "main");
  EXPECT_EQ(*robots[0].file, program);
  EXPECT_EQ(robots[0].pos, 4);
  EXPECT_EQ(robots[0].numItems, 1);
  EXPECT_EQ(robots[0].facing, Facing::FLeft);
}

// One build logs the faulty program files last-first, then at most one map line, then the
// missing "main" of each robot in robot order.
TEST(LoadWorld, LogsFaultsInBuildOrder) {
  TempDir dir;
  const std::string noMainF = dir.write("f.vk", "f = go_forward");
  const std::string syntax = dir.write("syntax.vk", "main = go_forward turn_right");
  const std::string noMainG = dir.write("g.vk", "g = turn_right\nh = f");
  const std::string lexical = dir.write("lexical.vk", "main = ; #");
  const std::string missing = dir.missing("missing.vk");
  const std::vector<std::string> paths = {noMainF, syntax, noMainG, lexical, missing};

  // Program faults come last-first by path index: the missing file (4), then the lexical one (3),
  // then the syntax one (1). Files f.vk and g.vk parse, so they log only a missing main later.
  const std::vector<std::string> programLines = {
      programLine(missing, "cannot read file"),
      programLine(lexical, "lexical error in line 1, column 10"),
      programLine(syntax, "Line 1: Parse error on string \"turn_right\"")};

  struct Case {
    std::string map;
    std::vector<std::string> expected;
  };
  // Three robots run f, syntax and g. The syntax robot was already replaced, so only f and g
  // report a missing main. The other two maps give one robot, which runs f.
  const std::string threeRobots = dir.write("three.map", "R(1,0,0) R(2,0,0) R(3,0,0)");
  // "#" is at column 19 of this map text.
  const std::string rejected = dir.write("rejected.map", "R(1,0,0) R(2,0,0) #");
  const std::string noRobot = dir.write("norobot.map", "I(3,3)");
  auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> all = programLines;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  const std::vector<Case> cases = {
      {threeRobots, with({noMainLine(noMainF), noMainLine(noMainG)})},
      {rejected,
       with({mapLine(rejected, "lexical error in line 1, column 19"), noMainLine(noMainF)})},
      {noRobot, with({kNoRobotLine, noMainLine(noMainF)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    LogCapture log;
    // Only the log is compared, so the returned world is discarded.
    World::loadWorld(c.map, paths);
    EXPECT_EQ(log.lines, c.expected);
  }
}

TEST(LoadWorld, ProgramWithoutMainIdlesOnceAndEnds) {
  TempDir dir;
  const std::string map = dir.write("w.map", "R(0,0,1)");
  const std::string program = dir.write("f.vk", "f = go_forward");
  LogCapture log;
  auto [area, robots] = World::loadWorld(map, {program});
  EXPECT_THAT(log.lines, ElementsAre(noMainLine(program)));
  ASSERT_EQ(robots.size(), 1u);
  // Without main, the robot's program is a single Idle. The defined functions are still kept.
  EXPECT_TRUE(progIs<VokriParser::Idle>(robots[0]));
  ASSERT_EQ(robots[0].funcs->size(), 1u);
  EXPECT_EQ(robots[0].funcs->front().name, "f");

  World::AreaVar areaVar(area);
  World::RobotsVar robotsVar(robots);
  log.lines.clear();
  // The first tick logs the separator and one idle line and returns true. The second has nothing
  // to do and returns false.
  EXPECT_TRUE(World::simulationTick(areaVar, robotsVar));
  EXPECT_THAT(log.lines, ElementsAre(World::kSeparator, "Robot 1: Idling"));
  EXPECT_FALSE(World::simulationTick(areaVar, robotsVar));
}

TEST(LoadWorld, LaterOfTwoMainDefinitionsRuns) {
  TempDir dir;
  const std::string map = dir.write("w.map", "R(0,0,1)");
  const std::string program =
      dir.write("two.vk", "main = go_forward\nx = take_item\nmain = turn_right");
  LogCapture log;
  const auto [area, robots] = World::loadWorld(map, {program});
  EXPECT_TRUE(log.lines.empty());
  ASSERT_EQ(robots.size(), 1u);
  // The later main wins, so the program starts with Turn, yet all three definitions are kept in
  // funcs.
  EXPECT_TRUE(progIs<VokriParser::Turn>(robots[0]));
  EXPECT_EQ(robots[0].funcs->size(), 3u);
}

TEST(RobotFromDef, CorrectsOutOfRangeValues) {
  struct Case {
    RobotDef def;
    World::Cell pos;
    std::int32_t numItems;
    Facing facing;
  };
  // Cells above 299 become 299, while negative cells are kept as they are. Negative carried counts
  // become 0. Directions 0 to 3 give Up, Right, Down and Left. Any other direction gives FUp.
  const std::vector<Case> cases = {
      {{350, 2, 7}, 299, 2, Facing::FUp},
      {{299, 0, 1}, 299, 0, Facing::FRight},
      {{300, 0, 2}, 299, 0, Facing::FDown},
      {{-5, 3, 3}, -5, 3, Facing::FLeft},
      {{0, -1, 0}, 0, 0, Facing::FUp},
      {{0, -2147483647 - 1, 4}, 0, 0, Facing::FUp},
      {{2147483647, 2147483647, -1}, 299, 2147483647, Facing::FUp},
      {{-2147483647 - 1, 0, -2147483647 - 1}, -2147483647 - 1, 0, Facing::FUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.def.cell) + "," + std::to_string(c.def.carried) + "," +
                 std::to_string(c.def.direction));
    const State robot = World::robotFromDef(c.def);
    EXPECT_EQ(robot.pos, c.pos);
    EXPECT_EQ(robot.numItems, c.numItems);
    EXPECT_EQ(robot.facing, c.facing);
    EXPECT_TRUE(progIs<VokriParser::End>(robot));
    EXPECT_TRUE(robot.funcs->empty());
    EXPECT_EQ(*robot.file, "");
  }
}

TEST(LoadWorld, CorrectsRobotValuesReadFromTheMap) {
  TempDir dir;
  const std::string map = dir.write(
      "w.map", "R(350, 4294967295, 0) R(4294967295, 2, 1) R(5, 1, 2) R(6, 0, 3) R(7, 0, 4)");
  std::vector<std::string> paths(5, dir.write("p.vk", "main = do_nothing"));
  LogCapture log;
  const auto [area, robots] = World::loadWorld(map, paths);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_THAT(positions(robots), ElementsAre(299, -1, 5, 6, 7));
  std::vector<std::int32_t> carried;
  std::vector<Facing> facings;
  for (const State& robot : robots) {
    carried.push_back(robot.numItems);
    facings.push_back(robot.facing);
  }
  EXPECT_THAT(carried, ElementsAre(0, 2, 1, 0, 0));
  EXPECT_THAT(facings,
              ElementsAre(Facing::FUp, Facing::FRight, Facing::FDown, Facing::FLeft, Facing::FUp));
}

TEST(LoadWorld, FiltersItemsAndWalls) {
  TempDir dir;
  // As the expected lists show, items with a count of 0 or below and items on cells of 300 or more
  // are dropped. Items on the same cell are not merged. Walls stay only between cells one apart
  // within a row or 20 apart. (19,20), (0,21), (5,5) and the repeated (0,1) are dropped, while the
  // reversed (1,0) is kept.
  const std::string map =
      dir.write("filters.map",
                "R(0,0,1)\n"
                "I(5,0) I(300,2) I(5,2) I(5,1) I(4294967295,3) I(6,4294967295)\n"
                "(0,1) (0,20) (1,0) (19,20) (0,21) (5,5) (300,301) (0,1)\n"
                "(4294967295,19) (4294967295,0) (4294967276,0)\n");
  LogCapture log;
  const auto [area, robots] = World::loadWorld(map, {dir.write("p.vk", "main = do_nothing")});
  EXPECT_TRUE(log.lines.empty());
  EXPECT_THAT(*area.objects, ElementsAre(CellCount{5, 2}, CellCount{5, 1}, CellCount{-1, 3}));
  // Cell -1 is column 19 of row -1, straight above cell 19; cell -20 is above cell 0.
  EXPECT_THAT(*area.walls, ElementsAre(CellPair{0, 1}, CellPair{0, 20}, CellPair{1, 0},
                                       CellPair{300, 301}, CellPair{-1, 19}, CellPair{-20, 0}));
  EXPECT_EQ(*area.mapfile, map);
}

TEST(RemoveDuplicateWalls, KeepsFirstOccurrenceInPlace) {
  struct Case {
    World::Walls walls;
    World::Walls kept;
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{{0, 1}, {1, 0}, {0, 1}, {2, 3}, {1, 0}, {2, 3}}, {{0, 1}, {1, 0}, {2, 3}}},
      {{{5, 6}, {5, 6}, {5, 6}}, {{5, 6}}},
      // Negative cells must not collide with positive ones in the set.
      {{{-1, 0}, {0, -1}, {-1, 0}, {-1, -1}, {2147483647, -1}},
       {{-1, 0}, {0, -1}, {-1, -1}, {2147483647, -1}}},
  };
  for (const Case& c : cases) {
    // Order counts: (0,1) and (1,0) are different walls. Each first occurrence stays in its
    // original place.
    EXPECT_THAT(World::removeDuplicateWalls(c.walls), ElementsAreArray(c.kept));
  }
}

TEST(LoadWorld, UnreadableFilesAreReplacedLikeFaultyOnes) {
  TempDir dir;
  const std::string good = dir.write("good.map", "R(8,1,2) I(9,1)");
  const std::string program = dir.write("p.vk", "main = go_forward");
  for (const std::string& unreadable : {dir.folder("folder"), dir.missing("gone")}) {
    SCOPED_TRACE(unreadable);
    {
      LogCapture log;
      // The unreadable program logs "cannot read file". Its robot ends at once, but it still
      // records that path and takes cell 8 from the map. The second program has no robot.
      const auto [area, robots] = World::loadWorld(good, {unreadable, program});
      EXPECT_THAT(log.lines, ElementsAre(programLine(unreadable, "cannot read file")));
      ASSERT_EQ(robots.size(), 1u);
      EXPECT_TRUE(progIs<VokriParser::End>(robots[0]));
      EXPECT_EQ(*robots[0].file, unreadable);
      EXPECT_EQ(robots[0].pos, 8);
    }
    {
      LogCapture log;
      // An unreadable map gives the same fallback as a rejected one: empty area, the map path
      // kept, and a robot at cell 0 facing right.
      const auto [area, robots] = World::loadWorld(unreadable, {program});
      EXPECT_THAT(log.lines, ElementsAre(mapLine(unreadable, "cannot read file")));
      EXPECT_TRUE(area.objects->empty());
      EXPECT_TRUE(area.walls->empty());
      EXPECT_EQ(*area.mapfile, unreadable);
      ASSERT_EQ(robots.size(), 1u);
      EXPECT_EQ(robots[0].pos, 0);
      EXPECT_EQ(robots[0].facing, Facing::FRight);
      EXPECT_TRUE(progIs<VokriParser::Forward>(robots[0]));
    }
  }
}

TEST(ReloadWorld, ReadsMapPathFromAreaAndProgramPathsFromFiles) {
  TempDir dir;
  const std::string map = dir.write("w.map", "R(1,0,1) R(2,0,1) I(3,1)");
  const std::string first = dir.write("a.vk", "main = go_forward");
  const std::string second = dir.write("b.vk", "f = go_forward");

  // The stored world is unrelated to the files: only the map path of the area counts.
  World::AreaVar areaVar(World::makeArea({{50, 5}}, {{50, 51}}, map));
  // These three robots are replaced. The new count comes from the map's two robots and the two
  // program paths.
  World::RobotsVar robotsVar({World::defaultRobot(), World::defaultRobot(), World::defaultRobot()});
  World::FilesVar filesVar({first, second});

  {
    LogCapture log;
    World::reloadWorld(areaVar, robotsVar, filesVar);
    EXPECT_THAT(log.lines, ElementsAre(noMainLine(second)));
  }
  EXPECT_THAT(*areaVar.get().objects, ElementsAre(CellCount{3, 1}));
  EXPECT_TRUE(areaVar.get().walls->empty());
  EXPECT_EQ(*areaVar.get().mapfile, map);
  EXPECT_THAT(positions(robotsVar.get()), ElementsAre(1, 2));
  EXPECT_THAT(files(robotsVar.get()), ElementsAre(first, second));

  // The files are read again on every reload.
  dir.write("w.map", "R(9,0,1) (1,2)");
  filesVar.set({second});
  {
    LogCapture log;
    World::reloadWorld(areaVar, robotsVar, filesVar);
    EXPECT_THAT(log.lines, ElementsAre(noMainLine(second)));
  }
  EXPECT_TRUE(areaVar.get().objects->empty());
  EXPECT_THAT(*areaVar.get().walls, ElementsAre(CellPair{1, 2}));
  EXPECT_THAT(positions(robotsVar.get()), ElementsAre(9));
  EXPECT_THAT(files(robotsVar.get()), ElementsAre(second));
}

}  // namespace
