// Building a world from files: a large generated map with many program files, and the wall
// de-duplication on its own, which must stay linear in the number of walls.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "robot/Load.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMapEntries = 10000;
// With one entry in ten a robot, the map holds 1000 robots, and each robot takes a copy of the
// program paths, so all 100 program files are read on every load.
constexpr int kPrograms = 100;

void appendAll(std::string& text, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts)
    text += part;
}

// A wall between two neighbouring cells of the board.
World::CellPair neighbourPair(std::mt19937& rng) {
  // Cells 0 to 298 of a board 20 cells wide; example: a = 285 pairs with 286 if the coin allows,
  // else 305 > 299 so it falls back to {285, 265}; a = 39 ends a row and never pairs with 40.
  std::uniform_int_distribution<int> cell(0, 298);
  const int a = cell(rng);
  if (rng() % 2 == 0 && a % 20 != 19) return {a, a + 1};
  return a + 20 <= 299 ? World::CellPair{a, a + 20} : World::CellPair{a, a - 20};
}

std::string generatedMap() {
  // Fixed seed, so every run parses the same map text and timings compare across runs.
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> cell(0, 299);
  std::uniform_int_distribution<int> small(0, 9);
  std::string text = "-- generated for the load benchmark\n";
  for (int i = 0; i < kMapEntries; ++i) {
    const int kind = i % 10;  // six walls, three items and one robot in every ten entries
    if (kind < 6) {
      const World::CellPair pair = neighbourPair(rng);
      appendAll(text, {"(", std::to_string(pair.cellA), ", ", std::to_string(pair.cellB), ")\n"});
    } else if (kind < 9) {
      // Item lines take a cell and a value 0 to 9; robot lines below take a cell and two small
      // values, the last reduced to 0 to 3.
      appendAll(text, {"I (", std::to_string(cell(rng)), ", ", std::to_string(small(rng)), ")\n"});
    } else {
      appendAll(text, {"R (", std::to_string(cell(rng)), ", ", std::to_string(small(rng)), ", ",
                       std::to_string(small(rng) % 4), ")\n"});
    }
  }
  return text;
}

std::string generatedProgram(int n) {
  std::string text;
  appendAll(text, {"-- program ", std::to_string(n), "\n"});
  // Each step i calls step i+1, so the chain from main through step0 to step8 resolves only if all
  // nine definitions are present.
  text += "main = While front_free (go_forward &> step0) &> turn_right\n";
  for (int i = 0; i < 8; ++i) {
    appendAll(text, {"step", std::to_string(i),
                     " = IfThenElse (field_has_item :& Not is_carrying) take_item (IfThen "
                     "right_free (turn_right &> step",
                     std::to_string(i + 1), "))\n"});
  }
  text += "step8 = DoWhile (drop_item) is_carrying\n";
  return text;
}

// The files live in one temporary folder for the whole run of the benchmark executable.
class Fixture {
 public:
  Fixture() {
    // mkdtemp rewrites the trailing XXXXXX in place, which is why the writable buffer of pattern
    // is passed; a null result means no folder was made.
    std::string pattern = (fs::temp_directory_path() / "vokri-bench-load-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    mapPath = write("big.map", generatedMap());
    for (int i = 0; i < kPrograms; ++i) {
      programPaths.push_back(write(std::to_string(i) + ".vk", generatedProgram(i)));
    }
  }
  ~Fixture() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  std::string mapPath;
  std::vector<std::string> programPaths;

 private:
  std::string write(const std::string& name, const std::string& content) {
    const fs::path path = root_ / name;
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before its path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
  fs::path root_;
};

const Fixture& fixture() {
  // Built on first use and shared by every iteration; its destructor at process exit removes the
  // folder.
  static const Fixture files;
  return files;
}

void BM_LoadWorld(benchmark::State& state) {
  const Fixture& files = fixture();
  std::size_t robots = 0;
  for (auto _ : state) {
    auto world = World::loadWorld(files.mapPath, files.programPaths);
    // Kept from the last iteration only for the counter; every load gives the same count.
    robots = world.second.size();
    benchmark::DoNotOptimize(world);
  }
  state.counters["robots"] = static_cast<double>(robots);
  state.counters["mapEntries"] = kMapEntries;
  state.counters["programFiles"] = kPrograms;
}
BENCHMARK(BM_LoadWorld)->Unit(benchmark::kMillisecond);

// Neighbouring walls spread over a wide range of cells, about half of them repeated.
World::Walls generatedWalls(std::size_t count) {
  std::mt19937 rng(7);
  // The wide range makes accidental coincidences between distinct pairs rare, so duplicates come
  // almost only from repeated picks.
  std::uniform_int_distribution<int> cell(-1000000, 1000000);
  World::Walls distinct;
  // count/2 + 1 distinct pairs keep the list non-empty even for count 0, so the pick range below
  // is valid; example: count 1000 gives 501 pairs drawn 1000 times with replacement.
  for (std::size_t i = 0; i < count / 2 + 1; ++i) {
    const int a = cell(rng);
    distinct.push_back(rng() % 2 ? World::CellPair{a, a + 20} : World::CellPair{a, a + 1});
  }
  World::Walls walls;
  std::uniform_int_distribution<std::size_t> pick(0, distinct.size() - 1);
  for (std::size_t i = 0; i < count; ++i)
    walls.push_back(distinct[pick(rng)]);
  return walls;
}

void BM_RemoveDuplicateWalls(benchmark::State& state) {
  const World::Walls walls = generatedWalls(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(World::removeDuplicateWalls(walls));
  }
  // N lets the oN fit check that time grows linearly with the wall count.
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Multiplier 10 over 1000 to 100000 runs the sizes 1000, 10000 and 100000.
BENCHMARK(BM_RemoveDuplicateWalls)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
