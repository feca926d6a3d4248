#!/usr/bin/python3
"""The operator's cash-shop log-in page as the test peer plays it: an HTTP server on the loopback
that takes form posts (application/x-www-form-urlencoded) to /cb_auth.action and checks the check
value against hashlib: chk must be the upper-case hexadecimal SHA-1 of id + password + salt.

    web_endpoint.py --password P --salt S --record FILE --port-file FILE

Every post appends one JSON line to the record: {"path", "content_type", "fields" (name: [values]),
"ok"}. The port is written into the port file once the server listens; it serves until killed."""

import argparse
import hashlib
import http.server
import json
import urllib.parse


def expected_chk(account, password, salt):
    return hashlib.sha1((account + password + salt).encode("latin-1")).hexdigest().upper()


def make_handler(args):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length).decode("latin-1")
            fields = urllib.parse.parse_qs(body, keep_blank_values=True, encoding="latin-1")
            ids, chks = fields.get("id", []), fields.get("chk", [])
            ok = (self.path == "/cb_auth.action" and len(ids) == 1 and len(chks) == 1 and
                  chks[0] == expected_chk(ids[0], args.password, args.salt))
            with open(args.record, "a") as f:
                f.write(json.dumps({"path": self.path, "content_type": self.headers.get("Content-Type", ""),
                                    "fields": fields, "ok": ok}) + "\n")
            self.send_response(200 if ok else 403)
            self.send_header("Content-Type", "text/plain")
            self.end_headers()
            self.wfile.write(b"logged in" if ok else b"refused")

        def log_message(self, *unused):
            pass

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--password", default="")
    parser.add_argument("--salt", required=True)
    parser.add_argument("--record", required=True)
    parser.add_argument("--port-file", required=True)
    args = parser.parse_args()
    server = http.server.HTTPServer(("127.0.0.1", 0), make_handler(args))
    with open(args.port_file + ".part", "w") as f:
        f.write(str(server.server_address[1]))
    import os
    os.replace(args.port_file + ".part", args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
