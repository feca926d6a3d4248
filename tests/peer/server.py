"""The scripted login and game server.

The peer listens on one loopback address on the login port (30800) and the game port (30810). Every
accepted connection takes the next unused session of the script for its port and runs its steps in
order; the cipher state is one for the whole run, because the game server's keys come from the
login server's key exchange and a server move's keys outlive the connection. Everything received
and sent is written to the log as it happens (format in README.md).
"""

import json
import math
import os
import random
import select
import socket
import struct
import threading
import time

import cipher
import codec
import combat_script
import chat_server
import gm_server
import party_server
import purse as purse_mod
import question_turns
import duel_server
import item_server
import kept_characters
import skill_answers
import messages
import menu_checks
import sky_script
import service_npcs
import mail_server
import craft_server
import remake_server
import trade_server
import mall_server
import self_shop_server
import auction_server
import gamble_server
import guild_house_server
import community_server
import target_checks
import web_endpoint
import world_actors

LOGIN_PORT = 30800
GAME_PORT = 30810
MAX_FRAME = 8192 + 2          # the client's reader holds 8192 payload bytes
# The motion codes the own character asks for: stand 0, sit 1, jump 2, back dodge 3, side dodges
# 10 and 11, and the emotes 116 to 125.
OWN_MOTION_CODES = frozenset([0, 1, 2, 3, 10, 11] + list(range(116, 126)))
DEFAULT_TIMEOUT_MS = 10000
DEFAULT_SEED = bytes(range(16))


class ScriptError(Exception):
    pass


class PeerClosed(Exception):
    """The client closed the connection."""


class Log:
    def __init__(self, path, echo=None):
        self._lock = threading.Lock()
        self._file = open(path, "w", encoding="ascii", newline="\n") if path else None
        self._echo = echo

    def write(self, *parts):
        self.write_lines([parts])

    def write_lines(self, lines):
        """Several lines at once, never interleaved with another session's."""
        text = "".join("\t".join(str(p) for p in parts) + "\n" for parts in lines)
        with self._lock:
            if self._file:
                self._file.write(text)
                self._file.flush()
            if self._echo:
                self._echo.write(text.replace("\t", "  "))
                self._echo.flush()

    def close(self):
        with self._lock:
            if self._file:
                self._file.close()
                self._file = None


def _port_of(value):
    if value in ("login", LOGIN_PORT, str(LOGIN_PORT)):
        return LOGIN_PORT
    if value in ("game", GAME_PORT, str(GAME_PORT)):
        return GAME_PORT
    raise ScriptError("unknown port %r" % (value,))


def load_script(text):
    script = json.loads(text)
    if isinstance(script, list):
        script = {"sessions": script}
    sessions = script.get("sessions")
    if not isinstance(sessions, list):
        raise ScriptError("the script needs a list \"sessions\"")
    web_shop = script.get("web_shop")
    if web_shop is not None and (not isinstance(web_shop, dict) or not isinstance(web_shop.get("port"), int) or
                                 not isinstance(web_shop.get("salt"), str)):
        raise ScriptError("\"web_shop\" needs a number \"port\" and a text \"salt\"")
    if web_shop is not None and web_shop.get("answer", "shop") not in web_endpoint.ANSWERS:
        raise ScriptError("\"web_shop\" \"answer\" must be one of " + ", ".join(web_endpoint.ANSWERS))
    for s in sessions:
        s["port"] = _port_of(s.get("port", "login"))
        if not isinstance(s.get("steps", []), list):
            raise ScriptError("\"steps\" must be a list")
        for step in s.get("steps", []):
            if "do" not in step or not hasattr(Session, "step_" + str(step["do"])):
                raise ScriptError("unknown step %r" % (step,))
            _check_step(step)
    return script


def _is_opcode(key):
    return isinstance(key, int) or str(key).lower().startswith("0x")


def _check_step(step):
    """Refuses unknown message names and fields when the script is loaded, not when the step runs."""
    key = step.get("msg", step.get("opcode"))
    if step["do"] == "send":
        if key is None:
            raise ScriptError("send needs \"msg\" or \"opcode\": %r" % (step,))
        message = messages.find(messages.SERVER, key)
        if message is None and not _is_opcode(key):
            raise ScriptError("no server message %r" % (key,))
        if message is not None and "body_hex" not in step:
            try:
                codec.encode_body(message, step.get("fields", {}), {"address": "127.0.0.1"})
            except (ValueError, TypeError) as e:
                raise ScriptError("%s: %s" % (key, e))
    elif step["do"] == "serve_world" and "combat" in step and step["combat"] not in combat_script.SCRIPTS:
        raise ScriptError("no combat script %r" % (step["combat"],))
    elif step["do"] == "serve_world" and "timeline" in step and step["timeline"] not in sky_script.TIMELINES:
        raise ScriptError("no timeline %r" % (step["timeline"],))
    elif step["do"] == "expect" and key is not None:
        if messages.find(messages.CLIENT, key) is None and not _is_opcode(key):
            raise ScriptError("no client message %r" % (key,))


# The client's leave and quit requests, each answered with the server message of the same opcode.
EXIT_REQUESTS = (0x0107, 0x010D)


class Peer:
    def __init__(self, address, script, log, login_port=LOGIN_PORT, game_port=GAME_PORT):
        self.address = address
        self.script = script
        self.log = log
        self.ports = {LOGIN_PORT: login_port, GAME_PORT: game_port}
        self.cipher = cipher.CipherState()
        self.keypair = None
        self.stop = threading.Event()
        self.lock = threading.Lock()
        self.next_session = 0
        self.sessions_done = 0
        self.listeners = []
        self.threads = []
        self.timeout_ms = int(script.get("timeout_ms", DEFAULT_TIMEOUT_MS))
        self.repeat = bool(script.get("repeat", False))
        self.web_shop = None
        # What the characters carry out of the world, back at their next entry in this run.
        self.kept = kept_characters.KeptCharacters()

    # --- listening -------------------------------------------------------------------------

    def bind(self):
        """Binds both ports; raises OSError (errno EADDRINUSE when the address is taken)."""
        for role in (LOGIN_PORT, GAME_PORT):
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            try:
                s.bind((self.address, self.ports[role]))
                s.listen(8)
            except OSError:
                s.close()
                for other, _ in self.listeners:
                    other.close()
                self.listeners = []
                raise
            self.listeners.append((s, role))
        self._bind_web_shop()

    def _bind_web_shop(self):
        """The cash shop's log-in page of the script's `web_shop`, on the peer's address."""
        cfg = self.script.get("web_shop")
        if not cfg:
            return
        try:
            self.web_shop = web_endpoint.WebShop(self.address, int(cfg["port"]), str(cfg.get("password", "")),
                                                 str(cfg["salt"]), self._web_post,
                                                 cfg.get("answer", "shop"))
        except OSError:
            for other, _ in self.listeners:
                other.close()
            self.listeners = []
            raise

    def _web_post(self, record):
        ids = record["fields"].get("id", [])
        self.log.write("web", codec.escape(record["path"]), codec.escape(ids[0] if len(ids) == 1 else ""),
                       1 if record["ok"] else 0)
        if not record["ok"]:
            self.log.write("error", codec.escape("web shop post refused: %s %s %r" % (
                record["path"], record["content_type"], record["fields"])))

    def serve(self):
        self.log.write("listening", self.address)
        if self.web_shop:
            self.web_shop.start()
        self._check_finished()
        if any(s["port"] == LOGIN_PORT for s in self.script["sessions"]):
            # Make the RSA key while the client connects, not when the offer is due.
            threading.Thread(target=self.get_keypair, daemon=True).start()
        while not self.stop.is_set():
            ready, _, _ = select.select([s for s, _ in self.listeners], [], [], 0.05)
            for s, role in self.listeners:
                if s in ready:
                    try:
                        conn, _ = s.accept()
                    except OSError:
                        continue
                    self._start_session(conn, role)
        for s, _ in self.listeners:
            s.close()
        if self.web_shop:
            self.web_shop.stop()

    def shutdown(self):
        self.stop.set()

    def _claim(self, role):
        with self.lock:
            sessions = self.script["sessions"]
            for idx, s in enumerate(sessions):
                if s["port"] == role and not s.get("_taken"):
                    s["_taken"] = True
                    return idx, s
            if self.repeat:
                # A person's server: start again from the first session of this port.
                for s in sessions:
                    if s["port"] == role:
                        s["_taken"] = False
                return self._claim_again(role)
            return None, None

    def _claim_again(self, role):
        for idx, s in enumerate(self.script["sessions"]):
            if s["port"] == role and not s.get("_taken"):
                s["_taken"] = True
                return idx, s
        return None, None

    def _start_session(self, conn, role):
        idx, plan = self._claim(role)
        if plan is None:
            self.log.write("unscripted", role)
            conn.close()
            return
        self.log.write("open", idx, role)
        session = Session(self, idx, plan, conn, role)
        t = threading.Thread(target=session.run, daemon=True)
        self.threads.append(t)
        t.start()

    def session_finished(self):
        with self.lock:
            self.sessions_done += 1
        self._check_finished()

    def _check_finished(self):
        with self.lock:
            if not self.repeat and self.sessions_done >= len(self.script["sessions"]):
                if not getattr(self, "_finished_written", False):
                    self._finished_written = True
                    self.log.write("finished")

    def get_keypair(self):
        with self.lock:
            if self.keypair is None:
                self.keypair = cipher.KeyPair()
            return self.keypair


class Session:
    def __init__(self, peer, index, plan, conn, role):
        self.peer = peer
        self.index = index
        self.plan = plan
        self.conn = conn
        self.role = role
        self.buffer = b""
        self.frames_in = 0
        self.eof = False
        self.closed = False
        self.context = {"address": peer.address}
        self.cs = peer.cipher
        self.trades = None  # the shop keeper and trading partner of the running serve_world step
        self.shops = None  # the personal shops of the running serve_world step
        self.gambles = None  # the gambler of the running serve_world step
        self.auctions = None  # the auction house of the running serve_world step
        self.world_actors = None  # the monsters and NPCs of the running serve_world step
        # The characters the script placed in the world (their entries and states, as sent): a
        # serve_world step sends them again at each later zone entry of the client.
        self.placed = []
        # The characters whose looks (and so names) the client asked for, in any step.
        self.looked = set()
        # Set by a world step whose leave request was answered: the script serves the selection again.
        self.back_to_selection = False
        # The own character of the last Char_Select answer, the map of the last Char_SetZone and
        # the positions of the scripted zone entries by character: where a world step finds it.
        self.selected = None
        self.zone_map = None
        self.entered = {}
        # The kept quests of the selected character went out (before its zone).
        self.quests_told = False

    # --- running ---------------------------------------------------------------------------

    def run(self):
        self.conn.settimeout(0.05)
        try:
            self._begin()
            steps = self.plan.get("steps", [])
            at = 0
            while at < len(steps):
                number, step = at, steps[at]
                at += 1
                if self.peer.stop.is_set():
                    return
                kind = step["do"]
                try:
                    getattr(self, "step_" + kind)(step)
                    if self.back_to_selection:
                        at = self._selection_step(steps)
                except PeerClosed:
                    if getattr(self, "gms", None) is not None and self.gms.kicked:
                        # A kicked client ends itself: its close is the session's end, not an error.
                        self.peer.log.write("done", self.index)
                        self._close()
                        return
                    self._error(number, step, "the client closed the connection")
                    self._close()
                    return
                except ScriptError as e:
                    self._error(number, step, str(e))
                    self._close()
                    return
                except Exception as e:  # a bug in the script or the peer: report, never hang
                    self._error(number, step, "%s: %s" % (type(e).__name__, e))
                    self._close()
                    return
            self.peer.log.write("done", self.index)
            if self.plan.get("after", "read") == "close":
                self._close()
        finally:
            self.peer.session_finished()
        # After the script: keep logging what the client sends until it closes or the peer stops.
        try:
            while not self.closed and not self.peer.stop.is_set():
                self.read_frame(None)
        except (PeerClosed, ScriptError, OSError):
            pass
        self._close()

    def _selection_step(self, steps):
        """Where the script starts again once the client went back to the character selection: the
        step after its game-server login, which serves the faction and the character list again (the
        client cleared both on the way out). The characters placed before are placed anew."""
        self.back_to_selection = False
        self.placed = []
        self.selected = None
        self.quests_told = False
        logins = [i for i, step in enumerate(steps) if step["do"] == "game_login"]
        if not logins:
            raise ScriptError("the client went back to the character selection, which the script never served")
        return logins[-1] + 1

    def _begin(self):
        """The client's cipher state at the start of a connection to this port."""
        cs = self.cs
        if self.role == LOGIN_PORT:
            cs.close()
        else:
            rekey = self.plan.get("rekey", "auto")
            if rekey == "auto":
                rekey = any(cs.saved)
            if rekey:
                cs.rekey()
            # The client connects, sends its game-server login in plain, then enables both ways.
            cs.disable()
            cs.enable()
        self.first_plain = self.role == GAME_PORT

    def _error(self, number, step, text):
        what = step.get("do", "?")
        if "msg" in step:
            what += " " + str(step["msg"])
        self.peer.log.write("error", codec.escape("session %d step %d (%s): %s" % (self.index, number, what, text)))

    def _close(self):
        if not self.closed:
            self.closed = True
            try:
                self.conn.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            self.conn.close()

    # --- wire ------------------------------------------------------------------------------

    def _send_bytes(self, data):
        self.conn.settimeout(5)
        try:
            self.conn.sendall(data)
        except OSError as e:
            raise ScriptError("send failed: %s" % e)
        finally:
            self.conn.settimeout(0.05)

    def _fill(self, need, deadline):
        while len(self.buffer) < need:
            if self.peer.stop.is_set():
                raise ScriptError("peer stopped")
            if deadline is not None and time.monotonic() > deadline:
                return False
            try:
                chunk = self.conn.recv(65536)
            except socket.timeout:
                continue
            except OSError:
                chunk = b""
            if not chunk:
                if not self.eof:
                    self.eof = True
                    self.peer.log.write("eof", self.index)
                raise PeerClosed()
            self.buffer += chunk
        return True

    def read_frame(self, timeout_ms):
        """Next client frame: (opcode, deciphered payload, message or None); None on timeout."""
        deadline = None if timeout_ms is None else time.monotonic() + timeout_ms / 1000.0
        if not self._fill(2, deadline):
            return None
        length = struct.unpack_from("<H", self.buffer)[0]
        if length < 4 or length > MAX_FRAME:
            raise ScriptError("client frame with length %d" % length)
        if not self._fill(length, deadline):
            return None
        raw, self.buffer = self.buffer[2:length], self.buffer[length:]
        if self.first_plain:
            payload = bytes(raw)
            self.first_plain = False
        else:
            payload = self.cs.decipher_from_client(raw)
        opcode = struct.unpack_from("<H", payload)[0]
        message = messages.CLIENT.get(opcode)
        self._log_received(opcode, payload, message)
        return opcode, payload, message

    def _log_received(self, opcode, payload, message):
        self.frames_in += 1
        lines = [("recv", self.index, "%04x" % opcode, message.name if message else "", payload.hex())]
        if message is not None:
            result = codec.decode_body(message, payload[2:])
            lines += [("field", key, codec.escape(value)) for key, value in codec.flatten(result.values)]
            if result.short:
                lines.append(("field", "_short", "1"))
            if result.extra:
                lines.append(("field", "_extra", str(result.extra)))
        self.peer.log.write_lines(lines)

    def send_payload(self, payload, name="", encipher=True):
        opcode = struct.unpack_from("<H", payload)[0] if len(payload) >= 2 else 0
        self.peer.log.write("sent", self.index, "%04x" % opcode, name, payload.hex())
        body = self.cs.encipher_to_client(payload) if encipher else payload
        # What the client does to its cipher on reading this message. Done before the bytes leave:
        # the client may answer (or reconnect) on another session at once.
        self._after_send(opcode, payload[2:])
        self._send_bytes(struct.pack("<H", len(body) + 2) + body)

    def _after_send(self, opcode, body):
        if opcode in messages.SWITCHES_RECEIVE_MODE:
            self.cs.switch_receive_mode()
        elif opcode in messages.RESTORES_RECEIVE_MODE:
            self.cs.restore_receive_mode()
        elif opcode == 0xA301 and len(body) >= 18 and body[0] == 0:
            self.cs.set_xor_table(body[1], body[2:18])
        elif opcode == messages.SERVER_MOVE and len(body) >= 36:
            self.cs.install_key(body[4:36])

    # --- message helpers -------------------------------------------------------------------

    def _server_message(self, step):
        key = step.get("msg", step.get("opcode"))
        if key is None:
            raise ScriptError("send needs \"msg\" or \"opcode\"")
        message = messages.find(messages.SERVER, key)
        if message is None:
            if isinstance(key, int) or str(key).lower().startswith("0x"):
                opcode = key if isinstance(key, int) else int(key, 16)
                return codec.Message(opcode, "", "server", [codec.rest("body")])
            raise ScriptError("no server message %r" % (key,))
        return message

    def _expect(self, step, want):
        """Reads frames until one that is not skipped arrives; checks it against `want`."""
        timeout = int(step.get("timeout_ms", self.peer.timeout_ms))
        skip_list = step.get("skip", [])
        if isinstance(skip_list, str):
            skip_list = [skip_list]
        skip_all = "*" in skip_list
        skip = {self._client_opcode(s) for s in skip_list if s != "*"}
        deadline = time.monotonic() + timeout / 1000.0
        while True:
            left = int((deadline - time.monotonic()) * 1000)
            got = self.read_frame(max(left, 0)) if left > 0 else None
            if got is None:
                raise ScriptError("no frame within %d ms" % timeout)
            opcode, payload, message = got
            accepted = want is None or opcode in self._opcodes_of(want)
            if opcode in skip or (skip_all and not accepted):
                continue
            if not accepted:
                raise ScriptError("expected %s (0x%04X), got %s (0x%04X)"
                                  % (want.name, want.opcode, message.name if message else "?", opcode))
            values = codec.decode_body(message, payload[2:]).values if message else {}
            self._check(step, payload, values)
            return payload, values

    @staticmethod
    def _opcodes_of(message):
        """Every client opcode that carries this message's name (the login has two forms)."""
        return {op for op, m in messages.CLIENT.items() if m.name == message.name} or {message.opcode}

    @staticmethod
    def _client_opcode(key):
        m = messages.find(messages.CLIENT, key)
        if m is not None:
            return m.opcode
        if isinstance(key, int):
            return key
        if str(key).lower().startswith("0x"):
            return int(str(key), 16)
        raise ScriptError("no client message %r" % (key,))

    def _check(self, step, payload, values):
        if "payload_size" in step and len(payload) != int(step["payload_size"]):
            raise ScriptError("payload of %d bytes, expected %d" % (len(payload), int(step["payload_size"])))
        if "payload_hex" in step and payload.hex() != codec.bytes_from_hex(step["payload_hex"]).hex():
            raise ScriptError("payload %s, expected %s" % (payload.hex(), step["payload_hex"]))
        flat = dict(codec.flatten(values))
        for key, want in step.get("fields", {}).items():
            if key not in flat:
                raise ScriptError("no field %s" % key)
            if not _same(flat[key], want):
                raise ScriptError("field %s is %r, expected %r" % (key, flat[key], want))

    # --- steps -----------------------------------------------------------------------------

    def step_send(self, step):
        message = self._server_message(step)
        if "body_hex" in step:
            body = codec.bytes_from_hex(step["body_hex"])
        else:
            fields = self.peer.kept.rewrite(message.name, step.get("fields", {}), self.selected)
            if fields is None:
                return
            if message.name == "Char_SetZone":
                self._tell_kept_quests()
            try:
                body = codec.encode_body(message, fields, self.context)
            except ValueError as e:
                raise ScriptError(str(e))
            self._note_own(message.name, fields)
        body += codec.bytes_from_hex(step.get("append_hex", ""))
        payload = struct.pack("<H", message.opcode) + body
        if "truncate" in step:
            payload = payload[:int(step["truncate"])]
        self.send_payload(payload, message.name, encipher=not step.get("plain", False))
        if message.name in PLACING_MESSAGES and len(payload) >= 6:
            self.placed.append((payload, message.name))

    def _tell_kept_quests(self):
        """The quests the selected character carried out of an earlier stay, before its zone loads."""
        kept = self.peer.kept.get(self.selected) if self.selected is not None else None
        if kept is None or self.quests_told:
            return
        self.quests_told = True
        for name, fields in kept.quests.messages():
            self._send_message(name, fields)

    def _note_own(self, name, fields):
        """Remembers what a scripted message tells about the own character's selection and place."""
        if name == "Char_Select" and int(fields.get("result", 0)) == 0:
            self.selected = int(fields.get("char_id", 0))
        elif name == "Char_SetZone":
            self.zone_map = int(fields.get("map", 0))
        elif name == "Zone_CharEnter":
            self.entered[int(fields.get("char_id", 0))] = [float(fields.get(k, 0.0)) for k in ("x", "y", "z")]

    def step_expect(self, step):
        key = step.get("msg", step.get("opcode"))
        want = None
        if key is not None:
            if _is_opcode(key):
                # an opcode asks for exactly that opcode, with or without a layout in the table
                opcode = key if isinstance(key, int) else int(str(key), 16)
                known = messages.CLIENT.get(opcode)
                want = codec.Message(opcode, "0x%04X" % opcode, "client", known.fields if known else [])
            else:
                want = messages.find(messages.CLIENT, key)
                if want is None:
                    raise ScriptError("no client message %r" % (key,))
        self._expect(step, want)

    def step_key_offer(self, step):
        """Sends the key offer. Overrides for malformed offers: exponent_length, modulus_length (the
        header bytes) and exponent, modulus (hex field contents)."""
        kind = int(step.get("kind", 0))
        kp = self.peer.get_keypair()
        exponent = codec.bytes_from_hex(step["exponent"]) if "exponent" in step else kp.exponent_bytes()
        modulus = codec.bytes_from_hex(step["modulus"]) if "modulus" in step else kp.modulus_bytes()
        fields = {"kind": kind,
                  "exponent_length": int(step.get("exponent_length", len(exponent))),
                  "modulus_length": int(step.get("modulus_length", len(modulus))),
                  "exponent": exponent.hex(), "modulus": modulus.hex()}
        offer = messages.find(messages.SERVER, "Login_KeyExchange")
        self.send_payload(codec.encode_payload(offer, fields), offer.name)
        self.offer = (kind, kp, modulus[:fields["modulus_length"]])

    def step_key_answer(self, step):
        """Expects the client's plain key answer to the last offer, derives the keys, enables the cipher."""
        if getattr(self, "offer", None) is None:
            raise ScriptError("key_answer without a key_offer before it")
        kind, kp, modulus = self.offer
        want = messages.find(messages.CLIENT, "Login_KeyExchange")
        payload, values = self._expect(step, want)
        length = values["length"]
        answer = bytes.fromhex(values["answer"])
        if length > 128 or any(answer[length:]):
            raise ScriptError("answer length %d does not match the answer bytes" % length)
        value = int.from_bytes(answer, "little")
        if length != cipher.answer_length(value):
            raise ScriptError("answer length %d, the answer has %d" % (length, cipher.answer_length(value)))
        secret = kp.recover_secret(answer)
        if secret[127] & 0x80:
            raise ScriptError("the secret has its highest bit set")
        self.cs.key_exchange(kind, secret, modulus)
        self.cs.enable()

    def step_key_exchange(self, step):
        self.step_key_offer({"kind": step.get("kind", 0)})
        self.step_key_answer(step)

    def step_game_login(self, step):
        want = messages.find(messages.CLIENT, "GameServer_Login")
        self._expect(step, want)
        seed = step.get("seed", DEFAULT_SEED.hex())
        self.step_send({"msg": "GameServer_Login", "fields": {
            "result": int(step.get("result", 0)), "mode": int(step.get("mode", 3)), "seed": seed}})

    def step_probe(self, step):
        value, flag = int(step.get("value", 7)), int(step.get("flag", 1))
        self.step_send({"msg": "Party_Probe", "fields": {"value": value, "flag": flag}})
        self.step_expect({"msg": "Party_Echo", "fields": {"value": value, "flag": flag},
                          "skip": step.get("skip", []), "timeout_ms": step.get("timeout_ms", self.peer.timeout_ms)})

    def step_server_move(self, step):
        material = step.get("material") or os.urandom(32).hex()
        self.step_send({"msg": "Char_ServerMove",
                        "fields": {"address": step.get("address", "$addr"), "material": material}})

    def step_rekey(self, step):
        self.cs.rekey()

    def step_raw(self, step):
        data = codec.bytes_from_hex(step.get("hex", ""))
        self.peer.log.write("raw", self.index, data.hex())
        self._send_bytes(data)

    def step_frame(self, step):
        """A frame with any length field, the given payload not enciphered unless asked."""
        payload = codec.bytes_from_hex(step.get("hex", ""))
        if step.get("encipher", False):
            payload = self.cs.encipher_to_client(payload)
        length = int(step.get("length", len(payload) + 2)) & 0xFFFF
        self.step_raw({"hex": (struct.pack("<H", length) + payload).hex()})

    def step_short_frame(self, step):
        # Length field below 4, followed by enough bytes that the client examines it.
        self.step_frame({"length": int(step.get("length", 3)), "hex": "aabbccdd"})

    def step_huge_length(self, step):
        filler = bytes(int(step.get("bytes", 64)))
        self.step_frame({"length": int(step.get("length", 0xFFFF)), "hex": filler.hex()})

    def step_garbage(self, step):
        rng = random.Random(int(step.get("seed", 1)))
        data = bytes(rng.randrange(256) for _ in range(int(step.get("count", 256))))
        self.step_raw({"hex": data.hex()})

    def step_delay(self, step):
        end = time.monotonic() + int(step.get("ms", 100)) / 1000.0
        while time.monotonic() < end and not self.peer.stop.is_set():
            time.sleep(min(0.01, max(0.0, end - time.monotonic())))

    def step_close(self, step):
        self._close()

    def step_expect_close(self, step):
        """Waits until the client closes; frames that arrive meanwhile are logged."""
        timeout = int(step.get("timeout_ms", self.peer.timeout_ms))
        deadline = time.monotonic() + timeout / 1000.0
        try:
            while True:
                left = int((deadline - time.monotonic()) * 1000)
                if left <= 0 or self.read_frame(left) is None:
                    raise ScriptError("the client did not close within %d ms" % timeout)
        except PeerClosed:
            self._close()

    def step_serve_world(self, step):
        """The world's side of a game session until the client sends `until` (or, without one, for
        `timeout_ms`): answers look and details requests, walks the `walkers` along their paths
        with server moves every `move_every_ms`, and checks the own movement reports: flags and
        heading in range, moving reports of one walk at least `min_report_gap_ms` apart, and at
        least `min_walks` walks that ended in a final (stopped) report. It plays the server for the
        own character `char_id` (default 1001): a walk/run toggle (0x0210) is answered with the
        other mode, a motion request (0x0506) must carry a code the client may send and is echoed as
        that character's motion, and asks to leave a vehicle (0x021C) are counted; at least
        `min_motions`, `min_mode_changes` and `min_transforms` of them must come. With `forever` it
        serves until the client closes. With `map_size` every reported position (float32) is finite
        and inside the map (1 .. map_size - 1 across, at most 1000 up or down); with `max_speed` no
        report lies farther from the one before than that speed allows in the time between them
        (plus `speed_slack`, 2.0 units). `kills` lists monsters ({"mob_id", "exp", and optionally
        "level", "exp_level", "exp_next", "stat_points", "skill_points"}) that die at the client's
        first attack on them (0x0503): the death (0x0606), the experience gained (0x0207) and, with
        a level, the level-up with its effect (0x051E) follow. A kill with `hp` is fought instead:
        from the first attack on, every `hit_every_ms` (1500) the own character hits it for
        `damage` (25; 0x0503 and its health 0x0608) and, while it lives, it bites back for `bite`
        (10; 0x0605); at zero HP it dies as above and is removed (0x0602) `remove_after_ms` (6000)
        later. The blows take the result codes of `results` in turn, the bites those of
        `bite_results` (both [0] by default); a critical deals twice the damage, results 2 to 4 none
        (world_actors.dealt). `others` gives the looks answered for the characters the script placed; the target
        messages are checked by target_checks, the context menu's requests (`menu_requests`) by
        menu_checks. `monsters` and `npcs` (world_actors) appear at the
        start, walk on the move ticks and answer the monster details and target requests (0x0304,
        0x0305).
        `quests` plays the quest server: per quest id (a string key) an optional "progress" list of
        [counter index, value] pairs sent after the client's start request (0x0902) is answered
        with the start, and a "finish" answer to the client's completion request (0x0903): the
        Quest_Finish fields (success, choice, money, bag, slot, type, type_id) and optionally
        "then_start", a follow-up quest id started right after; with "npc_id" the start and
        completion requests must name that NPC object; "ask": true sends the quest's reply
        page (server 0x0907) after the start, and the client's answer (0x0907, a reply index 0..2,
        the quest's "reply" when it names one) is counted as a reply. The client's give-up (0x0908) of a scripted quest is counted. Item
        uses (0x050A, 0x0557) are answered with Char_ReplyPending (0x0527), which reopens the
        client's action gate, and counted; at least `min_item_uses`, `min_quests_started`, `min_quests_finished`,
        `min_quest_replies` and `min_quests_abandoned` must come.
        `skills` and `casters` play the skill server (skill_answers.SkillAnswers).
        `items` keeps the own bags and answers item moves, uses and throw-aways
        (item_server.ItemServer).
        `duel_request` plays a challenger for a person's run (duel_server.DuelServer).
        `shop` answers purchases and sales at a shop NPC and `trader` plays a character that asks
        the player to trade and answers the trade as the server does (trade_server.TradeServer).
        `gambler` plays the gambler and the card game (gamble_server.GambleServer).
        `auctioneer` keeps the auction house and answers its requests (auction_server.AuctionServer).
        `community` keeps the friend, block, party-finder and guild lists and answers their requests
        (community_server.CommunityServer).
        `mail` keeps the player's mailbox, opens it on time or on a chat word and answers the mail
        requests (mail_server.MailServer).
        `seller` plays a seated character's personal shop and `self_shop` answers the player's own
        (self_shop_server.SelfShopServer).
        `mall` keeps the points, the gift box and the item box and answers the item mall's requests
        (mall_server.MallServer).
        `crafting` is the repairer: repairs, lapis set and taken out, lapisians set, on the item
        server's bags (craft_server.CraftServer).
        `remake` is the crafting NPCs: mixes, remodelings and compositions on the item server's bags
        (remake_server.RemakeServer).
        `guild_house` leads through the portal to the guild-house map and back, places its keepers
        and keeps the guild's points, service levels and warehouse (guild_house_server.GuildHouseServer).
        A spend of stat points (0x0208) is answered with the same amounts (server 0x0208) and counted
        (`min_stat_spends`). A learn request (0x0209) is answered as learnt (server 0x0209, result 0)
        at the level asked for, with the skill's number: the one `learned` gives its id (a string
        key), else a new one from 100 on; the client takes the skill's points off its own count.
        Learns are counted (`min_skill_learns`).
        A look change (0x0226) is answered with the new look of the own character (Char_ChangeLook)
        and counted. `inspect` answers the inspect request (0x0307) for its "char_id" with the
        equipment list "items" (User_Inspect records) and, with "walk_to" ([x, y, z]), moves that
        character there "walk_after_ms" (1000) after the answer; an inspect request for another
        character is a fault.
        `chat` plays the speakers around the player and answers its lines (chat_server.ChatServer).
        `party` invites the player into a party and answers its raid requests (party_server.PartyServer).
        The challenge, the invitation, the trade request and the community's questions ask one at
        a time, `question_pause` seconds (5) apart (question_turns.QuestionTurns). `money` is the
        account's money at the start: one purse that every service above pays from and into, and
        the quest rewards too (purse.account_purse).
        `combat` names a combat script (combat_script.SCRIPTS) played a stage per cue frame
        (`combat_cue`, Char_EnterPortal) around `combat_at` ([x, y, z]); a cue frame ends the step
        (as `until`) only once every stage was played, and the step fails when one was not.
        A leave (0x0107) or quit (0x010D) request is answered with the same message `exit_after_ms`
        (10000) later, as the client's countdown ends, unless the client stands up (motion 0) or
        reports a move first, which calls it off. After the leave's answer the script goes back to
        the step after its game-server login and serves the character selection again. A step that
        ends with a leave, a quit or the client's close hands the own character to the peer, whose
        later entries in the run carry what it left with (kept_characters.py)."""
        until = step.get("until")
        until_opcode = self._client_opcode(until) if until else None
        if step.get("forever"):
            try:
                self._serve_world(step, None, None)
            except PeerClosed:
                self._close()
            return
        timeout = int(step.get("timeout_ms", self.peer.timeout_ms))
        self._serve_world(step, until, until_opcode, timeout)

    def _serve_world(self, step, until, until_opcode, timeout=None):
        world = _WorldServing(self, step)
        try:
            self._serve_world_until(world, until, until_opcode, timeout)
        except PeerClosed:
            world.keep()  # the client closed while in the world: the server saves the character
            raise

    def _serve_world_until(self, world, until, until_opcode, timeout):
        deadline = None if timeout is None else time.monotonic() + timeout / 1000.0
        while True:
            now = time.monotonic()
            if self.peer.stop.is_set():
                return
            world.timeline.tick(now)
            if deadline is not None and now >= deadline:
                if until_opcode is not None:
                    raise ScriptError("no %s within %d ms" % (until, timeout))
                break
            world.tick(now)
            if world.left:
                self.back_to_selection = True
                return
            got = self.read_frame(50 if deadline is None else min(50, max(1, int((deadline - now) * 1000))))
            if got is None:
                continue
            opcode, payload, message = got
            if opcode == world.combat_cue and not world.combat.done():
                world.combat.play_next()
                continue
            if opcode == until_opcode:
                break
            world.on_frame(opcode, payload, message, now)
        world.finish()

    @staticmethod
    def _check_report_position(values, now, last, map_size, max_speed, slack):
        """Checks one movement report's position against the map and the report before; returns
        (time, x, z) for the next check."""
        x, y, z = (float(values.get(k, 0.0)) for k in ("x", "y", "z"))
        if map_size is not None:
            inside = all(math.isfinite(v) for v in (x, y, z)) and abs(y) <= 1000.0
            inside = inside and 1.0 <= x <= map_size - 1 and 1.0 <= z <= map_size - 1
            if not inside:
                raise ScriptError("movement report at (%r, %r, %r) outside the map" % (x, y, z))
        if max_speed is not None and last is not None:
            then, lx, lz = last
            reach = float(max_speed) * (now - then) + slack
            if math.hypot(x - lx, z - lz) > reach:
                raise ScriptError("movement report %.2f away from the one before, %.2f allowed"
                                  % (math.hypot(x - lx, z - lz), reach))
        return (now, x, z)

    def _fight(self, fights, removals, char_id, now, counts):
        """One step of the fights the own character began: the blows that are due, the deaths at
        zero HP and the removals of the bodies."""
        for mob_id, fight in list(fights.items()):
            if now < fight["next"]:
                continue
            kill = fight["kill"]
            result = fight["results"].next()
            damage = world_actors.dealt(result, int(kill.get("damage", 25)))
            self._send_message("Attack_Mob", {"result": result, "attacker": char_id, "target": mob_id, "hp": damage})
            fight["hp"] = max(0, fight["hp"] - damage)
            walking = self.world_actors.monsters.get(mob_id) if self.world_actors else None
            if walking:  # its details answers tell the same health; a dead one walks no more
                walking.hp = fight["hp"]
                if fight["hp"] == 0:
                    del self.world_actors.monsters[mob_id]
            self._send_message("Mob_Health", {"mob_id": mob_id, "max_hp": int(kill["hp"]), "hp": fight["hp"]})
            if fight["hp"] == 0:
                del fights[mob_id]
                counts["kills"] += 1
                self._kill(kill, char_id)
                removals.append((now + int(kill.get("remove_after_ms", 6000)) / 1000.0, mob_id))
                continue
            bite = fight["bites"].next()
            self._send_message("Mob_Attack", {"result": bite, "attacker": mob_id, "target": char_id,
                                              "hp": world_actors.dealt(bite, int(kill.get("bite", 10)))})
            fight["next"] = now + int(kill.get("hit_every_ms", 1500)) / 1000.0
        for due, mob_id in list(removals):
            if now >= due:
                removals.remove((due, mob_id))
                self._send_message("Mob_Remove", {"mob_id": mob_id})

    @staticmethod
    def _check_quest_npc(opcode, values, quests):
        """A scripted quest's "npc_id" is the NPC object its start and completion requests name."""
        wanted = quests[int(values["quest_id"])].get("npc_id")
        if wanted is not None and int(values.get("npc_id", 0)) != int(wanted):
            raise ScriptError("quest %d request 0x%04x names NPC %d, expected %d"
                              % (int(values["quest_id"]), opcode, int(values.get("npc_id", 0)),
                                 int(wanted)))

    def _start_quest(self, quest_id, quests):
        """The start of a scripted quest and its progress."""
        self._send_message("Quest_Start", {"unused": 0, "quest_id": quest_id})
        for index, value in quests[quest_id].get("progress", []):
            self._send_message("Quest_Progress", {"quest_id": quest_id, "index": int(index), "value": int(value)})
        if quests[quest_id].get("ask"):
            self._send_message("Quest_Giveup", {"quest_id": quest_id})

    def _finish_quest(self, npc_id, quest_id, quests):
        """The server's answer to a completion request, then a scripted follow-up start; returns the
        answer's fields."""
        answer = quests[quest_id].get("finish", {})
        fields = {"npc_id": npc_id, "quest_id": quest_id, "success": 1, "choice": 0, "unused": 0, "money": 0,
                  "bag": 0, "slot": 0, "type": 0, "type_id": 0}
        fields.update({k: int(v) for k, v in answer.items() if k in fields})
        self._send_message("Quest_Finish", fields)
        if "then_start" in answer:
            self._send_message("Quest_Start", {"unused": 0, "quest_id": int(answer["then_start"])})
        return fields

    def _kill(self, kill, char_id):
        """A monster of `kills` dies by the own character: its death, the experience and a level-up."""
        self._send_message("Mob_Death", {"mob_id": int(kill["mob_id"]), "killer_kind": 1, "killer_id": char_id})
        self._send_message("Char_ExpChange", {"change": int(kill.get("exp", 0))})
        if "level" in kill:
            level_up = messages.SERVER[0x051E]
            fields = {"char_id": char_id, "level": int(kill["level"])}
            for key in ("stat_points", "skill_points", "exp_level", "exp_next"):
                fields[key] = int(kill.get(key, 0))
            self.send_payload(codec.encode_payload(level_up, fields, self.context), level_up.name)

    def _send_message(self, name, fields):
        message = messages.find(messages.SERVER, name)
        body = codec.encode_body(message, fields, self.context)
        self.send_payload(struct.pack("<H", message.opcode) + body, message.name)
    def step_answer_exit(self, step):
        """Reads (and logs) the client's frames until it asks to leave to the character selection
        (Char_Logout, 0x0107) or to quit (Char_Quit, 0x010D), and answers with the same message,
        which completes the leave or the quit. Frames before it (the quick-slot layout 0x010B, the
        sit motion 0x0506, keep-alives) pass."""
        timeout = int(step.get("timeout_ms", self.peer.timeout_ms))
        deadline = time.monotonic() + timeout / 1000.0
        while True:
            left = int((deadline - time.monotonic()) * 1000)
            got = self.read_frame(max(left, 0)) if left > 0 else None
            if got is None:
                raise ScriptError("no leave or quit request within %d ms" % timeout)
            opcode = got[0]
            if opcode in EXIT_REQUESTS:
                answer = messages.SERVER[opcode]
                self.send_payload(codec.encode_payload(answer, {}), answer.name)
                return

    def step_hold(self, step):
        """Does nothing until the client closes (or the time given in ms passes)."""
        end = None if "ms" not in step else time.monotonic() + int(step["ms"]) / 1000.0
        try:
            while not self.peer.stop.is_set() and (end is None or time.monotonic() < end):
                self.read_frame(50)
        except PeerClosed:
            self._close()


# The script's messages that place another character in the world: sent again at a new zone entry.
PLACING_MESSAGES = ("Zone_CharEnter", "Char_State")


class _WorldAround:
    """What stands around the player in a world session, sent again at every later zone entry of
    the client: the characters the script placed (not the own one), the monsters and NPCs, and the
    seller's sign."""

    def __init__(self, session, char_id, actors, shops):
        self.session = session
        self.char_id = int(char_id)
        self.actors = actors
        self.shops = shops

    def start(self):
        for payload, name in self.session.placed:
            if struct.unpack_from("<I", payload, 2)[0] != self.char_id:
                self.session.send_payload(payload, name)
        self.actors.start()
        self.shops.start()


class _WorldServing:
    """The world's side of one serve_world step (Session.step_serve_world tells what it plays): the
    services it keeps, what moves on its own, and one table that hands each client frame to the
    first row that takes it."""

    def __init__(self, session, step):
        self.session = session
        self.step = step
        self.char_id = char_id = int(step.get("char_id", 1001))
        # The own character's place: the map and position the script's entry gave (kept ones, after
        # an earlier stay), then the movement reports and the server's moves.
        self.map = session.zone_map if session.zone_map is not None else int(step.get("map", 1))
        self.position = session.entered.get(char_id)
        kept = session.peer.kept.get(char_id)
        self.quest_log = kept.quests if kept else kept_characters.QuestLog()
        self.quick_slots = kept.quick_slots if kept else None  # the layout the client saved last
        send = self._send
        self.send = send
        self.run_mode = int(step.get("run_mode", 1))
        self.counts = {"motions": 0, "mode_changes": 0, "transforms": 0, "kills": 0, "item_uses": 0,
                       "quests_started": 0, "quests_finished": 0, "quest_replies": 0, "quests_abandoned": 0,
                       "look_changes": 0, "inspections": 0, "stat_spends": 0, "skill_learns": 0}
        self.learned = {int(k): int(v) for k, v in step.get("learned", {}).items()}
        self.inspect = step.get("inspect")
        self.inspect_walk = None
        self.quests = {int(k): v for k, v in step.get("quests", {}).items()}
        self.kills = {int(k["mob_id"]): k for k in step.get("kills", [])}
        self.min_gap = int(step.get("min_report_gap_ms", 0))
        self.walkers = step.get("walkers", [])
        self.move_every = int(step.get("move_every_ms", 1000)) / 1000.0
        self.map_size = step.get("map_size")
        self.max_speed = step.get("max_speed")
        self.slack = float(step.get("speed_slack", 2.0))
        self.last_report = None
        self.next_move = time.monotonic()
        self.leg = 0
        self.last_moving = None
        self.walks = 0
        self.targets = target_checks.TargetChecks(step, ScriptError)
        self.menu = menu_checks.MenuChecks(step, ScriptError)
        # The looks of the other characters the script placed (`others`: User_Appearance fields).
        self.looks = {int(o["char_id"]): o for o in step.get("others", [])}
        self.actors = actors = world_actors.WorldActors(step, send)
        session.world_actors = actors
        self._tell_quests()
        actors.start()
        self.combat = (combat_script.CombatScript(step, char_id, send, ScriptError)
                       if "combat" in step else None)
        self.combat_cue = session._client_opcode(self.combat.cue) if self.combat else None
        if self.combat:
            self.looks.update(self.combat.looks())
        self.fights = {}
        self.removals = []
        now = time.monotonic()
        self.timeline = sky_script.Timeline(step, send, now)
        self.skills = skill_answers.SkillAnswers(step, char_id, send, now)
        # One account, one purse: every service that takes or pays money draws on it.
        self.purse = purse = purse_mod.account_purse(step, ScriptError)
        self.duels = duel_server.DuelServer(step, char_id, send, now)
        self.chats = chat_server.ChatServer(step, char_id, send, now)
        self.items = items = item_server.ItemServer(step, char_id, send, purse)
        self.parties = party_server.PartyServer(step, char_id, send, now, ScriptError)
        self.trades = session.trades = trade_server.TradeServer(step, char_id, send, now, items, purse)
        self.gambles = session.gambles = gamble_server.GambleServer(step, send, now, session._client_opcode, purse)
        self.gambles.start()
        self.auctions = session.auctions = auction_server.AuctionServer(step, send, now, items, ScriptError, purse)
        self.services = session.services = service_npcs.ServiceNpcs(step, char_id, send, ScriptError, items, purse,
                                                                    moved=self._moved)
        # A leave or quit request waiting for its answer: (the request's opcode, when it is due).
        self.exit_after = int(step.get("exit_after_ms", 10000)) / 1000.0
        self.exit = None
        self.left = False
        self.gms = session.gms = gm_server.GmServer(step, char_id, send, now, error=ScriptError)
        self.community = community_server.CommunityServer(step, char_id, send, now, ScriptError)
        self.community.own_name = str(step.get("community", {}).get("own_name", ""))
        self.community.start()
        self.purse_named = purse_mod.names_money(step)
        self.mail = mail_server.MailServer(step, send, now, items, purse=purse)
        self.crafts = session.crafts = craft_server.CraftServer(step, send, ScriptError, items, purse)
        self.shops = session.shops = self_shop_server.SelfShopServer(step, char_id, send, items, ScriptError, purse)
        self.shops.start()
        self.malls = session.malls = mall_server.MallServer(step, send, items, ScriptError)
        self.malls.start(kept.gifts if kept else None)
        self.remakes = session.remakes = remake_server.RemakeServer(step, send, ScriptError, items)
        self.questions = question_turns.QuestionTurns(step, (self.duels, self.parties, self.trades, self.community))
        self.around = _WorldAround(session, char_id, actors, self.shops)
        for who in session.looked:  # named to the client in an earlier step
            actors.looks_asked(who)
            self.trades.looks_asked(who)
        self.house = session.house = guild_house_server.GuildHouseServer(step, char_id, send, ScriptError, items,
                                                                         self.around)
        self.script_worn = kept.script_worn if kept else kept_characters.worn(items.bags)
        if kept:
            self._restore(kept)
        # Every client frame goes to the first row that takes it: (opcode, or None for a row that
        # looks at every frame; handler(opcode, values, name, now), true when it took the frame).
        # The services come before the own character's server, which answers what none of them took.
        self.rows = [
            (0x0303, self._look),
            (0x0301, self._info),
            (None, lambda op, v, name, now: self.mail.on_frame(op, v)),
            (None, lambda op, v, name, now: self.actors.on_frame(op, v)),
            (None, lambda op, v, name, now: self.skills.on_frame(op, v, now)),
            (None, lambda op, v, name, now: self.duels.on_frame(op, v, now)),
            (None, lambda op, v, name, now: self.chats.on_frame(op, v)),
            (None, lambda op, v, name, now: self.items.on_frame(op, v)),
            (None, lambda op, v, name, now: self.parties.on_frame(op, v, now)),
            (None, lambda op, v, name, now: self.trades.on_frame(op, v, now)),
            (None, lambda op, v, name, now: self.gambles.on_frame(op, v, now)),
            (None, lambda op, v, name, now: self.auctions.on_frame(op, v, now, name)),
            (None, lambda op, v, name, now: self.services.on_frame(op, v)),
            (None, lambda op, v, name, now: self.crafts.on_frame(op, v)),
            (None, lambda op, v, name, now: self.remakes.on_frame(op, v)),
            (None, lambda op, v, name, now: self.house.on_frame(op, v)),
            (None, lambda op, v, name, now: self.community.on_frame(op, v)),
            (None, lambda op, v, name, now: self.shops.on_frame(op, name, v, now)),
            (None, lambda op, v, name, now: self.malls.on_frame(op, name, v)),
            (None, lambda op, v, name, now: self.gms.on_frame(op, name, v)),
            (0x0201, self._zone_entered_again),
            (0x0210, self._mode_change),
            (0x0506, self._motion),
            (0x021C, self._transform),
            (0x0208, self._stat_spend),
            (0x0209, self._skill_learn),
            (0x0226, self._look_change),
            (0x0307, self._inspect),
            (0x050A, self._item_use),
            (0x0557, self._item_use),
            (0x0902, self._quest_start),
            (0x0903, self._quest_finish),
            (0x0907, self._quest_reply),
            (0x0908, self._quest_abandon),
            (0x0503, self._attack),
            (0x0501, self._movement_report),
            (0x0107, self._exit_request),
            (0x010D, self._exit_request),
        ]

    def _send(self, name, fields):
        """Sends one server message; a move of the own character is its new place."""
        if name == "Char_Teleport" and int(fields.get("char_id", -1)) == self.char_id:
            self.map = int(fields.get("map", self.map))
            self.position = [float(fields.get(k, 0.0)) for k in ("x", "y", "z")]
        self.session._send_message(name, fields)

    def _tell_quests(self):
        """The quests an earlier stay began and finished, when the entry did not tell them: before the
        NPCs that offer them appear."""
        if self.session.quests_told:
            return
        self.session.quests_told = True
        for name, fields in self.quest_log.messages():
            self.send(name, fields)

    def _restore(self, kept):
        """The services start from what the character carried out of its last stay."""
        if kept.bags is not None and self.items.enabled:
            self.items.bags = kept.bags
            self.items.bank = kept.bank
        if kept.money is not None:
            self.purse.amount = kept.money
        if kept.places is not None and self.services.saves is not None:
            self.services.places = kept.places
        if kept.mailbox is not None and self.mail.cfg:
            self.mail.restore(kept.mailbox)
        self.services.map = self.house.map = self.map

    def keep(self):
        """Hands the character as it is now to the peer, which gives it back at the next entry."""
        kept = kept_characters.KeptCharacter(self.char_id, self.script_worn)
        if self.items.enabled:
            kept.bags, kept.bank = self.items.bags, self.items.bank
        if self.purse_named:
            kept.money = self.purse.amount
        if self.services.saves is not None:
            kept.places = self.services.places
        if self.position is not None:
            kept.place = self.house.way_out(self.map) or [self.map] + list(self.position)
        kept.quests = self.quest_log
        kept.quick_slots = self.quick_slots
        kept.mailbox = self.mail.kept()
        kept.gifts = self.malls.kept_gifts()
        self.session.peer.kept.keep(kept)

    def tick(self, now):
        """What moves on its own: the walkers and actors on the move ticks, the fights, a walk after
        an inspection and every service's timers."""
        if (self.walkers or self.actors) and now >= self.next_move:
            for walker in self.walkers:
                path = walker["path"]
                x, y, z = path[self.leg % len(path)]
                self.send("Char_Move", {"char_id": walker["char_id"], "flags": 0x81, "x": x, "y": y, "z": z})
            self.leg += 1
            if self.leg > 1:  # the first pass is the start, where the actors appeared
                self.actors.tick()
            self.next_move = now + self.move_every
        self.session._fight(self.fights, self.removals, self.char_id, now, self.counts)
        if self.inspect_walk is not None and now >= self.inspect_walk:
            x, y, z = self.inspect["walk_to"]
            self.send("Char_Move", {"char_id": int(self.inspect["char_id"]), "flags": 0x81, "x": x, "y": y, "z": z})
            self.inspect_walk = None
        if self.exit is not None and now >= self.exit[1]:
            self._answer_exit(self.exit[0])
        self.skills.tick(now)
        self.questions.tick(now)
        self.chats.tick(now)
        self.gambles.tick(now)
        self.auctions.tick(now)
        self.gms.tick(now)
        self.mail.tick(now)
        self.shops.tick(now)

    def on_frame(self, opcode, payload, message, now):
        self.targets.on_frame(opcode, payload)
        self.menu.on_frame(opcode, payload)
        values = codec.decode_body(message, payload[2:]).values if message else {}
        name = message.name if message else None
        if opcode == 0x010B:
            self.quick_slots = values.get("slots", [])
        if self.combat:
            self.combat.on_frame(name, values)
        for row_opcode, handle in self.rows:
            if (row_opcode is None or row_opcode == opcode) and handle(opcode, values, name, now):
                return

    def finish(self):
        """The step's checks once it ends: the combat played through, the walks and the counts."""
        step = self.step
        if self.combat and not self.combat.done():
            raise ScriptError("the combat script played %d of its %d stages"
                              % (self.combat.played, len(self.combat.stages)))
        min_walks = int(step.get("min_walks", 0))
        if self.walks < min_walks:
            raise ScriptError("%d walks ended in a final report, expected %d" % (self.walks, min_walks))
        self.targets.finish()
        self.menu.finish()
        for name, got in self.counts.items():
            want = int(step.get("min_" + name, 0))
            if got < want:
                raise ScriptError("%d %s, expected at least %d" % (got, name.replace("_", " "), want))

    # --- the rows: each takes a frame of its opcode and returns True --------------------------

    def _look(self, opcode, values, name, now):
        who = int(values.get("char_id", 0))
        self.send("User_Appearance", self.looks.get(who, {"char_id": who, "race": 1, "name": "Walker%d" % who}))
        self.session.looked.add(who)
        self.actors.looks_asked(who)
        self.trades.looks_asked(who)
        return True

    def _info(self, opcode, values, name, now):
        self.send("User_Info", {"char_id": values.get("char_id", 0), "max_hp": 100, "hp": 100})
        return True

    def _zone_entered_again(self, opcode, values, name, now):
        # The client entered the zone again (back from the card table, say) and built its world
        # anew: everything around the player appears again.
        self.around.start()
        return True

    def _mode_change(self, opcode, values, name, now):
        self.run_mode = 0 if self.run_mode else 1
        self.counts["mode_changes"] += 1
        self.send("Char_MoveMode", {"mode": self.run_mode})
        return True

    def _exit_request(self, opcode, values, name, now):
        # The client counts down while the character sits; standing up or moving calls it off.
        self.exit = (opcode, now + self.exit_after)
        return True

    def _answer_exit(self, opcode):
        """Completes the leave (back to the character selection) or the quit, with the message of
        the request's opcode."""
        self.exit = None
        answer = messages.SERVER[opcode]
        self.keep()
        self.session.send_payload(codec.encode_payload(answer, {}), answer.name)
        self.left = opcode == 0x0107

    def _moved(self, x, z):
        """The server put the own character at x, z: the next movement report is measured from there."""
        self.last_report = (time.monotonic(), x, z)

    def _motion(self, opcode, values, name, now):
        code = int(values.get("motion", 0))
        if code not in OWN_MOTION_CODES:
            raise ScriptError("motion request with code %d" % code)
        if code == 0:
            self.exit = None
        self.counts["motions"] += 1
        self.send("Char_Motion", {"char_id": self.char_id, "motion": code})
        return True

    def _transform(self, opcode, values, name, now):
        self.counts["transforms"] += 1
        return True

    def _stat_spend(self, opcode, values, name, now):
        # The stat points spent: the same amounts back, in the server's field order.
        self.counts["stat_spends"] += 1
        self.send("Char_SetStats", {stat: int(values.get(row, 0)) for stat, row in (
            ("str", "row1"), ("dex", "row5"), ("rec", "row2"), ("int", "row3"), ("wis", "row4"), ("luc", "row6"))})
        return True

    def _skill_learn(self, opcode, values, name, now):
        self.counts["skill_learns"] += 1
        skill_id = int(values.get("skill_id", 0))
        number = self.learned.setdefault(skill_id, 100 + sum(1 for n in self.learned.values() if n >= 100))
        self.send("Skill_Learn", {"result": 0, "value": number, "skill_id": skill_id,
                                  "level": int(values.get("level", 0))})
        return True

    def _look_change(self, opcode, values, name, now):
        self.counts["look_changes"] += 1
        self.send("Char_ChangeLook", {"char_id": self.char_id, "hair": values.get("look1", 0),
                                      "face": values.get("look2", 0), "height": values.get("preview", 0),
                                      "sex": values.get("sex", 0)})
        return True

    def _inspect(self, opcode, values, name, now):
        inspect = self.inspect
        if inspect is None:
            return False
        if int(values.get("char_id", 0)) != int(inspect["char_id"]):
            raise ScriptError("inspect request for %d" % int(values.get("char_id", 0)))
        self.counts["inspections"] += 1
        worn = inspect.get("items", [])
        self.send("User_Inspect", {"count": len(worn), "items": worn})
        if "walk_to" in inspect:
            self.inspect_walk = now + int(inspect.get("walk_after_ms", 1000)) / 1000.0
        return True

    def _item_use(self, opcode, values, name, now):
        self.counts["item_uses"] += 1
        if opcode == 0x050A:
            self.items.use(values)
        self.send("Char_ReplyPending", {})
        return True

    def _scripted_quest(self, values):
        return int(values.get("quest_id", 0)) in self.quests

    def _quest_start(self, opcode, values, name, now):
        if not self._scripted_quest(values):
            return False
        self.session._check_quest_npc(opcode, values, self.quests)
        self.counts["quests_started"] += 1
        quest_id = int(values["quest_id"])
        self.session._start_quest(quest_id, self.quests)
        self.quest_log.started(quest_id, self.quests[quest_id].get("progress", []))
        return True

    def _quest_finish(self, opcode, values, name, now):
        if not self._scripted_quest(values):
            return False
        self.session._check_quest_npc(opcode, values, self.quests)
        self.counts["quests_finished"] += 1
        quest_id = int(values["quest_id"])
        paid = self.session._finish_quest(int(values.get("npc_id", 0)), quest_id, self.quests)
        if paid["success"]:  # the client adds the reward to the money it shows
            self.purse.amount += paid["money"]
        self.quest_log.ended(quest_id, paid["success"])
        follow_up = self.quests[quest_id].get("finish", {}).get("then_start")
        if follow_up is not None:
            self.quest_log.started(int(follow_up))
        return True

    def _quest_reply(self, opcode, values, name, now):
        if not self._scripted_quest(values):
            return False
        if int(values.get("value", 0)) > 2:
            raise ScriptError("quest reply %d" % int(values.get("value", 0)))
        wanted = self.quests[int(values["quest_id"])].get("reply")
        if wanted is not None and int(values.get("value", 0)) != int(wanted):
            raise ScriptError("quest reply %d, expected %d" % (int(values.get("value", 0)), int(wanted)))
        self.counts["quest_replies"] += 1
        return True

    def _quest_abandon(self, opcode, values, name, now):
        if not self._scripted_quest(values):
            return False
        self.counts["quests_abandoned"] += 1
        self.quest_log.abandoned(int(values["quest_id"]))
        return True

    def _attack(self, opcode, values, name, now):
        if int(values.get("mob_id", 0)) not in self.kills:
            return False
        kill = self.kills.pop(int(values.get("mob_id", 0)))
        if int(kill.get("hp", 0)) > 0:
            self.fights[int(kill["mob_id"])] = {"kill": kill, "hp": int(kill["hp"]), "next": now,
                                                "results": world_actors.Results(kill.get("results", [0])),
                                                "bites": world_actors.Results(kill.get("bite_results", [0]))}
        else:
            self.counts["kills"] += 1
            self.session._kill(kill, self.char_id)
        return True

    def _movement_report(self, opcode, values, name, now):
        self.exit = None
        motion = int(values.get("flags", 0)) & 0x3F
        heading = int(values.get("heading", 0))
        if motion > 4 or heading > 360:
            raise ScriptError("movement report with motion %d, heading %d" % (motion, heading))
        self.last_report = Session._check_report_position(values, now, self.last_report, self.map_size,
                                                          self.max_speed, self.slack)
        position = [float(values.get(k, 0.0)) for k in ("x", "y", "z")]
        if all(math.isfinite(v) for v in position):
            self.position = position
        if motion == 4:
            self.walks += 1 if self.last_moving is not None else 0
            self.last_moving = None
        else:
            if self.last_moving is not None and (now - self.last_moving) * 1000 < self.min_gap:
                raise ScriptError("movement reports %d ms apart" % int((now - self.last_moving) * 1000))
            self.last_moving = now
        return True


def _same(actual_text, want):
    if isinstance(want, bool):
        want = int(want)
    if isinstance(want, int):
        try:
            return int(actual_text) == want
        except ValueError:
            return False
    if isinstance(want, float):
        try:
            return struct.unpack("<f", struct.pack("<f", want))[0] == float(actual_text)
        except ValueError:
            return False
    want = str(want)
    if actual_text == want:
        return True
    # Blocks: a shorter expectation means the rest is zero.
    try:
        a = bytes.fromhex(actual_text)
        w = bytes.fromhex(want.replace(" ", ""))
    except ValueError:
        return False
    return len(w) <= len(a) and a[:len(w)] == w and not any(a[len(w):])
