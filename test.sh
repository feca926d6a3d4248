#!/usr/bin/env bash
# Installs what is missing, checks the layer order of includes and links and the formatting,
# builds everything with warnings as errors and runs every test; then runs the unit tests once more
# under AddressSanitizer (with leak detection) and UndefinedBehaviorSanitizer, every fuzz target over
# its inputs and for a few seconds, and the tests that run threads under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"

# The clang-format check only reports until the tree has been reformatted once with
# `tools/scripts/check-format.sh --fix`; then this is set to 1 and a difference fails the run.
FORMAT_CHECK_ENFORCED=1

# stage NAME: starts a stage; the one before reports its wall time and the CPU time (user + system
# of every process it ran) it took, the figures CI cost is judged by.
stage_times=$(mktemp)
stage() {
    local now cpu
    now=$(date +%s)
    times >"$stage_times" # in this shell: in a pipe or $(...) it would report a subshell's children
    cpu=$(awk 'NR == 2 { split($1 " " $2, t, /[ms ]+/); print t[1] * 60 + t[2] + t[3] * 60 + t[4] }' "$stage_times")
    if [ -n "${stage_name:-}" ]; then
        awk -v n="$stage_name" -v w=$((now - stage_start)) -v c="$cpu" -v c0="$stage_cpu" \
            'BEGIN { printf "   %s: %d s wall, %.1f CPU-min\n", n, w, (c - c0) / 60 }'
    fi
    stage_name=${1:-}
    stage_start=$now
    stage_cpu=$cpu
    [ -z "$stage_name" ] || echo "== $stage_name"
}
trap 'stage; rm -f "$stage_times"' EXIT

stage "dependencies"
bash tools/scripts/install-deps.sh

stage "layering"
python3 tools/scripts/check_layers.py

jobs=$(nproc)
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export SDL_VIDEODRIVER=offscreen
export ALSOFT_DRIVERS=null

stage "format"
if [ "$FORMAT_CHECK_ENFORCED" = 1 ]; then
    bash tools/scripts/check-format.sh
elif ! bash tools/scripts/check-format.sh >/dev/null 2>&1; then
    echo "some files differ from .clang-format (not enforced yet)"
fi

# CI (.ci/run sets CLIENT_CI=1) needs no debug information in the plain build: -O2 alone costs
# far less to compile and link. A developer's run keeps the usual RelWithDebInfo tree.
if [ "${CLIENT_CI:-0}" = 1 ]; then
    plain=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG")
else
    plain=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi

stage "build"
bash tools/scripts/configure.sh build "${plain[@]}" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build -j "$jobs"

stage "tests"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 300)

# The unit tests and the fuzz targets share one clang tree (build-fuzz) with AddressSanitizer and
# UndefinedBehaviorSanitizer on, so the code they have in common is compiled once for both. The
# plain GCC build above is the one whose warnings are errors.
stage "sanitizer tree: unit tests and fuzz targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer)"
FUZZ_JOBS=$jobs bash tools/scripts/fuzz.sh --build unit_tests fuzz_targets

stage "unit tests under AddressSanitizer (leaks included) + UndefinedBehaviorSanitizer"
(
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export LSAN_OPTIONS=suppressions=$PWD/tools/scripts/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    cd build-fuzz && ctest --output-on-failure -j "$jobs" -L unit --timeout 600
)

stage "fuzz targets: every target over its seeds and reproducers, then a few seconds each"
FUZZ_SKIP_BUILD=1 bash tools/scripts/fuzz.sh --replay 5

# Only the test executables that run threads (thread_tests).
stage "thread tests under ThreadSanitizer: build"
bash tools/scripts/configure.sh build-tsan -DCMAKE_BUILD_TYPE=Debug -DCLIENT_TSAN=ON -DCLIENT_BUILD_BENCH=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build-tsan -j "$jobs" --target thread_tests
stage "thread tests under ThreadSanitizer"
(
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/scripts/tsan.supp"
    cd build-tsan && ctest --output-on-failure -j "$jobs" -L threads --timeout 600
)
