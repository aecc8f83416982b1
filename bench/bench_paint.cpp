// One full paint of a crowded board into the off-screen buffer, with the real pictures of data/.
// Needs a display: run it under xvfb-run from anywhere; it works in the repository root (the
// folder VOKRI_SOURCE_DIR names, or else the one it was built from), where data/ lies.
//
//   xvfb-run -a ./build/bench/bench_paint
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/Board.h"
#include "robot/Vars.h"
#include "robot/World.h"

namespace {

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

// 300 stacks (every cell, counts 1 to 12), 200 walls in all four directions, 50 robots.
World::Area crowdedArea() {
  World::Objects objects;
  for (World::Cell cell = 0; cell < 300; ++cell)
    objects.push_back({cell, 1 + cell % 12});
  World::Walls walls;
  for (World::Cell cell = 0; walls.size() < 200; cell += 3) {
    const World::Cell c = cell % 280;
    switch (walls.size() % 4) {
      case 0:
        walls.push_back({c, c + 1});
        break;
      case 1:
        walls.push_back({c + 1, c});
        break;
      case 2:
        walls.push_back({c, c + 20});
        break;
      default:
        walls.push_back({c + 20, c});
        break;
    }
  }
  return {World::share(std::move(objects)), World::share(std::move(walls)),
          World::share(std::string("maps/crowded.map"))};
}

World::Robots crowdedRobots() {
  World::Robots robots;
  for (int i = 0; i < 50; ++i) {
    World::State s;
    s.pos = (i * 37) % 300;
    s.facing = static_cast<World::Facing>(i % 4);
    robots.push_back(s);
  }
  return robots;
}

void BM_PaintCrowdedBoard(benchmark::State& state) {
  const World::AreaVar areaVar(crowdedArea());
  const World::RobotsVar robotsVar(crowdedRobots());
  wxBitmap buffer(501, 376, 24);
  wxMemoryDC dc(buffer);
  Vokri::paintBoard(dc, areaVar, robotsVar);  // loads the pictures once, as the first paint does
  for (auto _ : state) {
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    Vokri::paintBoard(dc, areaVar, robotsVar);
  }
}
BENCHMARK(BM_PaintCrowdedBoard)->Unit(benchmark::kMicrosecond);

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The board reads its pictures relative to the working directory, as the program does.
  const char* source = std::getenv("VOKRI_SOURCE_DIR");
  std::filesystem::current_path(source != nullptr
                                    ? std::filesystem::path(source)
                                    : std::filesystem::path(__FILE__).parent_path().parent_path());
  if (!std::filesystem::exists("data/24/robotUp.png")) {
    std::fprintf(stderr, "bench_paint: no pictures in %s/data\n",
                 std::filesystem::current_path().c_str());
    return 1;
  }
  // A toolkit that cannot start says why on stderr, not in a dialog that never shows.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  wxApp::SetInstance(new BenchApp);
  if (!wxEntryStart(argc, argv)) return 1;
  wxTheApp->CallOnInit();
  wxInitAllImageHandlers();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return 0;
}
