// Reading, lexing and parsing whole program and map files into their final values.
//
// Inputs are generated in memory (realistic mixes of every construct), written once to a temporary
// file, and each iteration reads that file and parses it. Counters: bytes_per_second over the file
// size, and peak_x, the most memory held at once during one read and parse (the text included),
// as a multiple of the file size. Destroying the result and the text is not timed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "language/VokriParser.h"
#include "mapfile/MapParser.h"

// --- counting allocator: live bytes and their peak ----------------------------------------------

namespace {

// Plain counters: the benchmarks run on one thread.
std::size_t liveBytes = 0;
// High-water mark of liveBytes; runParse lowers it to the current live count before each iteration
// so it measures only that iteration's growth.
std::size_t peakBytes = 0;

// Each block carries its size in front, so that unsized deletes can count it.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// Stores the requested size in the header and returns the address just past it; failure throws as
// the standard operator new must.
void* countedAlloc(std::size_t size) {
  void* raw = std::malloc(size + kHeader);
  if (raw == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(raw) = size;
  liveBytes += size;
  if (liveBytes > peakBytes) peakBytes = liveBytes;
  return static_cast<char*>(raw) + kHeader;
}

// Steps back over the header to read the size recorded at allocation; null is ignored, as delete
// of null must be.
void countedFree(void* p) noexcept {
  if (p == nullptr) return;
  void* raw = static_cast<char*>(p) - kHeader;
  liveBytes -= *static_cast<std::size_t*>(raw);
  std::free(raw);
}

}  // namespace

// Replacing the global operators routes every allocation of the parsers and containers through the
// counters.
void* operator new(std::size_t size) {
  return countedAlloc(size);
}
void* operator new[](std::size_t size) {
  return countedAlloc(size);
}
void operator delete(void* p) noexcept {
  countedFree(p);
}
void operator delete[](void* p) noexcept {
  countedFree(p);
}
// The size argument is ignored in favour of the header, so sized and unsized deletes subtract the
// same amount.
void operator delete(void* p, std::size_t) noexcept {
  countedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  countedFree(p);
}

namespace {

// --- input generators ----------------------------------------------------------------------------

void put(std::string& out, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts)
    out.append(part);
}

class ProgramWriter {
 public:
  explicit ProgramWriter(unsigned seed) : random_(seed) {}

  // Whole tasks are appended until the size is reached, so the text may overshoot by one task; the
  // extra reserve is meant to absorb that without a reallocation.
  std::string text(std::size_t size) {
    std::string out;
    out.reserve(size + 4096);
    for (int n = 0; out.size() < size; ++n) {
      if (n % 7 == 0) put(out, {"-- step ", std::to_string(n), ": walk the room and tidy it up\n"});
      put(out, {"task", std::to_string(n), " = "});
      block(out, 0, n);
      out += "\n";
    }
    return out;
  }

 private:
  // Uniform enough for input generation: a value in 0 to n-1 by modulo.
  int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

  void sensor(std::string& out) {
    static const char* const words[] = {"front_free",   "right_free",     "left_free",
                                        "is_carrying",  "field_has_item", "facing_up",
                                        "facing_right", "facing_down",    "facing_left"};
    out += words[pick(9)];
  }

  // Recursion stops because depth grows by one per level and only depths below 2 may add Not or a
  // chained operator.
  void expression(std::string& out, int depth) {
    if (depth < 2 && pick(4) == 0) {
      out += "Not ";
      condition(out, depth + 1);
    } else {
      sensor(out);
    }
    if (depth < 2 && pick(2) == 0) {
      out += pick(2) ? " :& " : " :| ";
      expression(out, depth + 1);
    }
  }

  // Each kind occurs with chance 1/4; the two parenthesised kinds go one level deeper into
  // expression.
  void condition(std::string& out, int depth) {
    switch (pick(4)) {
      case 0:
        sensor(out);
        break;
      case 1:
        out += "Not ";
        sensor(out);
        break;
      case 2:
        out += "Not (";
        expression(out, depth + 1);
        out += ")";
        break;
      default:
        out += "(";
        expression(out, depth + 1);
        out += ")";
        break;
    }
  }

  // Half the bodies are a single statement, half a parenthesised block, both one level deeper.
  void body(std::string& out, int depth, int n) {
    if (pick(2) == 0) {
      statement(out, depth + 1, n);
    } else {
      out += "(";
      block(out, depth + 1, n);
      out += ")";
    }
  }

  void statement(std::string& out, int depth, int n) {
    static const char* const simple[] = {"go_forward", "turn_right", "take_item", "drop_item",
                                         "do_nothing"};
    // From depth 3 only kinds 0 to 5 are drawn, plain commands or a call, which bounds how deep
    // the statement tree can nest.
    const int kind = depth >= 3 ? pick(6) : pick(11);
    switch (kind) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
        out += simple[kind];
        break;
      case 5:
        // Calls any task from 0 to n, including the one being written, so forward and self
        // references never occur beyond it.
        put(out, {"task", std::to_string(pick(n + 1))});
        break;
      case 6:
        out += "While ";
        condition(out, 0);
        out += " ";
        body(out, depth, n);
        break;
      case 7:
        out += "IfThen ";
        condition(out, 0);
        out += " ";
        body(out, depth, n);
        break;
      case 8:
        out += "IfThenElse ";
        condition(out, 0);
        out += " ";
        body(out, depth, n);
        out += " ";
        body(out, depth, n);
        break;
      case 9:
        out += "DoWhile ";
        body(out, depth, n);
        out += " ";
        condition(out, 0);
        break;
      default:
        out += "(turn_right &> turn_right &> turn_right)";
        break;
    }
  }

  void block(std::string& out, int depth, int n) {
    // Top-level tasks hold 2 to 7 statements, nested blocks 1 to 3; at top level about half the
    // separators start a new line.
    const int count = depth == 0 ? 2 + pick(6) : 1 + pick(3);
    for (int i = 0; i < count; ++i) {
      if (i > 0) out += depth == 0 && pick(2) ? "\n  &> " : " &> ";
      statement(out, depth, n);
    }
  }

  std::mt19937 random_;
};

std::string mapText(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  auto cell = [&random] { return std::to_string(random() % 300); };
  std::string out;
  out.reserve(size + 256);
  for (int n = 0; out.size() < size; ++n) {
    if (n % 40 == 0) put(out, {"-- row ", std::to_string(n / 40), "\n"});
    // Of eight outcomes one writes a robot, two an item and five a wall.
    switch (random() % 8) {
      case 0:
        put(out, {"R (", cell(), ", ", std::to_string(random() % 5), ", 1)\n"});
        break;
      case 1:
      case 2:
        put(out, {", I (", cell(), ",", std::to_string(1 + random() % 9), ") "});
        break;
      default:
        put(out, {"(", cell(), ",", cell(), ") "});
        break;
    }
  }
  return out;
}

// --- the measured read and parse -------------------------------------------------------------

struct TempFile {
  std::filesystem::path path;
  std::size_t size = 0;
  ~TempFile() {
    std::error_code ec;
    // The error_code form keeps destruction at exit from throwing.
    std::filesystem::remove(path, ec);
  }
};

const TempFile& inputFile(const std::string& kind, std::size_t size) {
  // One file per kind and size, generated with seed 1 on the first request and reused by later
  // runs of the same benchmark; an empty path marks an entry not yet written.
  static std::map<std::pair<std::string, std::size_t>, TempFile> files;
  TempFile& file = files[{kind, size}];
  if (file.path.empty()) {
    const std::string text = kind == "program" ? ProgramWriter(1).text(size) : mapText(size, 1);
    file.path =
        std::filesystem::temp_directory_path() /
        ("bench_parse_" + std::to_string(::getpid()) + "_" + kind + "_" + std::to_string(size));
    std::ofstream(file.path, std::ios::binary) << text;
    file.size = text.size();
  }
  return file;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  // Sized to the file before one read, so the text is a single block counted in the peak.
  text.resize(std::filesystem::file_size(path));
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  return text;
}

template <class Parse>
void runParse(benchmark::State& state, const std::string& kind, Parse parse) {
  const TempFile& file = inputFile(kind, static_cast<std::size_t>(state.range(0)));
  double peak = 0;
  for (auto _ : state) {
    // Peak is measured relative to what is already live, so the cached file table and earlier
    // state do not count.
    const std::size_t before = liveBytes;
    peakBytes = before;
    std::string text = readFile(file.path);
    auto result = parse(text);
    // A failed parse skips the benchmark with the parser's message; break leaves the loop at once.
    if (!ErrorMonad::isOk(result)) {
      state.SkipWithError(ErrorMonad::failedMessage(result).c_str());
      break;
    }
    peak = std::max(peak, static_cast<double>(peakBytes - before));
    // Destroying the result and the text happens with timing paused, so only reading and parsing
    // are timed.
    state.PauseTiming();
    {
      auto dropped = std::move(result);
      // With the text: freeing a block this large makes the allocator merge the tree's freed
      // nodes, which is part of destroying the result.
      std::string droppedText = std::move(text);
    }
    state.ResumeTiming();
  }
  // Bytes processed per iteration is the file size, which gives the bytes_per_second counter.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size));
  // Example: 40 MiB held at most while parsing a 20 MiB file gives peak_x = 2.
  state.counters["peak_x"] = peak / static_cast<double>(file.size);
  state.counters["file_MB"] = static_cast<double>(file.size) / (1 << 20);
}

void BM_ParseProgramFile(benchmark::State& state) {
  runParse(state, "program",
           [](const std::string& text) { return VokriParser::vokriParser(text); });
}

void BM_ParseMapFile(benchmark::State& state) {
  runParse(state, "map", [](const std::string& text) { return MapParser::mapParser(text); });
}

// The scan alone, tokens discarded as they come, to tell scanning time from parsing time.
template <class Stream, class Token>
ErrorMonad::LexE<std::size_t> scanOnly(const std::string& text) {
  // Counts tokens without keeping them; a lexing error becomes Failed so runParse reports it as it
  // reports a parse failure.
  Stream stream(text);
  Token token;
  std::size_t count = 0;
  while (stream.next(token))
    ++count;
  if (stream.error()) return ErrorMonad::Failed{*stream.error()};
  return ErrorMonad::Ok<std::size_t>{count};
}

void BM_ScanProgramFile(benchmark::State& state) {
  runParse(state, "program", scanOnly<VokriLexer::TokenStream, VokriLexer::Token>);
}

void BM_ScanMapFile(benchmark::State& state) {
  runParse(state, "map", scanOnly<MapLexer::TokenStream, MapLexer::MToken>);
}

}  // namespace

// 1 << 20 and 20 << 20 are inputs of 1 MiB and 20 MiB.
BENCHMARK(BM_ParseProgramFile)->Arg(1 << 20)->Arg(20 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseMapFile)->Arg(1 << 20)->Arg(20 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanProgramFile)->Arg(1 << 20)->Arg(20 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanMapFile)->Arg(1 << 20)->Arg(20 << 20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
