// The syntax tree of robot programs: statements (Program), conditions (Sensor) and the named
// definitions of a program file (Function).
//
// Trees are immutable and shared: a node may stand in several trees at once (DoWhile and the
// step of a While put one body in two places), so children are held by shared_ptr<const>.
// Learners' files can nest without limit, so nothing here recurses on the depth of a tree:
// destruction and the text forms walk the tree with an explicit stack.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace VokriParser {

struct Program;
struct Sensor;
using ProgramPtr = std::shared_ptr<const Program>;
using SensorPtr = std::shared_ptr<const Sensor>;

// Sensor alternatives, in declaration order.
struct Front_free {};
struct Right_free {};
struct Left_free {};
struct Field_has_item {};
struct Is_carrying {};
struct Facing_up {};
struct Facing_right {};
struct Facing_down {};
struct Facing_left {};
struct And {  // ":&"
  SensorPtr lhs, rhs;
};
struct Or {  // ":|"
  SensorPtr lhs, rhs;
};
struct Not {
  SensorPtr operand;
};

using SensorAlt = std::variant<Front_free, Right_free, Left_free, Field_has_item, Is_carrying,
                               Facing_up, Facing_right, Facing_down, Facing_left, And, Or, Not>;

struct Sensor {
  SensorAlt alt;
  explicit Sensor(SensorAlt a) : alt(std::move(a)) {}
  Sensor(const Sensor&) = delete;
  Sensor& operator=(const Sensor&) = delete;
  ~Sensor();  // iterative: a condition nested 100 000 deep must not overflow the stack
};

// Program alternatives, in declaration order.
struct IfThen {
  SensorPtr cond;
  ProgramPtr body;
};
struct IfThenElse {
  SensorPtr cond;
  ProgramPtr thenPart, elsePart;
};
struct While {
  SensorPtr cond;
  ProgramPtr body;
};
struct Forward {};
struct Turn {};
struct Take {};
struct Drop {};
struct Idle {};
struct Seq {
  ProgramPtr first, second;
};
struct End {};
struct Call {
  std::string name;
};

using ProgramAlt =
    std::variant<IfThen, IfThenElse, While, Forward, Turn, Take, Drop, Idle, Seq, End, Call>;

struct Program {
  ProgramAlt alt;
  explicit Program(ProgramAlt a) : alt(std::move(a)) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program();  // iterative, as ~Sensor
};

// One named definition of a program file ("Def").
struct Function {
  std::string name;
  ProgramPtr body;
};

// The definitions of one program file, the file's last definition first.
using FunctionList = std::vector<Function>;

// One constructor per alternative, taking the fields in declaration order. Alternatives without
// fields return one shared node each.
namespace mk {
ProgramPtr IfThen(SensorPtr cond, ProgramPtr body);
ProgramPtr IfThenElse(SensorPtr cond, ProgramPtr thenPart, ProgramPtr elsePart);
ProgramPtr While(SensorPtr cond, ProgramPtr body);
ProgramPtr Forward();
ProgramPtr Turn();
ProgramPtr Take();
ProgramPtr Drop();
ProgramPtr Idle();
ProgramPtr Seq(ProgramPtr first, ProgramPtr second);
ProgramPtr End();
ProgramPtr Call(std::string name);

SensorPtr Front_free();
SensorPtr Right_free();
SensorPtr Left_free();
SensorPtr Field_has_item();
SensorPtr Is_carrying();
SensorPtr Facing_up();
SensorPtr Facing_right();
SensorPtr Facing_down();
SensorPtr Facing_left();
SensorPtr And(SensorPtr lhs, SensorPtr rhs);
SensorPtr Or(SensorPtr lhs, SensorPtr rhs);
SensorPtr Not(SensorPtr operand);

Function Def(std::string name, ProgramPtr body);
}  // namespace mk

// Text forms. `precedence` is 0 at the top level and for list elements, 11 for a field.
std::string showSensor(const Sensor& sensor);
std::string showProgram(const Program& program, int precedence = 0);
std::string showFunction(const Function& function, int precedence = 0);
std::string showSensors(const std::vector<SensorPtr>& sensors);
std::string showPrograms(const std::vector<ProgramPtr>& programs);
std::string showFunctions(const FunctionList& functions);

}  // namespace VokriParser
