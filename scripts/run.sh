#!/usr/bin/env bash
# Installs what is needed, builds Vokri and starts it from the repository root, where maps/,
# programs/ and data/ live. Arguments go to vokri: a map name and a comma-separated list of
# program names, for example:  scripts/run.sh collect-row collect-row
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

source scripts/release-options.sh

scripts/install-deps.sh
# The test command's release build, of which only the program is built here.
cmake -S . -B build "${release_options[@]}"
cmake --build build --parallel "$(nproc)" --target vokri
exec ./build/vokri "$@"
