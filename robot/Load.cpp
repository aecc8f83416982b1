#include "robot/Load.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <variant>

#include "language/VokriParser.h"
#include "robot/Log.h"
#include "robot/Step.h"

namespace World {
namespace {

// A file that vanished or cannot be read is treated like a faulty one: the world is still built.
constexpr const char* kCannotRead = "cannot read file";
constexpr const char* kEmptyProgramNote = "\n  -> Using empty program instead";
constexpr const char* kEmptyMapNote = "\n  -> Using empty map instead";
constexpr const char* kNoRobotLine = "\nNo robot-definition found in mapfile, correcting...";

void logFaultyFile(const std::string& path, const std::string& message, std::string_view note) {
  // Built in one allocation: the message may quote a token of many megabytes.
  constexpr std::string_view head = "\nERROR in ", separator = " : ";
  std::string line;
  line.reserve(head.size() + path.size() + separator.size() + message.size() + note.size());
  line.append(head).append(path).append(separator).append(message).append(note);
  logMessage(line);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The two cells of a pair packed into one key; the casts keep negative cells apart.
std::uint64_t pairKey(const CellPair& pair) {
  return (std::uint64_t{static_cast<std::uint32_t>(pair.cellA)} << 32) |
         std::uint64_t{static_cast<std::uint32_t>(pair.cellB)};
}

bool areNeighbours(const CellPair& pair) {
  const ColRow a = cellToColRow(pair.cellA);
  const ColRow b = cellToColRow(pair.cellB);
  // Rows of cells near the 32-bit limits still differ by far less than 2^31.
  const auto columnGap = std::int64_t{a.column} - b.column;
  const auto rowGap = std::int64_t{a.row} - b.row;
  return (rowGap == 0 && (columnGap == 1 || columnGap == -1)) ||
         (columnGap == 0 && (rowGap == 1 || rowGap == -1));
}

}  // namespace

VokriParser::FunctionList emptyProgram() {
  return VokriParser::FunctionList{VokriParser::mk::Def("main", VokriParser::mk::End())};
}

State emptyMapRobot() {
  return makeState(0, Facing::FRight, 0, VokriParser::mk::End(), {}, "");
}

State defaultRobot() {
  return makeState(0, Facing::FUp, 0, VokriParser::mk::End(), {}, "");
}

std::optional<std::string> readWholeFile(const std::string& path) {
  // stdio rather than iostreams: a folder opens fine on Linux and only fails on read, and
  // ferror tells that failure apart from a plain end of file.
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  std::string text;
  // Room for the whole file at once: growing a text of many megabytes by doubling copies it
  // over and over. The size is only a hint; the loop reads to the end, whatever that is.
  std::error_code noSize;
  const std::uintmax_t size = std::filesystem::file_size(path, noSize);
  if (!noSize && size < text.max_size()) text.reserve(static_cast<std::size_t>(size));
  char buffer[1 << 16];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
    text.append(buffer, got);
    if (got < sizeof buffer) break;
  }
  if (std::ferror(file.get())) return std::nullopt;
  return text;
}

std::vector<VokriParser::FunctionList> loadPrograms(const std::vector<std::string>& paths) {
  std::vector<std::optional<std::string>> texts;
  texts.reserve(paths.size());
  for (const std::string& path : paths)
    texts.push_back(readWholeFile(path));

  // Parsed from the last file back to the first, so their error lines come out last-first.
  std::vector<VokriParser::FunctionList> programs(paths.size());
  for (std::size_t i = paths.size(); i-- > 0;) {
    if (!texts[i]) {
      logFaultyFile(paths[i], kCannotRead, kEmptyProgramNote);
      programs[i] = emptyProgram();
      continue;
    }
    auto parsed = VokriParser::vokriParser(*texts[i]);
    texts[i].reset();
    if (ErrorMonad::isOk(parsed)) {
      programs[i] = std::move(ErrorMonad::okValue(parsed));
    } else {
      logFaultyFile(paths[i], ErrorMonad::failedMessage(parsed), kEmptyProgramNote);
      programs[i] = emptyProgram();
    }
  }
  return programs;
}

std::vector<RobotDef> robotDefs(const std::vector<MapParser::MapData>& entries) {
  std::vector<RobotDef> defs;
  for (const MapParser::MapData& entry : entries) {
    if (const auto* robot = std::get_if<MapParser::Robot>(&entry)) defs.push_back(robot->def);
  }
  return defs;
}

State robotFromDef(RobotDef def) {
  const Cell pos = std::min<Cell>(def.cell, 299);
  const std::int32_t carried = std::max<std::int32_t>(def.carried, 0);
  Facing facing = Facing::FUp;
  switch (def.direction) {
    case 1:
      facing = Facing::FRight;
      break;
    case 2:
      facing = Facing::FDown;
      break;
    case 3:
      facing = Facing::FLeft;
      break;
    default:
      break;
  }
  return makeState(carried, facing, pos, VokriParser::mk::End(), {}, "");
}

Objects validItems(const std::vector<MapParser::MapData>& entries) {
  Objects objects;
  for (const MapParser::MapData& entry : entries) {
    const auto* item = std::get_if<MapParser::Item>(&entry);
    if (item && item->stack.count > 0 && item->stack.cell <= 299) objects.push_back(item->stack);
  }
  return objects;
}

Walls validWalls(const std::vector<MapParser::MapData>& entries) {
  Walls walls;
  for (const MapParser::MapData& entry : entries) {
    const auto* wall = std::get_if<MapParser::Wall>(&entry);
    if (wall && areNeighbours(wall->pair)) walls.push_back(wall->pair);
  }
  return walls;
}

Walls removeDuplicateWalls(const Walls& walls) {
  // A hash set keeps this linear: generated or pasted maps can hold many thousands of walls.
  std::unordered_set<std::uint64_t> seen;
  seen.reserve(walls.size());
  Walls kept;
  kept.reserve(walls.size());
  for (const CellPair& pair : walls) {
    if (seen.insert(pairKey(pair)).second) kept.push_back(pair);
  }
  return kept;
}

Robots startRobots(const std::vector<RobotStart>& starts) {
  Robots robots;
  robots.reserve(starts.size());
  for (const auto& [robot, program, path] : starts) {
    State started = robot;
    started.prog = findFunction("main", path, program);
    started.funcs = share(program);
    started.file = share(path);
    robots.push_back(std::move(started));
  }
  return robots;
}

std::pair<Area, Robots> loadWorld(const std::string& mapPath,
                                  const std::vector<std::string>& programPaths) {
  std::vector<VokriParser::FunctionList> programs = loadPrograms(programPaths);

  Area area;
  Robots robots;
  const std::optional<std::string> text = readWholeFile(mapPath);
  auto parsed =
      text ? MapParser::mapParser(*text)
           : ErrorMonad::LexE<std::vector<MapParser::MapData>>(ErrorMonad::Failed{kCannotRead});
  if (!ErrorMonad::isOk(parsed)) {
    logFaultyFile(mapPath, ErrorMonad::failedMessage(parsed), kEmptyMapNote);
    area = makeArea({}, {}, mapPath);
    robots.push_back(emptyMapRobot());
  } else {
    const std::vector<MapParser::MapData>& entries = ErrorMonad::okValue(parsed);
    const std::vector<RobotDef> defs = robotDefs(entries);
    if (defs.empty()) {
      logMessage(kNoRobotLine);
      robots.push_back(defaultRobot());
    } else {
      robots.reserve(defs.size());
      for (const RobotDef& def : defs)
        robots.push_back(robotFromDef(def));
    }
    area = makeArea(validItems(entries), removeDuplicateWalls(validWalls(entries)), mapPath);
  }

  // Robots without a program and programs without a robot take no part.
  const std::size_t paired = std::min(robots.size(), programs.size());
  std::vector<RobotStart> starts;
  starts.reserve(paired);
  for (std::size_t i = 0; i < paired; ++i) {
    starts.emplace_back(std::move(robots[i]), std::move(programs[i]), programPaths[i]);
  }
  return {std::move(area), startRobots(starts)};
}

void reloadWorld(AreaVar& areaVar, RobotsVar& robotsVar, const FilesVar& filesVar) {
  const Shared<std::string>& mapfile = areaVar.get().mapfile;
  const std::string mapPath = mapfile ? *mapfile : std::string();
  const std::vector<std::string> programPaths = filesVar.get();
  auto [area, robots] = loadWorld(mapPath, programPaths);
  areaVar.set(std::move(area));
  robotsVar.set(std::move(robots));
}

}  // namespace World
