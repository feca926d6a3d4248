#!/usr/bin/python3
"""A short tour of the test server's default scenario (tools/testserver/default.json) by the
simulated client of the peer's own tests, for a check of every frame the server sends there.

    /usr/bin/python3 tests/peer/default_tour.py LOG

Writes the peer's log (every frame received and sent, see README.md) to LOG and exits 0 when the
tour ran without a script error. The scenario's timers are shortened (the rat's blows, the party
invitation, the duel, the trader, the whispers, the speakers), so what takes minutes in a person's
run comes within a few seconds; the messages are the scenario's own.
"""

import json
import os
import socket
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import cipher  # noqa: E402
import server  # noqa: E402
from test_server import SimClient, start_peer  # noqa: E402

DEFAULT_SCRIPT = os.path.join(HERE, "..", "..", "tools", "testserver", "default.json")


def shortened(script):
    """The default script with its timers cut to fractions of a second."""
    world = script["sessions"][1]["steps"][-1]
    for kill in world.get("kills", []):
        kill["hit_every_ms"] = 20
        kill["remove_after_ms"] = 100
    for name in ("party", "duel_request", "trader"):
        for key in ("after", "fight_after", "end_after"):
            if key in world.get(name, {}):
                world[name][key] = 0.2
    for whisper in world.get("chat", {}).get("whispers", []):
        whisper["after"] = 0.2
    for speaker in world.get("speakers", []):
        speaker["every"] = 0.2
    script["timeout_ms"] = 10000
    return script


def drain(client, seconds):
    """Reads what the server sends for `seconds` (the peer's log keeps it)."""
    end = time.monotonic() + seconds
    client.sock.settimeout(0.05)
    while time.monotonic() < end:
        try:
            client.receive()
        except socket.timeout:
            continue
    client.sock.settimeout(5)


def tour(log_path):
    with open(DEFAULT_SCRIPT, encoding="utf-8") as f:
        script = shortened(json.load(f))
    peer, thread, peer_log = start_peer(script)
    try:
        c = SimClient(cipher.CipherState())
        c.connect(peer.address, server.LOGIN_PORT)
        c.key_exchange()
        c.send(0xA106, {"account": "tester", "password": "tester"})
        c.receive()
        c.receive()
        c.send("Server_Select", {"server_id": 1, "version": 0x12032600})
        address = c.receive()[1]["address"]
        c.close()
        c.game_login(address, rekey=True)
        for _ in range(7):  # the login's answer, the faction and the five list entries
            c.receive()
        c.send("Char_Select", {"char_id": 1001})
        for _ in range(5):  # the answer, details, inventory, the gift's notice and the zone
            c.receive()
        c.send("Zone_CharEnter")
        # The looks of the characters around, as the client asks for them once they are in view:
        # the speakers and the trader, named by them, wait for that.
        for other in script["sessions"][1]["steps"][-1].get("others", []):
            c.send("User_Appearance", {"char_id": int(other["char_id"])})
        drain(c, 0.3)
        # A fight with the rat to its death (blows, health, bites, the death, the experience and
        # the level-up), a walk/run toggle and a stat spend.
        c.send("Attack_Mob", {"mob_id": 5001})
        c.send("Char_MoveMode")
        c.send("Char_SetStats", {"row1": 1})
        drain(c, 1.2)
        c.close()
    finally:
        peer.shutdown()
        peer.log.close()
    with open(peer_log, encoding="ascii") as f:
        text = f.read()
    os.remove(peer_log)
    with open(log_path, "w", encoding="ascii") as f:
        f.write(text)
    errors = [line for line in text.splitlines() if line.startswith("error")
              and "send failed" not in line]
    for line in errors:
        print(line)
    return 1 if errors else 0


if __name__ == "__main__":
    status = tour(sys.argv[1])
    sys.stdout.flush()
    # The log is written; the stopped peer's session threads would only wait out their reads.
    os._exit(status)
