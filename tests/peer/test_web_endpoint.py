"""The peer's cash-shop log-in page (`web_shop` of a script): posts checked against hashlib, each
logged as a `web` line, a refused one also as an `error` line; the billing page answers a GET."""

import hashlib
import json
import os
import subprocess
import sys
import tempfile
import unittest
import urllib.error
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import server  # noqa: E402
import web_endpoint  # noqa: E402
from test_server import PeerTestCase  # noqa: E402

SALT = "0123456789ABCDEF"
PORT = 30880


def chk(account, password):
    return hashlib.sha1((account + password + SALT).encode("latin-1")).hexdigest().upper()


class WebShopTest(PeerTestCase):
    def setUp(self):
        self.peer = self.run_peer({"web_shop": {"port": PORT, "password": "pw&=1", "salt": SALT},
                                   "sessions": [{"port": "login", "steps": []}]})
        self.base = "http://%s:%d" % (self.peer.address, PORT)

    def post(self, path, fields, content_type="application/x-www-form-urlencoded"):
        body = urllib.parse.urlencode(fields).encode("latin-1")
        request = urllib.request.Request(self.base + path, data=body, method="POST",
                                         headers={"Content-Type": content_type})
        try:
            with urllib.request.urlopen(request, timeout=5) as answer:
                return answer.status
        except urllib.error.HTTPError as e:
            return e.code

    def web_lines(self):
        return [line.split("\t")[1:] for line in self.log_lines() if line.startswith("web\t")]

    def test_posts_are_checked_against_hashlib(self):
        cases = [
            ("accepted", "/cb_auth.action", [("id", 'a"<&=b'), ("chk", chk('a"<&=b', "pw&=1"))], 200, "1"),
            ("wrong password", "/cb_auth.action", [("id", "abc"), ("chk", chk("abc", "other"))], 403, "0"),
            ("lower-case digits", "/cb_auth.action", [("id", "abc"), ("chk", chk("abc", "pw&=1").lower())], 403,
             "0"),
            ("two ids", "/cb_auth.action", [("id", "abc"), ("id", "x"), ("chk", chk("abc", "pw&=1"))], 403, "0"),
            ("other page", "/other", [("id", "abc"), ("chk", chk("abc", "pw&=1"))], 403, "0"),
        ]
        for what, path, fields, status, ok in cases:
            with self.subTest(what):
                before = len(self.errors())
                self.assertEqual(self.post(path, fields), status)
                self.assertEqual(self.web_lines()[-1][2], ok)
                self.assertEqual(len(self.errors()), before + (1 if ok == "0" else 0))
        self.assertEqual(self.web_lines()[0][:2], ["/cb_auth.action", 'a"<&=b'])

    def test_an_accepted_post_answers_the_shop_page_of_its_account(self):
        body = urllib.parse.urlencode([("id", 'a"<&=b'), ("chk", chk('a"<&=b', "pw&=1"))]).encode("latin-1")
        request = urllib.request.Request(self.base + "/cb_auth.action", data=body, method="POST",
                                         headers={"Content-Type": "application/x-www-form-urlencoded"})
        with urllib.request.urlopen(request, timeout=5) as answer:
            self.assertEqual(answer.headers["Content-Type"], "text/html; charset=utf-8")
            page = answer.read().decode("utf-8")
        self.assertIn("<h1>Logged in as a&quot;&lt;&amp;=b</h1>", page)
        self.assertIn("background: %s;" % web_endpoint.SHOP_COLOUR, page)

    def test_a_body_that_is_not_form_encoded_is_refused(self):
        self.assertEqual(self.post("/cb_auth.action", [("id", "abc"), ("chk", chk("abc", "pw&=1"))],
                                   content_type="text/plain"), 403)

    def test_the_billing_page_answers(self):
        with urllib.request.urlopen(self.base + "/billing", timeout=5) as answer:
            self.assertEqual(answer.read(), b"billing")


class TestServerWebShopTest(PeerTestCase):
    """tools/testserver/default.json's page takes the sample account's post (the salt is the one the
    sample deployment file gives the client)."""

    def test_the_sample_accounts_post_is_accepted(self):
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "testserver",
                            "default.json")
        with open(path) as f:
            script = json.load(f)
        script["timeout_ms"] = 5000
        peer = self.run_peer(script)
        sample_salt = "SampleShopSalt16"
        check = hashlib.sha1(("tester" + "tester" + sample_salt).encode("latin-1")).hexdigest().upper()
        body = urllib.parse.urlencode([("id", "tester"), ("chk", check)]).encode("latin-1")
        request = urllib.request.Request("http://%s:%d/cb_auth.action" % (peer.address, script["web_shop"]["port"]),
                                         data=body, method="POST",
                                         headers={"Content-Type": "application/x-www-form-urlencoded"})
        with urllib.request.urlopen(request, timeout=5) as answer:
            self.assertEqual(answer.status, 200)
        self.assertIn("web\t/cb_auth.action\ttester\t1", self.log_lines())


class WebShopScriptTest(unittest.TestCase):
    def test_a_web_shop_needs_a_port_and_a_salt(self):
        for cfg in ({"salt": SALT}, {"port": "30880", "salt": SALT}, {"port": PORT}, []):
            with self.subTest(cfg=cfg), self.assertRaises(server.ScriptError):
                server.load_script(json.dumps({"web_shop": cfg, "sessions": []}))

    def test_an_answer_is_one_the_page_knows(self):
        with self.assertRaises(server.ScriptError):
            server.load_script(json.dumps({"web_shop": {"port": PORT, "salt": SALT, "answer": "other"},
                                           "sessions": []}))


class FaultyAnswerTest(PeerTestCase):
    """The faulty answers of an accepted post; a refused post is still refused plainly."""

    def answer(self, kind, account, read, password=""):
        peer = self.run_peer({"web_shop": {"port": PORT, "password": "", "salt": SALT, "answer": kind},
                              "sessions": [{"port": "login", "steps": []}]})
        body = urllib.parse.urlencode([("id", account), ("chk", chk(account, password))]).encode("latin-1")
        request = urllib.request.Request("http://%s:%d/cb_auth.action" % (peer.address, PORT), data=body,
                                         method="POST",
                                         headers={"Content-Type": "application/x-www-form-urlencoded"})
        try:
            with urllib.request.urlopen(request, timeout=5) as answer:
                return answer.status, read(answer)
        except urllib.error.HTTPError as e:
            return e.code, b""

    def test_faulty_answers(self):
        cases = [
            ("memory", "tester", lambda a: a.read(), b"new Array(1 << 20)"),
            ("memory_loop", "tester", lambda a: a.read(), b"for (;;) {\n  if (kept.length * 8 < 2560)"),
            ("spin", "tester", lambda a: a.read(), b"for (;;) {}"),
            ("endless", "tester", lambda a: a.read(2), b"  "),
            ("alert", "tester", lambda a: a.read(), b"Date.now() < end;)\n  alert("),
            ("download", "tester", lambda a: a.read(), b'location = "/files/shop-update.exe"'),
            ("download_existing", "tester", lambda a: a.read(), b'location = "/files/notes.txt"'),
            ("blobs", "tester", lambda a: a.read(), b"blob.slice(0, 1).arrayBuffer()"),
            ("busy", "tester", lambda a: a.read(), b"setTimeout(work, 0)"),
            ("busy_worker", "tester", lambda a: a.read(), b"new Worker(URL.createObjectURL(new Blob([work]"),
        ]
        for kind, account, read, part in cases:
            with self.subTest(kind):
                status, text = self.answer(kind, account, read)
                self.assertEqual(status, 200)
                self.assertIn(part, text)
                self.assertIn("web\t/cb_auth.action\t%s\t1" % account, self.log_lines())

    def test_the_download_pages_files_are_attachments(self):
        peer = self.run_peer({"web_shop": {"port": PORT, "password": "", "salt": SALT, "answer": "download"},
                              "sessions": [{"port": "login", "steps": []}]})
        for name, (content_type, data) in web_endpoint.DOWNLOADS.items():
            with self.subTest(name), urllib.request.urlopen("http://%s:%d/files/%s" % (
                    peer.address, PORT, name), timeout=5) as answer:
                self.assertEqual(answer.headers["Content-Type"], content_type)
                self.assertEqual(answer.headers["Content-Disposition"], 'attachment; filename="%s"' % name)
                self.assertEqual(answer.read(), data)

    def test_a_refused_post_is_not_answered_faultily(self):
        self.assertEqual(self.answer("endless", "tester", lambda a: a.read(), "wrong")[0], 403)


class FakeBrowserTest(PeerTestCase):
    """The fake browser against the peer's page: a form page as the client writes it is posted."""

    def test_a_form_page_is_posted_as_a_browser_posts_it(self):
        peer = self.run_peer({"web_shop": {"port": PORT, "password": "", "salt": SALT},
                              "sessions": [{"port": "login", "steps": []}]})
        with tempfile.TemporaryDirectory() as folder:
            page = os.path.join(folder, "page.html")
            with open(page, "w") as f:
                f.write('<form method="post" action="http://%s:%d/cb_auth.action">'
                        '<input type="hidden" name="id" value="a&amp;b">'
                        '<input type="hidden" name="chk" value="%s"></form>' % (peer.address, PORT, chk("a&b", "")))
            browser = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_browser.py")
            done = subprocess.run([sys.executable, browser, "file://" + page], timeout=20)
        self.assertEqual(done.returncode, 0)
        self.assertIn("web\t/cb_auth.action\ta&b\t1", self.log_lines())


if __name__ == "__main__":
    unittest.main()
