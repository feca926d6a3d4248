"""The check that every program source compiles on its own finds one that builds only in its batch."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                       "tools", "scripts", "check_sources_alone.py"))

# A header of the tree, a first source that includes it for the batch, and a second one that uses it.
HEADER = "#pragma once\nstruct Value { int v; };\n"
FIRST = '#include "Value.h"\nValue First() { return {1}; }\n'
USES_VALUE = "Value Second() { return {2}; }\n"
INCLUDES_VALUE = '#include "Value.h"\nValue Second() { return {2}; }\n'


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


class CheckSourcesAloneTest(unittest.TestCase):
    def run_check(self, folder, second, layout="build"):
        """The check over a tree with one batch of two sources in folder/, written the way the build
        writes its batches (sources named from the root) or the way CMake does (absolute paths);
        (exit status, output)."""
        with tempfile.TemporaryDirectory() as root:
            build = os.path.join(root, "build")
            sources = [os.path.join(root, folder, "First.cpp"), os.path.join(root, folder, "Second.cpp")]
            write(os.path.join(root, "Value.h"), HEADER)
            write(sources[0], FIRST)
            write(sources[1], second)
            if layout == "build":
                unity = os.path.join(build, folder, "Batches", "lib", "batch_0.cxx")
                names = [os.path.relpath(s, root) for s in sources]
            else:
                unity = os.path.join(build, folder, "CMakeFiles", "lib.dir", "Unity", "unity_0_cxx.cxx")
                names = sources
            write(unity, "".join(f'/* generated */\n#include "{n}"\n' for n in names))
            # The batch itself compiles: whatever the check finds is the second source's own fault.
            batch = ["c++", "-std=c++20", "-I", root, "-o", "unity_0_cxx.cxx.o", "-c", unity]
            subprocess.run(batch, cwd=build, check=True)
            entry = {"directory": build, "command": " ".join(batch), "file": unity}
            write(os.path.join(build, "compile_commands.json"), json.dumps([entry]))
            r = subprocess.run([sys.executable, SCRIPT, build, "--root", root, "--jobs", "2"],
                               capture_output=True, text=True)
            return r.returncode, r.stdout + r.stderr

    def test_cases(self):
        # (what, folder, second source, exit status, text the report holds)
        cases = [
            ("a program source that uses what only its neighbour includes", "gamedata", USES_VALUE, 1,
             "gamedata/Second.cpp does not compile on its own"),
            ("a program source that includes what it uses", "gamedata", INCLUDES_VALUE, 0,
             "1 sources compile on their own"),
            ("a test source is not the program's", "tests/gamedata", USES_VALUE, 0,
             "0 sources compile on their own"),
        ]
        for layout in ("build", "cmake"):
            for what, folder, second, status, text in cases:
                with self.subTest(what, layout=layout):
                    code, output = self.run_check(folder, second, layout)
                    self.assertEqual(code, status, output)
                    self.assertIn(text, output)


if __name__ == "__main__":
    unittest.main()
