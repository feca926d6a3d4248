"""The player's scripts: ./test.sh --help answers without building, and the sample installation that
./run.sh writes anew keeps the player's own files from the one before."""

import os
import subprocess
import tempfile
import time
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
WRITE_SAMPLE = os.path.join(ROOT, "tools", "scripts", "write-sample.sh")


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


@unittest.skipUnless(os.environ.get("MKDATA"), "MKDATA names the built sample builder")
class TestWriteSample(unittest.TestCase):
    def write(self, sample, address="127.0.0.9"):
        subprocess.run(["bash", WRITE_SAMPLE, sample, os.environ["MKDATA"], "/bin/true", address], check=True,
                       timeout=120)

    def test_player_files_outlive_a_new_sample(self):
        with tempfile.TemporaryDirectory() as work:
            sample = os.path.join(work, "sample")
            self.write(sample)
            made_ini = open(os.path.join(sample, "CONFIG.INI"), "rb").read()
            self.assertFalse(os.path.exists(os.path.join(sample, "tqConfig.cfg")))

            saved_ini = made_ini + b"[OPTION]\r\nSAVED_BY_THE_GAME=1\r\n"
            log_settings = b"[tqCommon]\nLogDefaultListener=1\nLogLevel=1023\n"
            with open(os.path.join(sample, "CONFIG.INI"), "wb") as f:
                f.write(saved_ini)
            with open(os.path.join(sample, "tqConfig.cfg"), "wb") as f:
                f.write(log_settings)
            with open(os.path.join(sample, "data", "stale.txt"), "wb") as f:
                f.write(b"left by an older sample")

            self.write(sample, "127.0.0.42")

            self.assertEqual(open(os.path.join(sample, "CONFIG.INI"), "rb").read(), saved_ini)
            self.assertEqual(open(os.path.join(sample, "tqConfig.cfg"), "rb").read(), log_settings)
            self.assertFalse(os.path.exists(os.path.join(sample, "data", "stale.txt")))
            deployment = open(os.path.join(sample, "data", "Deployment.cfg")).read()
            self.assertIn("127.0.0.42", deployment)
            self.assertNotIn("127.0.0.1", deployment)
            self.assertTrue(os.access(os.path.join(sample, "client"), os.X_OK))


if __name__ == "__main__":
    unittest.main()
