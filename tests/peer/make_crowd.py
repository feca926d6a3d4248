#!/usr/bin/env python3
"""Writes a crowd script: the default test server's login and world entry, then 100 characters of all
sixteen model sets (race, sex and class varied) entering around the own position in the sample
zone, their looks, and rounds of walking back and forth; the session then holds, so a client can
soak in the crowd.

    /usr/bin/python3 tests/peer/make_crowd.py OUT.json
    CLIENT_CROWD=1 ./run.sh        # the same, written into the sample folder and served
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
COUNT = 100
CENTRE = (512.0, 512.0)
# The sample map's meadow around the spawn point lies 4.0 high (tools/mkdata SpawnGroundHeight); a
# character's position is 0.9 above the ground.
GROUND_Y = 4.9
ROUNDS = 8
STEP_MS = 500


def place(i, shift):
    column, row = i % 10, i // 10
    return CENTRE[0] - 9.0 + column * 2.0 + shift, CENTRE[1] + 4.0 + row * 2.0


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: make_crowd.py OUT.json\n")
        return 2
    with open(os.path.join(ROOT, "tools", "testserver", "default.json"), encoding="utf-8") as f:
        script = json.load(f)
    game = next(s for s in script["sessions"] if s["port"] == "game")
    steps = [s for s in game["steps"] if s["do"] not in ("hold", "serve_world")]
    for i in range(COUNT):
        code = i % 16
        race, sex, job = code // 4, (code // 2) % 2, code % 2
        char_id = 5000 + i
        x, z = place(i, 0.0)
        steps.append({"do": "send", "msg": "Zone_CharEnter",
                      "fields": {"char_id": char_id, "x": x, "y": GROUND_Y, "z": z, "direction": (i * 37) % 360}})
        steps.append({"do": "send", "msg": "User_Appearance",
                      "fields": {"char_id": char_id, "faction": i % 2, "race": race, "sex": sex,
                                 "class": job * 3 + i % 3, "hair": i % 8, "face": i % 8, "height": i % 5,
                                 "name": "Crowd%03d" % i, "guild": "",
                                 "looks": [{"type": 0, "type_id": 0, "enchant": 0}] * 8}})
    for r in range(ROUNDS):
        shift = 3.0 if r % 2 == 0 else 0.0
        for i in range(COUNT):
            x, z = place(i, shift)
            steps.append({"do": "send", "msg": "Char_Move",
                          "fields": {"char_id": 5000 + i, "flags": 0, "direction": 90 if shift else 270,
                                     "x": x, "y": GROUND_Y, "z": z}})
        steps.append({"do": "delay", "ms": STEP_MS * 6})
    steps.append({"do": "hold"})
    game["steps"] = steps
    with open(sys.argv[1], "w", encoding="utf-8") as f:
        json.dump(script, f, separators=(",", ":"))
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
