#!/usr/bin/env python3
"""Every program source compiles on its own, not only beside the sources of its unity batch.

A unity build compiles a batch of sources as one file, so a source that uses a header (or a
declaration) it never includes still builds while an earlier source of its batch includes it, and
breaks when the batches change or someone builds without them. This check takes a built tree's
compile_commands.json, and for every batch of a program library (tests, tools and benchmarks are
left out: nothing is built from them alone) runs the batch's own compile line on each of its
sources alone with -fsyntax-only: the compiler's checks without code generation, a small part of a
compile's time. The first source of a batch is skipped, as the batch already compiles it with
nothing before it.

Usage: check_sources_alone.py BUILD_DIR [--jobs N]
Exit status 0 when every source compiles alone, 1 with the compiler's errors otherwise.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

# Top-level folders whose sources no program library compiles.
NOT_PROGRAM = ("tests", "tools", "bench")
# Options of the batch's line that name its own input, output or dependency file.
OPTIONS_WITH_FILE = {"-o", "-MF", "-MT", "-MQ"}
OPTIONS_ALONE = {"-c", "-MD", "-MMD"}


def batch_sources(unity_file, root):
    """The sources a unity batch includes, in order (the build's own batches name them from the
    source root, CMake's by absolute path)."""
    with open(unity_file, encoding="utf-8") as f:
        names = re.findall(r'^#include "([^"]+)"', f.read(), re.M)
    return [os.path.normpath(os.path.join(root, name)) for name in names]


def is_program_source(source, root):
    relative = os.path.relpath(source, root)
    return not relative.startswith("..") and relative.split(os.sep)[0] not in NOT_PROGRAM


def alone_command(entry, source):
    """The batch's compile line for one of its sources alone, checked without code generation."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
        elif a in OPTIONS_WITH_FILE:
            skip = True
        elif a in OPTIONS_ALONE or a == entry["file"] or os.path.basename(a) == os.path.basename(entry["file"]):
            continue
        else:
            out.append(a)
    return out + ["-fsyntax-only", source]


def checks(build, root):
    """(source, command, directory) for every program source that a batch compiles after another."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    found = []
    for entry in entries:
        if not re.search(r"/(Unity/unity_|Batches/[^/]+/batch_)", entry["file"].replace(os.sep, "/")):
            continue
        sources = batch_sources(entry["file"], root)
        for source in sources[1:]:
            if is_program_source(source, root):
                found.append((source, alone_command(entry, source), entry["directory"]))
    return found


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--root", default=os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..")))
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    todo = checks(os.path.abspath(args.build), root)

    def run(check):
        source, command, directory = check
        r = subprocess.run(command, cwd=directory, capture_output=True, text=True)
        return source, r.returncode, r.stdout + r.stderr

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
        for source, code, output in pool.map(run, todo):
            if code != 0:
                failed += 1
                print(f"{os.path.relpath(source, root)} does not compile on its own:\n{output}")
    if failed:
        print(f"{failed} of {len(todo)} sources compile only beside their batch: include what they use")
        return 1
    print(f"{len(todo)} sources compile on their own")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
