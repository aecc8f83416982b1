// One step of one robot.
//
// The step walks down the robot's program to the statement that runs now, without recursion: a
// Seq pushes its second part onto a continuation stack and goes on with its first part; an End
// whose continuation is not empty pops the next part (a finished part costs no step); a Call
// goes on with the body of its definition. Any other statement executes and ends the step.
//
// The program left afterwards is the executed statement's own remainder followed by the
// continuation. With one continuation part that is exactly Seq(remainder, part), as a learner
// would expect. With more parts it is built right-nested, Seq(remainder, Seq(r1, Seq(r2, ...))),
// although the parser nests "a &> b &> c" to the left, Seq(Seq(a, b), c). Both shapes run the
// same statements in the same order, with the same messages and effects; nothing but the step
// looks at the shape. Keeping the left shape would make every step rebuild the whole left spine,
// O(length) per step for a long sequence; the right shape makes the next step find its
// statement at the top, so a long sequence costs O(1) per step once it has been entered.
//
// A chain of calls that never reaches a statement (main = main) would loop for ever; after
// kMaxCalls resolutions in one step the step gives up, logs why and ends the program.
#include "robot/Step.h"

#include <array>
#include <limits>
#include <utility>
#include <vector>

#include "robot/Log.h"
#include "robot/Sensors.h"

namespace World {
namespace {

using VokriParser::Program;
using VokriParser::ProgramPtr;

constexpr int kMaxCalls = 10000;

const ProgramPtr& endProgram() {
  static const ProgramPtr node = VokriParser::mk::End();
  return node;
}

const ProgramPtr& idleProgram() {
  static const ProgramPtr node = VokriParser::mk::Idle();
  return node;
}

const VokriParser::SensorPtr& frontFree() {
  static const VokriParser::SensorPtr node = VokriParser::mk::Front_free();
  return node;
}

const std::string& emptyText() {
  static const std::string text;
  return text;
}

// Parts of the program still to run after the current statement, innermost last. The entries
// point into the robot's tree or its definitions, which outlive the step. Shallow programs keep
// the stack in the frame.
class Continuation {
 public:
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  void push(const ProgramPtr* part) {
    if (size_ < kInline) {
      inline_[size_] = part;
    } else {
      spill_.push_back(part);
    }
    ++size_;
  }
  const ProgramPtr* pop() {
    --size_;
    if (size_ < kInline) return inline_[size_];
    const ProgramPtr* part = spill_.back();
    spill_.pop_back();
    return part;
  }
  const ProgramPtr* operator[](std::size_t i) const {
    return i < kInline ? inline_[i] : spill_[i - kInline];
  }

 private:
  static constexpr std::size_t kInline = 16;
  std::array<const ProgramPtr*, kInline> inline_;
  std::vector<const ProgramPtr*> spill_;
  std::size_t size_ = 0;
};

// The remainder of the executed statement followed by the continuation, right-nested.
ProgramPtr resume(ProgramPtr remainder, const Continuation& rest) {
  if (rest.empty()) return remainder;
  ProgramPtr tail = *rest[0];
  for (std::size_t i = 1; i < rest.size(); ++i) {
    tail = VokriParser::mk::Seq(*rest[i], std::move(tail));
  }
  return VokriParser::mk::Seq(std::move(remainder), std::move(tail));
}

const ProgramPtr* lookup(const std::string& name, const VokriParser::FunctionList* funcs) {
  if (funcs == nullptr) return nullptr;
  for (const VokriParser::Function& f : *funcs) {
    if (f.name == name) return &f.body;
  }
  return nullptr;
}

void logMissingFunction(const std::string& name, const std::string& path) {
  logMessage("\nERROR in " + path + " : Runtime error: function \"" + name +
             "\" not found\n ->  Skipping call");
}

void logEndlessCalls(const std::string& name, const std::string& path) {
  logMessage("\nERROR in " + path + " : Runtime error: function \"" + name +
             "\" never reaches a statement\n ->  Stopping program");
}

Facing turnedRight(Facing f) {
  switch (f) {
    case Facing::FUp:
      return Facing::FRight;
    case Facing::FRight:
      return Facing::FDown;
    case Facing::FDown:
      return Facing::FLeft;
    case Facing::FLeft:
      return Facing::FUp;
  }
  return f;
}

bool hasWall(const Walls& walls, Cell a, Cell b) {
  for (const CellPair& w : walls) {
    if ((w.cellA == a && w.cellB == b) || (w.cellA == b && w.cellB == a)) return true;
  }
  return false;
}

// The move rule: the target must lie on the board, no wall either way, and a sideways step
// must stay within its row (both column and row changing means it wrapped round an edge). From
// a board cell this is exactly the front_free test, which knows the walls by cell; only a robot
// off the board needs the rule spelled out.
bool moveForward(const Area& area, State& robot) {
  std::int64_t offset = 0;
  switch (robot.facing) {
    case Facing::FUp:
      offset = -kColumns;
      break;
    case Facing::FLeft:
      offset = -1;
      break;
    case Facing::FDown:
      offset = kColumns;
      break;
    case Facing::FRight:
      offset = 1;
      break;
  }
  constexpr Cell kLastCell = kColumns * kRows - 1;
  const std::int64_t wide = std::int64_t{robot.pos} + offset;
  if (robot.pos >= 0 && robot.pos <= kLastCell) {
    if (!evalSensor(*frontFree(), area, robot.numItems, robot.facing, robot.pos)) return false;
  } else {
    if (wide < 0 || wide > kLastCell) return false;
    const Cell target = static_cast<Cell>(wide);
    if (hasWall(*area.walls, robot.pos, target)) return false;
    const ColRow from = cellToColRow(robot.pos);
    const ColRow to = cellToColRow(target);
    if (from.column != to.column && from.row != to.row) return false;
  }
  robot.pos = static_cast<Cell>(wide);
  return true;
}

const CellCount* firstEntry(const Objects& objects, Cell cell) {
  for (const CellCount& entry : objects) {
    if (entry.cell == cell) return &entry;
  }
  return nullptr;
}

constexpr std::int32_t kMaxCount = std::numeric_limits<std::int32_t>::max();

// Counts are 32-bit: a take by a robot that cannot carry one more, or a drop onto a stack that
// cannot hold one more, fails like any other impossible take or drop instead of wrapping round.
bool take(Area& area, State& robot) {
  const Objects& objects = *area.objects;
  if (firstEntry(objects, robot.pos) == nullptr || robot.numItems == kMaxCount) return false;
  area.objects = share(removeItem(robot.pos, objects));
  ++robot.numItems;
  return true;
}

bool drop(Area& area, State& robot) {
  if (robot.numItems <= 0) return false;
  const Objects& objects = *area.objects;
  const CellCount* entry = firstEntry(objects, robot.pos);
  if (entry != nullptr) {
    if (entry->count == kMaxCount) return false;
    area.objects = share(addItem(robot.pos, objects));
  } else {
    Objects grown;
    grown.reserve(objects.size() + 1);
    grown.push_back({robot.pos, 1});
    grown.insert(grown.end(), objects.begin(), objects.end());
    area.objects = share(std::move(grown));
  }
  --robot.numItems;
  return true;
}

StepNote fixed(std::string_view text) {
  return StepNote{text};
}
StepNote counted(std::string_view text, std::int32_t count) {
  return StepNote{text, true, count};
}

// Executes one statement that is neither Seq, End nor Call; `self` holds it. Changes the fields
// of `area` and `robot` that the statement changes, sets `note` and returns what is left of the
// statement.
ProgramPtr execute(const ProgramPtr& self, Area& area, State& robot, StepNote& note) {
  auto holds = [&](const VokriParser::SensorPtr& cond) {
    return evalSensor(*cond, area, robot.numItems, robot.facing, robot.pos);
  };
  const Program& p = *self;
  switch (p.alt.index()) {
    case 0: {  // IfThen
      const auto& s = std::get<VokriParser::IfThen>(p.alt);
      if (holds(s.cond)) {
        note = fixed("IfThen-condition satisfied, executing");
        return s.body;
      }
      note = fixed("IfThen-condition NOT satisfied, skipping");
      return endProgram();
    }
    case 1: {  // IfThenElse
      const auto& s = std::get<VokriParser::IfThenElse>(p.alt);
      if (holds(s.cond)) {
        note = fixed("IfThenElse-condition satisfied, executing first option");
        return s.thenPart;
      }
      note = fixed("IfThenElse-condition NOT satisfied, executing second option");
      return s.elsePart;
    }
    case 2: {  // While
      const auto& s = std::get<VokriParser::While>(p.alt);
      if (holds(s.cond)) {
        note = fixed("While-condition satisfied, executing");
        return VokriParser::mk::Seq(s.body, self);
      }
      note = fixed("While-condition NOT satisfied, leaving loop");
      return endProgram();
    }
    case 3:  // Forward
      note = fixed(moveForward(area, robot) ? "Moving forward" : "Movement blocked");
      return endProgram();
    case 4:  // Turn
      robot.facing = turnedRight(robot.facing);
      note = fixed("Turning right");
      return endProgram();
    case 5:  // Take
      note = take(area, robot) ? counted("Taking item, now carrying ", robot.numItems)
                               : fixed("Failed taking item");
      return endProgram();
    case 6:  // Drop
      note = drop(area, robot) ? counted("Dropping item, now carrying ", robot.numItems)
                               : fixed("Failed dropping item");
      return endProgram();
    default:  // Idle; Seq, End and Call never get here
      note = fixed("Idling");
      return endProgram();
  }
}

}  // namespace

StepNote stepRobotInPlace(Area& area, State& robot) {
  if (robot.prog == nullptr) return {};
  const VokriParser::FunctionList* funcs = robot.funcs.get();
  const std::string& file = robot.file ? *robot.file : emptyText();

  // Every pointer below points into robot.prog or robot.funcs, which stay put until the new
  // program has been built.
  Continuation rest;
  const ProgramPtr* current = &robot.prog;
  const std::string* firstCalled = nullptr;
  int calls = 0;
  for (;;) {
    const Program& p = **current;
    if (const auto* seq = std::get_if<VokriParser::Seq>(&p.alt)) {
      rest.push(&seq->second);
      current = &seq->first;
    } else if (std::holds_alternative<VokriParser::End>(p.alt)) {
      if (rest.empty()) {
        // Nothing left to do: the robot keeps everything and says nothing.
        robot.prog = ProgramPtr(*current);
        return {};
      }
      current = rest.pop();
    } else if (const auto* call = std::get_if<VokriParser::Call>(&p.alt)) {
      if (firstCalled == nullptr) firstCalled = &call->name;
      if (++calls > kMaxCalls) {
        logEndlessCalls(*firstCalled, file);
        robot.prog = endProgram();
        return fixed("Idling");
      }
      current = lookup(call->name, funcs);
      if (current == nullptr) {
        logMissingFunction(call->name, file);
        current = &idleProgram();
      }
    } else {
      break;
    }
  }
  StepNote note;
  ProgramPtr next = resume(execute(*current, area, robot, note), rest);
  robot.prog = std::move(next);
  return note;
}

std::string noteText(const StepNote& note) {
  std::string text(note.text);
  if (note.counted) text += std::to_string(note.count);
  return text;
}

StepResult stepRobot(const Area& area, const State& robot) {
  StepResult r{area, robot, {}};
  r.message = noteText(stepRobotInPlace(r.area, r.robot));
  return r;
}

ProgramPtr findFunction(const std::string& name, const std::string& path,
                        const VokriParser::FunctionList& funcs) {
  if (const ProgramPtr* body = lookup(name, &funcs)) return *body;
  logMissingFunction(name, path);
  return idleProgram();
}

}  // namespace World
