// The tick: every robot steps once, in list order, and the log explains what happened.
#pragma once

#include <string>
#include <vector>

#include "robot/Vars.h"
#include "robot/World.h"

namespace World {

inline constexpr const char* kSeparator = " - - - - - - - - - - - - -";

struct StepAllResult {
  Area area;
  Robots robots;
  std::vector<std::string> messages;
};

StepAllResult stepAllRobots(const Area& area, const Robots& robots);

// "Robot " + number + ": " + message for every non-empty message; numbers count positions from 1.
std::vector<std::string> robotLogLines(const std::vector<std::string>& messages);

// Logs each text as one message, in order.
void logLines(const std::vector<std::string>& lines);

// Steps the world held in the two variables; true exactly when the tick logged anything.
bool simulationTick(AreaVar& areaVar, RobotsVar& robotsVar);

}  // namespace World
