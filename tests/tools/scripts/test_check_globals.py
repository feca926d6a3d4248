"""The mutable-object check passes libraries whose state has owners and names each new global."""

import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                       "tools", "scripts", "check_globals.py"))

# Sources compiled as C++, one object each.
# Nothing of these is reported: constant tables, tables of constant pointers, vtables, the state
# of the layers below engine and of shell/, the test kit's, a listed singleton, and what the
# standard library's headers place in every object.
GOOD_BUILD = {
    "platform/sys/libplatform_sys.a": {"Clock.o": "int g_ticks;\nint* ticks() { return &g_ticks; }\n"},
    "corelibs/tqcommon/libtqcommon.a": {"tqLog.o": "int g_logLevel = 2;\nint* level() { return &g_logLevel; }\n"},
    "engine/libengine.a": {
        "STable.o": "extern const int kTable[3] = {1, 2, 3};\nconst int* table() { return kTable; }\n",
        "SNames.o": 'extern const char* const kNames[] = {"a", "b"};\n'
                    "const char* const* names() { return kNames; }\n",
    },
    "shell/libshell.a": {"Values.o": "float FrameElapsed = 0.1f;\nfloat* elapsed() { return &FrameElapsed; }\n"},
    "render/librender.a": {
        "CSample.o": "struct CSample { CSample(); virtual ~CSample(); int device = 0; };\n"
                     "CSample::CSample() {}\nCSample::~CSample() {}\nCSample TheSample;\n",
        # As a standard header's object would be (the stream initialiser of <iostream>).
        "Log.o": "namespace std { int ioinit; }\nint* init() { return &std::ioinit; }\n",
    },
    "tests/kit/libtestkit.a": {"Kit.o": "int g_fakeTime;\nint* fake() { return &g_fakeTime; }\n"},
}
ALLOWED = [("render: TheSample", "the one sample")]

# One unowned object each: (what, archive, member added, its source, the object reported).
BROKEN_BUILD = [
    ("an initialised global", "gamedata/libgamedata.a", "Gamble.o",
     "int BetCount = 3;\nint* bets() { return &BetCount; }\n", "gamedata: BetCount"),
    ("a zeroed global", "net/libnet.a", "Count.o", "long counter;\nlong* count() { return &counter; }\n",
     "net: counter"),
    ("a pointer to constant characters", "net/handlers/libnet_handlers.a", "Name.o",
     'const char* CurrentName = "x";\nconst char** name() { return &CurrentName; }\n', "net_handlers: CurrentName"),
    ("a function-local static", "actors/libactors.a", "Sword.o",
     "float* scratch() { static float edge[1000]; return edge; }\n", "actors: scratch()::edge"),
    ("a function-local static with a constructor, its guard counted with it", "world/libworld.a", "Load.o",
     "struct Loader { Loader(); int v; };\nLoader::Loader() : v(1) {}\n"
     "int loaded() { static Loader loader; return loader.v; }\n", "world: loaded()::loader"),
    ("a static member", "ui/sheets/libui_sheets.a", "Sheet.o",
     "struct CSheet { static int press; };\nint CSheet::press;\nint* press() { return &CSheet::press; }\n",
     "ui_sheets: CSheet::press"),
    ("an array in an anonymous namespace", "actors/libactor_models.a", "Batch.o",
     "namespace { int batch[64]; }\nint* batches() { return batch; }\n", "actor_models: (anonymous namespace)::batch"),
    ("a thread-local object", "app/libapp_lib.a", "Main.o",
     "thread_local int depth;\nint* nesting() { return &depth; }\n", "app_lib: depth"),
    ("a singleton not on the list", "ui/framework/libui_framework.a", "Cursor.o",
     "struct CCursor { CCursor(); int x; };\nCCursor::CCursor() : x(0) {}\nCCursor TheCursor;\n",
     "ui_framework: TheCursor"),
]

INLINE_STATIC = "inline int& shared() { static int n; return n; }\nint use_%s() { return ++shared(); }\n"

COMPILED = tempfile.TemporaryDirectory()
compiled_objects = {}


def compile_all(sources):
    """Compiles every source as C++ in one run of the compiler (position-independent, as the
    program's objects are)."""
    names = []
    for source in sources:
        if source in compiled_objects or source in names:
            continue
        names.append(source)
    files = []
    for source in names:
        files.append("s%d.cpp" % len(compiled_objects))
        compiled_objects[source] = os.path.join(COMPILED.name, files[-1][:-4] + ".o")
        with open(os.path.join(COMPILED.name, files[-1]), "w", encoding="utf-8") as f:
            f.write(source)
    if files:
        subprocess.run(["c++", "-std=c++20", "-fPIC", "-c"] + files, cwd=COMPILED.name, check=True)


def compiled(source):
    compile_all([source])
    return compiled_objects[source]


def write_archive(build, rel, members):
    folder = os.path.join(build, os.path.dirname(rel))
    os.makedirs(folder, exist_ok=True)
    objects = []
    for member, source in sorted(members.items()):
        objects.append(os.path.join(folder, member))
        shutil.copyfile(compiled(source), objects[-1])
    subprocess.run(["ar", "rcs", os.path.join(build, rel)] + objects, check=True)


def write_build(build, archives):
    for rel, members in archives.items():
        write_archive(build, rel, members)


@contextlib.contextmanager
def added(build, archive, members):
    """A library of the members beside the build for the block (one that the build lacks)."""
    assert not os.path.exists(os.path.join(build, archive)), archive
    write_archive(build, archive, members)
    try:
        yield
    finally:
        os.remove(os.path.join(build, archive))


sys.path.insert(0, os.path.dirname(SCRIPT))
import check_globals  # noqa: E402


class CheckGlobalsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.TemporaryDirectory()
        cls.build = os.path.join(cls.root.name, "build")
        compile_all([source for members in GOOD_BUILD.values() for source in members.values()] +
                    [case[3] for case in BROKEN_BUILD] + [INLINE_STATIC % "a", INLINE_STATIC % "b"])
        write_build(cls.build, GOOD_BUILD)

    @classmethod
    def tearDownClass(cls):
        cls.root.cleanup()

    def test_owned_state_passes(self):
        self.assertEqual(check_globals.check(self.build, ALLOWED), [])

    def test_each_unowned_object_is_reported_by_library_and_name(self):
        for what, archive, member, source, reported in BROKEN_BUILD:
            with self.subTest(what), added(self.build, archive, {member: source}):
                self.assertEqual(check_globals.check(self.build, ALLOWED), [reported])

    def test_an_inline_functions_static_is_reported_once(self):
        with added(self.build, "actors/libactors.a", {"A.o": INLINE_STATIC % "a"}), \
                added(self.build, "world/libworld.a", {"B.o": INLINE_STATIC % "b"}):
            self.assertEqual(check_globals.check(self.build, ALLOWED), ["actors: shared()::n"])

    def test_the_script_fails_on_a_new_object_and_lists_every_one(self):
        what, archive, member, source, reported = BROKEN_BUILD[0]
        with added(self.build, archive, {member: source}):
            failed = subprocess.run([sys.executable, SCRIPT, self.build], capture_output=True, text=True)
            listed = subprocess.run([sys.executable, SCRIPT, self.build, "--list"], capture_output=True,
                                    text=True)
        self.assertEqual(failed.returncode, 1)
        # The singleton listed here is not on the program's own list: it is reported too.
        self.assertEqual(sorted(failed.stdout.splitlines()), sorted([reported, "render: TheSample"]))
        self.assertEqual(listed.returncode, 0)
        self.assertEqual(listed.stdout.splitlines()[-1], "2 mutable objects")


if __name__ == "__main__":
    unittest.main()
