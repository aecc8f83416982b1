#!/usr/bin/env bash
# Installs what is needed, builds Vokri and starts it from the repository root, where maps/,
# programs/ and data/ live. Arguments go to vokri: a map name and a comma-separated list of
# program names, for example:  scripts/run.sh collect-row collect-row
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVOKRI_BUILD_TESTS=OFF -DVOKRI_BUILD_BENCH=OFF
cmake --build build --parallel "$(nproc)" --target vokri
exec ./build/vokri "$@"
