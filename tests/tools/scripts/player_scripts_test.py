"""The player's scripts: ./test.sh --help answers without building; the sample installation that
./run.sh writes anew keeps every file of the player's, whatever stops the writing; and ./run.sh
leaves the sample alone while a client of it or another run plays."""

import fcntl
import glob
import hashlib
import os
import shutil
import signal
import stat
import subprocess
import tempfile
import time
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
WRITE_SAMPLE = os.path.join(ROOT, "tools", "scripts", "write-sample.sh")

# A sample builder that writes a few small files at once: GENERATION goes into the data, MODE says
# how it ends (ok, fail, hang after touching READY, or without the deployment file). The first
# generation also writes a file the later ones do not.
FAKE_MKDATA = r"""#!/bin/bash
out=$1
mkdir -p "$out/data"
echo "data of generation $GENERATION" > "$out/data.saf"
printf 'Login=127.0.0.1:30800\nShop=http://127.0.0.1:30880/\n' > "$out/data/Deployment.cfg"
printf '[VIDEO]\r\nFULLSCREEN=0\r\n' > "$out/CONFIG.INI"
echo "notice of generation $GENERATION" > "$out/notice.txt"
if [ "$GENERATION" = 1 ]; then echo "only in the first" > "$out/data/stale.txt"; fi
case ${MODE:-ok} in
    fail) echo "mkdata: cannot write: No space left on device" >&2; exit 1 ;;
    hang) : > "$READY"; exec sleep 60 ;;
    no-deployment) rm "$out/data/Deployment.cfg" ;;
esac
"""

# A mv that fails to rename a file to notice.txt, as a full disk or a lost permission would.
FAILING_MV = r"""#!/bin/bash
case ${@: -1} in */notice.txt) echo "mv: cannot move: Input/output error" >&2; exit 1 ;; esac
exec %s "$@"
"""

# A mv that leaves part of the client behind and fails, as one that copies the file across file
# systems onto a full disk does (it removes the file it replaces first); it puts files back whole.
PARTIAL_MV = r"""#!/bin/bash
case ${@: -2:1} in
    */.replaced/*) ;;
    */client)
        rm -f "${@: -1}" && head -c 3 "${@: -2:1}" > "${@: -1}"
        echo "mv: error writing '${@: -1}': No space left on device" >&2
        exit 1 ;;
esac
exec %s "$@"
"""

# The sample folder on a file system of its own, a tmpfs of 1 MiB, in a mount namespace of its own:
# a sample is written there, the player adds a file, and a sample with a client that does not fit
# is written over it. What the folder holds before and after, and what the script said, go to WORK.
FULL_DISK = r"""
mount -t tmpfs -o size=1m tmpfs "$SAMPLE" || exit 90
GENERATION=1 bash "$WRITE_SAMPLE" "$SAMPLE" "$MKDATA" "$CLIENT" 127.0.0.42 || exit 91
echo "the player's" > "$SAMPLE/mine.txt"
state() {
    (cd "$SAMPLE" && find . -printf '%y %m %i %s %p\n' | sort && find . -type f -exec sha256sum {} + | sort)
    df --output=used "$SAMPLE"
}
state > "$WORK/before"
GENERATION=2 bash "$WRITE_SAMPLE" "$SAMPLE" "$MKDATA" "$BIG_CLIENT" 127.0.0.42 2> "$WORK/said"
echo $? > "$WORK/status"
state > "$WORK/after"
"""

# Stands in for the client: holds client.lock in its folder as the real one does, then plays on
# (without READY it closes at once).
STUB_CLIENT = r"""#!/bin/bash
exec 7>>client.lock
flock -n 7 || { echo "client: another client of this installation runs" >&2; exit 3; }
[ -n "${READY:-}" ] || exit 0
echo $$ > "$READY.new" && mv "$READY.new" "$READY"
exec sleep 60
"""

PLAYER_FILES = {
    "CONFIG.INI": b"[VIDEO]\r\nFULLSCREEN=0\r\n[OPTION]\r\nSAVED_BY_THE_GAME=1\r\n",
    "tqConfig.cfg": b"[tqCommon]\nLogDefaultListener=1\nLogLevel=1023\n",
    "SCREENSHOT/Orvane0007.JPG": b"\xff\xd8\xff\xe0 a screenshot \xff\xd9",
    "Log.txt": b"the log of the last run\n",
    "crash/2026-12-17.dmp": b"a crash report",
    "data/my notes.txt": b"a file of the player's among the sample's",
    "client.lock": b"",
}


def write_file(path, data, mode=0o644):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    os.chmod(path, mode)


def snapshot(folder):
    """Every entry below folder: kind, mode, inode and content, so a file rewritten or replaced by
    an equal copy still shows."""
    entries = {}
    for here, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(here, name)
            info = os.lstat(path)
            if stat.S_ISLNK(info.st_mode):
                content = os.readlink(path)
            elif stat.S_ISREG(info.st_mode):
                with open(path, "rb") as f:
                    content = hashlib.sha256(f.read()).hexdigest()
            else:
                content = None
            entries[os.path.relpath(path, folder)] = (stat.S_IFMT(info.st_mode), stat.S_IMODE(info.st_mode),
                                                      info.st_ino, content)
    return entries


def default_signals():
    # A runner started with SIGINT ignored would pass that on, and a shell cannot trap it then.
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, signal.SIG_DFL)


def wait_for(path, process, seconds=20):
    deadline = time.monotonic() + seconds
    while not os.path.exists(path):
        if process.poll() is not None:
            raise AssertionError("ended before it was ready: %s" % (process.communicate(),))
        if time.monotonic() > deadline:
            raise AssertionError("not ready in %d seconds" % seconds)
        time.sleep(0.02)


def lock_is_free(path):
    with open(path, "a") as f:
        try:
            fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return True
        except BlockingIOError:
            return False


def has_ended(pid):
    """Whether the process is gone, or a zombie its new parent has not reaped yet."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rpartition(")")[2].split()[0] in ("Z", "X")
    except FileNotFoundError:
        return True


class Held:
    """An exclusive flock(2) on a file, as a running client or ./run.sh holds one."""

    def __init__(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.file = open(path, "a")
        fcntl.flock(self.file, fcntl.LOCK_EX | fcntl.LOCK_NB)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.file.close()


class TestScriptHelp(unittest.TestCase):
    def run_test_sh(self, *args):
        start = time.monotonic()
        done = subprocess.run(["bash", os.path.join(ROOT, "test.sh"), *args], capture_output=True, text=True,
                              timeout=30)
        return done, time.monotonic() - start

    def test_help_names_the_quick_ways_and_runs_nothing(self):
        for flag in ("--help", "-h"):
            with self.subTest(flag=flag):
                done, seconds = self.run_test_sh(flag)
                self.assertEqual(done.returncode, 0, done.stderr)
                for way in ("ctest -L unit", "ctest -LE slow", "ctest -R NAME"):
                    self.assertIn(way, done.stdout)
                self.assertNotIn("== ", done.stdout)  # no stage started
                self.assertLess(seconds, 10)

    def test_an_unknown_option_is_refused_before_any_stage(self):
        done, _ = self.run_test_sh("--quick")
        self.assertEqual(done.returncode, 2)
        self.assertIn("unknown option '--quick'", done.stderr)
        self.assertNotIn("== ", done.stdout)


class SampleFolder(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.work)
        self.sample = os.path.join(self.work, "sample")
        self.fake_mkdata = os.path.join(self.work, "fake-mkdata")
        write_file(self.fake_mkdata, FAKE_MKDATA.encode(), 0o755)
        self.client = os.path.join(self.work, "client-binary")
        write_file(self.client, b"#!/bin/sh\n", 0o755)

    def write(self, mkdata=None, address="127.0.0.42", generation=2, mode="ok", client=None, path=None,
              timeout=120):
        env = dict(os.environ, GENERATION=str(generation), MODE=mode, READY=os.path.join(self.work, "ready"))
        if path:
            env["PATH"] = path + os.pathsep + env["PATH"]
        return subprocess.run(["bash", WRITE_SAMPLE, self.sample, mkdata or self.fake_mkdata, client or self.client,
                               address], env=env, capture_output=True, text=True, timeout=timeout)

    def add_player_files(self):
        for name, data in PLAYER_FILES.items():
            write_file(os.path.join(self.sample, name), data)
        os.symlink("Orvane0007.JPG", os.path.join(self.sample, "SCREENSHOT", "last.JPG"))

    def assert_player_files_kept(self):
        for name, data in PLAYER_FILES.items():
            with open(os.path.join(self.sample, name), "rb") as f:
                self.assertEqual(f.read(), data, name)
        self.assertEqual(os.readlink(os.path.join(self.sample, "SCREENSHOT", "last.JPG")), "Orvane0007.JPG")

    def assert_no_staging_left(self):
        self.assertEqual(glob.glob(self.sample + ".new-*") + glob.glob(os.path.join(self.sample, ".*.new-*")), [])


class TestWriteSample(SampleFolder):
    @unittest.skipUnless(os.environ.get("MKDATA"), "MKDATA names the built sample builder")
    def test_the_built_sample_replaces_an_older_one_and_keeps_the_players_files(self):
        self.assertEqual(self.write(generation=1).returncode, 0)
        self.assertTrue(os.path.exists(os.path.join(self.sample, "data", "stale.txt")))
        self.add_player_files()
        before = snapshot(self.sample)

        done = self.write(mkdata=os.environ["MKDATA"], address="127.0.0.42")

        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr, "")
        self.assert_player_files_kept()
        after = snapshot(self.sample)
        for name in PLAYER_FILES:
            self.assertEqual(after[name], before[name], name)  # the same file, not a copy
        # Written by the older sample and no longer: gone; the folder it was in stays for the player's.
        self.assertNotIn(os.path.join("data", "stale.txt"), after)
        with open(os.path.join(self.sample, "data", "Deployment.cfg")) as f:
            deployment = f.read()
        self.assertIn("127.0.0.42", deployment)
        self.assertNotIn("127.0.0.1", deployment)
        self.assertGreater(os.path.getsize(os.path.join(self.sample, "data.saf")), 1000)
        self.assertTrue(os.access(os.path.join(self.sample, "client"), os.X_OK))
        self.assert_no_staging_left()

    def test_a_new_installation_gets_the_default_settings_and_a_list_of_its_files(self):
        # The web shop's guard library built beside the client goes with it.
        write_file(os.path.join(self.work, "libwebguard.so"), b"guard")
        done = self.write(generation=1, address="127.0.0.9")
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(os.path.join(self.sample, "CONFIG.INI"), "rb") as f:
            self.assertEqual(f.read(), b"[VIDEO]\r\nFULLSCREEN=0\r\n")
        with open(os.path.join(self.sample, ".sample-files")) as f:
            listed = f.read().split("\n")
        self.assertEqual(sorted(filter(None, listed)),
                         ["client", "data.saf", "data/Deployment.cfg", "data/stale.txt", "libwebguard.so",
                          "notice.txt"])
        with open(os.path.join(self.sample, "data", "Deployment.cfg")) as f:
            self.assertEqual(f.read(), "Login=127.0.0.9:30800\nShop=http://127.0.0.9:30880/\n")
        self.assert_no_staging_left()

    def test_a_sample_with_no_list_of_its_files_keeps_every_file_it_does_not_write(self):
        # Written by an older script, which kept no list: a file nobody knows is the player's.
        write_file(os.path.join(self.sample, "data.saf"), b"old data")
        write_file(os.path.join(self.sample, "data", "unknown.txt"), b"whose is it?")
        self.add_player_files()

        done = self.write()

        self.assertEqual(done.returncode, 0, done.stderr)
        self.assert_player_files_kept()
        with open(os.path.join(self.sample, "data", "unknown.txt"), "rb") as f:
            self.assertEqual(f.read(), b"whose is it?")
        with open(os.path.join(self.sample, "data.saf"), "rb") as f:
            self.assertEqual(f.read(), b"data of generation 2\n")

    def test_the_list_of_the_samples_files_removes_nothing_outside_the_sample_or_of_the_players(self):
        self.assertEqual(self.write(generation=1).returncode, 0)
        self.add_player_files()
        outside = os.path.join(self.work, "outside.txt")
        write_file(outside, b"not the sample's")
        with open(os.path.join(self.sample, ".sample-files"), "a") as f:
            f.write("../outside.txt\n%s\nCONFIG.INI\nclient.lock\nSCREENSHOT/../tqConfig.cfg\n./Log.txt\n\n" % outside)

        self.assertEqual(self.write().returncode, 0)

        self.assertTrue(os.path.exists(outside))
        self.assert_player_files_kept()
        self.assertFalse(os.path.exists(os.path.join(self.sample, "data", "stale.txt")))

    def test_only_a_staging_folder_the_script_marked_and_no_run_holds_is_removed_and_named(self):
        self.assertEqual(self.write(generation=1).returncode, 0)
        mark = b"write-sample.sh staging folder\nprocess 4242, started 2026-01-02 03:04:05\n"
        elsewhere = os.path.join(self.work, "elsewhere")
        write_file(os.path.join(elsewhere, ".write-sample-staging"), mark)
        write_file(os.path.join(elsewhere, "mine.txt"), b"not in the sample")
        no_mark = "named like this script's staging folders, but without their mark (yours, or an older script's)"
        cases = [
            # (folder, {file: content} or a link's target, what the script says of it: None for nothing)
            (self.sample + ".new-backup", {"save.txt": b"a backup"}, None),
            (".sample.new-my-old", {"old/notes.txt": b"mine"}, no_mark),
            (".sample.new-abc123", {"data.saf": b"six letters, no mark"}, no_mark),
            (".sample.new-other1", {".write-sample-staging": b"my own notes\n"}, no_mark),
            (".sample.new-link01", elsewhere, no_mark),
            (".sample.new-lnkmrk", {".write-sample-staging": os.path.join(elsewhere, ".write-sample-staging")},
             no_mark),
            (".sample.new-busy01", {".write-sample-staging": mark, "data.saf": b"being written"},
             "a run of this script is still writing into it"),
        ]
        for folder, content, _ in cases:
            path = os.path.join(self.sample, folder)
            if isinstance(content, str):
                os.symlink(content, path)
                continue
            for name, data in content.items():
                if isinstance(data, str):
                    os.makedirs(path, exist_ok=True)
                    os.symlink(data, os.path.join(path, name))
                else:
                    write_file(os.path.join(path, name), data)
        left = os.path.join(self.sample, ".sample.new-left01")
        write_file(os.path.join(left, ".write-sample-staging"), mark)
        write_file(os.path.join(left, "data", "Deployment.cfg"), b"half written")
        kept = {folder: snapshot(os.path.join(self.sample, folder)) for folder, _, _ in cases}
        kept["elsewhere"] = snapshot(elsewhere)

        with Held(os.path.join(self.sample, ".sample.new-busy01", ".write-sample-staging")):
            done = self.write()

        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertFalse(os.path.lexists(left))
        for folder, _, _ in cases:
            self.assertEqual(snapshot(os.path.join(self.sample, folder)), kept[folder], folder)
        self.assertEqual(snapshot(elsewhere), kept["elsewhere"])
        self.assertTrue(os.path.islink(os.path.join(self.sample, ".sample.new-link01")))
        said = sorted(done.stderr.splitlines())
        expected = ["write-sample.sh: kept %s: %s" % (os.path.join(self.sample, folder), what)
                    for folder, _, what in cases if what]
        expected.append("write-sample.sh: removed %s, the new sample of an earlier run that was stopped before it "
                        "finished" % left)
        self.assertEqual(said, sorted(expected))
        with open(os.path.join(self.sample, "data.saf"), "rb") as f:
            self.assertEqual(f.read(), b"data of generation 2\n")
        # This run's own staging folder went with the run; the look-alikes are all that is left.
        self.assertEqual(sorted(glob.glob(os.path.join(self.sample, ".sample.new-*"))),
                         sorted(os.path.join(self.sample, f) for f, _, _ in cases if f.startswith(".")))

    def test_the_staging_folder_of_a_run_killed_outright_goes_at_the_next_run(self):
        self.assertEqual(self.write(generation=1).returncode, 0)
        self.add_player_files()
        returncode, _ = self.interrupt(signal.SIGKILL, "hang")
        self.assertEqual(returncode, -signal.SIGKILL)
        left = glob.glob(os.path.join(self.sample, ".sample.new-*"))
        self.assertEqual(len(left), 1)

        done = self.write()

        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr, "write-sample.sh: removed %s, the new sample of an earlier run that was stopped "
                         "before it finished\n" % left[0])
        self.assert_player_files_kept()
        self.assert_no_staging_left()

    def test_a_stop_before_the_new_sample_is_complete_keeps_the_old_installation_whole(self):
        mv = shutil.which("mv")
        failing_mv = os.path.join(self.work, "bin", "mv")
        write_file(failing_mv, (FAILING_MV % mv).encode(), 0o755)
        partial_mv = os.path.join(self.work, "partial", "mv")
        write_file(partial_mv, (PARTIAL_MV % mv).encode(), 0o755)
        kept = "the installation in %s is kept as it was"
        cases = [
            # (what happens, how the writing is run, the signal sent once mkdata is under way, the line)
            ("mkdata fails", dict(mode="fail"), None,
             "failed (status 1) while writing the new data with mkdata; " + kept),
            ("Ctrl-C while mkdata runs", dict(mode="hang"), signal.SIGINT,
             "interrupted while writing the new data with mkdata; " + kept),
            ("the terminal closes while mkdata runs", dict(mode="hang"), signal.SIGHUP,
             "interrupted while writing the new data with mkdata; " + kept),
            ("no deployment file", dict(mode="no-deployment"), None,
             "failed (status 2) while pointing the deployment file at 127.0.0.42; " + kept),
            ("the client cannot be copied", dict(client=os.path.join(self.work, "no-client")), None,
             "failed (status 1) while copying the client; " + kept),
            ("a rename fails after others were done", dict(path=os.path.dirname(failing_mv)), None,
             "failed (status 1) while moving the new files into %s; " + kept),
            ("a rename leaves part of a file", dict(path=os.path.dirname(partial_mv)), None,
             "failed (status 1) while moving the new files into %s; " + kept),
            ("a folder of the player's where the sample has a file", dict(player_folder="notice.txt"), None,
             "failed (status 1) while moving the new files into %s; " + kept),
        ]
        for what, how, sig, line in cases:
            with self.subTest(what):
                shutil.rmtree(self.sample, ignore_errors=True)
                self.assertEqual(self.write(generation=1).returncode, 0)
                self.add_player_files()
                folder = how.pop("player_folder", None)
                if folder:
                    os.remove(os.path.join(self.sample, folder))
                    write_file(os.path.join(self.sample, folder, "mine.txt"), b"the player's")
                before = snapshot(self.sample)

                if sig is None:
                    done = self.write(**how)
                    returncode, stderr = done.returncode, done.stderr
                else:
                    returncode, stderr = self.interrupt(sig, **how)

                self.assertNotEqual(returncode, 0)
                self.assertEqual(snapshot(self.sample), before)
                self.assert_no_staging_left()
                said = [text for text in stderr.splitlines() if text.startswith("write-sample.sh:")]
                self.assertEqual(said, ["write-sample.sh: " + line.replace("%s", self.sample)], stderr)

    def interrupt(self, sig, mode):
        ready = os.path.join(self.work, "ready")
        if os.path.exists(ready):
            os.remove(ready)
        env = dict(os.environ, GENERATION="2", MODE=mode, READY=ready)
        process = subprocess.Popen(["bash", WRITE_SAMPLE, self.sample, self.fake_mkdata, self.client, "127.0.0.42"],
                                   env=env, stderr=subprocess.PIPE, text=True, start_new_session=True,
                                   preexec_fn=default_signals)
        wait_for(ready, process)
        os.killpg(process.pid, sig)
        _, stderr = process.communicate(timeout=30)
        return process.returncode, stderr

    def test_a_full_disk_of_the_samples_own_keeps_the_old_installation_whole(self):
        big_client = os.path.join(self.work, "big-client")
        write_file(big_client, b"\x7fELF" + bytes(2 << 20), 0o755)
        os.makedirs(self.sample)
        env = dict(os.environ, SAMPLE=self.sample, WRITE_SAMPLE=WRITE_SAMPLE, MKDATA=self.fake_mkdata,
                   CLIENT=self.client, BIG_CLIENT=big_client, WORK=self.work)
        # A mount namespace of the test's own: as root, or as a user mapped to root where the system
        # allows that.
        for unshare in (["unshare", "--mount"], ["unshare", "--mount", "--map-root-user"]):
            done = subprocess.run(unshare + ["bash", "-c", FULL_DISK], env=env, capture_output=True, text=True,
                                  timeout=60)
            if done.returncode == 0:
                break
        if done.returncode != 0:
            self.skipTest("no tmpfs can be mounted here: %s" % done.stderr.strip())

        def read(name):
            with open(os.path.join(self.work, name)) as f:
                return f.read()

        self.assertNotEqual(read("status"), "0\n")
        self.assertEqual(read("after"), read("before"))  # the files, and the room they take
        said = [text for text in read("said").splitlines() if text.startswith("write-sample.sh:")]
        self.assertEqual(said, ["write-sample.sh: failed (status 1) while copying the client; the installation in "
                                "%s is kept as it was" % self.sample], read("said"))
        self.assert_no_staging_left()

    def test_a_running_client_keeps_its_folder_untouched(self):
        self.assertEqual(self.write(generation=1).returncode, 0)
        self.add_player_files()
        before = snapshot(self.sample)
        with Held(os.path.join(self.sample, "client.lock")):
            done = self.write()
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr, "write-sample.sh: a client of this installation is running (it holds "
                         "%s/client.lock): close it first; %s was not touched\n" % (self.sample, self.sample))
        self.assertEqual(snapshot(self.sample), before)
        self.assert_no_staging_left()


class TestRunSh(SampleFolder):
    """./run.sh in a tree of its own where the build, the packages and the test server are stand-ins
    and the client holds client.lock as the real one does."""

    def setUp(self):
        super().setUp()
        self.tree = os.path.join(self.work, "tree")
        self.sample = os.path.join(self.tree, "build", "sample")
        self.ready = os.path.join(self.work, "ready")
        shutil.copy(os.path.join(ROOT, "run.sh"), self.tree_file("run.sh"))
        shutil.copy(WRITE_SAMPLE, self.tree_file("tools/scripts/write-sample.sh"))
        for name in ("tools/scripts/install-deps.sh", "tools/scripts/configure.sh", "bin/cmake"):
            write_file(self.tree_file(name), b"#!/bin/sh\nexit 0\n", 0o755)
        self.server_pid = os.path.join(self.work, "server.pid")
        write_file(self.tree_file("tools/testserver/testserver"),
                   b"#!/bin/sh\necho $$ > %s\necho listening\nexec sleep 60\n" % self.server_pid.encode(), 0o755)
        write_file(self.tree_file("tools/testserver/default.json"), b"{}\n")
        shutil.copy(self.fake_mkdata, self.tree_file("build/tools/mkdata/mkdata"))
        write_file(self.tree_file("build/app/client"), STUB_CLIENT.encode(), 0o755)
        self.env = dict(os.environ, PATH=self.tree_file("bin") + os.pathsep + os.environ["PATH"], GENERATION="1",
                        READY=self.ready)
        self.env.pop("CLIENT_SERVER_ADDRESS", None)
        self.env.pop("CLIENT_CROWD", None)
        self.env.pop("CLIENT_GM", None)

    def tree_file(self, name):
        path = os.path.join(self.tree, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        return path

    def start(self):
        if os.path.exists(self.ready):
            os.remove(self.ready)
        process = subprocess.Popen(["bash", self.tree_file("run.sh")], env=self.env, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True, start_new_session=True,
                                   preexec_fn=default_signals)
        self.addCleanup(self.end, process)
        wait_for(self.ready, process)
        return process

    def end(self, process):
        try:
            os.killpg(process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        process.communicate(timeout=30)

    def assert_refused(self, line, before):
        env = dict(self.env)
        env.pop("READY")
        done = subprocess.run(["bash", self.tree_file("run.sh")], env=env, capture_output=True, text=True,
                              timeout=30)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout, "")  # not a step of the run begun
        self.assertEqual(done.stderr, "run.sh: %s; build/sample was not touched\n" % line)
        self.assertEqual(snapshot(self.sample), before)

    def test_a_second_run_leaves_the_sample_alone_while_the_first_plays(self):
        first = self.start()
        self.add_player_files()  # the player's screenshot of this session, its log...
        before = snapshot(self.sample)

        # The run is named, not the test server it started (which holds the lock as well).
        self.assert_refused("another ./run.sh of this installation, or the test server it started, is still running "
                            "(process %d: bash %s holds build/run.lock): end it first"
                            % (first.pid, self.tree_file("run.sh")), before)
        self.assertIsNone(first.poll())

        # run.sh killed outright: the test server it started ends with it, and only the client, which
        # plays on, keeps the sample as it is.
        with open(self.server_pid) as f:
            server = int(f.read())
        with open(self.ready) as f:
            client = int(f.read())
        first.kill()
        first.wait(timeout=30)
        deadline = time.monotonic() + 20
        while not lock_is_free(self.tree_file("build/run.lock")):
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.02)
        self.assertTrue(has_ended(server))
        client_runs = ("a client of this installation is running (it holds build/sample/client.lock): "
                       "close it first")
        self.assert_refused(client_runs, before)
        os.kill(client, signal.SIGTERM)
        deadline = time.monotonic() + 20
        while not lock_is_free(os.path.join(self.sample, "client.lock")):
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.02)

        # A client started by hand from the sample keeps it as it is too.
        with Held(os.path.join(self.sample, "client.lock")):
            self.assert_refused(client_runs, before)

        # With neither, the next run writes the sample anew around the player's files and plays.
        self.env["GENERATION"] = "2"
        self.start()
        self.assert_player_files_kept()
        with open(os.path.join(self.sample, "data.saf"), "rb") as f:
            self.assertEqual(f.read(), b"data of generation 2\n")
        self.assertFalse(os.path.exists(os.path.join(self.sample, "data", "stale.txt")))

if __name__ == "__main__":
    unittest.main()
