/*
 * Checks one simulation tick. robotLogLines numbers each non-empty step message by the robot's
 * 1-based position. stepAllRobots steps the robots in list order and passes the changed area from
 * each robot to the next. simulationTick runs that step on the AreaVar and RobotsVar, logs the
 * separator and the numbered lines, stores the new world, and returns false when no robot had
 * anything left to do. LogCapture collects the logged lines for each test.
 */
#include "robot/Tick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "robot/Log.h"
#include "support/LogCapture.h"

namespace {

using namespace World;
namespace mk = VokriParser::mk;
using VokriParser::ProgramPtr;
using Lines = std::vector<std::string>;

// Builds a robot carrying no items, facing right at cell 0 unless told otherwise, with no
// functions and a default program file name.
State robot(ProgramPtr prog, Cell pos = 0, Facing facing = Facing::FRight,
            VokriParser::FunctionList funcs = {}, std::string file = "programs/r.vk") {
  return makeState(0, facing, pos, std::move(prog), std::move(funcs), std::move(file));
}

// The separator simulationTick logs before the robot lines; its leading space is part of it, which
// makes 26 characters.
const std::string kSep = " - - - - - - - - - - - - -";

TEST(TickLines, NumbersCountPositions) {
  struct Case {
    Lines messages;
    Lines lines;
  };
  // Empty messages give no line but still count, so the third message becomes Robot 3 and the
  // tenth becomes Robot 10.
  const std::vector<Case> cases = {
      {{}, {}},
      {{"", ""}, {}},
      {{"Moving forward"}, {"Robot 1: Moving forward"}},
      {{"Idling", "", "Turning right"}, {"Robot 1: Idling", "Robot 3: Turning right"}},
      {{"", "", "", "", "", "", "", "", "", "Idling"}, {"Robot 10: Idling"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(robotLogLines(c.messages), c.lines);
}

TEST(TickLines, SeparatorText) {
  EXPECT_EQ(std::string(kSeparator), kSep);
  EXPECT_EQ(kSep.size(), 26u);
}

// Empty texts are logged too, and a text holding a newline stays one logged entry.
TEST(TickLines, LogLinesLogsEachTextInOrder) {
  LogCapture log;
  logLines({"a", "", "b\nc"});
  EXPECT_EQ(log.lines, (Lines{"a", "", "b\nc"}));
}

TEST(StepAll, AreaPassesFromRobotToRobot) {
  const Area area = makeArea({{7, 1}}, {}, "maps/m.map");
  const Robots robots = {robot(mk::Take(), 7), robot(mk::Take(), 7), robot(mk::End(), 7),
                         robot(mk::Drop(), 7)};
  // Robot 1 takes the only item at cell 7, so robot 2 on the same cell finds none; the ended robot
  // gives an empty message, and the dropper carries nothing.
  const StepAllResult r = stepAllRobots(area, robots);
  EXPECT_EQ(r.messages, (Lines{"Taking item, now carrying 1", "Failed taking item", "",
                               "Failed dropping item"}));
  EXPECT_TRUE(r.area.objects->empty());
  ASSERT_EQ(r.robots.size(), 4u);
  EXPECT_EQ(r.robots[0].numItems, 1);
  EXPECT_EQ(r.robots[1].numItems, 0);
  // A robot that drops is seen by those after it.
  const StepAllResult back =
      stepAllRobots(r.area, {robot(mk::IfThen(mk::Field_has_item(), mk::Idle()), 7),
                             makeState(1, Facing::FUp, 7, mk::Drop(), {}, "p.vk"),
                             robot(mk::IfThen(mk::Field_has_item(), mk::Idle()), 7)});
  EXPECT_EQ(back.messages,
            (Lines{"IfThen-condition NOT satisfied, skipping", "Dropping item, now carrying 0",
                   "IfThen-condition satisfied, executing"}));
}

TEST(Tick, LogsSeparatorThenLinesAndStoresTheWorld) {
  AreaVar areaVar(makeArea({{3, 2}}, {{1, 2}}, "maps/m.map"));
  RobotsVar robotsVar({robot(mk::Forward(), 0), robot(mk::End(), 5), robot(mk::Turn(), 9)});
  LogCapture log;
  // Robot 2 has ended and gets no line, yet robot 3 keeps its number; moving forward from cell 0
  // facing right reaches cell 1, and a right turn from FRight gives FDown.
  EXPECT_TRUE(simulationTick(areaVar, robotsVar));
  EXPECT_EQ(log.lines, (Lines{kSep, "Robot 1: Moving forward", "Robot 3: Turning right"}));
  const Robots& after = robotsVar.get();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0].pos, 1);
  EXPECT_EQ(after[2].facing, Facing::FDown);
  EXPECT_EQ(*areaVar.get().mapfile, "maps/m.map");

  log.lines.clear();
  // Each program was a single statement that is now done, so the next tick has nothing to do,
  // returns false and logs not even the separator.
  EXPECT_FALSE(simulationTick(areaVar, robotsVar));
  EXPECT_TRUE(log.lines.empty());
}

TEST(Tick, NothingLeftToDoLogsNothing) {
  struct Case {
    const char* what;
    Robots robots;
  };
  const std::vector<Case> cases = {
      {"no robots", {}},
      {"all ended", {robot(mk::End(), 4), robot(mk::Seq(mk::End(), mk::End()), 8)}},
  };
  for (const Case& c : cases) {
    const Area area = makeArea({{4, 1}}, {{4, 5}}, "maps/m.map");
    AreaVar areaVar(area);
    RobotsVar robotsVar(c.robots);
    LogCapture log;
    // With nothing to do, the tick returns false and leaves the stored area and robots as they
    // were.
    EXPECT_FALSE(simulationTick(areaVar, robotsVar)) << c.what;
    EXPECT_TRUE(log.lines.empty()) << c.what;
    EXPECT_EQ(*areaVar.get().objects, *area.objects) << c.what;
    EXPECT_EQ(*areaVar.get().walls, *area.walls) << c.what;
    ASSERT_EQ(robotsVar.get().size(), c.robots.size()) << c.what;
    for (std::size_t i = 0; i < c.robots.size(); ++i) {
      EXPECT_EQ(robotsVar.get()[i].pos, c.robots[i].pos) << c.what;
    }
  }
}

TEST(Tick, TwoRobotsTakingOneItem) {
  AreaVar areaVar(makeArea({{7, 1}}, {}, "maps/m.map"));
  RobotsVar robotsVar({robot(mk::Take(), 7), robot(mk::Take(), 7)});
  LogCapture log;
  EXPECT_TRUE(simulationTick(areaVar, robotsVar));
  EXPECT_EQ(log.lines,
            (Lines{kSep, "Robot 1: Taking item, now carrying 1", "Robot 2: Failed taking item"}));
  EXPECT_TRUE(areaVar.get().objects->empty());
}

// Lines that steps log themselves come before the tick's own lines.
TEST(Tick, RuntimeErrorLinesComeBeforeTheSeparator) {
  // main only calls itself, so following it never reaches a statement.
  const VokriParser::FunctionList loops = {mk::Def("main", mk::Call("main"))};
  AreaVar areaVar(makeArea({}, {}, "maps/m.map"));
  RobotsVar robotsVar({robot(mk::Turn()), robot(mk::Call("ghost"), 0, Facing::FUp, {}, "a.vk"),
                       robot(mk::Call("main"), 0, Facing::FUp, loops, "b.vk")});
  LogCapture log;
  // The missing function is skipped and the endless call stops its program, so both robots idle
  // this tick; their error lines are logged during stepping, before the separator.
  EXPECT_TRUE(simulationTick(areaVar, robotsVar));
  EXPECT_EQ(
      log.lines,
      (Lines{"\nERROR in a.vk : Runtime error: function \"ghost\" not found\n ->  Skipping call",
             "\nERROR in b.vk : Runtime error: function \"main\" never reaches a statement\n "
             "->  Stopping program",
             kSep, "Robot 1: Turning right", "Robot 2: Idling", "Robot 3: Idling"}));
  log.lines.clear();
  EXPECT_FALSE(simulationTick(areaVar, robotsVar));
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace

namespace {

// simulationTick writes its lines itself; they must be exactly the lines robotLogLines makes
// from the same step messages, also for long numbers and robot numbers above 9.
TEST(Tick, LinesAgreeWithRobotLogLinesForLargeNumbers) {
  // Cell 7 holds a stack of the largest int and cell 8 holds five items, so that large counts must
  // print in full.
  const Area area = makeArea({{7, 2147483647}, {8, 5}}, {}, "maps/m.map");
  Robots robots;
  for (int i = 0; i < 9; ++i)
    robots.push_back(robot(i % 2 ? mk::End() : mk::Turn(), i));
  State carrier = robot(mk::Take(), 8);
  // Taking one more item brings the count to the largest int, 2147483647.
  carrier.numItems = 2147483646;
  robots.push_back(carrier);  // robot 10
  State dropper = robot(mk::Drop(), 3);
  dropper.numItems = 1000000;
  robots.push_back(dropper);               // robot 11
  robots.push_back(robot(mk::Take(), 7));  // robot 12: a stack of 2147483647 items

  const StepAllResult expected = stepAllRobots(area, robots);
  Lines want = {kSep};
  for (const std::string& line : robotLogLines(expected.messages))
    want.push_back(line);
  // Only five turn lines come before them, so the last three lines belong to robots 10, 11 and 12.
  ASSERT_EQ(want[want.size() - 3], "Robot 10: Taking item, now carrying 2147483647");
  ASSERT_EQ(want[want.size() - 2], "Robot 11: Dropping item, now carrying 999999");

  AreaVar areaVar(area);
  RobotsVar robotsVar(robots);
  LogCapture log;
  EXPECT_TRUE(simulationTick(areaVar, robotsVar));
  EXPECT_EQ(log.lines, want);
}

}  // namespace
