/*
 * Checks the robot-program syntax tree: its text forms, the nodes the mk constructors build, and
 * how shared subtrees are owned and freed. showSensor, showProgram, showFunction and the list
 * printers turn trees back into text. Their precedence argument works like this: at 11 any form
 * with arguments is bracketed, and at 0 it stands bare. The node tests rely on two things: mk
 * hands out one node for each fieldless alternative, and nodes hold their children by shared
 * pointer, so one subtree can stand in several trees.
 */
#include "language/Syntax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace VokriParser;

// Right_free and Left_free print with a capital while the other atoms are lower case. A binary :&
// or :| is bracketed even at the top, while Not before an atom or another Not takes no brackets.
TEST(SyntaxText, SensorForms) {
  struct Case {
    SensorPtr sensor;
    std::string text;
  };
  const std::vector<Case> cases = {
      {mk::Front_free(), "front_free"},
      {mk::Right_free(), "Right_free"},
      {mk::Left_free(), "Left_free"},
      {mk::Field_has_item(), "field_has_item"},
      {mk::Is_carrying(), "is_carrying"},
      {mk::Facing_up(), "facing_up"},
      {mk::Facing_right(), "facing_right"},
      {mk::Facing_down(), "facing_down"},
      {mk::Facing_left(), "facing_left"},
      {mk::Not(mk::And(mk::Facing_up(), mk::Is_carrying())), "Not (facing_up :& is_carrying)"},
      {mk::Not(mk::Not(mk::Facing_down())), "Not Not facing_down"},
      {mk::Or(mk::Right_free(), mk::Left_free()), "(Right_free :| Left_free)"},
      {mk::And(mk::Or(mk::Front_free(), mk::Not(mk::Left_free())), mk::Facing_left()),
       "((front_free :| Not Left_free) :& facing_left)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(showSensor(*c.sensor), c.text);
}

// Each case gives the precedence of the surrounding context. Arguments of an application come out
// at 11, so a nested Seq or Call is bracketed, while a sensor argument keeps its own form.
TEST(SyntaxText, ProgramForms) {
  struct Case {
    ProgramPtr program;
    int precedence;
    std::string text;
  };
  const std::vector<Case> cases = {
      {mk::Forward(), 0, "Forward"},
      {mk::Turn(), 11, "Turn"},
      {mk::Take(), 0, "Take"},
      {mk::Drop(), 0, "Drop"},
      {mk::Idle(), 0, "Idle"},
      {mk::End(), 11, "End"},
      {mk::Seq(mk::While(mk::Front_free(), mk::Forward()), mk::Turn()), 0,
       "Seq (While front_free Forward) Turn"},
      {mk::IfThen(mk::Not(mk::Front_free()), mk::Call("x")), 0,
       "IfThen Not front_free (Call \"x\")"},
      {mk::IfThenElse(mk::Or(mk::Right_free(), mk::Left_free()), mk::Take(), mk::Drop()), 0,
       "IfThenElse (Right_free :| Left_free) Take Drop"},
      {mk::Seq(mk::Forward(), mk::End()), 0, "Seq Forward End"},
      {mk::Call("main"), 0, "Call \"main\""},
      {mk::Call("main"), 11, "(Call \"main\")"},
      {mk::Seq(mk::Forward(), mk::Turn()), 11, "(Seq Forward Turn)"},
      {mk::Seq(mk::Seq(mk::Take(), mk::Drop()), mk::Seq(mk::Idle(), mk::Call("a-b_1"))), 0,
       "Seq (Seq Take Drop) (Seq Idle (Call \"a-b_1\"))"},
      {mk::Call("say \"hi\""), 0, "Call \"say \\\"hi\\\"\""},
      {mk::Call("back\\slash"), 0, "Call \"back\\\\slash\""},
      {mk::Call(""), 0, "Call \"\""},
  };
  // Call names print as quoted strings with quotes and backslashes escaped, and an empty name
  // still shows its pair of quotes.
  for (const Case& c : cases) {
    EXPECT_EQ(showProgram(*c.program, c.precedence), c.text);
  }
}

// A Def prints like an application of the quoted name and the body; lists join elements with a
// bare comma and print an empty list as [].
TEST(SyntaxText, FunctionsAndLists) {
  EXPECT_EQ(showFunction(mk::Def("main", mk::End())), "Def \"main\" End");
  EXPECT_EQ(showFunction(mk::Def("f", mk::Seq(mk::Idle(), mk::Idle())), 11),
            "(Def \"f\" (Seq Idle Idle))");
  EXPECT_EQ(showFunctions({mk::Def("f", mk::Idle()), mk::Def("main", mk::Call("f"))}),
            "[Def \"f\" Idle,Def \"main\" (Call \"f\")]");
  EXPECT_EQ(showFunctions({}), "[]");
  // List elements stand at the top level: no parentheses of their own.
  EXPECT_EQ(showPrograms({mk::Seq(mk::Turn(), mk::Turn()), mk::End()}), "[Seq Turn Turn,End]");
  EXPECT_EQ(showPrograms({}), "[]");
  EXPECT_EQ(showSensors({mk::Not(mk::Is_carrying()), mk::And(mk::Facing_up(), mk::Front_free())}),
            "[Not is_carrying,(facing_up :& front_free)]");
  EXPECT_EQ(showSensors({}), "[]");
}

// Two calls of one fieldless constructor give the very same node, while different alternatives
// give different nodes; alt is the variant telling which alternative a node is.
TEST(SyntaxNodes, FieldlessAlternativesShareOneNode) {
  EXPECT_EQ(mk::End().get(), mk::End().get());
  EXPECT_EQ(mk::Forward().get(), mk::Forward().get());
  EXPECT_NE(mk::Forward().get(), mk::Turn().get());
  EXPECT_EQ(mk::Front_free().get(), mk::Front_free().get());
  EXPECT_TRUE(std::holds_alternative<End>(mk::End()->alt));
  EXPECT_TRUE(std::holds_alternative<Facing_left>(mk::Facing_left()->alt));
}

// The constructors keep the subtrees they are given rather than copying them, so the While body
// and the Def body are the passed node itself, and the branches equal the shared Take and Drop
// nodes.
TEST(SyntaxNodes, ConstructorsKeepFieldsInOrder) {
  ProgramPtr body = mk::Turn();
  ProgramPtr w = mk::While(mk::Is_carrying(), body);
  const auto& alt = std::get<While>(w->alt);
  EXPECT_TRUE(std::holds_alternative<Is_carrying>(alt.cond->alt));
  EXPECT_EQ(alt.body.get(), body.get());
  const ProgramPtr choice = mk::IfThenElse(mk::Facing_up(), mk::Take(), mk::Drop());
  const auto& ite = std::get<IfThenElse>(choice->alt);
  EXPECT_EQ(ite.thenPart.get(), mk::Take().get());
  EXPECT_EQ(ite.elsePart.get(), mk::Drop().get());
  Function f = mk::Def("g", body);
  EXPECT_EQ(f.name, "g");
  EXPECT_EQ(f.body.get(), body.get());
}

// A subtree standing in two trees must survive the death of either holder.
TEST(SyntaxNodes, SharedSubtreeOutlivesOneHolder) {
  ProgramPtr body = mk::Seq(mk::Forward(), mk::IfThen(mk::Not(mk::Field_has_item()), mk::Take()));
  ProgramPtr loop = mk::While(mk::Front_free(), body);
  ProgramPtr stepped = mk::Seq(body, loop);  // as a While step builds it
  body.reset();
  loop.reset();
  EXPECT_EQ(showProgram(*stepped),
            "Seq (Seq Forward (IfThen Not field_has_item Take)) "
            "(While front_free (Seq Forward (IfThen Not field_has_item Take)))");
  // Copying first takes a share of body, so resetting stepped frees the outer Seq and the While
  // but leaves body alive through keep.
  const ProgramPtr keep = std::get<Seq>(stepped->alt).first;
  stepped.reset();
  EXPECT_EQ(showProgram(*keep), "Seq Forward (IfThen Not field_has_item Take)");
}

// Nested loop bodies shared twice at every level (as DoWhile reads) die without deep recursion.
TEST(SyntaxNodes, DeeplySharedBodiesDieFlat) {
  ProgramPtr body = mk::Forward();
  for (int i = 0; i < 100000; ++i) {
    // Each round adds only two nodes, because Front_free is shared, yet doubles the unfolded tree.
    // The graph stays small while its depth reaches 100000.
    body = mk::Seq(body, mk::While(mk::Front_free(), body));
  }
  // Nothing is asserted before SUCCEED: the test fails only if freeing this chain crashes, as a
  // stack overflow would.
  body.reset();

  // One child held twice by the same node, at every level.
  ProgramPtr twice = mk::Turn();
  SensorPtr both = mk::Is_carrying();
  for (int i = 0; i < 100000; ++i) {
    // Even rounds build Seq and And, odd rounds IfThenElse and Or, so both program and sensor
    // nodes with a repeated child are freed at depth.
    twice = i % 2 == 0 ? mk::Seq(twice, twice) : mk::IfThenElse(both, twice, twice);
    both = i % 2 == 0 ? mk::And(both, both) : mk::Or(both, both);
  }
  twice.reset();
  both.reset();
  SUCCEED();
}

}  // namespace
