#!/usr/bin/env bash
# The libFuzzer targets of tests/fuzz, built with clang in build-fuzz (AddressSanitizer and
# UndefinedBehaviorSanitizer on). ./test.sh builds the unit tests in the same tree and runs them
# there under the same sanitizers, so the code is compiled once for both.
#
#   fuzz.sh TARGET [SECONDS]   fuzzes TARGET (e.g. "image" or "image_fuzz") for SECONDS (default
#                              600) from its seeds, its reproducers and the corpus it grew before
#                              (build-fuzz/corpus/TARGET); a crash, leak or time-out is minimised into
#                              tests/fuzz/repro/TARGET/ and the run fails.
#   fuzz.sh --replay [SECONDS] runs every target over its seeds and reproducers, then fuzzes each for
#                              SECONDS (default 3; 0: the inputs only), as ./test.sh does;
#                              FUZZ_PARALLEL targets at a time (default: every core, at most 4).
#   fuzz.sh --build [TARGET...] builds the targets only (default fuzz_targets; ./test.sh adds
#                              unit_tests).
#
# FUZZ_JOBS sets the build's parallel jobs (default: every core); FUZZ_SKIP_BUILD=1 uses the targets
# as built (for several runs side by side).
set -euo pipefail
cd "$(dirname "$0")/../.."

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_DEPEND=${CCACHE_DEPEND:-1} # as in ./test.sh: a miss costs the compile alone
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros} # as in ./test.sh: cache PCH users
export SDL_VIDEODRIVER=offscreen
export ALSOFT_DRIVERS=null
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Absolute paths: some targets change their working folder before reading their inputs.
build=$PWD/build-fuzz
src=$PWD/tests/fuzz
# Per-input limits: a slow or greedy input is a finding too.
limits=(-timeout=20 -rss_limit_mb=2560 -malloc_limit_mb=512 -print_final_stats=1)

# build_targets [TARGET...]: configures build-fuzz and builds TARGET (default fuzz_targets).
# -O1 with line tables only: sanitizer reports still name file and line, and a clean build of the
# tree costs far less than an optimised one with full debug information. The unit tests' own
# sources build with -O0 (the code they test keeps -O1): they compile three times faster so. CTest
# runs each test executable whole, one instrumented process for all its tests. The libraries share
# one precompiled header of outside headers (CLIENT_LIBRARY_PCH): a quarter less compile time at -O0.
build_targets() {
    [ "${FUZZ_SKIP_BUILD:-0}" = 1 ] && return 0
    local flags="-O1 -gline-tables-only" pch=(-DCLIENT_LIBRARY_PCH=ON)
    # CI (CLIENT_CI=1) builds the whole tree with -O0: under both sanitizers a clean -O1 build costs
    # more than twice as much, and CI fuzzes each target for seconds only, where the faster -O1
    # code would gain little. A developer's fuzzing keeps -O1.
    if [ "${CLIENT_CI:-0}" = 1 ]; then
        flags="-O0 -gline-tables-only"
        # No precompiled headers in CI: clang is told of them through -Xclang options whose absolute
        # paths ccache cannot make relative, so every fresh clone would miss the cache shared between
        # clones on every source (a cold build costs a quarter more without them; a warm one nothing).
        pch=(-DCLIENT_LIBRARY_PCH=OFF -DCLIENT_TEST_PCH=OFF)
    fi
    CC=clang-16 CXX=clang++-16 bash tools/scripts/configure.sh "$build" -DCMAKE_BUILD_TYPE=Sanitize \
        -DCMAKE_C_FLAGS_SANITIZE="$flags" -DCMAKE_CXX_FLAGS_SANITIZE="$flags" -DCLIENT_TEST_COMPILE_OPTIONS=-O0 \
        -DCLIENT_TEST_WHOLE_EXECUTABLES=ON -DCLIENT_TEST_SHARDS=2 \
        -DCLIENT_FUZZ=ON -DCLIENT_BUILD_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "${pch[@]}"
    [ $# -gt 0 ] || set -- fuzz_targets
    cmake --build "$build" -j "${FUZZ_JOBS:-$(nproc)}" --target "$@"
}

# Existing seed and reproducer folders of a target.
inputs() {
    local name=$1 d
    for d in "$src/corpus/$name" "$src/repro/$name"; do
        [ -d "$d" ] && [ -n "$(ls -A "$d")" ] && echo "$d"
    done
    return 0
}

# fuzz NAME SECONDS: fuzzes one target; on a finding, minimises it into the reproducers and fails.
fuzz() {
    local name=$1 seconds=$2
    local bin=$build/tests/fuzz/${name}_fuzz
    local grown=$build/corpus/$name artifacts=$build/artifacts/$name
    mkdir -p "$grown" "$artifacts"
    local log=$build/artifacts/$name.log
    # shellcheck disable=SC2046
    if "$bin" "${limits[@]}" -max_total_time="$seconds" -artifact_prefix="$artifacts/" "$grown" \
        $(inputs "$name") >"$log" 2>&1; then
        grep -E '^Done|stat::number_of_executed_units|stat::peak_rss_mb' "$log" | tr '\n' ' '
        echo "$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1)"
        return 0
    fi
    tail -n 40 "$log"
    mkdir -p "$src/repro/$name"
    local a
    for a in "$artifacts"/*; do
        [ -f "$a" ] || continue
        local out="$src/repro/$name/$(basename "$a")"
        "$bin" -minimize_crash=1 -runs=20000 -exact_artifact_path="$out" "$a" >/dev/null 2>&1 || true
        [ -f "$out" ] || cp "$a" "$out"
        echo "reproducer: $out"
        rm -f "$a"
    done
    return 1
}

# replay_one NAME SECONDS: runs a target over its seeds and reproducers, then fuzzes it. A fuzzing
# run starts by running every input of its corpus folders, so with SECONDS above 0 that run is the
# replay too; with 0 the inputs are only run.
replay_one() {
    local name=$1 seconds=$2 bin=$build/tests/fuzz/${1}_fuzz dirs
    dirs=$(inputs "$name")
    if [ -n "$dirs" ] && [ "$seconds" = 0 ]; then
        # shellcheck disable=SC2086
        if ! "$bin" "${limits[@]}" -runs=0 $dirs >"$build/artifacts/$name.replay.log" 2>&1; then
            tail -n 40 "$build/artifacts/$name.replay.log"
            echo "FAILED replay: $name"
            return 1
        fi
    fi
    [ "$seconds" = 0 ] && return 0
    printf '%-16s ' "$name"
    fuzz "$name" "$seconds" || { echo "FAILED fuzzing: $name"; return 1; }
}

# replay SECONDS: every target, FUZZ_PARALLEL at a time; each one's report is printed whole.
replay() {
    local seconds=$1 bin name failed=0 parallel=${FUZZ_PARALLEL:-$(nproc)}
    [ "${FUZZ_PARALLEL:-}" ] || [ "$parallel" -le 4 ] || parallel=4
    local names=()
    for bin in "$build"/tests/fuzz/*_fuzz; do
        names+=("$(basename "$bin" _fuzz)")
    done
    for name in "${names[@]}"; do
        while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
            wait -n || true
        done
        (replay_one "$name" "$seconds" >"$build/artifacts/$name.report" 2>&1 &&
            touch "$build/artifacts/$name.passed") &
    done
    wait
    for name in "${names[@]}"; do
        cat "$build/artifacts/$name.report"
        [ -f "$build/artifacts/$name.passed" ] || failed=1
    done
    return $failed
}

case "${1:-}" in
--build)
    shift
    build_targets "$@"
    ;;
--replay)
    build_targets
    mkdir -p "$build/artifacts"
    rm -f "$build"/artifacts/*.passed
    replay "${2:-3}"
    ;;
"" | -*)
    sed -n '2,17p' "$0"
    exit 2
    ;;
*)
    name=${1%_fuzz}
    build_targets
    fuzz "$name" "${2:-600}"
    ;;
esac
