#!/usr/bin/env python3
"""Checks that the source tree keeps its layers.

The folders form one order, lowest first:

    platform <- corelibs <- engine <- shell <- render <- net <- gamedata <- actors/models <- actors
             <- world <- net/handlers <- ui/framework <- ui <- app

and tests/, tools/ and bench/ sit on top of all of them. A file belongs to the longest folder of the
order that holds it, and so does a library: its rank is that of the folder it is built from (the
model readers of actors/models sit below the rest of actors/, the framework of ui/framework below
the window families). Libraries of one rank (the platform modules, the window families) are ordered
by their links alone. The check fails on

  * an #include (in a source, a header or an .inc file) of a file in a higher layer than the
    including file;
  * an operating-system or library header (anything in angle brackets that is not the C or C++
    standard library or a compiler intrinsic header) included above platform/;
  * a CMakeLists.txt of a layer that links, or depends on, a target of a higher layer, links an
    outside library (dep::..., PkgConfig::...) above platform/, or links platform_all (every
    platform module) instead of the modules it uses;
  * libraries of one rank that link each other in a cycle;
  * an include by ui/framework of a file of world/ or actors/ (the framework knows the game only
    through its interfaces), but from the files of FRAMEWORK_GAME_INCLUDES (empty now); a listed
    file that no longer includes any is reported too, so that the list only shrinks;
  * a top-level folder that holds a source or a CMakeLists.txt but is in no layer and not above them
    (a new folder would otherwise go unchecked);
  * a source that includes a header of another library which its own library does not link,
    directly or through what it links;
  * with --built BUILD: a built library (lib<name>.a anywhere below BUILD) that uses a symbol which
    only a library of a higher layer defines, or a library of its own rank that it does not link
    (nm lists what each one defines and uses).

Usage: check_layers.py [ROOT] [--built BUILD]   (ROOT defaults to the checkout this script lives in)
Prints one line per violation and exits 1 when there is any, 0 otherwise.
"""

import os
import re
import subprocess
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
    "actors/models",
    "actors",
    "world",
    "net/handlers",
    "ui/framework",
    "ui",
    "app",
]
# Folders above every layer: they may include and link anything and are not checked.
TOP = ["tests", "tools", "bench"]
TOP_RANK = len(LAYERS)
# Top-level folders the check skips when it looks for folders missing from the tables: the build
# trees (build, build-fuzz, ...) and hidden folders hold no sources of ours.
SKIPPED_TOP_LEVEL = ("build", ".")

# Folders a layer must not include although they lie below it: (including folder, included folders).
FORBIDDEN_INCLUDES = [
    ("ui/framework", ("world", "actors")),
]
# The files of ui/framework allowed to include world/ or actors/, each with what it reads there. It
# is empty: the framework reads the world through ICursorWorld alone. CI fails on an unlisted file,
# and on a listed file that no longer needs its entry.
FRAMEWORK_GAME_INCLUDES = {}

SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".h", ".hh", ".hpp", ".inl", ".inc")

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


def under(rel_path, prefix):
    return rel_path == prefix or rel_path.startswith(prefix + "/")


def forbidden_below(rel, target):
    """The folder pair (including, included) of FORBIDDEN_INCLUDES an include breaks, or None."""
    for including, included in FORBIDDEN_INCLUDES:
        if under(rel, including):
            for folder in included:
                if under(target, folder):
                    return including, folder
    return None


def check_source(root, rel, rank, problems, libraries=None):
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        lines = f.readlines()
    listed = rel in FRAMEWORK_GAME_INCLUDES
    needs_listing = False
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
        forbidden = forbidden_below(rel, target)
        if target_rank > rank:
            problems.append("%s: %s includes %s of the higher layer %s"
                            % (where, layer_name(rank), target, layer_name(target_rank)))
        elif forbidden and not listed:
            problems.append("%s: %s includes %s; it reaches %s/ through its interfaces only"
                            % (where, forbidden[0], target, forbidden[1]))
        elif libraries is not None:
            missing = libraries.unlinked(rel, target)
            if missing:
                problems.append("%s: includes %s but %s does not link %s"
                                % (where, target, missing[0], missing[1]))
        needs_listing = needs_listing or bool(forbidden)
    if listed and not needs_listing:
        problems.append("%s:1: includes nothing of world/ or actors/ any more; drop it from "
                        "FRAMEWORK_GAME_INCLUDES" % rel)


# --- CMake ------------------------------------------------------------------------------------

COMMAND_RE = re.compile(r"([A-Za-z_][A-Za-z0-9_]*)\s*\(")
VARIABLE_RE = re.compile(r"^\$\{([A-Za-z0-9_]+)\}$")
DEFINE_COMMANDS = {"client_add_library", "add_library", "add_executable", "client_add_test",
                   "client_add_test_glob", "client_add_bench"}
LIBRARY_COMMANDS = {"client_add_library", "add_library"}
# Commands whose arguments name targets a folder builds against.
LINK_COMMANDS = {"target_link_libraries", "client_add_library", "add_dependencies", "set", "list"}
# Commands whose first argument is the target the others are linked to.
TARGET_LINK_COMMANDS = {"target_link_libraries", "add_dependencies"}
# Keywords of client_add_library that end its DEPS list.
LIBRARY_KEYWORDS = {"DIR", "DEPS"}
# Outside libraries every layer may link: the threads the standard library's <thread> runs on.
ALLOWED_OUTSIDE = {"Threads::Threads"}


def strip_cmake_comments(text):
    out = []
    for line in text.splitlines():
        # Good enough for our files: no '#' inside quoted arguments.
        out.append(line.split("#", 1)[0])
    return "\n".join(out)


def cmake_commands(text):
    """(command, offset, [arguments]) for every command call in a CMake file."""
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


def source_folder(folder, argument):
    """The folder (relative to the root) a DIR argument names, given the CMakeLists.txt's folder."""
    for variable, base in (("${CMAKE_CURRENT_SOURCE_DIR}", folder), ("${PROJECT_SOURCE_DIR}", "")):
        if argument.startswith(variable):
            argument = base + argument[len(variable):]
            break
    else:
        argument = folder + "/" + argument
    return os.path.normpath(argument.strip("/")).replace(os.sep, "/")


class CMakeFile:
    """One CMakeLists.txt: its commands, the targets it defines and where each is built from."""

    def __init__(self, root, rel):
        self.rel = rel
        self.folder = os.path.dirname(rel)
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            self.raw = f.read()
        stripped = strip_cmake_comments(self.raw)
        self.commands = [(command, line_of(stripped, offset), args)
                         for command, offset, args in cmake_commands(self.raw)]
        self.variables = {}
        self.defined = []  # (target, folder it is built from, is a library)
        for command, _, args in self.commands:
            if command == "set" and args:
                self.variables[args[0]] = args[1:]
            elif command == "list" and len(args) > 1 and args[0] == "APPEND":
                self.variables.setdefault(args[1], []).extend(args[2:])
            elif command in DEFINE_COMMANDS and args and not args[0].startswith("$"):
                folder = self.folder
                if command == "client_add_library" and "DIR" in args[1:-1]:
                    folder = source_folder(self.folder, args[args.index("DIR", 1) + 1])
                self.defined.append((args[0], folder, command in LIBRARY_COMMANDS))

    def expand(self, args):
        """The arguments with every ${VARIABLE} set in this file replaced by its values."""
        out = []
        for arg in args:
            m = VARIABLE_RE.match(arg)
            out.extend(self.expand(self.variables.get(m.group(1), [])) if m else [arg])
        return out

    def links(self):
        """(target, linked argument, line) for every link this file declares."""
        for command, line, args in self.commands:
            if command == "client_add_library" and "DEPS" in args:
                deps = []
                for arg in args[args.index("DEPS") + 1:]:
                    if arg in LIBRARY_KEYWORDS:
                        break
                    deps.append(arg)
                for arg in self.expand(deps):
                    yield args[0], arg, line
            elif command in TARGET_LINK_COMMANDS and args:
                for arg in self.expand(args[1:]):
                    yield args[0], arg, line


def cmake_tree(root):
    """Every CMakeLists.txt of the layered folders and of the folders above them."""
    return [CMakeFile(root, rel) for rel in cmake_files(root) if layer_rank(os.path.dirname(rel)) is not None]


def target_layers(files):
    """Every target the CMake files define, with the rank of the folder it is built from."""
    targets = {}
    for cmake in files:
        for target, folder, _ in cmake.defined:
            targets.setdefault(target, layer_rank(folder))
    return targets


def check_cmake(cmake, targets, problems):
    rank = layer_rank(cmake.folder)
    # A variable may feed any target of the file, so it is held to the lowest of them.
    lowest = min([targets[t] for t, _, _ in cmake.defined if t in targets] + [rank])
    for command, line, args in cmake.commands:
        if command not in LINK_COMMANDS:
            continue
        if command in ("set", "list"):
            own = lowest
        else:
            own = targets.get(args[0], rank) if args else rank
        where = "%s:%d" % (cmake.rel, line)
        for arg in args:
            if arg in targets and targets[arg] > own:
                problems.append("%s: %s links %s of the higher layer %s"
                                % (where, layer_name(own), arg, layer_name(targets[arg])))
            elif own > 0 and arg == "platform_all":
                problems.append("%s: %s links every platform module (platform_all); link the ones it uses"
                                % (where, layer_name(own)))
            elif own > 0 and "::" in arg and arg not in ALLOWED_OUTSIDE:
                problems.append("%s: %s links the outside library %s; only platform/ may"
                                % (where, layer_name(own), arg))


class Libraries:
    """The libraries of the layered folders: where each is built from, its rank and what it links."""

    def __init__(self, files, targets):
        self.of_folder = {}
        self.rank = {}
        self.links = {}
        self.edges = {}  # (library, linked library) -> "file:line" of the link
        for cmake in files:
            if layer_rank(cmake.folder) == TOP_RANK:
                continue
            for target, folder, is_library in cmake.defined:
                if is_library:
                    self.of_folder.setdefault(folder, target)
                    self.rank.setdefault(target, layer_rank(folder))
                    self.links.setdefault(target, set())
        for cmake in files:
            if layer_rank(cmake.folder) == TOP_RANK:
                continue
            for target, linked, line in cmake.links():
                if target in self.links and linked in targets and linked != target:
                    self.links[target].add(linked)
                    self.edges.setdefault((target, linked), "%s:%d" % (cmake.rel, line))

    def owner(self, rel):
        """The library built from the nearest folder above rel that builds one."""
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

    def peer_links(self, library):
        """The libraries of its own rank a library links directly."""
        return sorted(l for l in self.links.get(library, ()) if self.rank.get(l) == self.rank[library])

    def check_cycles(self, problems):
        """Libraries of one rank that link each other in a cycle, reported once per cycle at the
        first of its links in file order. (A cycle across ranks has an upward link, reported as such.)"""
        for component in self.strongly_connected():
            if len(component) < 2:
                continue
            links = sorted((self.edges[(a, b)], a, b) for a in component for b in self.peer_links(a)
                           if b in component)
            where, first, second = links[0]
            path = self.path(second, first, component)
            problems.append("%s: libraries of %s link each other in a cycle: %s"
                            % (where, layer_name(self.rank[first]), " -> ".join([first] + path)))

    def path(self, start, goal, within):
        """The shortest chain of links of one rank from start to goal inside a set of libraries."""
        previous = {start: None}
        todo = [start]
        while todo and goal not in previous:
            nxt = []
            for library in todo:
                for linked in self.peer_links(library):
                    if linked in within and linked not in previous:
                        previous[linked] = library
                        nxt.append(linked)
            todo = nxt
        chain = [goal]
        while previous[chain[-1]] is not None:
            chain.append(previous[chain[-1]])
        return chain[::-1]

    def strongly_connected(self):
        """Strongly connected sets of the link graph between libraries of one rank (Tarjan)."""
        index, low, stack, on_stack, found = {}, {}, [], set(), []

        def visit(library):
            index[library] = low[library] = len(index)
            stack.append(library)
            on_stack.add(library)
            for linked in self.peer_links(library):
                if linked not in index:
                    visit(linked)
                    low[library] = min(low[library], low[linked])
                elif linked in on_stack:
                    low[library] = min(low[library], index[linked])
            if low[library] == index[library]:
                component = set()
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.add(member)
                    if member == library:
                        break
                found.append(component)

        for library in sorted(self.links):
            if library not in index:
                visit(library)
        return found


# --- Built libraries ----------------------------------------------------------------------------

# nm's symbol types of a definition that the linker takes as the one definition; weak ones (inline
# functions, template instances) are made wherever they are used and say nothing about layers.
STRONG_TYPES = set("TDBRGSCi")


def built_archives(build):
    """lib<name>.a below the build folder: name -> path relative to it."""
    found = {}
    for dirpath, dirnames, filenames in os.walk(build):
        dirnames[:] = sorted(d for d in dirnames if d != "CMakeFiles" and not d.startswith("."))
        for name in sorted(filenames):
            if name.startswith("lib") and name.endswith(".a"):
                rel = os.path.relpath(os.path.join(dirpath, name), build).replace(os.sep, "/")
                found.setdefault(name[3:-2], rel)
    return found


def archive_symbols(path):
    """({defined strongly}, {defined at all}, {used: first member that uses it}) of a static library."""
    listing = subprocess.run(["nm", "-A", "-g", "-P", path], capture_output=True, text=True, check=True)
    strong, defined, used = set(), set(), {}
    for line in listing.stdout.splitlines():
        # archive[member]: symbol type [value size]
        where, _, rest = line.partition(": ")
        fields = rest.split()
        if len(fields) < 2:
            continue
        symbol, kind = fields[0], fields[1]
        if kind == "U":
            member = where[where.find("[") + 1:-1] if where.endswith("]") else ""
            used.setdefault(symbol, member)
        else:
            defined.add(symbol)
            if kind in STRONG_TYPES:
                strong.add(symbol)
    return strong, defined, used


def demangle(symbols):
    try:
        out = subprocess.run(["c++filt"], input="\n".join(symbols), capture_output=True, text=True, check=True)
        return out.stdout.splitlines()
    except (OSError, subprocess.CalledProcessError):
        return list(symbols)


def c_library_symbols():
    """The functions and data the C library exports. A test stand-in may define one of them in a
    higher library (a slow fsync) to stand in for the C library's: a lower library that calls it
    calls the C library, not the tests."""
    try:
        path = subprocess.run(["cc", "-print-file-name=libc.so.6"], capture_output=True, text=True,
                              check=True).stdout.strip()
        listing = subprocess.run(["nm", "-D", "--defined-only", "-P", path], capture_output=True, text=True,
                                 check=True)
    except (OSError, subprocess.CalledProcessError):
        return set()
    return {line.split()[0].split("@")[0] for line in listing.stdout.splitlines() if line.split()}


def check_built(build, libraries, problems):
    """Every layered library that uses a symbol only a higher library, or an unlinked one of its own
    rank, defines."""
    archives = built_archives(build)
    ranks = {}
    for name, rel in archives.items():
        rank = libraries.rank.get(name)
        if rank is None and layer_rank(os.path.dirname(rel)) == TOP_RANK:
            rank = TOP_RANK
        if rank is not None:
            ranks[name] = rank
    symbols = {name: archive_symbols(os.path.join(build, archives[name])) for name in sorted(ranks)}
    definers = {}
    c_library = c_library_symbols()
    for name in sorted(ranks):
        for symbol in symbols[name][0] - c_library:
            definers.setdefault(symbol, []).append(name)
    for name in sorted(ranks):
        rank = ranks[name]
        if rank == TOP_RANK:
            continue
        reachable = libraries.closure(name) | {name}
        _, defined, used = symbols[name]
        breaks = {}  # library used against the order -> [(symbol, member)]
        for symbol in sorted(used):
            owners = definers.get(symbol, [])
            if symbol in defined or not owners or reachable.intersection(owners):
                continue
            for owner in owners:
                if ranks[owner] > rank or (ranks[owner] == rank and owner != name):
                    breaks.setdefault(owner, []).append((symbol, used[symbol]))
        for owner in sorted(breaks):
            uses = breaks[owner]
            readable = demangle([s for s, _ in uses[:3]])
            more = " and %d more" % (len(uses) - 3) if len(uses) > 3 else ""
            how = ("of the higher layer %s" % layer_name(ranks[owner]) if ranks[owner] > rank
                   else "which %s does not link" % name)
            problems.append("%s(%s): %s uses %s%s, defined in %s %s"
                            % (archives[name], uses[0][1], name, ", ".join(readable), more, owner, how))


def holds_code(folder):
    """True when a folder or one below it holds a source file or a CMakeLists.txt."""
    for _, dirnames, filenames in os.walk(folder):
        dirnames[:] = [d for d in dirnames if not d.startswith(".")]
        if any(n == "CMakeLists.txt" or n.endswith(SOURCE_SUFFIXES) for n in filenames):
            return True
    return False


def check_unknown_folders(root, problems):
    """Top-level folders with code that neither a layer nor the folders above them name."""
    known = {prefix.split("/")[0] for prefix in LAYERS + TOP}
    for name in sorted(os.listdir(root)):
        if name in known or name.startswith(SKIPPED_TOP_LEVEL) or not os.path.isdir(os.path.join(root, name)):
            continue
        if holds_code(os.path.join(root, name)):
            problems.append("%s/: a folder with code in no layer; add it to LAYERS or TOP of %s"
                            % (name, os.path.basename(__file__)))


def check(root, build=None):
    problems = []
    check_unknown_folders(root, problems)
    files = cmake_tree(root)
    targets = target_layers(files)
    libraries = Libraries(files, targets)
    for rel in checked_files(root):
        if rel.endswith(SOURCE_SUFFIXES):
            check_source(root, rel, layer_rank(rel), problems, libraries)
    for cmake in files:
        if layer_rank(cmake.folder) < TOP_RANK:
            check_cmake(cmake, targets, problems)
    libraries.check_cycles(problems)
    if build is not None:
        check_built(build, libraries, problems)
    return problems


def main(argv):
    args = argv[1:]
    build = None
    if "--built" in args:
        at = args.index("--built")
        if at + 1 >= len(args):
            print("usage: check_layers.py [ROOT] [--built BUILD]", file=sys.stderr)
            return 2
        build = os.path.abspath(args[at + 1])
        del args[at:at + 2]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    root = os.path.abspath(root)
    problems = check(root, build)
    for p in problems:
        print(p)
    if problems:
        print("check_layers: %d include(s) or link(s) against the layer order" % len(problems),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
