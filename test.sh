#!/usr/bin/env bash
# Installs what is missing, checks the layer order of includes and links and the formatting,
# builds everything with warnings as errors and runs every test; then runs the unit tests once more
# under AddressSanitizer (with leak detection) and UndefinedBehaviorSanitizer, the tests that run
# threads under ThreadSanitizer, and every fuzz target over its inputs and for a few seconds.
set -euo pipefail
cd "$(dirname "$0")"

# The clang-format check only reports until the tree has been reformatted once with
# `tools/scripts/check-format.sh --fix`; then this is set to 1 and a difference fails the run.
FORMAT_CHECK_ENFORCED=1

bash tools/scripts/install-deps.sh

echo "== layering"
python3 tools/scripts/check_layers.py

jobs=$(nproc)
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export SDL_VIDEODRIVER=offscreen
export ALSOFT_DRIVERS=null

echo "== format"
if [ "$FORMAT_CHECK_ENFORCED" = 1 ]; then
    bash tools/scripts/check-format.sh
elif ! bash tools/scripts/check-format.sh >/dev/null 2>&1; then
    echo "some files differ from .clang-format (not enforced yet)"
fi

echo "== build"
bash tools/scripts/configure.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build -j "$jobs"

echo "== tests"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 300)

echo "== unit tests under AddressSanitizer (leaks included) + UndefinedBehaviorSanitizer"
bash tools/scripts/configure.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DCLIENT_SANITIZE=ON -DCLIENT_BUILD_BENCH=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build-asan -j "$jobs" --target unit_tests
(
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export LSAN_OPTIONS=suppressions=$PWD/tools/scripts/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    cd build-asan && ctest --output-on-failure -j "$jobs" -L unit --timeout 600
)

echo "== thread tests under ThreadSanitizer"
bash tools/scripts/configure.sh build-tsan -DCMAKE_BUILD_TYPE=Debug -DCLIENT_TSAN=ON -DCLIENT_BUILD_BENCH=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build-tsan -j "$jobs" --target thread_tests
(
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/scripts/tsan.supp"
    cd build-tsan && ctest --output-on-failure -j "$jobs" -L threads --timeout 600
)

echo "== fuzz targets (clang): every target over its seeds and reproducers, then a few seconds each"
bash tools/scripts/fuzz.sh --replay 5
