// Start-up time of the whole program, measured from outside as a learner sees it: from starting
// the process until its window is on the screen, and until it has ended again after the key "q".
// The same is measured for minimal_wx, a toolkit program that shows one painted panel, as the
// yardstick. Needs a display: run under xvfb-run.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

fs::path buildDir() {
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

fs::path sourceDir() {
  return fs::path(__FILE__).parent_path().parent_path();
}

// A working folder with a map, a program and the board's pictures.
class Workdir {
 public:
  Workdir() {
    std::string pattern = (fs::temp_directory_path() / "vokri-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    m_root = pattern;
    fs::create_directories(m_root / "maps");
    fs::create_directories(m_root / "programs");
    if (fs::is_directory(sourceDir() / "data")) {
      fs::copy(sourceDir() / "data", m_root / "data", fs::copy_options::recursive);
    }
    std::ofstream(m_root / "maps/bench.map") << "R (140, 0, 1)\nI (142, 1)\nI (145, 3)\n(7, 8)\n";
    std::ofstream(m_root / "programs/bench.vk")
        << "main = While front_free (go_forward &> IfThen field_has_item take_item)\n";
  }
  ~Workdir() {
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
  }
  const fs::path& root() const { return m_root; }

 private:
  fs::path m_root;
};

pid_t spawn(const fs::path& dir, const std::vector<std::string>& command) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    // Kept for the report when a start fails.
    std::FILE* out = std::fopen("output.txt", "w");
    if (out != nullptr) {
      ::dup2(::fileno(out), STDOUT_FILENO);
      ::dup2(::fileno(out), STDERR_FILENO);
    }
    std::vector<char*> argv;
    std::vector<std::string> copies = command;
    for (std::string& arg : copies)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

// The id of the process's visible window with that title, or "" when it has none yet.
std::string visibleWindow(pid_t pid, const std::string& title) {
  const std::string command = "xdotool search --onlyvisible --pid " + std::to_string(pid) +
                              " --name '^" + title + "$' 2>/dev/null";
  std::FILE* out = ::popen(command.c_str(), "r");
  if (out == nullptr) return "";
  char line[64] = {};
  const bool found = std::fgets(line, sizeof line, out) != nullptr;
  ::pclose(out);
  std::string id = found ? line : "";
  while (!id.empty() && (id.back() == '\n' || id.back() == '\r'))
    id.pop_back();
  return id;
}

bool exited(pid_t pid, Clock::time_point deadline) {
  while (Clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Manual time: start until the window is visible. Counter "to_exit_ms": start until the process
// has ended after the key "q" reached its window.
void measureStart(benchmark::State& state, const std::vector<std::string>& command,
                  const std::string& title) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("needs a display: run under xvfb-run");
    return;
  }
  const Workdir dir;
  double toExit = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const pid_t pid = spawn(dir.root(), command);
    std::string window;
    const Clock::time_point deadline = start + std::chrono::seconds(20);
    bool alive = true;
    int status = 0;
    while ((window = visibleWindow(pid, title)).empty() && Clock::now() < deadline) {
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        alive = false;
        break;
      }
    }
    state.SetIterationTime(millisecondsSince(start) / 1000.0);
    if (window.empty()) {
      if (alive) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
      std::ifstream output(dir.root() / "output.txt");
      std::string said;
      std::getline(output, said);
      const std::string why =
          (alive ? "the window did not appear"
                 : "the program ended early, wait status " + std::to_string(status)) +
          ": " + said;
      state.SkipWithError(why.c_str());
      break;
    }
    const std::string close = "xdotool windowfocus --sync " + window + " key q 2>/dev/null";
    if (std::system(close.c_str()) != 0 || !exited(pid, Clock::now() + std::chrono::seconds(10))) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      state.SkipWithError("the window did not close on \"q\"");
      break;
    }
    toExit += millisecondsSince(start);
  }
  state.counters["to_exit_ms"] = benchmark::Counter(toExit, benchmark::Counter::kAvgIterations);
}

void BM_VokriStart(benchmark::State& state) {
  measureStart(state, {(buildDir() / "vokri").string(), "bench", "bench"}, "Vokri the Robot");
}

void BM_MinimalWxStart(benchmark::State& state) {
  measureStart(state, {(buildDir() / "bench" / "minimal_wx").string()}, "Minimal wx");
}

BENCHMARK(BM_MinimalWxStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_VokriStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
