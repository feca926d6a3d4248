#!/usr/bin/env python3
"""Checks that the source tree keeps its layers.

The folders form one order, lowest first:

    platform <- corelibs <- engine <- shell <- render <- net <- gamedata <- actors <- world
             <- net/handlers <- ui <- app

and tests/, tools/ and bench/ sit on top of all of them. The check fails on

  * an #include of a file in a higher layer than the including file;
  * an operating-system or library header (anything in angle brackets that is not the C or C++
    standard library or a compiler intrinsic header) included above platform/;
  * a CMakeLists.txt of a layer that links, or depends on, a target of a higher layer, links an
    outside library (dep::..., PkgConfig::...) above platform/, or links platform_all (every
    platform module) instead of the modules it uses;
  * a source that includes a header of another folder's library which its own library does not
    link, directly or through what it links.

Usage: check_layers.py [ROOT]   (default: the checkout this script lives in)
Prints one line per violation and exits 1 when there is any, 0 otherwise.
"""

import os
import re
import sys

# Folder prefixes in layer order, lowest first. A file belongs to the longest prefix that matches.
LAYERS = [
    "platform",
    "corelibs",
    "engine",
    "shell",
    "render",
    "net",
    "gamedata",
    "actors",
    "world",
    "net/handlers",
    "ui",
    "app",
]
# Folders above every layer: they may include and link anything and are not checked.
TOP = ["tests", "tools", "bench"]
TOP_RANK = len(LAYERS)

SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".h", ".hh", ".hpp", ".inl")

# The C++ standard library headers, the C standard library headers in both spellings, and the
# compiler's own intrinsic headers: the same on every operating system, so allowed everywhere.
CXX_HEADERS = set("""
algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
condition_variable coroutine deque exception execution expected filesystem format forward_list
fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator latch
limits list locale map memory memory_resource mutex new numbers numeric optional ostream queue
random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span
sstream stack stdexcept stop_token streambuf string string_view syncstream system_error thread
tuple type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant
vector version
""".split())
C_HEADERS = set("""
assert complex ctype errno fenv float inttypes iso646 limits locale math setjmp signal stdalign
stdarg stdatomic stdbool stddef stdint stdio stdlib stdnoreturn string tgmath threads time uchar
wchar wctype
""".split())
STD_HEADERS = CXX_HEADERS | {"c" + h for h in C_HEADERS} | {h + ".h" for h in C_HEADERS}
INTRINSIC_HEADERS = {"immintrin.h", "x86intrin.h", "emmintrin.h", "smmintrin.h", "nmmintrin.h",
                     "wmmintrin.h", "cpuid.h"}

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_rank(rel_path):
    """Rank of the layer a path (relative to the root, '/' separated) belongs to, or None."""
    best = None
    best_len = -1
    for rank, prefix in enumerate(LAYERS):
        if (rel_path == prefix or rel_path.startswith(prefix + "/")) and len(prefix) > best_len:
            best, best_len = rank, len(prefix)
    if best is not None:
        return best
    for prefix in TOP:
        if rel_path == prefix or rel_path.startswith(prefix + "/"):
            return TOP_RANK
    return None


def layer_name(rank):
    return LAYERS[rank] if rank < TOP_RANK else "/".join(TOP)


def is_allowed_system_header(name):
    return name in STD_HEADERS or name in INTRINSIC_HEADERS


def checked_files(root):
    """Source files and CMakeLists.txt of the layered folders, as paths relative to root."""
    for prefix in LAYERS:
        base = os.path.join(root, prefix)
        if not os.path.isdir(base):
            continue
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                rel = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
                # A nested layer (net/handlers inside net) is walked under its own prefix only.
                if layer_rank(rel) != LAYERS.index(prefix):
                    continue
                yield rel


def resolve_quoted(root, including, name):
    """The included file relative to root: beside the including file first, then from the root."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including), name)).replace(os.sep, "/")
    if os.path.isfile(os.path.join(root, beside)):
        return beside
    from_root = os.path.normpath(name).replace(os.sep, "/")
    if os.path.isfile(os.path.join(root, from_root)):
        return from_root
    return None


def check_source(root, rel, rank, problems, libraries=None):
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        lines = f.readlines()
    for number, line in enumerate(lines, 1):
        m = INCLUDE_RE.match(line)
        if not m:
            continue
        quote, name = m.group(1), m.group(2).strip()
        where = "%s:%d" % (rel, number)
        if quote == '"':
            target = resolve_quoted(root, rel, name)
        else:
            # <engine/SFile.h> names a file of ours just as well; only the root is searched.
            from_root = os.path.normpath(name).replace(os.sep, "/")
            target = from_root if layer_rank(from_root) is not None and \
                os.path.isfile(os.path.join(root, from_root)) else None
        if target is None:
            # A header of the system or of a library, in either spelling.
            if rank > 0 and not is_allowed_system_header(name):
                problems.append("%s: %s includes system or library header %s%s%s; only platform/ may"
                                % (where, layer_name(rank), "<" if quote == "<" else '"', name,
                                   ">" if quote == "<" else '"'))
            continue
        target_rank = layer_rank(target)
        if target_rank is None:
            continue
        if target_rank > rank:
            problems.append("%s: %s includes %s of the higher layer %s"
                            % (where, layer_name(rank), target, layer_name(target_rank)))
        elif libraries is not None:
            missing = libraries.unlinked(rel, target)
            if missing:
                problems.append("%s: includes %s but %s does not link %s"
                                % (where, target, missing[0], missing[1]))


# --- CMake ------------------------------------------------------------------------------------

COMMAND_RE = re.compile(r"([A-Za-z_][A-Za-z0-9_]*)\s*\(")
DEFINE_COMMANDS = {"client_add_library", "add_library", "add_executable", "client_add_test",
                   "client_add_test_glob", "client_add_bench"}
# Commands whose arguments name targets a folder builds against.
LINK_COMMANDS = {"target_link_libraries", "client_add_library", "add_dependencies", "set", "list"}
# Outside libraries every layer may link: the threads the standard library's <thread> runs on.
ALLOWED_OUTSIDE = {"Threads::Threads"}


def strip_cmake_comments(text):
    out = []
    for line in text.splitlines():
        # Good enough for our files: no '#' inside quoted arguments.
        out.append(line.split("#", 1)[0])
    return "\n".join(out)


def cmake_commands(text):
    """(command, [arguments]) for every command call in a CMake file."""
    text = strip_cmake_comments(text)
    pos = 0
    while True:
        m = COMMAND_RE.search(text, pos)
        if not m:
            return
        depth = 1
        i = m.end()
        while i < len(text) and depth:
            if text[i] == "(":
                depth += 1
            elif text[i] == ")":
                depth -= 1
            i += 1
        args = text[m.end():i - 1]
        yield m.group(1).lower(), m.start(), re.findall(r'"[^"]*"|[^\s()]+', args)
        pos = i


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def cmake_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if not d.startswith(".") and not d.startswith("build"))
        if "CMakeLists.txt" in filenames:
            yield os.path.relpath(os.path.join(dirpath, "CMakeLists.txt"), root).replace(os.sep, "/")


def target_layers(root):
    """Every target a CMakeLists.txt defines, with the rank of the folder that defines it."""
    targets = {}
    for rel in cmake_files(root):
        rank = layer_rank(os.path.dirname(rel))
        if rank is None:
            continue
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            text = f.read()
        for command, _, args in cmake_commands(text):
            if command in DEFINE_COMMANDS and args and not args[0].startswith("$"):
                targets.setdefault(args[0], rank)
    return targets


def check_cmake(root, rel, rank, targets, problems):
    with open(os.path.join(root, rel), encoding="utf-8") as f:
        raw = f.read()
    for command, offset, args in cmake_commands(raw):
        if command not in LINK_COMMANDS:
            continue
        where = "%s:%d" % (rel, line_of(strip_cmake_comments(raw), offset))
        for arg in args:
            if arg in targets and targets[arg] > rank:
                problems.append("%s: %s links %s of the higher layer %s"
                                % (where, layer_name(rank), arg, layer_name(targets[arg])))
            elif rank > 0 and arg == "platform_all":
                problems.append("%s: %s links every platform module (platform_all); link the ones it uses"
                                % (where, layer_name(rank)))
            elif rank > 0 and "::" in arg and arg not in ALLOWED_OUTSIDE:
                problems.append("%s: %s links the outside library %s; only platform/ may"
                                % (where, layer_name(rank), arg))


class Libraries:
    """The library each folder builds and what every library links, directly or not."""

    def __init__(self, root, targets):
        self.of_folder = {}
        self.links = {}
        for rel in cmake_files(root):
            folder = os.path.dirname(rel)
            if layer_rank(folder) is None or layer_rank(folder) == TOP_RANK:
                continue
            with open(os.path.join(root, rel), encoding="utf-8") as f:
                commands = list(cmake_commands(f.read()))
            names = [args[0] for command, _, args in commands
                     if command in ("client_add_library", "add_library") and args]
            if not names:
                continue
            library = names[0]
            self.of_folder[folder] = library
            linked = self.links.setdefault(library, set())
            for command, _, args in commands:
                if command in LINK_COMMANDS:
                    linked.update(a for a in args if a in targets and a != library)

    def owner(self, rel):
        """The library of the nearest folder above rel that builds one."""
        folder = os.path.dirname(rel)
        while folder:
            if folder in self.of_folder:
                return self.of_folder[folder]
            folder = os.path.dirname(folder)
        return None

    def closure(self, library):
        seen = set()
        todo = [library]
        while todo:
            for linked in self.links.get(todo.pop(), ()):
                if linked not in seen:
                    seen.add(linked)
                    todo.append(linked)
        return seen

    def unlinked(self, including, included):
        """(including library, included library) when the first does not link the second."""
        mine = self.owner(including)
        theirs = self.owner(included)
        if not mine or not theirs or mine == theirs or theirs in self.closure(mine):
            return None
        return mine, theirs


def check(root):
    problems = []
    targets = target_layers(root)
    libraries = Libraries(root, targets)
    for rel in checked_files(root):
        rank = layer_rank(rel)
        if rel.endswith(SOURCE_SUFFIXES):
            check_source(root, rel, rank, problems, libraries)
        elif os.path.basename(rel) == "CMakeLists.txt":
            check_cmake(root, rel, rank, targets, problems)
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    root = os.path.abspath(root)
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print("check_layers: %d include(s) or link(s) against the layer order" % len(problems),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
