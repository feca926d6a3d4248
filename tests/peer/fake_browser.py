#!/usr/bin/python3
"""A browser as the client's URL opener meets it (CLIENT_URL_OPENER): given a file:// page it reads
the page's form as a browser does (html.parser), encodes the fields with urllib.parse.urlencode and
posts them to the form's action; any other address is only noted. Every address given is appended
to the file FAKE_BROWSER_LOG names (when set)."""

import html.parser
import os
import sys
import urllib.parse
import urllib.request


class FormReader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.action, self.method, self.fields = "", "get", []

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "form" and not self.action:
            self.action, self.method = a.get("action", ""), a.get("method", "get").lower()
        elif tag == "input" and a.get("name") is not None and a.get("type", "text") != "submit":
            self.fields.append((a["name"], a.get("value", "")))


def main():
    target = sys.argv[1]
    log = os.environ.get("FAKE_BROWSER_LOG")
    if log:
        with open(log, "a") as f:
            f.write(target + "\n")
    if not target.startswith("file://"):
        return 0
    reader = FormReader()
    with open(target[len("file://"):], encoding="utf-8") as f:
        reader.feed(f.read())
    if reader.method != "post" or not reader.action:
        return 1
    body = urllib.parse.urlencode(reader.fields).encode("utf-8")
    request = urllib.request.Request(reader.action, data=body, method="POST",
                                     headers={"Content-Type": "application/x-www-form-urlencoded"})
    try:
        urllib.request.urlopen(request, timeout=10).read()
    except OSError:
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
