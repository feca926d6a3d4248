#!/usr/bin/env bash
# Installs what is missing, checks the layer order of includes and links, builds everything and
# runs every test; then runs the unit tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, and every fuzz target over its inputs and for a few seconds.
set -euo pipefail
cd "$(dirname "$0")"

bash tools/scripts/install-deps.sh

echo "== layering"
python3 tools/scripts/check_layers.py

jobs=$(nproc)
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export SDL_VIDEODRIVER=offscreen
export ALSOFT_DRIVERS=null

echo "== build"
bash tools/scripts/configure.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"

echo "== tests"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 300)

echo "== unit tests under AddressSanitizer + UndefinedBehaviorSanitizer"
bash tools/scripts/configure.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DCLIENT_SANITIZE=ON -DCLIENT_BUILD_BENCH=OFF
cmake --build build-asan -j "$jobs" --target unit_tests
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs" -L unit --timeout 600)

echo "== fuzz targets (clang): every target over its seeds and reproducers, then a few seconds each"
bash tools/scripts/fuzz.sh --replay 5
