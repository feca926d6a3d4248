"""The layering check accepts a tree that keeps the layer order and rejects each kind of break."""

import contextlib
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                       "tools", "scripts", "check_layers.py"))

# A small tree in layer order: every include and link points down.
GOOD_TREE = {
    "platform/sys/CMakeLists.txt": "client_add_library(platform_sys DEPS Threads::Threads)\n",
    "platform/sys/Clock.h": "#pragma once\n#include <cstdint>\n",
    "platform/sys/Clock.cpp": '#include "platform/sys/Clock.h"\n#include <unistd.h>\n#include <SDL.h>\n',
    "platform/crypto/CMakeLists.txt": "client_add_library(platform_crypto DEPS dep::crypto)\n",
    "platform/sound/CMakeLists.txt": "client_add_library(platform_sound DEPS dep::openal)\n",
    "platform/sound/Sound.h": "#pragma once\n#include <AL/al.h>\n",
    "corelibs/tqcommon/CMakeLists.txt": "client_add_library(tqcommon DEPS platform_sys Threads::Threads)\n",
    "corelibs/tqcommon/tqLog.h": '#pragma once\n#include "platform/sys/Clock.h"\n#include <string>\n',
    "engine/CMakeLists.txt": "# links tqcommon, never render\nclient_add_library(engine DEPS tqcommon)\n",
    "engine/SFile.h": '#pragma once\n#include "corelibs/tqcommon/tqLog.h"\n#include <cstring>\n#include <immintrin.h>\n',
    "engine/SFile.cpp": '#include "SFile.h"\n#include <stdio.h>\n',
    "engine/SClock.cpp": '#include "platform/sys/Clock.h"\n',  # linked through tqcommon
    "shell/CMakeLists.txt": "client_add_library(shell DEPS engine)\n",
    "shell/Values.h": '#pragma once\n#include "engine/SFile.h"\n',
    "render/CMakeLists.txt": "client_add_library(render DEPS shell engine)\n",
    "render/CRenderer.h": '#pragma once\n#include "shell/Values.h"\n',
    "net/CMakeLists.txt": "client_add_library(net DEPS render platform_crypto)\n",
    "net/Cipher.h": '#pragma once\n#include "render/CRenderer.h"\n',
    "net/Messages.inc": '#include "net/Cipher.h"\n',
    "net/handlers/CMakeLists.txt": "client_add_library(net_handlers DEPS world net)\n",
    "net/handlers/CNetWork.h": '#pragma once\n#include "world/CWorldMgr.h"\n#include "net/Cipher.h"\n',
    "gamedata/CMakeLists.txt": "client_add_library(gamedata DEPS net)\n",
    "actors/CMakeLists.txt": "client_add_library(actors DEPS actor_models gamedata)\n"
                             "client_add_library(actor_models DIR ${CMAKE_CURRENT_SOURCE_DIR}/models DEPS render)\n",
    "actors/CCharacter.h": '#pragma once\n#include "actors/models/CMesh.h"\n',
    "actors/models/CMesh.h": '#pragma once\n#include "render/CRenderer.h"\n',
    "world/CMakeLists.txt": "client_add_library(world DEPS actors)\n",
    "world/CWorldMgr.h": '#pragma once\n#include "gamedata/CPlayerData.h"\n',
    "gamedata/CPlayerData.h": '#pragma once\n#include "net/Cipher.h"\n',
    "ui/login/CMakeLists.txt": "client_add_library(ui_login DEPS ui_framework ui_sheets net_handlers)\n",
    "ui/sheets/CMakeLists.txt": "client_add_library(ui_sheets DEPS ui_framework)\n",
    "ui/framework/CMakeLists.txt": "client_add_library(ui_framework DEPS world)\n",
    "ui/framework/CWindow.h": '#pragma once\n',
    "ui/login/CLogin.h": '#pragma once\n#include "ui/framework/CWindow.h"\n#include "net/handlers/CNetWork.h"\n',
    "app/CMakeLists.txt": "set(APP_DEPS ui_login)\nadd_library(app_lib STATIC x.cpp)\n"
                          "target_link_libraries(app_lib PUBLIC ${APP_DEPS})\n",
    "app/GameMain.cpp": '#include "ui/login/CLogin.h"\n',
    "tests/CMakeLists.txt": "add_library(testkit STATIC kit.cpp)\n",
    "tests/kit/Kit.h": '#include "app/GameMain.h"\n#include <SDL.h>\n#include <gtest/gtest.h>\n',
    "tools/mkdata/Main.cpp": '#include "app/GameMain.cpp"\n#include <unistd.h>\n',
    # Folders without code of ours, and build trees, need no row of the layer table.
    "cmake/Client.cmake": "function(client_add_library name)\nendfunction()\n",
    "build-fuzz/unity_0.cpp": '#include "ui/login/CLogin.h"\n',
    ".ci/run": "./test.sh\n",
}

# One break each: (what it is, file to write or replace, content, file the report must name).
BROKEN = [
    ("include of a higher layer", "engine/SFile.h", '#include "render/CRenderer.h"\n', "engine/SFile.h:1"),
    ("include of a higher layer in angle brackets", "shell/Values.h", "#include <net/Cipher.h>\n",
     "shell/Values.h:1"),
    ("engine includes the shell above it", "engine/SFile.cpp", '#include "shell/Values.h"\n', "engine/SFile.cpp:1"),
    ("net includes its own handlers", "net/Cipher.h", '#pragma once\n#include "net/handlers/CNetWork.h"\n',
     "net/Cipher.h:2"),
    ("world includes the receiver above it", "world/CWorldMgr.h", '#include "net/handlers/CNetWork.h"\n',
     "world/CWorldMgr.h:1"),
    ("a layer includes the tests", "app/GameMain.cpp", '#include "tests/kit/Kit.h"\n', "app/GameMain.cpp:1"),
    ("relative include that climbs", "corelibs/tqcommon/tqLog.cpp", '#include "../../engine/SFile.h"\n',
     "corelibs/tqcommon/tqLog.cpp:1"),
    ("POSIX header above platform", "app/Main.cpp", "#include <cstdio>\n#  include <unistd.h>\n", "app/Main.cpp:2"),
    ("sys/ header above platform", "engine/SIo.cpp", "#include <sys/stat.h>\n", "engine/SIo.cpp:1"),
    ("SDL above platform", "ui/login/CLogin.cpp", "#include <SDL2/SDL.h>\n", "ui/login/CLogin.cpp:1"),
    ("OpenGL above platform", "render/CRenderer.cpp", "#include <GL/gl.h>\n", "render/CRenderer.cpp:1"),
    ("OpenAL above platform", "engine/SSound.cpp", "#include <AL/al.h>\n", "engine/SSound.cpp:1"),
    ("epoxy above platform", "render/Gl.cpp", "#include <epoxy/gl.h>\n", "render/Gl.cpp:1"),
    ("OpenSSL above platform", "net/Aes.cpp", "#include <openssl/evp.h>\n", "net/Aes.cpp:1"),
    ("zlib in the core library", "corelibs/tqcommon/tqZip.cpp", "#include <zlib.h>\n",
     "corelibs/tqcommon/tqZip.cpp:1"),
    ("library header in quotes", "net/Big.cpp", '#include "gmp.h"\n', "net/Big.cpp:1"),
    ("FreeType above platform", "render/Font.cpp", "#include <ft2build.h>\n", "render/Font.cpp:1"),
    ("header of a library not linked", "engine/SSound.h", '#include "platform/sound/Sound.h"\n',
     "engine/SSound.h:1"),
    ("library links a higher one", "engine/CMakeLists.txt", "client_add_library(engine DEPS tqcommon render)\n",
     "engine/CMakeLists.txt:1"),
    ("link through a variable", "gamedata/CMakeLists.txt",
     "set(GD_DEPS net world)\nclient_add_library(gamedata DEPS ${GD_DEPS})\n", "gamedata/CMakeLists.txt:1"),
    ("target_link_libraries upward", "actors/CMakeLists.txt",
     "client_add_library(actors)\ntarget_link_libraries(actors PUBLIC\n    gamedata ui_login)\n",
     "actors/CMakeLists.txt:2"),
    ("outside library above platform", "net/CMakeLists.txt", "client_add_library(net DEPS render dep::gmp)\n",
     "net/CMakeLists.txt:1"),
    ("every platform module at once", "render/CMakeLists.txt", "client_add_library(render DEPS shell platform_all)\n",
     "render/CMakeLists.txt:1"),
    ("upward include in an .inc file", "net/Messages.inc", '#include "world/CWorldMgr.h"\n', "net/Messages.inc:1"),
    ("a lower library of one folder includes a higher one", "actors/models/CMesh.cpp",
     '#include "actors/CCharacter.h"\n', "actors/models/CMesh.cpp:1"),
    ("a lower library of one folder links a higher one", "ui/framework/CMakeLists.txt",
     "client_add_library(ui_framework DEPS world ui_login)\n", "ui/framework/CMakeLists.txt:1"),
    ("libraries of one rank in a cycle", "ui/sheets/CMakeLists.txt",
     "client_add_library(ui_sheets DEPS ui_framework ui_login)\n", "ui/login/CMakeLists.txt:1"),
    ("the framework includes the world", "ui/framework/CWindow.cpp", '#include "world/CWorldMgr.h"\n',
     "ui/framework/CWindow.cpp:1"),
    ("the framework includes an actor", "ui/framework/CButton.cpp",
     '#include "ui/framework/CWindow.h"\n#include "actors/CCharacter.h"\n', "ui/framework/CButton.cpp:2"),
    ("a top-level folder with sources in no layer", "editor/Main.cpp", '#include "app/GameMain.cpp"\n', "editor/"),
    ("a top-level folder with only a CMakeLists.txt", "plugins/CMakeLists.txt", "add_subdirectory(x)\n", "plugins/"),
]

# The built libraries of the tree, as archive -> {member: C source}: every symbol a library uses is
# defined by a library it links.
GOOD_BUILD = {
    "platform/sys/libplatform_sys.a": {"Clock.c.o": "void sys_clock(void) {}\n"},
    "platform/crypto/libplatform_crypto.a": {"Aes.c.o": "void crypto_aes(void) {}\n"},
    "corelibs/tqcommon/libtqcommon.a": {"tqLog.c.o": "void sys_clock(void);\nvoid tq_log(void) { sys_clock(); }\n"},
    "engine/libengine.a": {"SFile.c.o": "void tq_log(void);\nvoid engine_open(void) { tq_log(); }\n"},
    "render/librender.a": {
        "CRenderer.c.o": "void engine_open(void);\nvoid render_draw(void) { engine_open(); }\n",
        # A weak definition (an inline function's copy) in a higher library says nothing of layers.
        "Inline.c.o": "__attribute__((weak)) void shared_inline(void) {}\n",
    },
    "tests/kit/libtestkit.a": {
        "Kit.c.o": "void render_draw(void);\nvoid kit_start(void) { render_draw(); }\n",
        # A stand-in for a function of the C library (a slow disk's flush) is the C library's to a
        # lower library that calls it.
        "SlowFsync.c.o": "int fsync(int fd) { return fd < 0; }\n",
    },
}
GOOD_BUILD["platform/sys/libplatform_sys.a"]["Flush.c.o"] = "int fsync(int);\nint sys_flush(void) { return fsync(1); }\n"
GOOD_BUILD["engine/libengine.a"]["SUse.c.o"] = "void shared_inline(void);\nvoid engine_use(void) { shared_inline(); }\n"

# One break each in the built libraries: (what, archive, member added, its source, where reported).
BROKEN_BUILD = [
    ("a lower library uses a symbol of a higher one", "engine/libengine.a", "SSound.c.o",
     "void render_draw(void);\nvoid engine_sound(void) { render_draw(); }\n", "engine/libengine.a(SSound.c.o)"),
    ("a library uses one of its rank it does not link", "platform/sys/libplatform_sys.a", "Random.c.o",
     "void crypto_aes(void);\nvoid sys_random(void) { crypto_aes(); }\n", "platform/sys/libplatform_sys.a(Random.c.o)"),
    ("a library uses a symbol only the tests define", "render/librender.a", "Hook.c.o",
     "void kit_start(void);\nvoid render_hook(void) { kit_start(); }\n", "render/librender.a(Hook.c.o)"),
]


def write_tree(root, files):
    for rel, content in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(content)


# Each member's source is compiled once for the whole run: the builds differ by one member.
COMPILED = tempfile.TemporaryDirectory()
compiled_objects = {}


def compiled(source):
    """The object file of a C source, compiled by the C compiler on first use."""
    if source not in compiled_objects:
        base = os.path.join(COMPILED.name, str(len(compiled_objects)))
        with open(base + ".c", "w", encoding="utf-8") as f:
            f.write(source)
        subprocess.run(["cc", "-c", base + ".c", "-o", base + ".o"], check=True)
        compiled_objects[source] = base + ".o"
    return compiled_objects[source]


def write_build(build, archives):
    """Packs each archive from its members' objects."""
    for rel, members in archives.items():
        folder = os.path.join(build, os.path.dirname(rel))
        os.makedirs(folder, exist_ok=True)
        objects = []
        for member, source in sorted(members.items()):
            objects.append(os.path.join(folder, member))
            shutil.copyfile(compiled(source), objects[-1])
        archive = os.path.join(build, rel)
        if os.path.exists(archive):
            os.remove(archive)
        subprocess.run(["ar", "rcs", archive] + objects, check=True)


@contextlib.contextmanager
def written(root, files):
    """Writes the files over the tree for the block and puts the tree back after it (a new tree
    per case costs more than the check itself)."""
    saved = {}
    for rel in files:
        path = os.path.join(root, rel)
        saved[rel] = open(path, encoding="utf-8").read() if os.path.exists(path) else None
    write_tree(root, files)
    try:
        yield
    finally:
        for rel, content in saved.items():
            if content is None:
                os.remove(os.path.join(root, rel))
            else:
                write_tree(root, {rel: content})


def with_break(archives, archive, member, source):
    changed = {rel: dict(members) for rel, members in archives.items()}
    changed[archive][member] = source
    return changed


def load_check():
    spec = importlib.util.spec_from_file_location("check_layers", SCRIPT)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


check_layers = load_check()


def run_check(root, *extra):
    """The script as CI runs it: its exit code and what it prints."""
    return subprocess.run([sys.executable, SCRIPT, root] + list(extra), capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def test_tree_in_layer_order_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, GOOD_TREE)
            result = run_check(root)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertEqual(result.stdout, "")

    def test_each_break_is_rejected_and_located(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, GOOD_TREE)
            for what, rel, content, where in BROKEN:
                with self.subTest(what), written(root, {rel: content}):
                    problems = check_layers.check(root)
                    self.assertEqual(len(problems), 1, problems)
                    self.assertTrue(problems[0].startswith(where + ":"), problems[0])

    def test_every_break_at_once_is_reported_once_each(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, GOOD_TREE)
            write_tree(root, {rel: content for _, rel, content, _ in BROKEN})
            result = run_check(root)
            self.assertEqual(result.returncode, 1)
            located = sorted(line.split(": ", 1)[0] for line in result.stdout.splitlines())
            self.assertEqual(located, sorted(where for _, _, _, where in BROKEN))

    def test_library_built_from_a_subfolder_has_that_folders_rank(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, GOOD_TREE)
            write_tree(root, {"actors/CMakeLists.txt":
                              "client_add_library(actors DEPS actor_models gamedata)\n"
                              "client_add_library(actor_models DIR ${CMAKE_CURRENT_SOURCE_DIR}/models DEPS actors)\n"})
            problems = check_layers.check(root)
            self.assertEqual(len(problems), 1, problems)
            self.assertTrue(problems[0].startswith("actors/CMakeLists.txt:2: actors/models links actors"),
                            problems[0])

    def test_framework_files_on_the_list_may_include_the_game_until_they_no_longer_do(self):
        listed = "ui/framework/CMenu.cpp"
        cases = [  # (what the listed file includes, where a problem is reported or None)
            ('#include "world/CWorldMgr.h"\n#include "actors/CCharacter.h"\n', None),
            ('#include "ui/framework/CWindow.h"\n', listed + ":1"),
        ]
        saved = dict(check_layers.FRAMEWORK_GAME_INCLUDES)
        check_layers.FRAMEWORK_GAME_INCLUDES.clear()
        check_layers.FRAMEWORK_GAME_INCLUDES[listed] = "the menu's own checks"
        try:
            with tempfile.TemporaryDirectory() as root:
                write_tree(root, GOOD_TREE)
                for content, where in cases:
                    with self.subTest(content), written(root, {listed: content}):
                        problems = check_layers.check(root)
                        self.assertEqual([p.split(": ", 1)[0] for p in problems], [where] if where else [])
        finally:
            check_layers.FRAMEWORK_GAME_INCLUDES.clear()
            check_layers.FRAMEWORK_GAME_INCLUDES.update(saved)

    def test_built_libraries_in_layer_order_pass(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, GOOD_TREE)
            build = os.path.join(root, "build")
            write_build(build, GOOD_BUILD)
            result = run_check(root, "--built", build)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_each_break_in_the_built_libraries_is_rejected_and_located(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, GOOD_TREE)
            build = os.path.join(root, "build")
            for what, archive, member, source, where in BROKEN_BUILD:
                with self.subTest(what):
                    shutil.rmtree(build, ignore_errors=True)
                    write_build(build, with_break(GOOD_BUILD, archive, member, source))
                    problems = check_layers.check(root, build)
                    self.assertEqual(len(problems), 1, problems)
                    self.assertTrue(problems[0].startswith(where + ":"), problems[0])
                    self.assertEqual(check_layers.check(root), [])


if __name__ == "__main__":
    unittest.main()
