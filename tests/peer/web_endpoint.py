#!/usr/bin/python3
"""The operator's cash-shop log-in page as the test peer plays it: an HTTP server on the loopback
that takes form posts (application/x-www-form-urlencoded) to /cb_auth.action and checks the check
value against hashlib: chk must be the upper-case hexadecimal SHA-1 of id + password + salt. An
accepted post answers a small shop page that says which account it logged in ("Logged in as
tester", on a background of SHOP_COLOUR that the client's render test looks for); a refused one a
plain "refused". A GET of /billing (the item mall's charge button) answers a plain page.

    web_endpoint.py --password P --salt S --record FILE --port-file FILE

Every post appends one JSON line to the record: {"path", "content_type", "fields" (name: [values]),
"ok"}. The port is written into the port file once the server listens; it serves until killed.

The peer runs the same page beside its game ports when its script has `web_shop` ({"port",
"password", "salt", "answer"}): each post is a `web` line of its log, and a refused one an `error` line.

`answer` names what an accepted post is answered with, to try the client against a faulty or hostile
shop: "shop" (the default) the shop page; "memory" a page whose script keeps allocating memory (8 MB
every 20 ms, up to MEMORY_PAGE_CAP_MB, so that a client without a limit cannot take the machine);
"memory_loop" a page whose script allocates inside one loop that never returns (8 MB a turn, as fast
as it can, up to MEMORY_LOOP_CAP_MB; then it spins on, holding what it took); "spin" a page whose script never returns; "endless" an HTML answer that never finishes (one byte a
second, for ENDLESS_SECONDS at most); "alert" a page whose script calls alert() in a loop (for
ALERT_SECONDS); "download" and "download_existing" a page whose script sets its location to a file
answered as an attachment (a GET of /files/NAME, a few bytes, see DOWNLOADS): "shop-update.exe" of a
type no page shows, and "notes.txt" (DOWNLOAD_EXISTING_NAME, a name a test places a file of its own
under) of one a page could show."""

import argparse
import hashlib
import html
import http.server
import json
import os
import threading
import time
import urllib.parse

LOG_IN_PATH = "/cb_auth.action"
BILLING_PATH = "/billing"
SHOP_COLOUR = "#1f5f8b"
ANSWERS = ("shop", "memory", "memory_loop", "spin", "endless", "alert", "download", "download_existing")
MEMORY_PAGE_CAP_MB = 2048
MEMORY_LOOP_CAP_MB = 2560
ENDLESS_SECONDS = 120
ALERT_SECONDS = 120
DOWNLOAD_EXISTING_NAME = "notes.txt"
# The files the download answers lead to: name -> (content type, bytes), each a few bytes.
DOWNLOADS = {"shop-update.exe": ("application/octet-stream", b"MZ" + b"\0" * 62),
             DOWNLOAD_EXISTING_NAME: ("text/plain", b"the download's bytes\n")}
DOWNLOAD_PAGES = {"download": "shop-update.exe", "download_existing": DOWNLOAD_EXISTING_NAME}

MEMORY_PAGE = ("<!DOCTYPE html>\n<html><body style=\"background: %s\">\n<script>\nvar kept = [];\n"
               "function eat() {\n  if (kept.length * 8 < %d)\n    kept.push(new Array(1 << 20).fill(kept.length));\n"
               "  setTimeout(eat, 20);\n}\neat();\n</script></body></html>\n"
               % (SHOP_COLOUR, MEMORY_PAGE_CAP_MB)).encode("utf-8")
MEMORY_LOOP_PAGE = ("<!DOCTYPE html>\n<html><body style=\"background: %s\">\n<script>\nvar kept = [];\n"
                    "for (;;) {\n  if (kept.length * 8 < %d)\n    kept.push(new Array(1 << 20).fill(kept.length));\n}\n"
                    "</script></body></html>\n" % (SHOP_COLOUR, MEMORY_LOOP_CAP_MB)).encode("utf-8")
SPIN_PAGE = ("<!DOCTYPE html>\n<html><body style=\"background: %s\">\n<script>for (;;) {}</script>"
             "</body></html>\n" % SHOP_COLOUR).encode("utf-8")
ALERT_PAGE = ("<!DOCTYPE html>\n<html><body style=\"background: %s\">\n<script>\n"
              "for (var end = Date.now() + %d; Date.now() < end;)\n  alert(\"again\");\n</script></body></html>\n"
              % (SHOP_COLOUR, ALERT_SECONDS * 1000)).encode("utf-8")


def download_page(name):
    """A page that goes on to the download `name` as soon as it has loaded."""
    return ("<!DOCTYPE html>\n<html><body style=\"background: %s\">\n<script>location = \"/files/%s\";</script>"
            "</body></html>\n" % (SHOP_COLOUR, name)).encode("utf-8")


def shop_page(account):
    """The page a logged-in player sees: the account's name (escaped) on the shop's colour."""
    return ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Cash shop</title>\n"
            "<style>body { margin: 0; background: %s; color: #ffffff; font: 28px sans-serif; }"
            " h1 { margin: 40px; }</style></head>\n"
            "<body><h1>Logged in as %s</h1><p style=\"margin: 40px\">Nothing for sale today.</p></body></html>\n"
            % (SHOP_COLOUR, html.escape(account))).encode("utf-8")


def expected_chk(account, password, salt):
    return hashlib.sha1((account + password + salt).encode("latin-1")).hexdigest().upper()


def check_post(path, content_type, body, password, salt):
    """The post's record: {"path", "content_type", "fields", "ok"}; ok only for one id and one chk
    that hashlib agrees with, posted form-encoded to the log-in page."""
    fields = urllib.parse.parse_qs(body, keep_blank_values=True, encoding="latin-1")
    ids, chks = fields.get("id", []), fields.get("chk", [])
    media_type = content_type.split(";")[0].strip().lower()
    ok = (path == LOG_IN_PATH and media_type == "application/x-www-form-urlencoded" and len(ids) == 1 and
          len(chks) == 1 and chks[0] == expected_chk(ids[0], password, salt))
    return {"path": path, "content_type": content_type, "fields": fields, "ok": ok}


def make_handler(password, salt, on_post, answer="shop"):
    """A request handler class; on_post(record) is called with every post's record, and an accepted
    post is answered as `answer` (one of ANSWERS) says."""

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length).decode("latin-1")
            record = check_post(self.path, self.headers.get("Content-Type", ""), body, password, salt)
            on_post(record)
            if not record["ok"]:
                self._answer(403, b"refused")
            elif answer == "endless":
                self._answer_endlessly()
            else:
                pages = {"memory": MEMORY_PAGE, "memory_loop": MEMORY_LOOP_PAGE, "spin": SPIN_PAGE,
                         "alert": ALERT_PAGE}
                if answer in DOWNLOAD_PAGES:
                    page = download_page(DOWNLOAD_PAGES[answer])
                else:
                    page = pages.get(answer) or WATCHED_PAGES.get(answer) or shop_page(record["fields"]["id"][0])
                self._answer(200, page, "text/html; charset=utf-8")

        def _answer_endlessly(self):
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.end_headers()
            try:
                for _ in range(ENDLESS_SECONDS):
                    self.wfile.write(b" ")
                    self.wfile.flush()
                    time.sleep(1)
            except OSError:
                pass  # the client went away
            self.close_connection = True

        def do_GET(self):
            name = self.path[len("/files/"):] if self.path.startswith("/files/") else None
            if self.path == BILLING_PATH:
                self._answer(200, b"billing")
            elif name in DOWNLOADS:
                content_type, data = DOWNLOADS[name]
                self._answer(200, data, content_type, {"Content-Disposition": "attachment; filename=\"%s\"" % name})
            else:
                self._answer(404, b"not here")

        def _answer(self, status, text, content_type="text/plain", headers=None):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            for name, value in (headers or {}).items():
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(text)))
            self.end_headers()
            self.wfile.write(text)

        def log_message(self, *unused):
            pass

    return Handler


class WebShop:
    """The log-in page served on a thread of its own, for the peer."""

    def __init__(self, address, port, password, salt, on_post, answer="shop"):
        self.server = http.server.ThreadingHTTPServer((address, port),
                                                      make_handler(password, salt, on_post, answer))
        self.server.daemon_threads = True
        self.thread = None

    def start(self):
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        if self.thread:
            self.server.shutdown()
        self.server.server_close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--password", default="")
    parser.add_argument("--salt", required=True)
    parser.add_argument("--record", required=True)
    parser.add_argument("--port-file", required=True)
    args = parser.parse_args()

    def record(entry):
        with open(args.record, "a") as f:
            f.write(json.dumps(entry) + "\n")

    server = http.server.HTTPServer(("127.0.0.1", 0), make_handler(args.password, args.salt, record))
    with open(args.port_file + ".part", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(args.port_file + ".part", args.port_file)
    server.serve_forever()


# Pages the client's watchdog ends, each bounded so that a client without one cannot take the
# machine: "blobs" keeps making Blobs of 8 MB (up to BLOB_PAGE_CAP_MB), whose data the engine keeps
# in its network process; it reads a byte of each before it makes the next, so the network process
# has taken in each one before the next (which the page's process would otherwise queue); "busy"
# keeps a core busy from a chain of short timers (50 ms of work each, for BUSY_SECONDS at most),
# and so still answers between them; "busy_worker" keeps one busy from a worker (one loop, for
# BUSY_SECONDS), while the page's own script does nothing; "spin_later" is the shop's page whose
# script starts a loop that never returns SPIN_LATER_SECONDS after it loaded (nothing sent to the
# page meanwhile). And one the watchdog must leave alone: "webgl" draws a full-page WebGL scene
# with a heavy shader at every animation frame (for WEBGL_SECONDS), with a few milliseconds of
# script work each, painting all the time and letting the process's main thread go between frames
# (where WebGL is missing, the same on a 2D canvas).
BLOB_PAGE_CAP_MB = 3072
BUSY_SECONDS = 60
BLOB_PAGE = ("<!DOCTYPE html>\n<html><body style=\"background: %s\">\n<script>\nvar kept = [];\n"
             "var chunk = new Uint8Array(8 << 20);\nfunction make() {\n  if (kept.length * 8 >= %d)\n    return;\n"
             "  chunk[0] = kept.length & 255;\n  var blob = new Blob([chunk]);\n  kept.push(blob);\n"
             "  blob.slice(0, 1).arrayBuffer().then(function() { setTimeout(make, 10); });\n}\n"
             "make();\n</script></body></html>\n" % (SHOP_COLOUR, BLOB_PAGE_CAP_MB)).encode("utf-8")
BUSY_PAGE = ("<!DOCTYPE html>\n<html><body style=\"background: %s\">\n<script>\n"
             "var end = Date.now() + %d * 1000;\nfunction work() {\n  var until = Date.now() + 50;\n"
             "  while (Date.now() < until) {}\n  if (until < end)\n    setTimeout(work, 0);\n}\nwork();\n"
             "</script></body></html>\n" % (SHOP_COLOUR, BUSY_SECONDS)).encode("utf-8")
BUSY_WORKER_PAGE = ("<!DOCTYPE html>\n<html><body style=\"background: %s\">\n<script>\n"
                    "var work = \"var end = Date.now() + %d * 1000;\\nwhile (Date.now() < end) {}\\n\";\n"
                    "new Worker(URL.createObjectURL(new Blob([work], {type: \"text/javascript\"})));\n"
                    "</script></body></html>\n" % (SHOP_COLOUR, BUSY_SECONDS)).encode("utf-8")
SPIN_LATER_SECONDS = 5
WEBGL_SECONDS = 60
SPIN_LATER_PAGE = ("<!DOCTYPE html>\n<html><body style=\"background: %s\">\n<script>\n"
                   "setTimeout(function() { for (;;) {} }, %d * 1000);\n</script></body></html>\n"
                   % (SHOP_COLOUR, SPIN_LATER_SECONDS)).encode("utf-8")
WEBGL_PAGE = ("<!DOCTYPE html>\n<html><body style=\"margin: 0; background: %s\">\n"
              "<canvas id=\"c\" width=\"780\" height=\"580\"></canvas>\n<script>\n"
              "var canvas = document.getElementById(\"c\"), gl = canvas.getContext(\"webgl\");\n"
              "var end = Date.now() + %d * 1000, frame = 0;\n"
              "function shader(type, text) {\n  var s = gl.createShader(type);\n  gl.shaderSource(s, text);\n"
              "  gl.compileShader(s);\n  return s;\n}\n"
              "if (gl) {\n  var program = gl.createProgram();\n"
              "  gl.attachShader(program, shader(gl.VERTEX_SHADER,\n"
              "    \"attribute vec2 p; void main() { gl_Position = vec4(p, 0.0, 1.0); }\"));\n"
              "  gl.attachShader(program, shader(gl.FRAGMENT_SHADER,\n"
              "    \"precision mediump float; uniform float t; void main() { vec2 q = gl_FragCoord.xy / 97.0;\" +\n"
              "    \" float v = 0.0; for (int i = 0; i < 24; ++i) v += sin(q.x * float(i) + t) * cos(q.y - t);\" +\n"
              "    \" gl_FragColor = vec4(0.12 + 0.01 * v, 0.37, 0.55, 1.0); }\"));\n"
              "  gl.linkProgram(program);\n  gl.useProgram(program);\n  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());\n"
              "  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);\n"
              "  gl.enableVertexAttribArray(0);\n  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);\n"
              "  var t = gl.getUniformLocation(program, \"t\");\n}\n"
              "var context2d = gl ? null : canvas.getContext(\"2d\");\n"
              "function draw() {\n  var until = Date.now() + 8;\n  while (Date.now() < until) {}\n  ++frame;\n"
              "  if (gl) {\n    gl.uniform1f(t, frame / 10);\n    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);\n  } else {\n"
              "    context2d.fillStyle = frame %% 2 ? \"#1f5f8b\" : \"#1f5f8c\";\n    context2d.fillRect(0, 0, 780, 580);\n  }\n"
              "  if (Date.now() < end)\n    requestAnimationFrame(draw);\n}\nrequestAnimationFrame(draw);\n"
              "</script></body></html>\n" % (SHOP_COLOUR, WEBGL_SECONDS)).encode("utf-8")
WATCHED_PAGES = {"blobs": BLOB_PAGE, "busy": BUSY_PAGE, "busy_worker": BUSY_WORKER_PAGE,
                 "spin_later": SPIN_LATER_PAGE, "webgl": WEBGL_PAGE}

# Pages that leave something behind them: "indexeddb" stores values of 16 MB in IndexedDB, each once
# the one before is stored, up to STORED_PAGE_IDB_MB (which the engine keeps in its network process,
# below that process's limit), then allocates in its own process as "memory" does, up to
# MEMORY_PAGE_CAP_MB; it opens the database a second after its load (opened while the page still
# loads, this engine never answers). "webgl_programs" compiles and draws with WEBGL_PROGRAMS
# distinct WebGL programs, 20 at a time between timers, and then turns its background to
# SHOP_COLOUR; without WebGL it turns grey (#808080) at once.
STORED_PAGE_IDB_MB = 160
WEBGL_PROGRAMS = 40
INDEXEDDB_PAGE = ("<!DOCTYPE html>\n<html><body style=\"background: %s\">\n<script>\nvar chunk = new Uint8Array(16 << 20);\n"
                  "var stored = 0, kept = [];\nfunction eat() {\n  if (kept.length * 8 < %d)\n"
                  "    kept.push(new Array(1 << 20).fill(kept.length));\n  setTimeout(eat, 20);\n}\n"
                  "function fill(db) {\n  if (stored * 16 >= %d)\n    return eat();\n  chunk[0] = stored & 255;\n"
                  "  var t = db.transaction(\"kept\", \"readwrite\");\n  t.objectStore(\"kept\").put(chunk, stored++);\n"
                  "  t.oncomplete = function() { setTimeout(function() { fill(db); }, 10); };\n}\n"
                  "window.onload = function() {\n  setTimeout(function() {\n    var open = indexedDB.open(\"kept\", 1);\n"
                  "    open.onupgradeneeded = function() { open.result.createObjectStore(\"kept\"); };\n"
                  "    open.onsuccess = function() { fill(open.result); };\n  }, 1000);\n};\n"
                  "</script></body></html>\n" % (SHOP_COLOUR, MEMORY_PAGE_CAP_MB, STORED_PAGE_IDB_MB)).encode("utf-8")
WEBGL_PROGRAMS_PAGE = ("<!DOCTYPE html>\n<html><body style=\"background: #ffffff\">\n<canvas width=\"64\" height=\"64\">"
                       "</canvas>\n<script>\nvar gl = document.querySelector(\"canvas\").getContext(\"webgl\");\n"
                       "var made = 0;\nfunction shader(type, text) {\n  var s = gl.createShader(type);\n"
                       "  gl.shaderSource(s, text);\n  gl.compileShader(s);\n  return s;\n}\n"
                       "function batch() {\n  for (var i = 0; i < 20 && made < %d; ++i, ++made) {\n"
                       "    var p = gl.createProgram();\n"
                       "    gl.attachShader(p, shader(gl.VERTEX_SHADER, \"attribute vec4 a; void main() "
                       "{ gl_Position = a * \" + made + \".0; gl_PointSize = 1.0; }\"));\n"
                       "    gl.attachShader(p, shader(gl.FRAGMENT_SHADER, \"precision mediump float; void main() "
                       "{ gl_FragColor = vec4(\" + made + \".0 / %d.0, 0.5, 0.5, 1.0); }\"));\n"
                       "    gl.linkProgram(p);\n    gl.useProgram(p);\n    gl.drawArrays(gl.POINTS, 0, 1);\n"
                       "    gl.deleteProgram(p);\n  }\n  if (made < %d)\n    setTimeout(batch, 0);\n  else\n"
                       "    document.body.style.background = \"%s\";\n}\nif (gl)\n  batch();\nelse\n"
                       "  document.body.style.background = \"#808080\";\n</script></body></html>\n"
                       % (WEBGL_PROGRAMS, WEBGL_PROGRAMS, WEBGL_PROGRAMS, SHOP_COLOUR)).encode("utf-8")
WATCHED_PAGES.update({"indexeddb": INDEXEDDB_PAGE, "webgl_programs": WEBGL_PROGRAMS_PAGE})
ANSWERS += tuple(WATCHED_PAGES)

if __name__ == "__main__":
    main()
