#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test:
#   1. the release build in build/ with all tests (the window tests under Xvfb); benchmarks are
#      built too,
#   2. the core tests again under AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/,
#   3. each parser's fuzzer for a short fixed time, built in build-fuzz/.
# Each ctest run fails when it finds no tests, so a build without them can never pass as green.
# Set VOKRI_FUZZ_SECONDS to change the fuzzing time (0 skips fuzzing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
source scripts/release-options.sh

scripts/install-deps.sh

echo "== release build and tests"
cmake -S . -B build "${release_options[@]}"
cmake --build build --parallel "$jobs"
# One display for the whole run that never resets: by default Xvfb resets whenever its last client
# disconnects, and a window test program that connects during the reset cannot start.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir build --no-tests=error --output-on-failure --parallel "$jobs" --timeout 300

echo "== core tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOKRI_WERROR=$werror \
  -DVOKRI_SANITIZE=ON -DVOKRI_BUILD_APP=OFF -DVOKRI_BUILD_TESTS=ON -DVOKRI_BUILD_BENCH=OFF \
  -DVOKRI_FUZZ=OFF
cmake --build build-asan --parallel "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --no-tests=error --output-on-failure --parallel "$jobs" --timeout 600

fuzz_seconds=${VOKRI_FUZZ_SECONDS:-30}
if [ "$fuzz_seconds" -gt 0 ]; then
  echo "== fuzzing each parser for ${fuzz_seconds}s"
  cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DVOKRI_WERROR=OFF -DVOKRI_FUZZ=ON -DVOKRI_SANITIZE=OFF \
    -DVOKRI_BUILD_APP=OFF -DVOKRI_BUILD_TESTS=OFF -DVOKRI_BUILD_BENCH=OFF
  cmake --build build-fuzz --parallel "$jobs" --target fuzz_vokri_parser fuzz_map_parser
  for f in vokri_parser map_parser; do
    corpus=$(mktemp -d)
    cp fuzz/corpus/${f%_parser}/* "$corpus"/
    ./build-fuzz/fuzz/fuzz_$f -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=4096 \
      -max_len=65536 -print_final_stats=1 "$corpus"
    rm -rf "$corpus"
  done
fi
echo "== all tests passed"
