// One step of one robot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "language/Syntax.h"
#include "robot/World.h"

namespace World {

struct StepResult {
  Area area;
  State robot;
  std::string message;  // empty exactly when the robot had nothing left to do
};

StepResult stepRobot(const Area& area, const State& robot);

// The same step for the tick, without a StepResult: `area` and `robot` become what stepRobot
// would return, and the message is `text`, followed by `count` in decimal when `counted`. Saves
// the tick a copy of the area and one allocated string per robot.
struct StepNote {
  std::string_view text;  // a fixed text that lives as long as the program
  bool counted = false;
  std::int32_t count = 0;
};
StepNote stepRobotInPlace(Area& area, State& robot);
std::string noteText(const StepNote& note);

// The body of the first definition called `name` in `funcs`; when there is none, logs the
// run-time error line for `path` and gives Idle.
VokriParser::ProgramPtr findFunction(const std::string& name, const std::string& path,
                                     const VokriParser::FunctionList& funcs);

}  // namespace World
