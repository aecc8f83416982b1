/*
 * Tests for stepRobot, which advances one robot by a single step and returns the new Area, the
 * robot State and a message, and for findFunction, which resolves a call by name. Helpers build a
 * State with a fixed program file and an Area with a fixed map. run feeds each step's result into
 * the next, and LogCapture records the error lines that are logged. The cases fix the message of
 * each statement, how Seq, While, the If forms and Call rewrite what is left of the program, how
 * item counts behave at the 32-bit limit, and how missing or endless calls are reported.
 */
#include "robot/Step.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "robot/Log.h"
#include "support/LogCapture.h"

namespace {

using namespace World;
namespace mk = VokriParser::mk;
using VokriParser::FunctionList;
using VokriParser::ProgramPtr;

// Collects every logged message while it lives.

const std::string kFile = "programs/robo.vk";

// Defaults to cell 0 facing right, carrying nothing, with no functions; the file is always kFile,
// so logged errors match missingLine and endlessLine.
State robot(ProgramPtr prog, Cell pos = 0, Facing facing = Facing::FRight, std::int32_t items = 0,
            FunctionList funcs = {}) {
  return makeState(items, facing, pos, std::move(prog), std::move(funcs), kFile);
}

Area area(Objects objects = {}, Walls walls = {}) {
  return makeArea(std::move(objects), std::move(walls), "maps/test.map");
}

// Exact text logged when a call names no defined function; note the leading newline.
std::string missingLine(const std::string& name) {
  return "\nERROR in " + kFile + " : Runtime error: function \"" + name +
         "\" not found\n ->  Skipping call";
}

// Exact text logged when a chain of calls never reaches a statement.
std::string endlessLine(const std::string& name) {
  return "\nERROR in " + kFile + " : Runtime error: function \"" + name +
         "\" never reaches a statement\n ->  Stopping program";
}

// A finished program reduces to an End node; this checks for that alternative.
bool isEnd(const ProgramPtr& p) {
  return std::holds_alternative<VokriParser::End>(p->alt);
}

// Steps one robot `n` times on a shared area; returns the messages in order.
std::vector<std::string> run(Area& a, State& s, int n) {
  std::vector<std::string> messages;
  for (int i = 0; i < n; ++i) {
    StepResult r = stepRobot(a, s);
    a = r.area;
    s = r.robot;
    messages.push_back(r.message);
  }
  return messages;
}

constexpr Facing U = Facing::FUp, L = Facing::FLeft, D = Facing::FDown, R = Facing::FRight;
// Largest count a robot or a stack can hold; the full-count cases check that nothing goes past it.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// A finished program answers with an empty message, moves nothing and logs nothing; the objects
// are compared by pointer, so End hands back the very same list.
TEST(Step, EndKeepsEverythingAndSaysNothing) {
  const Area a = area({{0, 2}}, {{0, 1}});
  const State s = robot(mk::End(), 0, L, 3);
  LogCapture log;
  const StepResult r = stepRobot(a, s);
  EXPECT_EQ(r.message, "");
  EXPECT_TRUE(isEnd(r.robot.prog));
  EXPECT_EQ(r.robot.pos, 0);
  EXPECT_EQ(r.robot.facing, L);
  EXPECT_EQ(r.robot.numItems, 3);
  EXPECT_EQ(r.area.objects, a.objects);
  EXPECT_TRUE(log.lines.empty());
}

// One statement: its message and what it leaves behind; the program is End afterwards.
TEST(Step, SimpleStatements) {
  // An input program and situation, then the expected message and the robot and objects after one
  // step.
  struct Case {
    const char* what;
    ProgramPtr prog;
    Cell pos;
    Facing facing;
    std::int32_t items;
    Objects objects;
    Walls walls;
    std::string message;
    Cell newPos;
    Facing newFacing;
    std::int32_t newItems;
    Objects newObjects;
  };
  // Turn always goes clockwise: U to R to D to L to U. Forward moves one column or twenty cells
  // per row, so 279 facing down reaches the last cell, 299. Take uses the first entry for the cell
  // and removes it at count 1 ({5,1},{5,3} leaves {5,3}). A Drop on an empty cell puts {cell,1} at
  // the front of the list, and a Drop on a stack raises its first entry.
  const std::vector<Case> cases = {
      {"idle", mk::Idle(), 4, U, 1, {}, {}, "Idling", 4, U, 1, {}},
      {"turn up", mk::Turn(), 4, U, 0, {}, {}, "Turning right", 4, R, 0, {}},
      {"turn right", mk::Turn(), 4, R, 0, {}, {}, "Turning right", 4, D, 0, {}},
      {"turn down", mk::Turn(), 4, D, 0, {}, {}, "Turning right", 4, L, 0, {}},
      {"turn left", mk::Turn(), 4, L, 0, {}, {}, "Turning right", 4, U, 0, {}},
      {"top edge", mk::Forward(), 0, U, 0, {}, {}, "Movement blocked", 0, U, 0, {}},
      {"east edge", mk::Forward(), 19, R, 0, {}, {}, "Movement blocked", 19, R, 0, {}},
      {"west edge", mk::Forward(), 20, L, 0, {}, {}, "Movement blocked", 20, L, 0, {}},
      {"bottom edge", mk::Forward(), 280, D, 0, {}, {}, "Movement blocked", 280, D, 0, {}},
      {"down to the last cell", mk::Forward(), 279, D, 0, {}, {}, "Moving forward", 299, D, 0, {}},
      {"right", mk::Forward(), 5, R, 0, {}, {}, "Moving forward", 6, R, 0, {}},
      {"left", mk::Forward(), 5, L, 0, {}, {}, "Moving forward", 4, L, 0, {}},
      {"up", mk::Forward(), 25, U, 0, {}, {}, "Moving forward", 5, U, 0, {}},
      {"wall written backwards",
       mk::Forward(),
       5,
       R,
       0,
       {},
       {{6, 5}},
       "Movement blocked",
       5,
       R,
       0,
       {}},
      {"wall as written", mk::Forward(), 25, U, 0, {}, {{25, 5}}, "Movement blocked", 25, U, 0, {}},
      {"wall elsewhere", mk::Forward(), 5, R, 0, {}, {{4, 5}}, "Moving forward", 6, R, 0, {}},
      // Cell -1 is column 19 of row -1: stepping right to cell 0 would wrap round.
      {"off board, wrapping onto the board",
       mk::Forward(),
       -1,
       R,
       0,
       {},
       {},
       "Movement blocked",
       -1,
       R,
       0,
       {}},
      {"off board, stays off", mk::Forward(), -5, U, 0, {}, {}, "Movement blocked", -5, U, 0, {}},
      {"far off board",
       mk::Forward(),
       std::numeric_limits<Cell>::min(),
       U,
       0,
       {},
       {},
       "Movement blocked",
       std::numeric_limits<Cell>::min(),
       U,
       0,
       {}},
      {"below the board, up onto it",
       mk::Forward(),
       310,
       U,
       0,
       {},
       {},
       "Moving forward",
       290,
       U,
       0,
       {}},
      {"take last item",
       mk::Take(),
       5,
       U,
       0,
       {{5, 1}, {5, 3}},
       {},
       "Taking item, now carrying 1",
       5,
       U,
       1,
       {{5, 3}}},
      {"take one of many",
       mk::Take(),
       7,
       U,
       9,
       {{3, 1}, {7, 2}},
       {},
       "Taking item, now carrying 10",
       7,
       U,
       10,
       {{3, 1}, {7, 1}}},
      {"take from nothing",
       mk::Take(),
       7,
       U,
       0,
       {{3, 1}},
       {},
       "Failed taking item",
       7,
       U,
       0,
       {{3, 1}}},
      {"drop with nothing", mk::Drop(), 7, U, 0, {}, {}, "Failed dropping item", 7, U, 0, {}},
      {"drop on a new cell goes in front",
       mk::Drop(),
       7,
       U,
       2,
       {{3, 1}},
       {},
       "Dropping item, now carrying 1",
       7,
       U,
       1,
       {{7, 1}, {3, 1}}},
      {"drop on a stack",
       mk::Drop(),
       3,
       U,
       1,
       {{7, 1}, {3, 1}, {3, 5}},
       {},
       "Dropping item, now carrying 0",
       3,
       U,
       0,
       {{7, 1}, {3, 2}, {3, 5}}},
      // Counts are 32-bit: what cannot be counted fails and changes nothing.
      {"take by a full robot",
       mk::Take(),
       7,
       U,
       kMax,
       {{7, 2}},
       {},
       "Failed taking item",
       7,
       U,
       kMax,
       {{7, 2}}},
      {"drop onto a full stack",
       mk::Drop(),
       7,
       U,
       4,
       {{7, kMax}},
       {},
       "Failed dropping item",
       7,
       U,
       4,
       {{7, kMax}}},
      {"drop beside a full stack",
       mk::Drop(),
       8,
       U,
       kMax,
       {{7, kMax}},
       {},
       "Dropping item, now carrying 2147483646",
       8,
       U,
       kMax - 1,
       {{8, 1}, {7, kMax}}},
      {"take from a full stack",
       mk::Take(),
       7,
       U,
       0,
       {{7, kMax}},
       {},
       "Taking item, now carrying 1",
       7,
       U,
       1,
       {{7, kMax - 1}}},
  };
  // Besides the changed fields, the functions, file, walls and map file must pass through one step
  // unchanged.
  for (const Case& c : cases) {
    const Area a = area(c.objects, c.walls);
    const State s = robot(c.prog, c.pos, c.facing, c.items);
    const StepResult r = stepRobot(a, s);
    EXPECT_EQ(r.message, c.message) << c.what;
    EXPECT_EQ(r.robot.pos, c.newPos) << c.what;
    EXPECT_EQ(r.robot.facing, c.newFacing) << c.what;
    EXPECT_EQ(r.robot.numItems, c.newItems) << c.what;
    EXPECT_EQ(*r.area.objects, c.newObjects) << c.what;
    EXPECT_TRUE(isEnd(r.robot.prog)) << c.what;
    EXPECT_EQ(r.robot.funcs, s.funcs) << c.what;
    EXPECT_EQ(r.robot.file, s.file) << c.what;
    EXPECT_EQ(r.area.walls, a.walls) << c.what;
    EXPECT_EQ(r.area.mapfile, a.mapfile) << c.what;
    // The inputs are values: the step leaves them alone.
    EXPECT_EQ(*a.objects, c.objects) << c.what;
    EXPECT_EQ(s.pos, c.pos) << c.what;
  }
}

// Only the Take, which finds an item at cell 5, must hand back a different objects list. Forward,
// Turn, Idle and a Drop by an empty-handed robot keep the same pointer.
TEST(Step, AreaIsReplacedOnlyBySuccessfulTakeAndDrop) {
  const Area a = area({{5, 1}});
  for (const ProgramPtr& p : {mk::Forward(), mk::Turn(), mk::Idle(), mk::Drop()}) {
    EXPECT_EQ(stepRobot(a, robot(p, 5)).area.objects, a.objects);
  }
  EXPECT_NE(stepRobot(a, robot(mk::Take(), 5)).area.objects, a.objects);
}

// Two items are taken, the third Take fails with an empty stack, and the fourth step is End with
// an empty message.
TEST(Step, TakingEmptiesAStack) {
  Area a = area({{7, 2}});
  State s = robot(mk::Seq(mk::Take(), mk::Seq(mk::Take(), mk::Take())), 7);
  const std::vector<std::string> want = {"Taking item, now carrying 1",
                                         "Taking item, now carrying 2", "Failed taking item", ""};
  EXPECT_EQ(run(a, s, 4), want);
  EXPECT_TRUE(a.objects->empty());
  EXPECT_EQ(s.numItems, 2);
}

// Evaluating the condition uses up the whole step; left is what the program becomes, in
// showProgram form.
TEST(Step, Conditions) {
  struct Case {
    ProgramPtr prog;
    Facing facing;
    std::string message;
    std::string left;  // text form of the program afterwards
  };
  // When its test holds, the While unrolls into Seq of the body and the While itself.
  const ProgramPtr loop = mk::While(mk::Facing_up(), mk::Turn());
  const std::vector<Case> cases = {
      {mk::IfThen(mk::Facing_up(), mk::Take()), U, "IfThen-condition satisfied, executing", "Take"},
      {mk::IfThen(mk::Facing_up(), mk::Take()), D, "IfThen-condition NOT satisfied, skipping",
       "End"},
      {mk::IfThenElse(mk::Facing_up(), mk::Take(), mk::Drop()), U,
       "IfThenElse-condition satisfied, executing first option", "Take"},
      {mk::IfThenElse(mk::Facing_up(), mk::Take(), mk::Drop()), L,
       "IfThenElse-condition NOT satisfied, executing second option", "Drop"},
      {loop, U, "While-condition satisfied, executing", "Seq Turn (While facing_up Turn)"},
      {loop, R, "While-condition NOT satisfied, leaving loop", "End"},
  };
  for (const Case& c : cases) {
    const StepResult r = stepRobot(area(), robot(c.prog, 50, c.facing));
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(VokriParser::showProgram(*r.robot.prog), c.left) << c.message;
    EXPECT_EQ(r.robot.facing, c.facing);  // testing is the whole step
  }
  // The loop goes on with the very same While node.
  const StepResult r = stepRobot(area(), robot(loop, 50, U));
  // The second half of the Seq must be the loop's own node, not a copy.
  EXPECT_EQ(std::get<VokriParser::Seq>(r.robot.prog->alt).second.get(), loop.get());
}

// After its first statement the Seq becomes Seq End Turn, and the next step runs Turn at once,
// with no step spent on the End. From 0 facing right, the robot ends on cell 1 facing down.
TEST(Step, SequenceLeavesSeqEndBehind) {
  Area a = area();
  State s = robot(mk::Seq(mk::Forward(), mk::Turn()), 0, R);
  EXPECT_EQ(run(a, s, 1), std::vector<std::string>{"Moving forward"});
  EXPECT_EQ(VokriParser::showProgram(*s.prog), "Seq End Turn");
  EXPECT_EQ(run(a, s, 1), std::vector<std::string>{"Turning right"});
  EXPECT_TRUE(isEnd(s.prog));
  EXPECT_EQ(run(a, s, 1), std::vector<std::string>{""});
  EXPECT_EQ(s.pos, 1);
  EXPECT_EQ(s.facing, D);
}

// From cell 0 facing right, 19 pairs of test and move reach cell 19, then the test fails and End
// follows: 19 * 2 + 2 = 40 steps.
TEST(Step, WhileWalksToTheEdge) {
  Area a = area();
  State s = robot(mk::While(mk::Front_free(), mk::Forward()), 0, R);
  std::vector<std::string> want;
  for (int i = 0; i < 19; ++i) {
    want.push_back("While-condition satisfied, executing");
    want.push_back("Moving forward");
  }
  want.push_back("While-condition NOT satisfied, leaving loop");
  want.push_back("");
  EXPECT_EQ(run(a, s, 40), want);
  EXPECT_EQ(s.pos, 19);
}

// Left-nested (as the parser reads "a &> b &> c") and right-nested sequences run alike.
TEST(Step, NestingOfSequencesDoesNotMatter) {
  const std::vector<ProgramPtr> parts = {
      mk::Turn(), mk::Forward(), mk::IfThen(mk::Field_has_item(), mk::Seq(mk::Take(), mk::Take())),
      mk::While(mk::Is_carrying(), mk::Seq(mk::Drop(), mk::Turn())), mk::Forward()};
  // left becomes Seq(Seq(Seq(Seq(p0,p1),p2),p3),p4) and right becomes
  // Seq(p0,Seq(p1,Seq(p2,Seq(p3,p4)))).
  ProgramPtr left = parts[0];
  for (std::size_t i = 1; i < parts.size(); ++i)
    left = mk::Seq(left, parts[i]);
  ProgramPtr right = parts.back();
  for (std::size_t i = parts.size() - 1; i-- > 0;)
    right = mk::Seq(parts[i], right);

  // Trace: the turn goes R to D and the move goes from 0 to 20. The item at 20 is taken twice,
  // then the loop drops and turns twice (D to L to U). The last move goes from 20 up to 0, and the
  // stack is back at 3. That is 13 messages plus 3 empty End steps.
  Area a1 = area({{20, 3}}), a2 = area({{20, 3}});
  State s1 = robot(left, 0, R), s2 = robot(right, 0, R);
  const std::vector<std::string> m1 = run(a1, s1, 16), m2 = run(a2, s2, 16);
  const std::vector<std::string> want = {"Turning right",
                                         "Moving forward",
                                         "IfThen-condition satisfied, executing",
                                         "Taking item, now carrying 1",
                                         "Taking item, now carrying 2",
                                         "While-condition satisfied, executing",
                                         "Dropping item, now carrying 1",
                                         "Turning right",
                                         "While-condition satisfied, executing",
                                         "Dropping item, now carrying 0",
                                         "Turning right",
                                         "While-condition NOT satisfied, leaving loop",
                                         "Moving forward",
                                         "",
                                         "",
                                         ""};
  EXPECT_EQ(m1, want);
  EXPECT_EQ(m2, want);
  EXPECT_EQ(*a1.objects, (Objects{{20, 3}}));
  EXPECT_EQ(s1.pos, 0);
  EXPECT_EQ(s1.facing, U);
  EXPECT_EQ(s2.pos, s1.pos);
}

// The call takes no step of its own: the body's three turns go U to R to D to L, then Forward
// moves from 41 left to 40, with nothing logged.
TEST(Step, CallRunsTheBodyThenWhatFollows) {
  const FunctionList funcs = {
      mk::Def("three", mk::Seq(mk::Turn(), mk::Seq(mk::Turn(), mk::Turn())))};
  Area a = area();
  State s = robot(mk::Seq(mk::Call("three"), mk::Forward()), 41, U, 0, funcs);
  LogCapture log;
  const std::vector<std::string> want = {"Turning right", "Turning right", "Turning right",
                                         "Moving forward", ""};
  EXPECT_EQ(run(a, s, 5), want);
  EXPECT_EQ(s.facing, L);
  EXPECT_EQ(s.pos, 40);
  EXPECT_TRUE(log.lines.empty());
}

TEST(Step, LaterDefinitionInTheFileWins) {
  // The list holds the file's last definition first.
  const FunctionList funcs = {mk::Def("f", mk::Turn()), mk::Def("f", mk::Forward()),
                              mk::Def("F", mk::Idle())};
  // findFunction takes the first matching entry, and names are compared case-sensitively, so "F"
  // finds only the Idle definition.
  EXPECT_EQ(stepRobot(area(), robot(mk::Call("f"), 0, U, 0, funcs)).message, "Turning right");
  EXPECT_EQ(stepRobot(area(), robot(mk::Call("F"), 0, U, 0, funcs)).message, "Idling");
}

TEST(Step, CallOfAMissingFunctionIdles) {
  struct Case {
    ProgramPtr prog;
    std::string missing;
    std::string left;
  };
  // outer calls "Inner", which differs in case from the defined "inner", so expanding outer hits a
  // missing call within the same step.
  const FunctionList funcs = {mk::Def("outer", mk::Seq(mk::Call("Inner"), mk::Turn())),
                              mk::Def("inner", mk::Turn())};
  const std::vector<Case> cases = {
      {mk::Call("nope"), "nope", "End"},
      {mk::Seq(mk::Call("nope"), mk::Forward()), "nope", "Seq End Forward"},
      {mk::Call("outer"), "Inner", "Seq End Turn"},  // names differ in case
  };
  // Each failing call idles, logs exactly one line and is replaced by End; whatever follows it
  // stays in the program.
  for (const Case& c : cases) {
    LogCapture log;
    const StepResult r = stepRobot(area(), robot(c.prog, 0, R, 0, funcs));
    EXPECT_EQ(r.message, "Idling");
    EXPECT_EQ(log.lines, std::vector<std::string>{missingLine(c.missing)});
    EXPECT_EQ(VokriParser::showProgram(*r.robot.prog), c.left);
  }
  // The part after the failed call runs in the next step.
  Area a = area();
  State s = robot(mk::Seq(mk::Call("nope"), mk::Forward()), 0, R, 0, funcs);
  LogCapture log;
  EXPECT_EQ(run(a, s, 3), (std::vector<std::string>{"Idling", "Moving forward", ""}));
  EXPECT_EQ(log.lines.size(), 1u);
}

// Chains of calls that never reach a statement end the program instead of hanging the tick.
TEST(Step, EndlessCallChainsStop) {
  struct Case {
    const char* what;
    ProgramPtr prog;
    FunctionList funcs;
    std::string name;
  };
  // The cases cover a self call, two functions calling each other, a call on the left of its own
  // Seq, and a chain reached only after skipping a finished End. The name reported is the one the
  // program called, not the one that loops.
  const std::vector<Case> cases = {
      {"main = main", mk::Call("main"), {mk::Def("main", mk::Call("main"))}, "main"},
      {"f = g, g = f",
       mk::Seq(mk::Call("f"), mk::Turn()),
       {mk::Def("g", mk::Call("f")), mk::Def("f", mk::Call("g"))},
       "f"},
      {"f = f &> go_forward",
       mk::Call("f"),
       {mk::Def("f", mk::Seq(mk::Call("f"), mk::Forward()))},
       "f"},
      {"reached through a finished part",
       mk::Seq(mk::End(), mk::Call("h")),
       {mk::Def("h", mk::Call("loop")), mk::Def("loop", mk::Call("loop"))},
       "h"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    Area a = area();
    State s = robot(c.prog, 5, U, 0, c.funcs);
    // The chain step idles and ends the program without moving or turning the robot; the following
    // step is an empty End.
    EXPECT_EQ(run(a, s, 2), (std::vector<std::string>{"Idling", ""})) << c.what;
    EXPECT_EQ(log.lines, std::vector<std::string>{endlessLine(c.name)}) << c.what;
    EXPECT_TRUE(isEnd(s.prog)) << c.what;
    EXPECT_EQ(s.pos, 5) << c.what;
    EXPECT_EQ(s.facing, U) << c.what;
  }
}

// A long but finite chain of calls is no endless one.
TEST(Step, LongCallChainReachesItsStatement) {
  const auto name = [](int i) {
    std::string n = "f";
    n += std::to_string(i);
    return n;
  };
  FunctionList funcs;
  // Chaining f0 through f4999 each to the next, ending in a Turn, shows that length alone does not
  // make a chain endless: it must resolve in one step.
  for (int i = 0; i < 5000; ++i)
    funcs.push_back(mk::Def(name(i), mk::Call(name(i + 1))));
  funcs.push_back(mk::Def("f5000", mk::Turn()));
  LogCapture log;
  const StepResult r = stepRobot(area(), robot(mk::Call("f0"), 0, U, 0, std::move(funcs)));
  EXPECT_EQ(r.message, "Turning right");
  EXPECT_TRUE(log.lines.empty());
}

// A found function returns the stored body pointer itself and logs nothing. A missing one gives an
// Idle program and logs missingLine's text with the file passed in, even with an empty file name
// and an empty list.
TEST(FindFunction, FirstDefinitionOfTheNameOrIdle) {
  const ProgramPtr body = mk::Seq(mk::Turn(), mk::Forward());
  const FunctionList funcs = {mk::Def("main", body), mk::Def("main", mk::Take())};
  LogCapture log;
  EXPECT_EQ(findFunction("main", "p.vk", funcs).get(), body.get());
  EXPECT_TRUE(log.lines.empty());
  const ProgramPtr missing = findFunction("Main", "programs/x.vk", funcs);
  EXPECT_TRUE(std::holds_alternative<VokriParser::Idle>(missing->alt));
  EXPECT_EQ(log.lines, std::vector<std::string>{"\nERROR in programs/x.vk : Runtime error: "
                                                "function \"Main\" not found\n ->  Skipping call"});
  findFunction("main", "", {});
  EXPECT_EQ(log.lines.back(),
            "\nERROR in  : Runtime error: function \"main\" not found\n ->  Skipping call");
}

}  // namespace
