#!/usr/bin/env bash
# Installs what is missing, checks the layer order of includes and links and the formatting,
# builds everything with warnings as errors and runs every test; then runs the unit tests once more
# under AddressSanitizer (with leak detection) and UndefinedBehaviorSanitizer (in CI only there),
# every fuzz target over its inputs and for a few seconds, and the tests that run threads under
# ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"

usage() {
    cat <<'USAGE'
./test.sh            installs what is missing, builds every tree and runs every test: the plain
                     tree, then the unit tests under AddressSanitizer and UndefinedBehaviorSanitizer,
                     the fuzz targets, and the thread tests under ThreadSanitizer (long on few cores)
./test.sh --help     this text

Quicker, in the plain tree that ./test.sh or ./run.sh configured (build/):
  cmake --build build -j "$(nproc)"        build the client, the tools and every test
  (cd build && ctest -L unit)              one label: unit, render, net, integration or x11
  (cd build && ctest -LE slow)             every test but the slow ones (those that wait in real time)
  (cd build && ctest -R NAME)              the tests whose names match NAME
  (cd build && ctest -L unit -LE slow -j "$(nproc)")   labels combine; -j runs tests side by side
USAGE
}

case "${1:-}" in
    "") ;;
    -h | --help) usage; exit 0 ;;
    *) echo "test.sh: unknown option '$1'" >&2; usage >&2; exit 2 ;;
esac

# The clang-format check only reports until the tree has been reformatted once with
# `tools/scripts/check-format.sh --fix`; then this is set to 1 and a difference fails the run.
FORMAT_CHECK_ENFORCED=1

# Stages. Each prints its wall time and its CPU time (user + system of every process it ran), the
# figures CI cost is judged by. The sanitizer builds run in the background at the lowest CPU
# priority while the plain build and the tests run in front: the tests wait on sockets, timers
# and child processes much of the time, and a low-priority build takes only the CPU they leave.
tmp=$(mktemp -d)

# timed ID COMMAND...: runs COMMAND in a subshell and keeps its wall and CPU time for report ID.
timed() {
    local id=$1 start=$SECONDS
    shift
    (
        "$@"
        times >"$tmp/$id.times"
    )
    echo $((SECONDS - start)) >"$tmp/$id.wall"
}

# report ID NAME: prints the times of a finished stage.
report() {
    awk -v n="$2" -v w="$(cat "$tmp/$1.wall")" '{ for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); c += t[1] * 60 + t[2] } }
        END { printf "   %s: %d s wall, %.1f CPU-min\n", n, w, c / 60 }' "$tmp/$1.times"
}

# stage ID NAME COMMAND...: a stage in front.
stage() {
    local id=$1 name=$2
    shift 2
    echo "== $name"
    timed "$id" "$@"
    report "$id" "$name"
}

# background STAGE...: runs the stages, each given as "ID|NAME|FUNCTION", one after the other in
# the background at the lowest CPU priority; each one's output goes to its log until collect ID
# prints it.
background() {
    (
        renice -n 19 -p "$BASHPID" >/dev/null
        local spec id name fn
        for spec in "$@"; do
            IFS='|' read -r id name fn <<<"$spec"
            echo "$name" >"$tmp/$id.name"
            timed "$id" "$fn" >"$tmp/$id.log" 2>&1
            touch "$tmp/$id.done"
        done
    ) &
    background_pids+=("$!")
}
background_pids=()

# collect ID: waits for a background stage and prints its output and times; fails when it failed.
# Nothing runs in front meanwhile, so the stage's processes get the usual priority back (where the
# user may raise it: root, as in CI); the stages after it keep the low one.
collect() {
    local id=$1 pid=${background_pids[-1]}
    raise_priority "$pid"
    while [ ! -f "$tmp/$id.done" ] && kill -0 "$pid" 2>/dev/null; do
        sleep 1
    done
    echo "== $(cat "$tmp/$id.name") (run in the background: its wall time overlaps the stages above)"
    cat "$tmp/$id.log"
    if [ ! -f "$tmp/$id.done" ]; then
        echo "FAILED: $(cat "$tmp/$id.name")"
        return 1
    fi
    report "$id" "$(cat "$tmp/$id.name")"
}

# raise_priority PID: the usual CPU priority for every process below PID.
raise_priority() {
    local child
    for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
        renice -n 0 -p "$child" >/dev/null 2>&1 || true
        raise_priority "$child"
    done
}

# kill_tree PID: ends a background stage and every process it started.
kill_tree() {
    local child
    for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
        kill_tree "$child"
    done
    kill "$1" 2>/dev/null || true
}

finish() {
    local pid
    for pid in "${background_pids[@]}"; do
        kill_tree "$pid"
    done
    rm -rf "$tmp"
}
trap finish EXIT

stage deps "dependencies" bash tools/scripts/install-deps.sh

jobs=$(nproc)
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Clones in other folders share the cache (CI clones afresh for every run): paths inside the checkout
# are hashed and passed to the compiler relative to the build folder, and the working folder is not
# hashed (the -ffile-prefix-map options make debug information name paths from the source root).
# The build's own unity batches name their sources from the source root for the same reason
# (cmake/Client.cmake).
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# The compiler cache's depend mode: a miss costs the compile alone, not a preprocessor run on top
# (a fresh clone misses on every source: direct mode's extra run costs a tenth of the build's CPU).
# Hits are still found through the direct mode's manifests.
export CCACHE_DEPEND=${CCACHE_DEPEND:-1}
# Sources that use a precompiled header (the test executables, and the libraries of every tree but a
# developer's plain one) are cached only so; no source uses __DATE__ or __TIME__.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
export SDL_VIDEODRIVER=offscreen
export ALSOFT_DRIVERS=null

# The unit tests and the fuzz targets share one clang tree (build-fuzz) with AddressSanitizer and
# UndefinedBehaviorSanitizer on, so the code they have in common is compiled once for both. The
# plain GCC build below is the one whose warnings are errors.
sanitizer_build() {
    FUZZ_JOBS=$jobs bash tools/scripts/fuzz.sh --build unit_tests fuzz_targets
}

# Only the test executables that run threads (thread_tests), built with GCC. Its libraries share one
# precompiled header of outside headers (standard library, GLM), which halves their compile time
# (GCC's precompiled headers keep the compiler cache shared between clones; clang's do not, see
# tools/scripts/fuzz.sh).
# This tree compiles every library source on its own (no unity batches), so a source that builds
# only because a neighbour of its batch included what it needs fails here; our own headers stay out
# of the precompiled header, so the check keeps its meaning for them. CI keeps line tables only
# (-g1, the reports still name function, file and line). Each source on its own costs this tree
# more than twice the CPU of batches.
tsan=(-DCMAKE_BUILD_TYPE=Debug -DCLIENT_UNITY_BUILD=OFF -DCLIENT_LIBRARY_PCH=ON)
if [ "${CLIENT_CI:-0}" = 1 ]; then
    tsan+=(-DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1)
fi
tsan_build() {
    bash tools/scripts/configure.sh build-tsan "${tsan[@]}" -DCLIENT_TSAN=ON -DCLIENT_BUILD_BENCH=OFF \
        -DCLIENT_TEST_WHOLE_EXECUTABLES=ON -DCLIENT_TEST_SHARDS=2 -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    cmake --build build-tsan -j "$jobs" --target thread_tests
}

background "asan_build|sanitizer tree: unit tests and fuzz targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer)|sanitizer_build" \
    "tsan_build|thread tests under ThreadSanitizer: build|tsan_build"

stage layering "layering" /usr/bin/python3 tools/scripts/check_layers.py

format() {
    if [ "$FORMAT_CHECK_ENFORCED" = 1 ]; then
        bash tools/scripts/check-format.sh
    elif ! bash tools/scripts/check-format.sh >/dev/null 2>&1; then
        echo "some files differ from .clang-format (not enforced yet)"
    fi
}
stage format "format" format

# CI (.ci/run sets CLIENT_CI=1) needs no debug information in the plain build, and builds it with
# -O1: GCC compiles the libraries in about half the CPU time of -O2, and the tests' time goes to the
# software renderer, not to our code. The test executables' own sources build with -O0 there: they
# compile more than twice as fast unoptimised. A developer's run keeps the usual RelWithDebInfo
# tree (-O2), which still reports, as errors, the warnings only the fuller optimisation finds.
# The unit tests run once in CI, under the sanitizers below (warnings are errors in that clang
# tree too); the plain tree builds and runs the rest. Its libraries share the precompiled header of
# outside headers (see the ThreadSanitizer tree below): a sixth less compile time even in batches.
if [ "${CLIENT_CI:-0}" = 1 ]; then
    plain=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG"
        -DCLIENT_TEST_COMPILE_OPTIONS=-O0 -DCLIENT_UNIT_TESTS=OFF -DCLIENT_LIBRARY_PCH=ON)
else
    plain=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
build() {
    bash tools/scripts/configure.sh build "${plain[@]}" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    cmake --build build -j "$jobs"
}
stage build "build" build

# The built libraries against the layer order: no library uses a symbol that only a higher one defines.
stage links "layering of the built libraries" /usr/bin/python3 tools/scripts/check_layers.py --built build
# The same libraries above corelibs (shell/ aside): no mutable object outside the commented list
# of singletons, seams and shared data in the script; a new global fails here.
stage globals "mutable objects of the built libraries" /usr/bin/python3 tools/scripts/check_globals.py build

# The whole-client tests spend about half their time waiting (on the test server, child processes,
# the frame pacing), so twice as many run as there are cores: on two cores the stage takes about
# 7 minutes instead of 13, at the same CPU time.
tests() {
    cd build && ctest --output-on-failure -j "$((jobs * 2))" --timeout 300
}
stage tests "tests" tests

collect asan_build

asan_tests() {
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export LSAN_OPTIONS=suppressions=$PWD/tools/scripts/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    cd build-fuzz && ctest --output-on-failure -j "$jobs" -L unit --timeout 600
}
stage asan_tests "unit tests under AddressSanitizer (leaks included) + UndefinedBehaviorSanitizer" asan_tests

stage fuzz "fuzz targets: every target over its seeds and reproducers, then a few seconds each" \
    env FUZZ_SKIP_BUILD=1 bash tools/scripts/fuzz.sh --replay 2

collect tsan_build

tsan_tests() {
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/scripts/tsan.supp"
    cd build-tsan && ctest --output-on-failure -j "$jobs" -L threads --timeout 600
}
stage tsan_tests "thread tests under ThreadSanitizer" tsan_tests
wait "${background_pids[@]}"
background_pids=()
