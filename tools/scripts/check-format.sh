#!/usr/bin/env bash
# check-format.sh [--fix] [FILE...]: checks the project's C++ sources against the committed
# .clang-format, or with --fix rewrites them in place. Without FILE arguments it takes every
# tracked .cpp/.h/.inc (every such file outside build folders when this is not a git checkout).
# One clang-format version is pinned, because each version lays some constructs out differently.
set -euo pipefail
cd "$(dirname "$0")/../.."

CLANG_FORMAT=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$CLANG_FORMAT" >/dev/null; then
    echo "check-format: $CLANG_FORMAT not found (tools/scripts/install-deps.sh installs it)" >&2
    exit 2
fi

fix=0
if [ "${1:-}" = "--fix" ]; then
    fix=1
    shift
fi

files=()
if [ $# -gt 0 ]; then
    files=("$@")
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.inc')
else
    mapfile -t files < <(find . -path './build*' -prune -o -path './.git' -prune -o \
        \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) -type f -print | sort)
fi
[ ${#files[@]} -gt 0 ] || exit 0

if [ $fix -eq 1 ]; then
    printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$CLANG_FORMAT" -i --style=file
    exit 0
fi

# --dry-run --Werror names the first misformatted line of each file and fails.
if ! printf '%s\0' "${files[@]}" |
    xargs -0 -n 20 -P "$(nproc)" "$CLANG_FORMAT" --dry-run --Werror --ferror-limit=1 --style=file; then
    echo "check-format: some files differ from .clang-format; fix them with" >&2
    echo "  tools/scripts/check-format.sh --fix FILE..." >&2
    exit 1
fi
