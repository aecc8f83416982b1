// The cost of one timer tick in the real main window: trimming the log, stepping every robot
// with its log lines written into the log control, and repainting the board (Update() makes the
// paint run at once). The parts are also measured on their own, and a long soak run shows
// whether memory or time per tick grows. Run under xvfb-run; needs the board's pictures in
// data/ (taken from VOKRI_SOURCE_DIR, else from the current folder; plain ones stand in for
// any that are missing).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "app/MainWindow.h"
#include "app/RunControls.h"
#include "app/Text.h"
#include "robot/Tick.h"

namespace {

namespace fs = std::filesystem;

// Plain pictures where the project's own are missing, so that every paint draws all layers.
void writeMissingPictures(const fs::path& data) {
  fs::create_directories(data / "24");
  const auto save = [](int width, int height, const fs::path& path, wxBitmapType type) {
    if (fs::exists(path)) return;
    wxImage picture(width, height);
    picture.SetRGB(wxRect(0, 0, width, height), 120, 120, 120);
    picture.SaveFile(path.string(), type);
  };
  save(500, 375, data / "background.jpg", wxBITMAP_TYPE_JPEG);
  for (int count = 1; count <= 10; ++count) {
    save(24, 24, data / "24" / (std::to_string(count) + ".png"), wxBITMAP_TYPE_PNG);
  }
  for (const char* name : {"robotUp", "robotRi", "robotDo", "robotLe"}) {
    save(24, 24, data / "24" / (std::string(name) + ".png"), wxBITMAP_TYPE_PNG);
  }
}

// A folder with a map of `robots` robots that all run a program that never ends and logs a
// line on every tick.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "vokri-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    const char* source = getenv("VOKRI_SOURCE_DIR");
    const fs::path data = source ? fs::path(source) / "data" : fs::current_path() / "data";
    std::error_code ignored;
    fs::copy(data, root_ / "data", fs::copy_options::recursive, ignored);
    writeMissingPictures(root_ / "data");
    fs::create_directory(root_ / "maps");
    fs::create_directory(root_ / "programs");
    std::ofstream(root_ / "programs/spin.vk") << "main = turn_right &> main\n";
    previous_ = fs::current_path();
    fs::current_path(root_);
  }
  ~BenchFolder() {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  std::string map(int robots) const {
    const std::string path = "maps/robots" + std::to_string(robots) + ".map";
    std::ofstream out(root_ / path);
    for (int i = 0; i < robots; ++i)
      out << "R (" << (i * 3) % 300 << ", 0, " << i % 4 << ")\n";
    out << "I (150, 4) I (151, 2) (0, 1) (20, 40)\n";
    return path;
  }

 private:
  fs::path root_;
  fs::path previous_;
};

BenchFolder* folder = nullptr;

std::string lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += "12:00:00: Robot " + std::to_string(i) + ": Turning right\n";
  return text;
}

// One window for the length of a benchmark.
class Bench {
 public:
  explicit Bench(int robots)
      : window(Vokri::buildMainWindow(folder->map(robots),
                                      std::vector<std::string>(robots, "programs/spin.vk"))),
        log200(Vokri::toWx(lines(200))) {
    settle();
  }
  ~Bench() {
    window->stepTimer()->Stop();
    // The log target writes into this window's control, which goes with the window.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    window->Destroy();
    settle();
  }

  void holdLogAt200() { window->logCtrl()->ChangeValue(log200); }
  void repaint() {
    window->repaintBoard();
    window->boardPanel()->Update();
  }
  void tick() {
    Vokri::onTick(*window->logCtrl(), window->areaVar(), window->robotsVar(),
                  *window->startButton(), *window->stepButton(), *window->stepTimer(),
                  [this] { repaint(); });
  }
  // Lets the window reach the screen and paint once.
  static void settle() {
    for (int i = 0; i < 50; ++i) {
      wxYield();
      wxMilliSleep(2);
    }
  }

  Vokri::MainWindow* window;
  wxString log200;
};

void BM_WindowTick(benchmark::State& state) {
  Bench bench(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    bench.holdLogAt200();
    state.ResumeTiming();
    bench.tick();
  }
  state.counters["robots"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_WindowTick)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_TrimLog200(benchmark::State& state) {
  Bench bench(1);
  for (auto _ : state) {
    state.PauseTiming();
    bench.holdLogAt200();
    state.ResumeTiming();
    Vokri::trimLog(*bench.window->logCtrl());
  }
}
BENCHMARK(BM_TrimLog200)->Unit(benchmark::kMillisecond);

void BM_TickWithLogging(benchmark::State& state) {
  Bench bench(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    bench.holdLogAt200();
    state.ResumeTiming();
    World::simulationTick(bench.window->areaVar(), bench.window->robotsVar());
  }
}
BENCHMARK(BM_TickWithLogging)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_RepaintAndPaint(benchmark::State& state) {
  Bench bench(static_cast<int>(state.range(0)));
  for (auto _ : state)
    bench.repaint();
}
BENCHMARK(BM_RepaintAndPaint)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// 20 000 ticks of 100 robots that never finish, through the tick handler as the timer calls it,
// with the toolkit's pending events handled between two ticks.
void BM_Soak(benchmark::State& state) {
  constexpr int kTicks = 20000;
  constexpr int kWindow = 1000;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    Bench bench(100);
    long rssAt1000 = 0;
    double firstMs = 0;
    Clock::time_point blockStart = Clock::now();
    for (int i = 1; i <= kTicks; ++i) {
      bench.tick();
      // The toolkit's own work between two notifications, as the event loop does it; without
      // it, work that GTK queues piles up and every tick gets slower.
      wxYield();
      if (i == kWindow) {
        firstMs = std::chrono::duration<double, std::milli>(Clock::now() - blockStart).count();
        rssAt1000 = residentKiB();
      }
      if (i == kTicks - kWindow) blockStart = Clock::now();
    }
    const double lastMs =
        std::chrono::duration<double, std::milli>(Clock::now() - blockStart).count();
    const long rssEnd = residentKiB();
    state.counters["rss_after_1000_KiB"] = static_cast<double>(rssAt1000);
    state.counters["rss_end_KiB"] = static_cast<double>(rssEnd);
    state.counters["rss_growth_pct"] = 100.0 * (rssEnd - rssAt1000) / rssAt1000;
    state.counters["first_1000_ms"] = firstMs;
    state.counters["last_1000_ms"] = lastMs;
  }
}
BENCHMARK(BM_Soak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

// Outside the unnamed namespace: the toolkit's macro defines wxGetApp() for it.
class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // A toolkit that cannot start says why on stderr, not in a dialog that never shows.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  wxApp::SetInstance(new BenchApp);
  if (!wxEntryStart(argc, argv)) return 1;
  wxTheApp->CallOnInit();
  wxInitAllImageHandlers();
  int result = 0;
  {
    BenchFolder work;
    folder = &work;
    benchmark::RunSpecifiedBenchmarks();
    folder = nullptr;
  }
  benchmark::Shutdown();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
