#!/usr/bin/env python3
"""Writes the game master's script: the default test server's scenario unchanged, except that the
sample account logs in with admin level 0 (a game master) and the world step answers the GM
commands and sends two players' petitions. Derived at each run, it follows the default scenario.

    /usr/bin/python3 tests/peer/make_gm.py OUT.json
    CLIENT_GM=1 ./run.sh           # the same, written into the sample folder and served
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

PETITIONS = [
    {"name": "Elwen", "text": "My horse is stuck in the wall near the well.", "category": 2, "id": 501,
     "after": 20},
    {"name": "Vorg", "text": "Someone took my sword in a trade and logged out. Please look at the trade of this "
     "morning.", "category": 5, "id": 502, "after": 25},
]


def make(script):
    """The default script as a game master's: admin level 0 at login, the GM server in the world."""
    logins = [step for session in script["sessions"] for step in session["steps"]
              if step.get("do") == "send" and step.get("msg") == "Login_Account"]
    worlds = [step for session in script["sessions"] for step in session["steps"]
              if step.get("do") == "serve_world"]
    if len(logins) != 1 or len(worlds) != 1:
        raise ValueError("the default script has %d account answers and %d world steps, expected one each"
                         % (len(logins), len(worlds)))
    logins[0]["fields"]["admin"] = 0
    worlds[0]["gm"] = {"petitions": PETITIONS}
    return script


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: make_gm.py OUT.json\n")
        return 2
    with open(os.path.join(ROOT, "tools", "testserver", "default.json"), encoding="utf-8") as f:
        script = make(json.load(f))
    with open(sys.argv[1], "w", encoding="utf-8") as f:
        json.dump(script, f, indent=1)
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
