"""The peer's script runner end to end over loopback, against a small simulated client that keeps
its own cipher state the way the client does (key answer in plain, rekey, plain game login,
receive-mode switch, server-move keys)."""

import errno
import json
import os
import socket
import struct
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cipher  # noqa: E402
import codec  # noqa: E402
import combat_script  # noqa: E402
import skill_answers  # noqa: E402
import skill_script  # noqa: E402
import messages  # noqa: E402
import server  # noqa: E402


class SimClient:
    """Client side of the protocol, enough to drive the peer."""

    def __init__(self, cs):
        self.cs = cs
        self.sock = None
        self.buffer = b""
        self.first_plain_send = False

    def connect(self, address, port):
        if self.sock:
            self.sock.close()
        self.sock = socket.create_connection((address, port), timeout=5)
        self.buffer = b""

    def close(self):
        self.sock.close()

    def send(self, name_or_opcode, values=None):
        m = messages.find(messages.CLIENT, name_or_opcode)
        payload = codec.encode_payload(m, values or {})
        if self.first_plain_send:
            self.first_plain_send = False
        elif self.cs.send_enabled:
            payload = self.cs.decipher_from_client(payload)  # XOR: the same operation enciphers
        self.sock.sendall(struct.pack("<H", len(payload) + 2) + payload)

    def read_raw(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise EOFError()
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def receive(self):
        length = struct.unpack("<H", self.read_raw(2))[0]
        payload = self.cs.encipher_to_client(self.read_raw(length - 2))  # XOR: deciphers
        opcode = struct.unpack_from("<H", payload)[0]
        m = messages.SERVER.get(opcode)
        values = codec.decode_body(m, payload[2:]).values if m else {}
        # what the dispatcher does to the receive cipher after deciphering this payload
        if opcode in (0x010B, 0x0113):
            self.cs.switch_receive_mode()
        elif opcode == 0x0107:
            self.cs.restore_receive_mode()
        elif opcode == 0x0111:
            self.cs.install_key(bytes.fromhex(values["material"]))
        elif opcode == 0xA301 and values["result"] == 0:
            self.cs.set_xor_table(values["mode"], bytes.fromhex(values["seed"]))
        return opcode, values, payload

    def key_exchange(self):
        opcode, v, _ = self.receive()
        assert opcode == 0xA101
        e = int.from_bytes(bytes.fromhex(v["exponent"])[:v["exponent_length"]], "little")
        modulus = bytes.fromhex(v["modulus"])[:v["modulus_length"]]
        secret = bytearray(os.urandom(128))
        secret[127] &= 0x7F
        answer = pow(int.from_bytes(secret, "little"), e, int.from_bytes(modulus, "little"))
        self.cs.key_exchange(v["kind"], bytes(secret), modulus)
        self.send("Login_KeyExchange", {"length": cipher.answer_length(answer),
                                        "answer": answer.to_bytes(128, "little").hex()})
        self.cs.enable()

    def game_login(self, address, rekey):
        if rekey:
            self.cs.close()
            self.cs.rekey()
        self.connect(address, server.GAME_PORT)
        self.cs.disable()
        self.first_plain_send = True
        self.send("GameServer_Login", {"user_id": 77, "session": "ab" * 16})
        self.cs.enable()


def start_peer(script):
    """A peer on a free loopback address in this process; returns (peer, thread, log path)."""
    fd, log_path = tempfile.mkstemp(prefix="peerlog-")
    os.close(fd)
    for n in range(200, 255):
        address = "127.0.0.%d" % n
        peer = server.Peer(address, server.load_script(json.dumps(script)), server.Log(log_path))
        try:
            peer.bind()
        except OSError as e:
            peer.log.close()
            if e.errno == errno.EADDRINUSE:
                continue
            raise
        t = threading.Thread(target=peer.serve, daemon=True)
        t.start()
        return peer, t, log_path
    raise RuntimeError("no free loopback address")


class PeerTestCase(unittest.TestCase):
    def run_peer(self, script):
        peer, thread, log_path = start_peer(script)
        def stop():
            peer.shutdown()
            thread.join(2)
            peer.log.close()
            os.remove(log_path)
        self.addCleanup(stop)
        self.log_path = log_path
        return peer

    def log_lines(self):
        with open(self.log_path) as f:
            return f.read().splitlines()

    def wait_finished(self, peer):
        for _ in range(500):
            if "finished" in self.log_lines():
                return
            threading.Event().wait(0.01)
        self.fail("\n".join(self.log_lines()))

    def errors(self):
        return [line for line in self.log_lines() if line.startswith("error")]


class HandshakeTest(PeerTestCase):
    def client(self):
        c = SimClient(cipher.CipherState())
        self.addCleanup(lambda: c.sock and c.sock.close())
        return c

    def full_flow(self, kind, mode):
        peer = self.run_peer({"sessions": [
            {"port": "login", "steps": [
                {"do": "key_exchange", "kind": kind},
                {"do": "expect", "msg": "Login_Account", "fields": {"account": "alice", "password": "pw"},
                 "payload_size": 50},
                {"do": "send", "msg": "Login_Account", "fields": {"user_id": 77, "session": "ab" * 16}},
                {"do": "send", "msg": "Server_List", "fields": {"servers": [{"id": 4, "name": "Four"}]}},
                {"do": "expect", "msg": "Server_Select", "fields": {"server_id": 4, "version": 0x12032600}},
                {"do": "send", "msg": "Server_Select", "fields": {"status": 0, "address": "$addr"}},
                {"do": "expect_close"}]},
            {"port": "game", "steps": [
                {"do": "game_login", "mode": mode, "seed": "0f" * 16},
                {"do": "expect", "msg": "Char_Select", "fields": {"char_id": 5}},
                {"do": "send", "msg": "Char_QuickSlots", "fields": {"slots": [{"bar": 1, "slot": 300}]}},
                {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 9, "map": 42}},
                {"do": "probe", "value": 7, "flag": 1},
                {"do": "server_move"},
                {"do": "expect_close"}]},
            {"port": "game", "steps": [
                {"do": "game_login", "mode": 3},
                {"do": "expect", "msg": "Zone_CharEnter"},
                {"do": "send", "msg": "Char_Logout"}]},
        ]})
        c = self.client()
        c.connect(peer.address, server.LOGIN_PORT)
        c.key_exchange()
        c.send("Login_Account", {"account": "alice", "password": "pw".ljust(16, "\0")})
        self.assertEqual(c.receive()[1]["user_id"], 77)
        opcode, values, _ = c.receive()
        self.assertEqual((opcode, values["servers"][0]["name"]), (0xA201, "Four"))
        c.send("Server_Select", {"server_id": 4, "version": 0x12032600})
        opcode, values, _ = c.receive()
        self.assertEqual((values["status"], values["address"]), (0, peer.address))
        c.close()

        c.game_login(peer.address, rekey=True)
        opcode, values, _ = c.receive()
        self.assertEqual((opcode, values["result"], values["mode"]), (0xA301, 0, mode))
        c.send("Char_Select", {"char_id": 5})
        opcode, values, _ = c.receive()
        self.assertEqual((opcode, values["slots"][0]["slot"]), (0x010B, 300))
        opcode, values, _ = c.receive()  # after the receive-mode switch
        self.assertEqual((opcode, values), (0x0112, {"object_id": 9, "map": 42}))
        opcode, values, _ = c.receive()
        self.assertEqual((opcode, values), (0x0B1B, {"value": 7, "flag": 1}))
        c.send("Party_Echo", values)
        opcode, values, _ = c.receive()
        self.assertEqual(opcode, 0x0111)
        c.close()

        c.game_login(peer.address, rekey=False)
        self.assertEqual(c.receive()[0], 0xA301)
        c.send("Zone_CharEnter")
        self.assertEqual(c.receive()[0], 0x0107)
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

    def test_aes_stream_every_receive_mode(self):
        for mode in (0, 1, 2, 3, 4):
            with self.subTest(mode=mode):
                self.full_flow(0, mode)

    def test_generator_stream(self):
        self.full_flow(1, 2)

    def test_the_testserver_default_script_serves_a_login(self):
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "testserver", "default.json")
        with open(path) as f:
            script = json.load(f)
        script["timeout_ms"] = 5000
        peer = self.run_peer(script)
        c = self.client()
        c.connect(peer.address, server.LOGIN_PORT)
        c.key_exchange()
        c.send("Conn_KeepAlive")
        c.send(0xA106, {"account": "tester", "password": "tester"})
        self.assertEqual(c.receive()[1]["result"], 0)
        servers = c.receive()[1]["servers"]
        self.assertEqual([s["name"] for s in servers], ["Test Server", "Closed Server"])
        c.send("Server_Select", {"server_id": 1, "version": 0x12032600})
        address = c.receive()[1]["address"]
        c.close()
        c.game_login(address, rekey=True)
        self.assertEqual(c.receive()[1]["result"], 0)
        self.assertEqual(c.receive()[0], 0x0109)
        entries = [c.receive()[1] for _ in range(5)]
        self.assertEqual([e["char_id"] for e in entries], [1001, 1002, 1003, 1004, 0])
        self.assertEqual(entries[0]["name"], "Tester")
        c.send("Char_Select", {"char_id": 1001})
        self.assertEqual(c.receive()[1], {"result": 0, "char_id": 1001})
        # World entry: details, inventory, the waiting gift's notice (before the bottom bar is made,
        # which shows it) and zone, then the own entry answered.
        self.assertEqual([c.receive()[0] for _ in range(4)], [0x0105, 0x0106, 0x2604, 0x0112])
        c.send("Zone_CharEnter")
        self.assertEqual(c.receive()[1]["char_id"], 1001)
        # The server's clock.
        self.assertEqual(c.receive()[:2], (0x0114, {"packed": 1797035904}))
        # The own skills, a buff and the quick slots.
        self.assertEqual([c.receive()[0] for _ in range(3)], [0x0108, 0x010A, 0x010B])
        c.close()
        self.wait_finished(peer)
        # The client leaves while the server still sends the world (the scenario's NPCs, items and
        # monsters): a send refused by the closed connection is that leaving, any other error is not.
        closed = ("Broken pipe", "Connection reset")
        self.assertEqual([e for e in self.errors() if not ("send failed" in e and any(word in e for word in closed))], [])

    def creation_session(self):
        """A create request checked byte by byte, answered with the new slot's entry, then 0."""
        return self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "expect", "msg": "Char_Create",
             "fields": {"slot": 3, "race": 2, "mode": 1, "hair": 2, "face": 4, "height": 3, "class": 4,
                        "sex": 0, "name": "Zorg"},
             "payload_hex": "02010302010204030400" + b"Zorg\0".hex(), "payload_size": 15},
            {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3, "char_id": 2001, "race": 2,
                                                               "name": "Zorg"}},
            {"do": "send", "msg": "Char_Create", "fields": {"result": 0}}]}]})

    def test_a_create_request_is_checked_byte_by_byte(self):
        for hair, errors in ((2, 0), (3, 1)):
            with self.subTest(hair=hair):
                peer = self.creation_session()
                c = self.client()
                c.game_login(peer.address, rekey=False)
                c.send("Char_Create", {"slot": 3, "race": 2, "mode": 1, "hair": hair, "face": 4, "height": 3,
                                       "class": 4, "sex": 0, "name": "Zorg"})
                if errors == 0:
                    opcode, values, _ = c.receive()
                    self.assertEqual((opcode, values["slot"], values["char_id"], values["name"]),
                                     (0x0101, 3, 2001, "Zorg"))
                    self.assertEqual(c.receive()[:2], (0x0102, {"result": 0}))
                c.close()
                self.wait_finished(peer)
                self.assertEqual(len(self.errors()), errors)

    def test_a_wrong_field_is_reported_and_the_connection_dropped(self):
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login", "fields": {"user_id": 1}},
            {"do": "send", "msg": "Conn_Kick"}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        with self.assertRaises((EOFError, ConnectionResetError)):
            c.receive()
        self.wait_finished(peer)
        self.assertEqual(len(self.errors()), 1)
        self.assertIn("user_id", self.errors()[0])

    def test_serve_world_answers_requests_walks_and_checks_reports(self):
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "min_report_gap_ms": 200, "min_walks": 1,
             "walkers": [{"char_id": 601, "path": [[1, 2, 3], [4, 5, 6]]}], "move_every_ms": 100000},
            {"do": "send", "msg": "Char_Teleport", "fields": {"char_id": 5, "map": 3}}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        opcode, values, _ = c.receive()
        self.assertEqual((opcode, values["char_id"], values["x"]), (0x0501, 601, 1.0))
        c.send("User_Appearance", {"char_id": 601})
        opcode, values, _ = c.receive()
        self.assertEqual((opcode, values["char_id"], values["name"]), (0x0303, 601, "Walker601"))
        c.send("User_Info", {"char_id": 601})
        self.assertEqual(c.receive()[0], 0x0301)
        c.send("User_MobInfo", {"mob_id": 9})
        self.assertEqual(c.receive()[1]["mob_id"], 9)
        c.send("Char_Move", {"flags": 0x81, "heading": 90})
        # The peer measures the gap when it reads a report: a busy peer reads the first one late,
        # so the wait is well beyond the 200 ms asked.
        threading.Event().wait(2.0)
        c.send("Char_Move", {"flags": 0x81, "heading": 90})
        c.send("Char_Move", {"flags": 0xC4, "heading": 90})
        c.send("Char_EnterPortal", {"portal": 0})
        self.assertEqual(c.receive()[0], 0x020B)
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

    def test_serve_world_plays_the_own_characters_server(self):
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 77, "min_motions": 2,
             "min_mode_changes": 2, "min_transforms": 1}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        c.send("Char_MoveMode", {})
        self.assertEqual(c.receive()[:2], (0x0210, {"mode": 0}))
        c.send("Char_MoveMode", {})
        self.assertEqual(c.receive()[:2], (0x0210, {"mode": 1}))
        for code in (1, 118):
            c.send("Char_Motion", {"motion": code})
            self.assertEqual(c.receive()[:2], (0x0506, {"char_id": 77, "motion": code}))
        c.send("Char_Transform", {})
        c.send("Char_EnterPortal", {"portal": 0})
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

    def test_serve_world_kills_a_listed_monster_at_the_first_attack(self):
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 77, "min_kills": 1,
             "kills": [{"mob_id": 5, "exp": 1500, "level": 11, "exp_level": 1000, "exp_next": 3000}]}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        c.send("Attack_Mob", {"mob_id": 6})
        c.send("Attack_Mob", {"mob_id": 5})
        self.assertEqual(c.receive()[:2], (0x0606, {"mob_id": 5, "killer_kind": 1, "killer_id": 77}))
        self.assertEqual(c.receive()[:2], (0x0207, {"change": 1500, "bonus": 0}))
        opcode, values, _ = c.receive()
        self.assertEqual((opcode, values["char_id"], values["level"], values["exp_next"]), (0x051E, 77, 11, 3000))
        c.send("Attack_Mob", {"mob_id": 5})
        c.send("Char_EnterPortal", {"portal": 0})
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

    def test_serve_world_places_walks_answers_and_takes_away_monsters_and_npcs(self):
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "move_every_ms": 50,
             "monsters": [{"mob_id": 5, "mob_type": 9, "x": 10.0, "z": 20.0, "max_hp": 450, "hp": 400,
                           "speed": [4, 3], "regen": 30, "path": [[11.0, 20.0, 1], [10.0, 20.0]],
                           "leave_after": 3, "leave": "delete", "return_after": 1},
                          {"mob_id": 6, "appear": 0, "x": 1.5, "z": 2.5}],
             "npcs": [{"npc_id": 7, "kind": 1, "type_id": 2, "x": 1.0, "y": 4.0, "z": 3.0,
                       "direction": 90, "path": [[1.0, 4.0, 5.0]], "moving": 1, "leave_after": 2}]}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        start = [c.receive()[:2] for _ in range(5)]
        self.assertEqual(start, [
            (0x0601, {"mob_id": 5, "appear": 1, "mob_type": 9, "x": 10.0, "z": 20.0}),
            (0x0608, {"mob_id": 5, "max_hp": 450, "hp": 400}),
            (0x0609, {"mob_id": 5, "value1": 4, "value2": 3}),
            (0x0601, {"mob_id": 6, "appear": 0, "mob_type": 1, "x": 1.5, "z": 2.5}),
            (0x0E01, {"npc_id": 7, "kind": 1, "type_id": 2, "x": 1.0, "y": 4.0, "z": 3.0, "direction": 90})])
        ticks = [c.receive()[:2] for _ in range(9)]
        self.assertEqual(ticks, [
            (0x0603, {"mob_id": 5, "mode": 1, "x": 11.0, "z": 20.0}),
            (0x0610, {"mob_id": 5, "hp": 30}),
            (0x0E03, {"npc_id": 7, "moving": 1, "x": 1.0, "y": 4.0, "z": 5.0}),
            (0x0603, {"mob_id": 5, "mode": 0, "x": 10.0, "z": 20.0}),
            (0x0610, {"mob_id": 5, "hp": 20}),
            (0x0E02, {"npc_id": 7}),
            (0x0604, {"mob_id": 5}),
            (0x0601, {"mob_id": 5, "appear": 1, "mob_type": 9, "x": 10.0, "z": 20.0}),
            (0x0608, {"mob_id": 5, "max_hp": 450, "hp": 450})])
        c.send("User_MobInfo", {"mob_id": 5})
        c.send("User_MobTarget", {"mob_id": 6})
        answers = []
        for _ in range(50):  # moves keep coming between the answers
            frame = c.receive()[:2]
            answers += [frame] if frame[0] in (0x0304, 0x0305) else []
            if len(answers) == 2:
                break
        self.assertEqual(answers, [(0x0304, {"mob_id": 5, "hp": 450, "value1": 4, "value2": 3}),
                                   (0x0305, {"mob_id": 6, "hp": 100})])

    def test_a_later_zone_entry_places_everything_around_the_player_again(self):
        """Back from the card table the client enters the zone anew and has built its world from
        nothing: the characters the script placed (not the own one), their states, the monsters and
        the NPCs appear again."""
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 77, "x": 1.0, "y": 2.0, "z": 3.0}},
            {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 2201, "entry": 1, "x": 5.0, "y": 2.0,
                                                               "z": 6.0}},
            {"do": "send", "msg": "Char_State", "fields": {"char_id": 2201, "state": 14}},
            {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 77,
             "monsters": [{"mob_id": 5, "mob_type": 9, "x": 10.0, "z": 20.0}],
             "npcs": [{"npc_id": 7, "kind": 1, "type_id": 2, "x": 1.0, "y": 4.0, "z": 3.0}]}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        first = [c.receive()[0] for _ in range(5)]
        self.assertEqual(first, [0x0201, 0x0201, 0x051D, 0x0601, 0x0E01])
        c.send("Zone_CharEnter")
        again = [c.receive()[:2] for _ in range(4)]
        self.assertEqual([(op, v.get("char_id", v.get("mob_id", v.get("npc_id")))) for op, v in again],
                         [(0x0201, 2201), (0x051D, 2201), (0x0601, 5), (0x0E01, 7)])
        c.send("Char_EnterPortal", {"portal": 0})
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

    def test_serve_world_lets_an_archer_shoot_a_monster_without_killing_it(self):
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "move_every_ms": 50,
             "monsters": [{"mob_id": 5, "x": 10.0, "z": 20.0, "max_hp": 30, "hp": 22}],
             "archers": [{"char_id": 40, "target": 5, "every": 2, "damage": 10},
                         {"char_id": 41, "target": 9}]}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        self.assertEqual([c.receive()[0] for _ in range(2)], [0x0601, 0x0608])
        shots = [c.receive()[:2] for _ in range(2)]
        shot = {"result": 0, "attacker": 40, "target": 5, "hp": 10, "sp": 0, "mp": 0}
        self.assertEqual(shots, [(0x0503, shot)] * 2)
        # 22 - 2 x 10 leaves 2: no third shot, and the monster of the other archer is not there.
        c.send("User_MobTarget", {"mob_id": 5})
        self.assertEqual(c.receive()[:2], (0x0305, {"mob_id": 5, "hp": 2}))
        c.send("Char_EnterPortal", {"portal": 0})
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

    def test_serve_world_lets_speakers_talk_in_turn(self):
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "move_every_ms": 50,
             "speakers": [{"char_id": 40, "lines": ["Hi", "Bye"], "every": 2},
                          {"char_id": 41, "lines": ["Over here"], "kind": "area", "every": 3}]}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        said = [c.receive()[:2] for _ in range(4)]
        text = lambda t: t.encode().hex()  # noqa: E731
        self.assertEqual(said, [(0x1101, {"speaker": 40, "length": 2, "text": text("Hi")}),
                                (0x1107, {"speaker": 41, "length": 9, "text": text("Over here")}),
                                (0x1101, {"speaker": 40, "length": 3, "text": text("Bye")}),  # tick 3
                                (0x1107, {"speaker": 41, "length": 9, "text": text("Over here")})])  # tick 4
        c.send("Char_EnterPortal", {"portal": 0})
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

    def test_a_speaker_named_by_its_looks_waits_until_the_client_asked_for_them(self):
        # The client learns an `others` character's name from the looks it asks for; a line said
        # before that would show without a name.
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "move_every_ms": 50,
             "others": [{"char_id": 40, "race": 2, "name": "Rival"}],
             "speakers": [{"char_id": 40, "lines": ["For the raiders!"], "kind": "area"},
                          {"char_id": 41, "lines": ["Over here"]}]}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        heard = [c.receive()[:2] for _ in range(3)]
        self.assertEqual([(opcode, v["speaker"]) for opcode, v in heard], [(0x1101, 41)] * 3)
        c.send("User_Appearance", {"char_id": 40})
        got = []
        while not got or got[-1][0] != 0x1107:
            opcode, values = c.receive()[:2]
            if opcode != 0x1101:
                got.append((opcode, values))
        self.assertEqual(got[0][0], 0x0303)
        self.assertEqual(got[0][1]["name"], "Rival")
        self.assertEqual(got[-1][1]["speaker"], 40)
        c.send("Char_EnterPortal", {"portal": 0})
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

    def test_an_unasked_speaker_talks_before_the_client_asked_for_its_looks(self):
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "move_every_ms": 50,
             "others": [{"char_id": 40, "race": 2, "name": "Rival"}],
             "speakers": [{"char_id": 40, "lines": ["Well met"], "unasked": True}]}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        opcode, values = c.receive()[:2]
        self.assertEqual((opcode, values["speaker"]), (0x1101, 40))
        c.send("Char_EnterPortal", {"portal": 0})
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

    def test_serve_world_plays_the_quest_server_and_answers_item_uses(self):
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "min_item_uses": 2, "min_quests_finished": 2,
             "min_quest_replies": 1, "min_quests_abandoned": 1, "min_quests_started": 2,
             "quests": {"3": {"progress": [[0, 2], [0, 5]],
                              "finish": {"money": 700, "bag": 1, "slot": 4, "type": 26, "type_id": 2}},
                        "1": {"npc_id": 301, "finish": {"success": 0, "then_start": 2}},
                        "9": {"ask": True}}}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        c.send("Quest_Start", {"npc_id": 300, "quest_id": 8})  # not scripted: no answer
        c.send("Quest_Start", {"npc_id": 300, "quest_id": 9})  # a reply quest: the reply page
        self.assertEqual(c.receive()[:2], (0x0902, {"unused": 0, "quest_id": 9}))
        self.assertEqual(c.receive()[:2], (0x0907, {"quest_id": 9}))
        c.send("Quest_Giveup", {"quest_id": 9, "value": 1})
        c.send("Quest_0908", {"quest_id": 9})
        c.send("Quest_Start", {"npc_id": 300, "quest_id": 3})
        self.assertEqual(c.receive()[:2], (0x0902, {"unused": 0, "quest_id": 3}))
        self.assertEqual(c.receive()[:2], (0x0905, {"quest_id": 3, "index": 0, "value": 2}))
        self.assertEqual(c.receive()[:2], (0x0905, {"quest_id": 3, "index": 0, "value": 5}))
        c.send("Quest_Finish", {"npc_id": 300, "quest_id": 3})
        opcode, values, _ = c.receive()
        self.assertEqual((opcode, values["npc_id"], values["success"], values["money"], values["slot"],
                          values["type_id"]), (0x0903, 300, 1, 700, 4, 2))
        c.send("Quest_Finish", {"npc_id": 301, "quest_id": 1})  # the NPC it names is checked
        opcode, values, _ = c.receive()
        self.assertEqual((opcode, values["quest_id"], values["success"]), (0x0903, 1, 0))
        self.assertEqual(c.receive()[:2], (0x0902, {"unused": 0, "quest_id": 2}))
        c.send("Item_Use", {"bag": 1, "slot": 0})
        self.assertEqual(c.receive()[0], 0x0527)
        c.send("Char_0557", {"bag": 1, "slot": 1, "value": 40})
        self.assertEqual(c.receive()[0], 0x0527)
        c.send("Char_EnterPortal", {"portal": 0})
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

    def test_serve_world_answers_look_changes_and_inspections_and_walks_the_inspected_away(self):
        items = [{"slot": 5, "type": 1, "type_id": 3, "durability": 800, "gem1": 4, "craft": "05"},
                 {"slot": 9, "type": 28, "type_id": 1, "durability": 0}]
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 77, "min_look_changes": 1,
             "min_inspections": 1, "quests": {"9": {"ask": True, "reply": 1}},
             "inspect": {"char_id": 2301, "items": items, "walk_to": [516.0, 4.9, 512.0],
                         "walk_after_ms": 100}}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        c.send("Char_ChangeLook", {"bag": 1, "slot": 6, "look1": 3, "look2": 1, "preview": 4, "sex": 1})
        self.assertEqual(c.receive()[:2], (0x0226, {"char_id": 77, "hair": 3, "face": 1, "height": 4, "sex": 1}))
        c.send("User_Inspect", {"char_id": 2301})
        opcode, values, _ = c.receive()
        self.assertEqual((opcode, values["count"]), (0x0307, 2))
        self.assertEqual([(i["slot"], i["type"], i["type_id"], i["durability"]) for i in values["items"]],
                         [(5, 1, 3, 800), (9, 28, 1, 0)])
        opcode, values, _ = c.receive()
        self.assertEqual((opcode, values["char_id"], values["x"]), (0x0501, 2301, 516.0))
        c.send("Quest_Giveup", {"quest_id": 9, "value": 1})
        c.send("Char_EnterPortal", {"portal": 0})
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

    def test_serve_world_answers_a_stat_spend_with_the_same_amounts(self):
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "min_stat_spends": 1}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        c.send("Char_SetStats", {"row1": 2, "row5": 1, "row2": 0, "row3": 4, "row4": 0, "row6": 7})
        self.assertEqual(c.receive()[:2], (0x0208, {"str": 2, "dex": 1, "rec": 0, "int": 4, "wis": 0, "luc": 7}))
        c.send("Char_EnterPortal", {"portal": 0})
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

    def test_serve_world_answers_a_learn_request_as_learnt_with_the_skills_number(self):
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "min_skill_learns": 3, "learned": {"21": 4}}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        for skill_id, level, number in ((21, 3, 4), (201, 1, 100), (201, 2, 100)):
            c.send("Skill_Learn", {"skill_id": skill_id, "level": level})
            self.assertEqual(c.receive()[:2], (0x0209, {"result": 0, "value": number, "skill_id": skill_id,
                                                        "level": level}))
        c.send("Char_EnterPortal", {"portal": 0})
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

    def test_serve_world_refuses_a_wrong_reply_and_an_inspection_of_another(self):
        for sent, error in ((("Quest_Giveup", {"quest_id": 9, "value": 2}), "quest reply 2, expected 1"),
                            (("User_Inspect", {"char_id": 2302}), "inspect request for 2302"),
                            (("Quest_Start", {"npc_id": 301, "quest_id": 2}), "0x0902 names NPC 301, expected 300"),
                            (("Quest_Finish", {"npc_id": 0, "quest_id": 2}), "0x0903 names NPC 0, expected 300")):
            with self.subTest(error=error):
                peer = self.run_peer({"sessions": [{"port": "game", "steps": [
                    {"do": "expect", "msg": "GameServer_Login"},
                    {"do": "serve_world", "until": "Char_EnterPortal",
                     "quests": {"9": {"ask": True, "reply": 1}, "2": {"npc_id": 300}},
                     "inspect": {"char_id": 2301, "items": []}}]}]})
                c = self.client()
                c.game_login(peer.address, rekey=False)
                c.send(*sent)
                c.close()
                self.wait_finished(peer)
                self.assertEqual(len(self.errors()), 1)
                self.assertIn(error, self.errors()[0])

    def test_serve_world_fights_a_monster_with_hp_until_it_dies_and_removes_it(self):
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 77, "min_kills": 1,
             "kills": [{"mob_id": 5, "exp": 40, "hp": 50, "damage": 30, "bite": 12, "hit_every_ms": 10,
                        "remove_after_ms": 10}]}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        c.send("Attack_Mob", {"mob_id": 5})
        got = [c.receive()[:2] for _ in range(8)]
        hit = {"result": 0, "attacker": 77, "target": 5, "hp": 30, "sp": 0, "mp": 0}
        self.assertEqual(got, [
            (0x0503, hit), (0x0608, {"mob_id": 5, "max_hp": 50, "hp": 20}),
            (0x0605, {"result": 0, "attacker": 5, "target": 77, "hp": 12, "sp": 0, "mp": 0}),
            (0x0503, hit), (0x0608, {"mob_id": 5, "max_hp": 50, "hp": 0}),
            (0x0606, {"mob_id": 5, "killer_kind": 1, "killer_id": 77}), (0x0207, {"change": 40, "bonus": 0}),
            (0x0602, {"mob_id": 5})])
        c.send("Char_EnterPortal", {"portal": 0})
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

    def test_serve_world_fights_with_the_listed_results_in_turn(self):
        """Criticals deal twice the damage, results 2-4 none; the archer's shots take theirs too."""
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 77, "min_kills": 1,
             "kills": [{"mob_id": 5, "exp": 40, "hp": 50, "damage": 20, "bite": 12, "hit_every_ms": 10,
                        "remove_after_ms": 600000, "results": [1, 2], "bite_results": [3, 1]}]}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        c.send("Attack_Mob", {"mob_id": 5})
        got = [c.receive()[:2] for _ in range(9)]
        hits = [(values["result"], values["hp"]) for opcode, values in got if opcode in (0x0503, 0x0605)]
        # 50 - 40 - 0 - 40: the third blow, a critical again, kills.
        self.assertEqual(hits, [(1, 40), (3, 0), (2, 0), (1, 24), (1, 40)])
        self.assertEqual(got[-1], (0x0606, {"mob_id": 5, "killer_kind": 1, "killer_id": 77}))
        c.send("Char_EnterPortal", {"portal": 0})
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "move_every_ms": 50,
             "monsters": [{"mob_id": 5, "x": 10.0, "z": 20.0, "max_hp": 100}],
             "archers": [{"char_id": 40, "target": 5, "damage": 10, "results": [1, 0, 2]}]}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        self.assertEqual([c.receive()[0] for _ in range(2)], [0x0601, 0x0608])
        shots = [c.receive()[1] for _ in range(4)]
        self.assertEqual([(v["result"], v["hp"]) for v in shots], [(1, 20), (0, 10), (2, 0), (1, 20)])
        c.send("Char_EnterPortal", {"portal": 0})
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

    def test_serve_world_plays_the_basic_combat_script_a_stage_per_cue(self):
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 77, "combat": "basic",
             "combat_at": [100.0, 2.0, 200.0]}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        stages = []
        for _ in combat_script.BASIC:
            c.send("Char_EnterPortal", {"portal": 0})
            frames, wanted = [], None
            while wanted is None or len(frames) < wanted:
                frames.append(c.receive()[:2])
                wanted = wanted or len(combat_script.BASIC[len(stages)][1])
            stages.append(frames)
        appear, hits, refusals, bites, archer, npc, unseen, blow, critical, kill, deaths = stages
        self.assertEqual(appear[1], (0x0601, {"mob_id": 5201, "appear": 0, "mob_type": 2, "x": 101.5, "z": 201.5}))
        self.assertEqual(appear[5], (0x0601, {"mob_id": 5203, "appear": 0, "mob_type": 2, "x": 101.5, "z": 198.5}))
        self.assertEqual(appear[7][1]["z"], 198.5)
        self.assertEqual((appear[8][0], appear[8][1]["char_id"], appear[8][1]["x"]), (0x0201, 3301, 103.0))
        c.send("User_Appearance", {"char_id": 3301})
        opcode, values, _ = c.receive()
        self.assertEqual((opcode, values["name"], values["looks"][5]["type"]), (0x0303, "Archer", 11))
        self.assertEqual([(op, v["result"], v["attacker"], v["target"], v["hp"], v["sp"], v["mp"]) for op, v in hits],
                         [(0x0503, r, 77, 5201, 10 * (r + 1), r + 1, 100 * (r + 1)) for r in range(5)])
        self.assertEqual([v["result"] for _, v in refusals], list(range(5, 12)))
        self.assertEqual([(op, v["result"], v["attacker"], v["target"]) for op, v in bites],
                         [(0x0605, r, 5202, 77) for r in range(5)])
        self.assertEqual([(op, v["attacker"], v["target"]) for op, v in archer], [(0x0503, 3301, 5201)])
        self.assertEqual([(op, v["npc_id"], v["target"]) for op, v in npc], [(0x0E05, 6201, 77), (0x0E06, 6201, 5202)])
        self.assertEqual([op for op, _ in unseen], [0x0502, 0x0605, 0x0E05, 0x0E06])
        # The blows on the prey come one per stage, without its health; its death comes with the last.
        self.assertEqual([(op, v["result"], v["target"], v["hp"]) for op, v in blow + critical + kill[:1]],
                         [(0x0503, 0, 5203, 20), (0x0503, 1, 5203, 30), (0x0503, 0, 5203, 25)])
        self.assertEqual([(op, v.get("mob_id"), v.get("killer_id")) for op, v in kill[1:2]], [(0x0606, 5203, 77)])
        killed = [(op, v.get("char_id", v.get("mob_id")), v["killer_kind"]) for op, v in deaths if op in (0x0504, 0x0606)]
        self.assertEqual(killed, [(0x0606, 5201, 1), (0x0504, 3301, 2), (0x0606, 5202, 100), (0x0504, 3999, 255),
                                  (0x0504, 77, 3)])
        c.send("Char_EnterPortal", {"portal": 0})
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

    def test_serve_world_fails_when_the_combat_script_was_not_played_to_its_end(self):
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "combat": "basic", "combat_cue": "Char_Motion"}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        c.send("Char_Motion", {"motion": 0})
        self.assertEqual([c.receive()[0] for _ in combat_script.BASIC[0][1]][:2], [0x0521, 0x0601])
        c.send("Char_EnterPortal", {"portal": 0})
        c.close()
        self.wait_finished(peer)
        self.assertIn("played 1 of its 11 stages", "\n".join(self.errors()))

    def test_the_duel_script_checks_the_players_answers_before_a_stage(self):
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 77, "combat": "duel"}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        c.send("Char_EnterPortal", {"portal": 0})
        self.assertEqual([c.receive()[1]["char_id"] for _ in range(2)], [3401, 3402])
        c.send("Duel_Request", {"char_id": 3401})
        c.send("Char_EnterPortal", {"portal": 0})
        request, answer = c.receive()[:2], c.receive()[:2]
        self.assertEqual(request, (0x2401, {"requester": 77, "requested": 3401}))
        self.assertEqual(answer, (0x2402, {"answer": 0, "char_id": 3401}))
        c.send("Char_EnterPortal", {"portal": 0})
        self.assertEqual(c.receive()[:2], (0x2401, {"requester": 3401, "requested": 77}))
        # The player declines: the start's check of the answer fails.
        c.send("Duel_Answer", {"answer": 0})
        c.send("Char_EnterPortal", {"portal": 0})
        self.wait_finished(peer)
        self.assertIn("no Duel_Answer with {'answer': 1}", "\n".join(self.errors()))

    def test_the_revival_script_checks_each_revival_answer_kills_again_and_raises_a_level(self):
        script = {"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 77, "combat": "revival",
             "combat_at": [100.0, 2.0, 200.0]}]}]}
        peer = self.run_peer(script)
        c = self.client()
        c.game_login(peer.address, rekey=False)
        revived = [(0x0551, {"char_id": 77, "kind": 1, "exp": 500, "x": 100.0, "y": 2.0, "z": 200.0}),
                   (0x0521, {"hp": 300, "mp": 200, "sp": 200})]
        c.send("Char_0553", {"answer": 2})
        c.send("Char_EnterPortal", {"portal": 0})
        self.assertEqual([c.receive()[:2] for _ in range(2)], revived)
        c.send("Char_EnterPortal", {"portal": 0})
        death = [c.receive()[:2] for _ in range(2)]
        self.assertEqual((death[0][0], death[0][1]["target"], death[0][1]["hp"]), (0x0502, 77, 65535))
        self.assertEqual(death[1], (0x0504, {"char_id": 77, "killer_kind": 1, "killer_id": 3999}))
        c.send("Char_0553", {"answer": 2})
        c.send("Char_EnterPortal", {"portal": 0})
        self.assertEqual([c.receive()[:2] for _ in range(2)], revived)
        c.send("Char_EnterPortal", {"portal": 0})
        self.assertEqual(c.receive()[:2], (0x051E, {"char_id": 77, "level": 11, "stat_points": 5, "skill_points": 1,
                                                    "exp_level": 400, "exp_next": 2000}))
        c.send("Char_EnterPortal", {"portal": 0})
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

        # An answer other than "back to life", or none since the death, fails the revival stage.
        for answers in ([3], []):
            with self.subTest(answers=answers):
                peer = self.run_peer(script)
                c = self.client()
                c.game_login(peer.address, rekey=False)
                for answer in answers:
                    c.send("Char_0553", {"answer": answer})
                c.send("Char_EnterPortal", {"portal": 0})
                self.wait_finished(peer)
                self.assertIn("stage 'revived': no Char_0553 with {'answer': 2}", "\n".join(self.errors()))
                c.close()

    def test_a_challenger_asks_for_a_duel_and_it_runs_to_the_players_win_once_accepted(self):
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 77, "duel_request": {
                "from": 2001, "at": [510.0, 515.0], "after": 0, "fight_after": 0.1, "end_after": 0.1, "again": 0},
                "question_pause": 0}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        self.assertEqual(c.receive()[:2], (0x2401, {"requester": 2001, "requested": 77}))
        c.send("Duel_Answer", {"answer": 0})  # refused: asked again
        self.assertEqual(c.receive()[:2], (0x2401, {"requester": 2001, "requested": 77}))
        c.send("Duel_Answer", {"answer": 1})
        got = [c.receive()[:2] for _ in range(4)]
        self.assertEqual(got, [(0x2402, {"answer": 1, "char_id": 2001}), (0x2403, {"x": 510.0, "z": 515.0}),
                               (0x2404, {}), (0x2406, {"outcome": 2, "char_id": 2001})])
        c.send("Char_EnterPortal", {"portal": 0})
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

    def test_serve_world_plays_the_skills_script_of_every_skill_message(self):
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 77, "combat": "skills"}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        opcodes = set()
        for _, sends in skill_script.SKILLS:
            c.send("Char_EnterPortal", {"portal": 0})
            opcodes.update(c.receive()[0] for _ in sends)
        self.assertTrue({0x050F, 0x0607, 0x060F} | set(range(0x0510, 0x051C)) | set(range(0x060B, 0x060F)) <= opcodes)
        c.send("Char_EnterPortal", {"portal": 0})
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

    def test_serve_world_answers_skill_requests_and_lets_a_monster_cast(self):
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 77,
             "skills": {"10": {"skill_id": 45, "level": 2, "hp": 40, "cast_ms": 50}},
             "casters": [{"mob_id": 9, "skill_id": 7, "every": 1.0, "hp": 12}]}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        c.send("Skill_UseOnMob", {"skill": 10, "mob_id": 5})
        c.send("Skill_Use", {"skill": 3, "target": 8})
        got = [c.receive()[:2] for _ in range(4)]
        self.assertIn((0x0516, {"caster": 77, "mob_id": 5, "skill_id": 45, "level": 2}), got)
        self.assertIn((0x0511, {"result": 6, "attacker": 77, "target": 8, "skill_id": 0, "level": 1, "hp": 0, "sp": 0,
                                "mp": 0}), got)
        self.assertIn((0x0517, {"result": 0, "attacker": 77, "target": 5, "skill_id": 45, "level": 2, "hp": 40,
                                "sp": 0, "mp": 0}), got)
        self.assertIn((0x060B, {"result": 0, "mob_id": 9, "target": 77, "variant": 0, "skill_id": 7, "level": 1,
                                "hp": 12, "sp": 0, "mp": 0}), got)
        c.send("Char_EnterPortal", {"portal": 0})
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

    def test_a_request_to_end_an_own_effect_removes_it_and_reopens_the_gate(self):
        sent = []
        answers = skill_answers.SkillAnswers({"end_effects": True}, 77,
                                             lambda name, fields: sent.append((name, fields)), 0.0)
        self.assertTrue(answers.on_frame(0x0511, {"skill": 255, "target": 3}, 0.0))
        self.assertEqual(messages.roundtrip_sent(sent), [("Char_BuffRemove", {"key": 3}), ("Char_ReplyPending", {})])
        # Without the option the request is an unknown skill's, and the effect stays.
        answers = skill_answers.SkillAnswers({}, 77, lambda name, fields: sent.append((name, fields)), 0.0)
        answers.on_frame(0x0511, {"skill": 255, "target": 3}, 0.0)
        self.assertEqual([(n, f["result"]) for n, f in messages.roundtrip_sent(sent)], [("Skill_Use", 6)])

    def test_a_caster_with_a_count_casts_that_often_and_no_more(self):
        for count, casts in ((None, 4), (1, 1), (0, 0)):
            with self.subTest(count=count):
                caster = {"mob_id": 9, "skill_id": 6, "every": 1.0}
                if count is not None:
                    caster["count"] = count
                sent = []
                answers = skill_answers.SkillAnswers({"casters": [caster]}, 77,
                                                     lambda name, fields: sent.append(name), 0.0)
                for now in (0.5, 1.0, 2.0, 3.0, 4.0):
                    answers.tick(now)
                self.assertEqual(sent, ["Mob_Skill060B"] * casts)

    def test_serve_world_answers_leave_and_quit_once_the_countdown_is_over(self):
        # Standing up calls a quit off; a leave is answered after the wait and the script serves the
        # selection again (from the step after the game login), where a quit ends the game.
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "game_login", "mode": 3},
            {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 5, "name": "Five"}},
            {"do": "expect", "msg": "Char_Select", "fields": {"char_id": 5}},
            {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 5}},
            {"do": "send", "msg": "Char_QuickSlots", "fields": {"slots": []}},
            {"do": "serve_world", "forever": True, "char_id": 5, "exit_after_ms": 300}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        self.assertEqual(c.receive()[0], 0xA301)
        for leave in (True, False):
            opcode, values, _ = c.receive()
            self.assertEqual((opcode, values["char_id"], values["name"]), (0x0101, 5, "Five"))
            c.send("Char_Select", {"char_id": 5})
            self.assertEqual(c.receive()[:2], (0x0104, {"result": 0, "char_id": 5}))
            self.assertEqual(c.receive()[0], 0x010B)
            c.send("Char_Quit")
            c.send("Char_Motion", {"motion": 0})
            self.assertEqual(c.receive()[:2], (0x0506, {"char_id": 5, "motion": 0}))
            threading.Event().wait(0.5)
            c.send("Char_MoveMode", {})
            self.assertEqual(c.receive()[0], 0x0210, "the quit called off is not answered")
            asked = time.monotonic()
            c.send("Char_Logout" if leave else "Char_Quit")
            self.assertEqual(c.receive()[0], 0x0107 if leave else 0x010D)
            self.assertGreaterEqual(time.monotonic() - asked, 0.25)
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

    def test_serve_world_refuses_unknown_motion_codes_and_missing_requests(self):
        for frames, error in (([("Char_Motion", {"motion": 4})], "code 4"),
                              ([], "0 motions, expected at least 1")):
            with self.subTest(error=error):
                peer = self.run_peer({"sessions": [{"port": "game", "steps": [
                    {"do": "expect", "msg": "GameServer_Login"},
                    {"do": "serve_world", "until": "Char_EnterPortal", "min_motions": 1}]}]})
                c = self.client()
                c.game_login(peer.address, rekey=False)
                for name, fields in frames:
                    c.send(name, fields)
                c.send("Char_EnterPortal", {"portal": 0})
                c.close()
                self.wait_finished(peer)
                self.assertEqual(len(self.errors()), 1)
                self.assertIn(error, self.errors()[0])

    def test_the_world_script_loads(self):
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scripts", "world.json")
        with open(path) as f:
            script = server.load_script(f.read())
        steps = [step["do"] for step in script["sessions"][1]["steps"]]
        self.assertIn("serve_world", steps)

    def test_the_own_values_script_sends_every_value_message_and_checks_the_saved_layout(self):
        """scripts/own_values.json: after world entry the skills, buffs and quick slots, then every
        message of the own-value and skill families; at logout the saved layout must name skills
        by their ids, not by their places in the client's skill list."""
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scripts", "own_values.json")
        with open(path) as f:
            script = json.load(f)
        script["timeout_ms"] = 5000
        script["sessions"] = [session for session in script["sessions"] if session["port"] == "game"]
        by_id = [{"bar": 0, "position": 0, "bag": 100, "slot": 21}, {"bar": 0, "position": 1, "bag": 100, "slot": 22},
                 {"bar": 10, "position": 0, "bag": 100, "slot": 25}, {"bar": 21, "position": 1, "bag": 255, "slot": 0}]
        by_place = [dict(slot, slot=i) if slot["bag"] == 100 else slot for i, slot in enumerate(by_id)]
        for slots, error in ((by_id, None), (by_place, "slots.0.slot")):
            with self.subTest(error=error):
                peer = self.run_peer(script)
                c = self.client()
                c.game_login(peer.address, rekey=False)
                self.assertEqual([c.receive()[0] for _ in range(2)], [0xA301, 0x0109])
                c.send("Char_Select", {"char_id": 900})
                self.assertEqual([c.receive()[0] for _ in range(3)], [0x0104, 0x0105, 0x0112])
                c.send("Zone_CharEnter")
                sent = []
                while not sent or sent[-1] != (0x020E, {"index": 3, "value": 4242}):
                    opcode, values, _ = c.receive()
                    sent.append((opcode, values))
                opcodes = [opcode for opcode, _ in sent]
                self.assertEqual(opcodes[:3], [0x0108, 0x010A, 0x010B])
                families = {0x0207, 0x0213, 0x020D, 0x0208, 0x0214, 0x0215, 0x021B, 0x0508, 0x051E, 0x051F,
                            0x050B, 0x0505, 0x0521, 0x050C, 0x0301, 0x0302, 0x051C, 0x0520, 0x0522, 0x051D,
                            0x0524, 0x0210, 0x0212, 0x020E, 0x0211, 0x020F, 0x021C, 0x0216, 0x021D, 0x021E,
                            0x0218, 0x0108, 0x0209, 0x010B, 0x010A, 0x050D, 0x050E, 0x0527, 0x0217, 0x0221,
                            0x0558}
                self.assertEqual(families - set(opcodes), set())
                c.send("Char_Move", {"flags": 0x84})
                c.send("Char_QuickSlots", {"slots": slots})
                if error is None:
                    c.send("Char_Logout")
                    self.assertEqual(c.receive()[0], 0x0107)
                c.close()
                self.wait_finished(peer)
                errors = self.errors()
                self.assertEqual(len(errors), 0 if error is None else 1, errors)
                if error:
                    self.assertIn(error, errors[0])

    def test_serve_world_refuses_movement_reports_too_close_together(self):
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "min_report_gap_ms": 500}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        c.send("Char_Move", {"flags": 0x81})
        c.send("Char_Move", {"flags": 0x81})
        with self.assertRaises((EOFError, ConnectionResetError)):
            c.receive()
        self.wait_finished(peer)
        self.assertEqual(len(self.errors()), 1)
        self.assertIn("apart", self.errors()[0])

    def test_serve_world_checks_each_reported_position(self):
        cases = (("inside and in reach", [(512.0, 4.9, 512.0), (512.5, 4.9, 512.0)], None),
                 ("outside the map", [(0.5, 4.9, 512.0)], "outside the map"),
                 ("not a number", [(float("nan"), 4.9, 512.0)], "outside the map"),
                 ("too far in the time", [(512.0, 4.9, 512.0), (540.0, 4.9, 512.0)], "allowed"))
        for what, positions, error in cases:
            with self.subTest(what):
                peer = self.run_peer({"sessions": [{"port": "game", "steps": [
                    {"do": "expect", "msg": "GameServer_Login"},
                    {"do": "serve_world", "until": "Char_EnterPortal", "map_size": 1024, "max_speed": 8}]}]})
                c = self.client()
                c.game_login(peer.address, rekey=False)
                for x, y, z in positions:
                    c.send("Char_Move", {"flags": 0x81, "heading": 90, "x": x, "y": y, "z": z})
                c.send("Char_EnterPortal", {"portal": 0})
                c.close()
                self.wait_finished(peer)
                errors = self.errors()
                if error is None:
                    self.assertEqual(errors, [])
                else:
                    self.assertEqual(len(errors), 1)
                    self.assertIn(error, errors[0])

    def test_never_offering_a_key_holds_until_the_client_leaves(self):
        peer = self.run_peer({"sessions": [{"port": "login", "steps": [{"do": "hold"}]}]})
        c = self.client()
        c.connect(peer.address, server.LOGIN_PORT)
        c.sock.settimeout(0.2)
        with self.assertRaises(socket.timeout):
            c.receive()
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

    def test_malformed_key_offers(self):
        cases = [
            ({"exponent_length": 65}, "exponent_length", 65),
            ({"modulus_length": 129}, "modulus_length", 129),
            ({"modulus": "00" * 128}, "modulus", "00" * 128),
        ]
        for override, key, value in cases:
            with self.subTest(key=key):
                step = {"do": "key_offer", "kind": 0}
                step.update(override)
                peer = self.run_peer({"sessions": [{"port": "login", "steps": [step, {"do": "expect_close"}]}]})
                c = self.client()
                c.connect(peer.address, server.LOGIN_PORT)
                opcode, values, payload = c.receive()
                self.assertEqual((opcode, len(payload)), (0xA101, 197))
                self.assertEqual(values[key], value)
                c.close()
                self.wait_finished(peer)
                self.assertEqual(self.errors(), [])

    def test_leave_and_quit_requests_are_answered_in_kind(self):
        for request in ("Char_Logout", "Char_Quit"):
            with self.subTest(request=request):
                peer = self.run_peer({"sessions": [{"port": "login", "steps": [
                    {"do": "answer_exit"}, {"do": "expect_close"}]}]})
                c = self.client()
                c.connect(peer.address, server.LOGIN_PORT)
                c.send("Char_QuickSlots", {"count": 1, "slots": [{"bar": 21, "position": 0, "bag": 255, "slot": 0}]})
                c.send("Char_Motion", {"motion": 1})
                c.send(request)
                opcode, values, payload = c.receive()
                self.assertEqual(opcode, messages.find(messages.CLIENT, request).opcode)
                self.assertEqual(len(payload), 2)
                c.close()
                self.wait_finished(peer)
                self.assertEqual(self.errors(), [])
                log = "\n".join(self.log_lines())
                self.assertIn("Char_QuickSlots", log)
                self.assertIn("Char_Motion", log)

    def test_unscripted_connection_is_closed(self):
        peer = self.run_peer({"sessions": []})
        c = self.client()
        c.connect(peer.address, server.GAME_PORT)
        with self.assertRaises((EOFError, ConnectionResetError)):
            c.receive()


class ScriptLoadTest(unittest.TestCase):
    def test_bad_steps_are_refused_when_loading(self):
        bad = [
            {"do": "dance"},
            {"do": "send", "msg": "No_Such"},
            {"do": "send", "msg": "Conn_Kick", "fields": {"reasn": 1}},
            {"do": "send"},
            {"do": "expect", "msg": "No_Such"},
            {"do": "serve_world", "combat": "no_such"},
        ]
        for step in bad:
            with self.subTest(step=step), self.assertRaises(server.ScriptError):
                server.load_script(json.dumps({"sessions": [{"port": "login", "steps": [step]}]}))
        with self.assertRaises(server.ScriptError):
            server.load_script(json.dumps({"sessions": [{"port": 1234}]}))

    def test_raw_opcodes_are_accepted(self):
        server.load_script(json.dumps({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "0x0501"}, {"do": "send", "msg": "0x1c05", "body_hex": "0102"}]}]}))


if __name__ == "__main__":
    unittest.main()
