#include "robot/Tick.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

#include "robot/Log.h"
#include "robot/Step.h"

namespace World {
namespace {

// The most digits of a std::size_t, and so the longest "Robot " + number + ": ".
constexpr std::size_t kNumberRoom = std::numeric_limits<std::size_t>::digits10 + 1;
constexpr std::size_t kPrefixRoom = 6 + kNumberRoom + 2;

// Writes "Robot " + number + ": " at `out`, which has room for kPrefixRoom characters, and gives
// the end of what it wrote. Both line forms start this way; writing characters rather than a
// string keeps the step-note form free of allocations, and inlining keeps the tick's loop, a line
// per robot, free of calls.
[[gnu::always_inline]] inline char* putPrefix(char* out, std::size_t number) {
  out = std::copy_n("Robot ", 6, out);
  out = std::to_chars(out, out + kNumberRoom, number).ptr;
  return std::copy_n(": ", 2, out);
}

// "Robot " + number + ": " + message.
void formatLine(std::string& line, std::size_t number, std::string_view message) {
  char prefix[kPrefixRoom];
  line.assign(prefix, putPrefix(prefix, number));
  line.append(message);
}

// The same line for a step note, written into `buffer`; step notes are short fixed texts, so the
// line always fits and no string is allocated.
std::string_view formatLine(char (&buffer)[160], std::size_t number, const StepNote& note) {
  static_assert(sizeof buffer >= kPrefixRoom);
  char* out = putPrefix(buffer, number);
  char* const end = buffer + sizeof buffer;
  out = std::copy_n(note.text.data(), std::min<std::size_t>(note.text.size(), end - out), out);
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
