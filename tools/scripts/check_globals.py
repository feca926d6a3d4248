#!/usr/bin/env python3
"""Checks that the built libraries above corelibs hold no unlisted mutable object.

State of the program belongs to an owner: the control object, the player data, a window, a
scene object, or an argument handed to the function that needs it. A variable that lives for the
whole process (a global, a static member, a function-local static, an object in an anonymous
namespace) hides who writes it and when, and two tests of one process share it. The layers below
engine (platform/, corelibs/) wrap the machine and may keep process state; shell/ holds the
process-wide values by design. Every other library of the layer order is checked here.

nm lists each archive's symbols with their sections (nm -f sysv). An object is mutable when it
lies in a writable data section (.data*, .bss*, .tdata*, .tbss*), except .data.rel.ro*: tables of
pointers that only the loader writes. A guard variable (_ZGV) counts with the object it guards. A
symbol of an outside header (the standard library) is not ours. Each remaining object must match
ALLOWED below (library and name), where every group says why its objects are there; the check fails on any other, so a new
global is noticed when it is added, not in the next review.

Usage: check_globals.py BUILD [--list]
Prints one line per unlisted object (library: object) and exits 1 when there is any, 0 otherwise.
--list prints every mutable object found, listed or not, and the count (the review's figure).
"""

import fnmatch
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402  (the layer order and the archive finder)

# The layers whose libraries are checked: above corelibs, shell/ excepted.
FIRST_CHECKED = check_layers.LAYERS.index("corelibs") + 1
EXEMPT = {check_layers.LAYERS.index("shell")}

# Symbols that outside headers or the compiler place in objects: the standard library's, and the
# reference to the exception personality routine.
OUTSIDE = ["std::*", "__gnu_cxx::*", "DW.ref.__gxx_personality_v0"]

# The objects that stay, as "library: demangled name" ('*' matches anything), in groups by reason.
# A new object joins a group only when its reason is the group's.
def listed(reason, names):
    return [(line.strip(), reason) for line in names.strip().splitlines()]


ALLOWED = (
    # One object for the process, reached by name from many files. The pointers are made by the
    # program's Create functions after start-up and deleted at exit, a function's own on its first
    # call; the objects reached as objects (TheRenderer.X, from dozens of files) are defined
    # constinit, so the compiler builds them and no constructor of theirs runs before main.
    # TheGameCamera is made with the process objects, not by the world manager: the login, card-game
    # and world scenes and the skill-effect tables all look through the one camera.
    listed("singleton", """
        actors: TheEmblemList
        actors: TheProjectionLight
        actors: TheProjectionShadow
        actors: TheRoundShadow
        app_lib: TheScreenMachine
        engine: TheInput
        engine: TheSoundManager
        engine: TheSoundZones
        engine: TheTextInput
        engine: (anonymous namespace)::TheSoundDevice
        engine: STerrainRenderer::Get()::renderer
        engine: SGraphic::GetInstance()::instance
        engine: STriNodePool::Get()::pool
        gamedata: ThePlayerData
        net: TheConnection
        net_handlers: TheNetWork
        render: TheEffectModelList
        render: TheFaceRender
        render: TheGlow
        render: TheRenderer
        render: TheScreenDistortion
        render: TheTextureList
        ui_framework: TheCursor
        ui_framework: (anonymous namespace)::Cache
        ui_framework: (anonymous namespace)::Queue
        ui_framework: TheMessageBoxes
        ui_sheets: TheItemDetailedView
        ui_social: TheMessageMgr
        world: TheGameCamera
        world: TheWorldFacts
        world: TheWorldMgr
    """) +
    # Seams: a lower layer's interface pointer (or maker table) that the program installs at start,
    # and the objects that answer them (in app/, or beside what they answer for when the answer
    # holds no state: the world's answers to the characters and its own water passes, the
    # interface's message log).
    listed("seam", """
        actors: CharacterWorld
        app_lib: (anonymous namespace)::CursorWorldAnswers
        app_lib: (anonymous namespace)::NetWorkAnswers
        app_lib: (anonymous namespace)::TextInputHost
        app_lib: (anonymous namespace)::WorldInterfaceAnswers
        net_handlers: NetWorkInterface
        ui_framework: CursorWorld
        ui_framework: WindowMakers
        ui_social: MessageMgrLog()::forward
        world: WorldInterface
        world: (anonymous namespace)::Link
        world: worldrender::OwnWater
    """) +
    # Data loaded once and shared by every user (model and texture lists, effect tables, icon
    # atlases, loaders, the index of the data archive, the sound files found unusable), as their
    # files are shared.
    listed("shared loaded data", """
        actor_models: CAniListLoader::Instance()::loader
        actor_models: CardGameModels
        actor_models: ItemModelLists
        actor_models: MonsterModels
        actor_models: NpcModels
        actor_models: RaceShadowMeshLoader
        actor_models: VehicleModels
        actors: (anonymous namespace)::ArrowMesh
        actors: (anonymous namespace)::ArrowTexture
        actors: (anonymous namespace)::DigitSheet
        actors: (anonymous namespace)::Drops()::drops
        actors: (anonymous namespace)::SharedIndices
        actors: CItem::SharedReflection()::reflection
        actors: CharacterModels()::sets
        engine: EngineTextureList()::list
        engine: (anonymous namespace)::g_index
        engine: (anonymous namespace)::Unusable()::waves
        engine: TerrainParams()::params
        render: EffectTable
        render: EventSeffTable
        render: LoginCloudSeffTable
        render: WeaponSeffTable
        render: WeatherSeffTable
        ui_framework: (anonymous namespace)::Atlases()::atlases
        ui_framework: (anonymous namespace)::Images()::images
        ui_framework: (anonymous namespace)::Names()::names
        ui_framework: CStaticText::IconDrawers
        world: CharacterListLoader()::loader
        world: SkyDome
    """)
)


def mutable_section(section):
    section = section.strip()
    if section.startswith(".data.rel.ro"):
        return False
    return section.startswith((".data", ".bss", ".tdata", ".tbss"))


def demangle(symbols):
    if not symbols:
        return []
    out = subprocess.run(["c++filt"], input="\n".join(symbols), capture_output=True, text=True, check=True)
    return out.stdout.splitlines()


def archive_objects(build, archives):
    """{archive path relative to the build: names (mangled) of the mutable objects it defines},
    guard variables left out; one nm run for all of them."""
    found = {rel: set() for rel in archives}
    listing = subprocess.run(["nm", "-f", "sysv"] + list(archives), cwd=build, capture_output=True, text=True,
                             check=True)
    current = None
    for line in listing.stdout.splitlines():
        if line.startswith("Symbols from "):
            # Symbols from ARCHIVE[MEMBER]:
            current = line[len("Symbols from "):].rstrip(":").split("[", 1)[0]
            continue
        # name |value |class |type |size |line |section
        fields = line.split("|")
        if current not in found or len(fields) < 7:
            continue
        name, kind, section = fields[0].strip(), fields[2].strip(), fields[6]
        if kind in ("U", "w", "v") or not mutable_section(section) or name.startswith("_ZGV"):
            continue
        found[current].add(name)
    return found


def checked_archives(build):
    """(library, archive path relative to the build) of every library the check covers."""
    for name, rel in sorted(check_layers.built_archives(build).items()):
        rank = check_layers.layer_rank(os.path.dirname(rel))
        if rank is not None and FIRST_CHECKED <= rank < check_layers.TOP_RANK and rank not in EXEMPT:
            yield name, rel


def matches(name, patterns):
    return any(fnmatch.fnmatchcase(name, p) for p in patterns)


def mutable_objects(build):
    """[(library, demangled object)], each object once (an inline function's static is defined in
    every library that calls it: the first library in name order reports it)."""
    archives = list(checked_archives(build))
    if not archives:
        return []
    objects = archive_objects(build, [rel for _, rel in archives])
    seen = set()
    owned = []
    for library, rel in archives:
        for name in sorted(objects[rel] - seen):
            seen.add(name)
            owned.append((library, name))
    readable = demangle([name for _, name in owned])
    return [(library, name) for (library, _), name in zip(owned, readable) if not matches(name, OUTSIDE)]


def check(build, allowed=None):
    """The mutable objects not on the list, as "library: name"."""
    patterns = [pattern for pattern, _ in (ALLOWED if allowed is None else allowed)]
    found = ["%s: %s" % (library, name) for library, name in mutable_objects(build)]
    return [name for name in found if not matches(name, patterns)]


def main(argv):
    args = [a for a in argv[1:] if a != "--list"]
    if len(args) != 1:
        print("usage: check_globals.py BUILD [--list]", file=sys.stderr)
        return 2
    build = os.path.abspath(args[0])
    if "--list" in argv:
        found = mutable_objects(build)
        for library, name in found:
            print("%s: %s" % (library, name))
        print("%d mutable objects" % len(found))
        return 0
    problems = check(build)
    for p in problems:
        print(p)
    if problems:
        print("check_globals: %d mutable object(s) above corelibs with no owner; give each one, or "
              "list it with its reason in tools/scripts/check_globals.py" % len(problems), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
