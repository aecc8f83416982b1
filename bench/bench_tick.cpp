// Throughput of the interpreter: whole ticks of a busy world, and single steps of long programs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "robot/Log.h"
#include "robot/Step.h"
#include "robot/Tick.h"

namespace {

using namespace World;
namespace mk = VokriParser::mk;
using VokriParser::ProgramPtr;

// Consumes log lines the way a window would have to look at them: every byte.
class CountingSink {
 public:
  CountingSink() {
    previous_ = setLogSink([this](std::string_view m) { bytes += m.size(); });
  }
  ~CountingSink() { setLogSink(std::move(previous_)); }
  std::uint64_t bytes = 0;

 private:
  LogSink previous_;
};

// main = (While front_free (go_forward &> IfThen field_has_item take_item) &> turn_right)
//        &> main, nested as the parser nests it; `carry` also drops what it carries.
VokriParser::FunctionList walker(bool carry) {
  ProgramPtr onCell = mk::IfThen(mk::Field_has_item(), mk::Take());
  if (carry) {
    onCell =
        mk::IfThenElse(mk::Field_has_item(), mk::Take(), mk::IfThen(mk::Is_carrying(), mk::Drop()));
  }
  const ProgramPtr loop = mk::While(mk::Front_free(), mk::Seq(mk::Forward(), onCell));
  return {mk::Def("main", mk::Seq(mk::Seq(loop, mk::Turn()), mk::Call("main")))};
}

struct Board {
  Area area;
  Robots robots;
};

Board busyBoard(int robots, bool carry) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> cell(0, 299), count(1, 5), dir(0, 3);
  Objects objects;
  for (int i = 0; i < 300; ++i)
    objects.push_back({cell(rng), count(rng)});
  Walls walls;
  while (walls.size() < 100) {
    const int c = cell(rng);
    const bool down = dir(rng) < 2;
    if (down && c + 20 <= 299) walls.push_back({c, c + 20});
    if (!down && c % 20 != 19) walls.push_back({c, c + 1});
  }
  Board board{makeArea(std::move(objects), std::move(walls), "maps/bench.map"), {}};
  const auto funcs = share(walker(carry));
  const auto file = share(std::string("programs/walker.vk"));
  const ProgramPtr start = findFunction("main", *file, *funcs);
  for (int i = 0; i < robots; ++i) {
    board.robots.push_back(State{0, static_cast<Facing>(dir(rng)), cell(rng), start, funcs, file});
  }
  return board;
}

void tickThroughput(benchmark::State& state, bool carry) {
  const int robots = static_cast<int>(state.range(0));
  Board board = busyBoard(robots, carry);
  AreaVar areaVar(board.area);
  RobotsVar robotsVar(board.robots);
  CountingSink sink;
  for (auto _ : state) {
    benchmark::DoNotOptimize(simulationTick(areaVar, robotsVar));
  }
  state.counters["robot_steps"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * robots, benchmark::Counter::kIsRate);
  state.counters["log_bytes_per_tick"] =
      static_cast<double>(sink.bytes) / static_cast<double>(state.iterations());
}

void BM_TickWalkers(benchmark::State& state) {
  tickThroughput(state, false);
}
void BM_TickCarriers(benchmark::State& state) {
  tickThroughput(state, true);
}
BENCHMARK(BM_TickWalkers)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickCarriers)->Arg(1000)->Unit(benchmark::kMicrosecond);

// "turn_right &> turn_right &> ..." with n statements, left-nested as the parser builds it.
ProgramPtr longSequence(int n) {
  ProgramPtr p = mk::Turn();
  for (int i = 1; i < n; ++i)
    p = mk::Seq(p, mk::Turn());
  return p;
}

// Runs the whole sequence again and again; reports the mean cost of one step.
void BM_LongSequencePerStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const State start = makeState(0, Facing::FUp, 0, longSequence(n), {}, "programs/long.vk");
  const Area area = makeArea({}, {}, "maps/bench.map");
  std::int64_t steps = 0;
  for (auto _ : state) {
    State s = start;
    for (int i = 0; i < n; ++i) {
      StepResult r = stepRobot(area, s);
      s = std::move(r.robot);
    }
    steps += n;
    benchmark::DoNotOptimize(s.facing);
  }
  state.counters["per_step"] = benchmark::Counter(
      static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LongSequencePerStep)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// The first step alone walks down the whole left spine once.
void BM_LongSequenceFirstStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const State start = makeState(0, Facing::FUp, 0, longSequence(n), {}, "programs/long.vk");
  const Area area = makeArea({}, {}, "maps/bench.map");
  for (auto _ : state) {
    StepResult r = stepRobot(area, start);
    benchmark::DoNotOptimize(r.robot.prog);
  }
}
BENCHMARK(BM_LongSequenceFirstStep)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

// Later steps, once the sequence has been entered: the part that must not grow with n.
void BM_LongSequenceLaterStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Area area = makeArea({}, {}, "maps/bench.map");
  State s = makeState(0, Facing::FUp, 0, longSequence(n), {}, "programs/long.vk");
  s = stepRobot(area, s).robot;
  const State entered = s;
  int left = n - 1;
  for (auto _ : state) {
    if (left == 0) {
      state.PauseTiming();
      s = entered;
      left = n - 1;
      state.ResumeTiming();
    }
    s = stepRobot(area, s).robot;
    --left;
  }
}
BENCHMARK(BM_LongSequenceLaterStep)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
