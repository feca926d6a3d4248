#!/usr/bin/env bash
# configure.sh <build-dir> [cmake args...]: configures a Ninja build tree once.
set -euo pipefail
dir=$1; shift
if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
else
    cmake "$dir" "$@" >/dev/null
fi
