// Building a world from a map file and program files, with defaults for faulty files.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "language/Syntax.h"
#include "mapfile/MapParser.h"
#include "robot/Vars.h"
#include "robot/World.h"

namespace World {

// The program that replaces a faulty program file: "main" whose body is End.
VokriParser::FunctionList emptyProgram();
// The only robot of a world whose map is faulty (faces right) or has no robot (faces up).
State emptyMapRobot();
State defaultRobot();

// A file's whole content, byte for byte; nothing when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::string& path);

std::vector<VokriParser::FunctionList> loadPrograms(const std::vector<std::string>& paths);
std::vector<RobotDef> robotDefs(const std::vector<MapParser::MapData>& entries);
State robotFromDef(RobotDef def);
Objects validItems(const std::vector<MapParser::MapData>& entries);
Walls validWalls(const std::vector<MapParser::MapData>& entries);
// Keeps the first of every repeated pair, in place; a pair and its reverse both stay.
Walls removeDuplicateWalls(const Walls& walls);

using RobotStart = std::tuple<State, VokriParser::FunctionList, std::string>;
Robots startRobots(const std::vector<RobotStart>& starts);

std::pair<Area, Robots> loadWorld(const std::string& mapPath,
                                  const std::vector<std::string>& programPaths);

// Rebuilds the world from the map path of the stored Area and the stored program paths.
void reloadWorld(AreaVar& areaVar, RobotsVar& robotsVar, const FilesVar& filesVar);

}  // namespace World
