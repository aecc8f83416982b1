// Programs far deeper or longer than a learner writes by hand: nothing may recurse on their depth.
#include <gtest/gtest.h>

#include <string>

#include "robot/Sensors.h"
#include "robot/Step.h"
#include "robot/World.h"

namespace {

using namespace World;
namespace mk = VokriParser::mk;
using VokriParser::ProgramPtr;
using VokriParser::SensorPtr;

constexpr int kDeep = 100000;
constexpr int kLong = 1000000;

// Cell 0 facing up: front_free is false, right_free is true.
const Area& emptyArea() {
  static const Area area = makeArea({}, {}, "maps/deep.map");
  return area;
}

bool eval(const SensorPtr& s) {
  return evalSensor(*s, emptyArea(), 0, Facing::FUp, 0);
}

TEST(DeepConditions, EvaluateTextAndDestroy) {
  struct Case {
    const char* what;
    SensorPtr sensor;
    bool expected;
  };
  SensorPtr evenNots = mk::Front_free(), oddNots = mk::Front_free();
  SensorPtr leftAnd = mk::Right_free(), rightAnd = mk::Right_free();
  SensorPtr leftOr = mk::Front_free(), rightOr = mk::Front_free();
  SensorPtr mixed = mk::Right_free();
  for (int i = 0; i < kDeep; ++i) {
    evenNots = mk::Not(evenNots);
    leftAnd = mk::And(leftAnd, mk::Right_free());
    rightAnd = mk::And(mk::Right_free(), rightAnd);
    leftOr = mk::Or(leftOr, mk::Front_free());
    rightOr = mk::Or(mk::Front_free(), rightOr);
    mixed = i % 3 == 0   ? mk::Not(mixed)
            : i % 3 == 1 ? mk::And(mk::Right_free(), mixed)
                         : mk::Or(mixed, mk::Front_free());
  }
  oddNots = mk::Not(evenNots);
  // The last link decides: a false at the bottom of a long :& chain, a true under many :|.
  const SensorPtr deepFalse = mk::And(leftAnd, mk::And(rightAnd, mk::Front_free()));
  const SensorPtr deepTrue = mk::Or(leftOr, mk::Or(rightOr, mk::Right_free()));
  const std::vector<Case> cases = {
      {"even Nots", evenNots, false},
      {"odd Nots", oddNots, true},
      {"left :& chain", leftAnd, true},
      {"right :& chain", rightAnd, true},
      {"left :| chain", leftOr, false},
      {"right :| chain", rightOr, false},
      {":& chains ending false", deepFalse, false},
      {":| chains ending true", deepTrue, true},
      // 33334 Nots over true at the bottom: the :& and :| links pass the value through.
      {"mixed", mixed, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(eval(c.sensor), c.expected) << c.what;

  const std::string text = VokriParser::showSensor(*oddNots);
  EXPECT_EQ(text.size(), 4u * (kDeep + 1) + 10);
  EXPECT_EQ(text.substr(0, 8), "Not Not ");
  EXPECT_EQ(text.substr(text.size() - 14), "Not front_free");
  const std::string andText = VokriParser::showSensor(*leftAnd);
  EXPECT_EQ(andText.substr(0, 3), "(((");
  EXPECT_EQ(andText.substr(andText.size() - 15), " :& Right_free)");

  // A robot tests it in one step.
  const State s = makeState(0, Facing::FUp, 0, mk::IfThen(deepTrue, mk::Turn()), {}, "d.vk");
  EXPECT_EQ(stepRobot(emptyArea(), s).message, "IfThen-condition satisfied, executing");
}

ProgramPtr leftNested(int n) {
  ProgramPtr p = mk::Turn();
  for (int i = 1; i < n; ++i)
    p = mk::Seq(p, mk::Turn());
  return p;
}

ProgramPtr rightNested(int n) {
  ProgramPtr p = mk::Turn();
  for (int i = 1; i < n; ++i)
    p = mk::Seq(mk::Turn(), p);
  return p;
}

TEST(LongSequences, StepAFewTimesAndDestroy) {
  for (ProgramPtr prog : {leftNested(kLong), rightNested(kLong)}) {
    State s = makeState(0, Facing::FUp, 0, prog, {}, "long.vk");
    Area a = emptyArea();
    for (int i = 0; i < 5; ++i) {
      StepResult r = stepRobot(a, s);
      EXPECT_EQ(r.message, "Turning right");
      a = r.area;
      s = r.robot;
    }
    EXPECT_EQ(s.facing, Facing::FRight);
    prog.reset();
    s = State{};  // the rest of the program dies here, the whole tree with it
  }
}

// Running a long left-nested sequence to its end: each statement costs one step.
TEST(LongSequences, RunToTheEnd) {
  constexpr int n = 200000;
  State s = makeState(0, Facing::FUp, 0, leftNested(n), {}, "long.vk");
  Area a = emptyArea();
  int turns = 0;
  for (;;) {
    StepResult r = stepRobot(a, s);
    if (r.message.empty()) break;
    ASSERT_EQ(r.message, "Turning right");
    ++turns;
    s = std::move(r.robot);
  }
  EXPECT_EQ(turns, n);
  EXPECT_TRUE(std::holds_alternative<VokriParser::End>(s.prog->alt));
}

TEST(DeepPrograms, TextFormsAndDestruction) {
  const ProgramPtr left = leftNested(kDeep);
  const std::string text = VokriParser::showProgram(*left);
  EXPECT_EQ(text.substr(0, 10), "Seq (Seq (");
  EXPECT_EQ(text.substr(text.size() - 16), "Turn) Turn) Turn");
  EXPECT_EQ(VokriParser::showFunctions({mk::Def("main", rightNested(5))}),
            "[Def \"main\" (Seq Turn (Seq Turn (Seq Turn (Seq Turn Turn))))]");

  // Loops and conditions nested deep, and a deep tree under a condition.
  ProgramPtr nested = mk::Forward();
  for (int i = 0; i < kDeep; ++i) {
    nested = i % 2 == 0 ? mk::While(mk::Not(mk::Front_free()), nested)
                        : mk::IfThenElse(mk::Right_free(), nested, mk::Idle());
  }
  const std::string nestedText = VokriParser::showProgram(*nested, 11);
  EXPECT_EQ(nestedText.substr(0, 13), "(IfThenElse R");
  EXPECT_EQ(nestedText.back(), ')');
  State s = makeState(0, Facing::FUp, 0, nested, {}, "nested.vk");
  for (int i = 0; i < 4; ++i)
    s = stepRobot(emptyArea(), s).robot;
  EXPECT_EQ(stepRobot(emptyArea(), s).message,
            "IfThenElse-condition satisfied, executing first option");
}

}  // namespace
