// One step of one robot.
#pragma once

#include <string>

#include "language/Syntax.h"
#include "robot/World.h"

namespace World {

struct StepResult {
  Area area;
  State robot;
  std::string message;  // empty exactly when the robot had nothing left to do
};

StepResult stepRobot(const Area& area, const State& robot);

// The body of the first definition called `name` in `funcs`; when there is none, logs the
// run-time error line for `path` and gives Idle.
VokriParser::ProgramPtr findFunction(const std::string& name, const std::string& path,
                                     const VokriParser::FunctionList& funcs);

}  // namespace World
