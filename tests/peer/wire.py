#!/usr/bin/python3
"""Encodes and decodes single messages with the peer's tables, for tests and for people.

    wire.py encode server   < requests.json     one payload (hex, opcode included) per line
    wire.py decode client   < payloads.txt      one payload in hex per line
    wire.py serve                               many requests over one process (see serve)

Encode requests: a JSON object {"msg": name or "0x1234", "fields": {...}} or a list of them.
Decode output, per payload: "frame<TAB>opcode<TAB>name<TAB>hex", then one "field<TAB>key<TAB>value"
line per field (the peer log's format, including "_short" and "_extra").
A bad request prints "error<TAB>text" and ends with status 1.
"""

import json
import os
import struct
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import codec  # noqa: E402
import messages  # noqa: E402


def table_of(direction):
    if direction == "client":
        return messages.CLIENT
    if direction == "server":
        return messages.SERVER
    raise ValueError("direction must be client or server")


def encode(direction, requests):
    table = table_of(direction)
    if isinstance(requests, dict):
        requests = [requests]
    out = []
    for r in requests:
        m = messages.find(table, r.get("msg"))
        if m is None:
            raise ValueError("no %s message %r" % (direction, r.get("msg")))
        out.append(codec.encode_payload(m, r.get("fields", {}), {"address": "127.0.0.1"}).hex())
    return out


def decode(direction, payload):
    table = table_of(direction)
    opcode = struct.unpack_from("<H", payload.ljust(2, b"\0"))[0]
    m = table.get(opcode)
    lines = ["frame\t%04x\t%s\t%s" % (opcode, m.name if m else "", payload.hex())]
    if m is not None:
        result = codec.decode_body(m, payload[2:])
        lines += ["field\t%s\t%s" % (k, codec.escape(v)) for k, v in codec.flatten(result.values)]
        if result.short or len(payload) < 2:
            lines.append("field\t_short\t1")
        if result.extra:
            lines.append("field\t_extra\t%d" % result.extra)
    return lines


def run(mode, direction, text):
    """The status and output lines of one "encode" or "decode" of `text`."""
    try:
        if mode == "encode":
            return 0, encode(direction, json.loads(text))
        if mode == "decode":
            return 0, [line for t in text.split() for line in decode(direction, bytes.fromhex(t))]
        raise ValueError("mode must be encode or decode")
    except (ValueError, KeyError, TypeError) as e:
        return 1, ["error\t%s" % codec.escape(str(e))]


def serve(inp, out):
    """Answers requests until its input ends, so that a test process starts Python and loads the
    tables once: a request is a line "MODE DIRECTION LENGTH" and LENGTH bytes of what the command
    line form reads; its answer a line "STATUS LENGTH" and LENGTH bytes of what that form prints."""
    while True:
        header = inp.readline()
        if not header:
            return 0
        if not header.strip():
            continue
        mode, direction, length = header.decode().split()
        status, lines = run(mode, direction, inp.read(int(length)).decode())
        body = "".join(line + "\n" for line in lines).encode()
        out.write(b"%d %d\n" % (status, len(body)))
        out.write(body)
        out.flush()


def main(argv):
    if len(argv) == 2 and argv[1] == "serve":
        return serve(sys.stdin.buffer, sys.stdout.buffer)
    if len(argv) != 3 or argv[1] not in ("encode", "decode"):
        print(__doc__, file=sys.stderr)
        return 2
    status, lines = run(argv[1], argv[2], sys.stdin.read())
    for line in lines:
        print(line)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
