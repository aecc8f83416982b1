#include "robot/Tick.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "robot/Log.h"
#include "robot/Step.h"

namespace World {
namespace {

void appendNumber(std::string& out, std::int64_t n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

// "Robot " + number + ": " + message.
void formatLine(std::string& line, std::size_t number, std::string_view message) {
  line.clear();
  line.append("Robot ", 6);
  appendNumber(line, static_cast<std::int64_t>(number));
  line.append(": ", 2);
  line.append(message);
}

// The same line for a step note, written into `buffer`; step notes are short fixed texts, so the
// line always fits and no string is allocated.
std::string_view formatLine(char (&buffer)[160], std::size_t number, const StepNote& note) {
  char* out = buffer;
  char* const end = buffer + sizeof buffer;
  auto put = [&](std::string_view piece) {
    out = std::copy_n(piece.data(), std::min<std::size_t>(piece.size(), end - out), out);
  };
  put("Robot ");
  out = std::to_chars(out, end, number).ptr;
  put(": ");
  put(note.text);
  if (note.counted) out = std::to_chars(out, end, note.count).ptr;
  return {buffer, static_cast<std::size_t>(out - buffer)};
}

// Steps every robot in list order on one area, handing the area from robot to robot, so each
// robot sees the items that the robots before it took or dropped.
std::vector<StepNote> stepEach(Area& area, Robots& robots) {
  std::vector<StepNote> notes;
  notes.reserve(robots.size());
  for (State& robot : robots)
    notes.push_back(stepRobotInPlace(area, robot));
  return notes;
}

}  // namespace

StepAllResult stepAllRobots(const Area& area, const Robots& robots) {
  StepAllResult out{area, robots, {}};
  const std::vector<StepNote> notes = stepEach(out.area, out.robots);
  out.messages.reserve(notes.size());
  for (const StepNote& note : notes)
    out.messages.push_back(noteText(note));
  return out;
}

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
  for (const std::string& line : lines)
    logMessage(line);
}

// stepAllRobots, robotLogLines and logLines in one pass over compact step notes: the lines are
// the same, without a string per message and per line.
bool simulationTick(AreaVar& areaVar, RobotsVar& robotsVar) {
  Area area = areaVar.get();
  Robots robots = robotsVar.get();
  const std::vector<StepNote> notes = stepEach(area, robots);
  const bool logged =
      std::any_of(notes.begin(), notes.end(), [](const StepNote& n) { return !n.text.empty(); });
  if (logged) {
    logMessage(kSeparator);
    char buffer[160];
    for (std::size_t i = 0; i < notes.size(); ++i) {
      if (notes[i].text.empty()) continue;  // this robot has ended; its number stays used
      logMessage(formatLine(buffer, i + 1, notes[i]));
    }
  }
  areaVar.set(std::move(area));
  robotsVar.set(std::move(robots));
  return logged;
}

}  // namespace World
