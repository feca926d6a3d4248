#!/usr/bin/python3
"""Encodes and decodes single messages with the peer's tables, for tests and for people.

    wire.py encode server   < requests.json     one payload (hex, opcode included) per line
    wire.py decode client   < payloads.txt      one payload in hex per line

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


def main(argv):
    if len(argv) != 3 or argv[1] not in ("encode", "decode"):
        print(__doc__, file=sys.stderr)
        return 2
    try:
        if argv[1] == "encode":
            for line in encode(argv[2], json.loads(sys.stdin.read())):
                print(line)
        else:
            for text in sys.stdin.read().split():
                for line in decode(argv[2], bytes.fromhex(text)):
                    print(line)
    except (ValueError, KeyError, TypeError) as e:
        print("error\t%s" % codec.escape(str(e)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
