// The maps and programs that come with the system: each map belongs to the program of the same
// name, or to programs named like it with "-a", "-b", ... for its robots in order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "robot/Load.h"
#include "robot/Log.h"
#include "robot/Tick.h"
#include "support/LogCapture.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using World::CellCount;
using World::Facing;

// Upper bound on ticks, so an example that never settles fails with a message instead of hanging
// the test run.
constexpr int kTickLimit = 10000;

fs::path sourceDir() {
  // VOKRI_SOURCE_DIR points at the source root. Without it, paths are taken relative to the
  // working directory.
  const char* dir = std::getenv("VOKRI_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::path(".");
}

struct Example {
  std::string name;
  std::string map;
  std::vector<std::string> programs;
};

std::vector<Example> shippedExamples() {
  // Builds one Example per ".map" file in maps/. Its programs are "<name>.vk" if present, then
  // "<name>-a.vk", "<name>-b.vk" and so on up to the first missing letter. The list is sorted by
  // name because directory_iterator order is unspecified.
  std::vector<Example> examples;
  for (const auto& entry : fs::directory_iterator(sourceDir() / "maps")) {
    if (entry.path().extension() != ".map") continue;
    Example example{entry.path().stem().string(), entry.path().string(), {}};
    const fs::path programs = sourceDir() / "programs";
    if (fs::is_regular_file(programs / (example.name + ".vk"))) {
      example.programs.push_back((programs / (example.name + ".vk")).string());
    }
    for (char robot = 'a'; robot <= 'z'; ++robot) {
      const fs::path program = programs / (example.name + "-" + robot + ".vk");
      // Stopping at the first missing letter means a later letter after a gap is never collected,
      // and the next test then reports that file as belonging to no map.
      if (!fs::is_regular_file(program)) break;
      example.programs.push_back(program.string());
    }
    examples.push_back(std::move(example));
  }
  std::sort(examples.begin(), examples.end(),
            [](const Example& a, const Example& b) { return a.name < b.name; });
  return examples;
}

struct Finished {
  World::AreaVar area;
  World::RobotsVar robots;
  int ticks;
  std::vector<std::string> runLog;
};

// Loads an example and ticks it until a tick logs nothing, or the limit is reached.
Finished run(const Example& example, std::vector<std::string>& loadLog) {
  LogCapture log;
  auto [area, robots] = World::loadWorld(example.map, example.programs);
  // Load-time lines are copied out and then cleared, so runLog holds only what the ticks log.
  loadLog = log.lines;
  log.lines.clear();
  Finished finished{World::AreaVar(area), World::RobotsVar(robots), 0, {}};
  // The limit is checked before ticking, so at most kTickLimit ticks run. ticks counts only the
  // ticks that returned true.
  while (finished.ticks < kTickLimit && World::simulationTick(finished.area, finished.robots)) {
    ++finished.ticks;
  }
  finished.runLog = log.lines;
  return finished;
}

TEST(Examples, EveryMapHasItsProgramsAndEveryProgramItsMap) {
  const std::vector<Example> examples = shippedExamples();
  std::set<std::string> used;
  for (const Example& example : examples) {
    SCOPED_TRACE(example.name);
    EXPECT_FALSE(example.programs.empty());
    used.insert(example.programs.begin(), example.programs.end());
  }
  for (const auto& entry : fs::directory_iterator(sourceDir() / "programs")) {
    if (entry.path().extension() == ".vk") {
      // Both path strings are built from the same sourceDir()/"programs" prefix, so comparing the
      // strings matches each file against its collected form.
      EXPECT_TRUE(used.count(entry.path().string())) << entry.path() << " belongs to no map";
    }
  }
  std::vector<std::string> names;
  for (const Example& example : examples)
    names.push_back(example.name);
  // The empty example must exist, since a later test opens its files by name.
  EXPECT_TRUE(std::count(names.begin(), names.end(), "empty")) << "maps/empty.map is missing";
}

TEST(Examples, LoadWithoutAnyLineAndRunToTheirEnd) {
  for (const Example& example : shippedExamples()) {
    SCOPED_TRACE(example.name);
    std::vector<std::string> loadLog;
    const Finished finished = run(example, loadLog);
    EXPECT_THAT(loadLog, IsEmpty());
    // Every robot of the map has a program of its own.
    EXPECT_EQ(finished.robots.get().size(), example.programs.size());
    EXPECT_LT(finished.ticks, kTickLimit) << "still running after " << kTickLimit << " ticks";
    for (const std::string& line : finished.runLog) {
      EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
    }
  }
}

// What each example is meant to leave behind, so that an edit that breaks one shows here.
TEST(Examples, ReachTheirGoal) {
  struct Robot {
    World::Cell pos;
    std::int32_t numItems;
    Facing facing;
  };
  struct Goal {
    std::vector<Robot> robots;
    World::Objects objects;
  };
  // Each goal lists the robots in map order (cell, items carried, facing) and the objects left on
  // the area. An example missing from this map is reported through ADD_FAILURE.
  const std::map<std::string, Goal> goals = {
      {"empty", {{{0, 0, Facing::FRight}}, {}}},
      {"hello", {{{7, 2, Facing::FDown}}, {CellCount{3, 1}}}},
      {"wall-walk", {{{109, 0, Facing::FDown}}, {}}},
      {"collect-row", {{{159, 7, Facing::FRight}}, {}}},
      {"maze", {{{66, 1, Facing::FRight}}, {}}},
      {"two-robots", {{{147, 0, Facing::FRight}, {159, 0, Facing::FRight}}, {CellCount{159, 5}}}},
  };
  for (const Example& example : shippedExamples()) {
    SCOPED_TRACE(example.name);
    const auto goal = goals.find(example.name);
    if (goal == goals.end()) {
      ADD_FAILURE() << "no goal written down for this example";
      continue;
    }
    std::vector<std::string> loadLog;
    const Finished finished = run(example, loadLog);
    const World::Robots& robots = finished.robots.get();
    // ASSERT stops this test here, so the per-robot loop never indexes past either list.
    ASSERT_EQ(robots.size(), goal->second.robots.size());
    for (std::size_t i = 0; i < robots.size(); ++i) {
      EXPECT_EQ(robots[i].pos, goal->second.robots[i].pos) << "robot " << i + 1;
      EXPECT_EQ(robots[i].numItems, goal->second.robots[i].numItems) << "robot " << i + 1;
      EXPECT_EQ(robots[i].facing, goal->second.robots[i].facing) << "robot " << i + 1;
    }
    EXPECT_EQ(*finished.area.get().objects, goal->second.objects);
  }
}

// A start without arguments: the robot idles once, and the run ends at the next tick.
TEST(Examples, EmptyProgramIdlesOnceOnTheEmptyMap) {
  const fs::path root = sourceDir();
  const Example empty{
      "empty", (root / "maps" / "empty.map").string(), {(root / "programs" / "empty.vk").string()}};
  std::vector<std::string> loadLog;
  const Finished finished = run(empty, loadLog);
  EXPECT_THAT(loadLog, IsEmpty());
  // One tick returned true, then the next returned false, so the whole run log is the separator
  // and one idling line.
  EXPECT_EQ(finished.ticks, 1);
  EXPECT_THAT(finished.runLog, ElementsAre(World::kSeparator, "Robot 1: Idling"));
  EXPECT_TRUE(finished.area.get().objects->empty());
  EXPECT_TRUE(finished.area.get().walls->empty());
}

}  // namespace
