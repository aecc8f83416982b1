#include "robot/Tick.h"

#include <algorithm>
#include <utility>

#include "robot/Log.h"
#include "robot/Step.h"

namespace World {

StepAllResult stepAllRobots(const Area& area, const Robots& robots) {
  StepAllResult out{area, {}, {}};
  out.robots.reserve(robots.size());
  out.messages.reserve(robots.size());
  // Each robot sees the items that the robots before it took or dropped in this tick.
  for (const State& robot : robots) {
    StepResult step = stepRobot(out.area, robot);
    out.area = std::move(step.area);
    out.robots.push_back(std::move(step.robot));
    out.messages.push_back(std::move(step.message));
  }
  return out;
}

namespace {
// "Robot " + number + ": " + message, written into `line`, whose buffer is reused line by line.
void formatLine(std::string& line, std::size_t number, const std::string& message) {
  line.assign("Robot ");
  line += std::to_string(number);
  line += ": ";
  line += message;
}
}  // namespace

std::vector<std::string> robotLogLines(const std::vector<std::string>& messages) {
  std::vector<std::string> lines;
  std::size_t number = 0;
  for (const std::string& message : messages) {
    ++number;  // a robot without a line still uses up its number
    if (message.empty()) continue;
    formatLine(lines.emplace_back(), number, message);
  }
  return lines;
}

void logLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) logMessage(line);
}

bool simulationTick(AreaVar& areaVar, RobotsVar& robotsVar) {
  const Area& area = areaVar.get();
  const Robots& robots = robotsVar.get();
  StepAllResult stepped = stepAllRobots(area, robots);
  // The lines of robotLogLines, logged as they are made: one buffer instead of one per line.
  const std::vector<std::string>& messages = stepped.messages;
  const bool logged =
      std::any_of(messages.begin(), messages.end(), [](const std::string& m) { return !m.empty(); });
  if (logged) {
    logMessage(kSeparator);
    std::string line;
    for (std::size_t i = 0; i < messages.size(); ++i) {
      if (messages[i].empty()) continue;
      formatLine(line, i + 1, messages[i]);
      logMessage(line);
    }
  }
  areaVar.set(std::move(stepped.area));
  robotsVar.set(std::move(stepped.robots));
  return logged;
}

}  // namespace World
