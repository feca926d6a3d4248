"""The chat of a world session (`chat` of `serve_world`).

`chat`: {"whispers": [{"from" (a name), "text", "after" (seconds from the step's start)}], "echo"
(default true)}. The characters that talk near the player are world_actors' `speakers`.
With `echo` the player's lines come back as the server sends them: a normal line (0x1101) as the
own character's speech, a whisper (0x1102) as its echo and an answer from the partner ("<text>"
back), party (0x1105), 0x1103, 0x1104 and 0x1111 lines on their own kinds, area speech (0x1107) as
area speech. Every client chat frame is counted by opcode in `heard`."""

CLIENT_CHAT = (0x1101, 0x1102, 0x1103, 0x1104, 0x1105, 0x1107, 0x1111, 0x1112,
               0xF101, 0xF102, 0xF103, 0xF104, 0xF105)


def text_hex(text):
    """A server text field: the bytes and their terminator, as the codec's hex."""
    data = text.encode("cp949", errors="replace") if isinstance(text, str) else bytes(text)
    return (data + b"\0").hex()


def said(speaker, text):
    return {"speaker": speaker, "text": text_hex(text)}


def named(name, text):
    return {"name": name, "text": text_hex(text)}


class ChatServer:
    """`send(name, fields)` sends one server message."""

    def __init__(self, step, char_id, send, now):
        self.cfg = step.get("chat") or {}
        self.char_id = char_id
        self.send = send
        self.echo = bool(self.cfg.get("echo", True)) if self.cfg else False
        self.whispers = sorted(self.cfg.get("whispers", []), key=lambda w: float(w.get("after", 5)))
        self.start = now
        self.heard = {}

    def tick(self, now):
        while self.whispers and now >= self.start + float(self.whispers[0].get("after", 5)):
            w = self.whispers.pop(0)
            self.send("0x1102", dict(named(w["from"], w["text"]), echo=0))

    def on_frame(self, opcode, values):
        """Answers a chat line of the player; False for any other frame."""
        if opcode not in CLIENT_CHAT:
            return False
        self.heard[opcode] = self.heard.get(opcode, 0) + 1
        if not self.echo:
            return True
        text = bytes.fromhex(values.get("text", "")).split(b"\0")[0]
        base = opcode & 0x0FFF | 0x1000
        if base == 0x1101:
            self.send("0x1101", said(self.char_id, text))
        elif base == 0x1102:
            partner = values.get("to", "")
            self.send("0x1102", dict(named(partner, text), echo=1))
            self.send("0x1102", dict(named(partner, b"<" + text + b"> back"), echo=0))
        elif base == 0x1105:
            self.send("0x1105", said(self.char_id, text))
        elif base in (0x1103, 0x1104):
            self.send("0x%04X" % base, named("Tester", text))
        elif base == 0x1107:
            self.send("0x1107", said(self.char_id, text))
        elif base == 0x1111:
            self.send("0x1111", named("Tester", text))
        return True
