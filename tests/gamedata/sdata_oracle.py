#!/usr/bin/python3
"""Independent writer of one small file of each game-table format.

Builds the bodies with struct, checks them with zlib's CRC-32 and enciphers them with the SEED
cipher of python3-cryptography (SEED-ECB), so the program's readers and the data tool's writers
are compared with a second implementation.

usage: sdata_oracle.py OUT_DIR KEY_HEX SIGNATURE
"""
import os
import struct
import sys
import warnings
import zlib

warnings.simplefilter("ignore")
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes  # noqa: E402


def pattern(n, base):
    return bytes((base + i) & 0xFF for i in range(n))


def text(s):
    b = s.encode("latin-1")
    return struct.pack("<I", len(b)) + b


def qlist(ids):
    return struct.pack("<I", len(ids)) + b"".join(struct.pack("<H", i) for i in ids)


def sdata(body, key, signature):
    header = signature.encode("ascii").ljust(40, b"\0")
    header += struct.pack("<IQ", zlib.crc32(body) & 0xFFFFFFFF, len(body)) + b"\0" * 12
    padded = body + b"\0" * (-len(body) % 16)
    enc = Cipher(algorithms.SEED(key), modes.ECB()).encryptor()
    return header + enc.update(padded) + enc.finalize()


def item_body():
    types = [
        [("Sword", "Sharp blade", pattern(81, 1))],
        [],
        [("Gem", "", pattern(81, 100)), ("Second", "Two", pattern(81, 200))],
    ]
    out = struct.pack("<I", len(types))
    for records in types:
        out += struct.pack("<I", len(records))
        for name, desc, fixed in records:
            out += text(name) + text(desc) + fixed
    return out


def monster_body():
    rows = [("Rat", pattern(31, 1)), ("Wolf", pattern(31, 50))]
    out = struct.pack("<I", len(rows))
    for name, fixed in rows:
        out += text(name) + fixed
    return out


def skill_body():
    out = struct.pack("<I", 1)
    for level in range(1, 10):
        fixed = bytearray(pattern(116, level * 10))
        fixed[22:24] = struct.pack("<H", 1074)  # kind 74 stored with a thousands digit
        out += text("Slash") + text("Level %d" % level) + bytes(fixed)
    return out


def cash_body():
    out = struct.pack("<I", 1) + struct.pack("<4I", 1, 2, 3, 4)
    for k in range(24):
        out += struct.pack("<IB", 1000 + k, k)
    return out + text("X" * 60) + text("KEY1") + text("")


def npc_body():
    out = bytearray(struct.pack("<I", 1))
    out += struct.pack("<BHB4I", 1, 1, 7, 1, 2, 3, 4) + text("Shop") + text("Desc")
    out += struct.pack("<I", 2) + bytes([3, 4, 5, 6]) + qlist([1]) + qlist([])
    out += struct.pack("<I", 1)
    out += struct.pack("<BH4I", 2, 1, 5, 6, 7, 8) + text("Gate") + text("")
    for i in range(3):
        out += struct.pack("<H3I", 10 + i, 100 + i, 200 + i, 300 + i) + text("D%d" % i) + struct.pack("<I", 400 + i)
    out += qlist([]) + qlist([1])
    for kind in range(3, 14):
        if kind == 3:
            out += struct.pack("<I", 1) + struct.pack("<BH4I", 3, 1, 9, 10, 11, 12)
            out += text("Guard") + text("Watches") + qlist([1]) + qlist([])
        else:
            out += struct.pack("<I", 0)
    for entry in range(65536):
        out += qlist([1]) + qlist([1]) if entry == 257 else qlist([]) + qlist([])
    fixed = bytearray(pattern(87, 1))
    fixed[2:4] = struct.pack("<H", 60)
    out += struct.pack("<I", 1) + struct.pack("<H", 1) + text("Q") + text("S") + bytes(fixed)
    for r in range(3):
        out += pattern(26, 100 + r)
    for t in range(7):
        out += text("T%d" % t)
    return bytes(out)


def kill_body():
    rows = [
        (0, 10, 1, [(1, 5), (2, 7), (0, 9), (28, 9), (3, 1), (4, 1)]),
        (0, 100, 2, [(1, 3), (2, 9), (0, 0), (0, 0), (0, 0), (0, 0)]),
        (1, 5, 1, [(27, 11), (0, 0), (0, 0), (0, 0), (0, 0), (0, 0)]),
    ]
    out = struct.pack("<I", len(rows))
    for faction, threshold, value, pairs in rows:
        out += struct.pack("<BIH", faction, threshold, value)
        for code, amount in pairs:
            out += struct.pack("<BH", code, amount)
    return out


def guild_house():
    codes = [2] * 4 + [257] * 4 + [513] * 4 + [769] * 4 + [6] * 6 + [0] * 4 + [3] * 6 + [1025] * 4
    out = struct.pack("<3I", 9, 1, 2)
    for i in range(36):
        out += struct.pack("<6B4H", i, i % 4, 1, 2, 30, 24, 8000 + i, 100 * i, 10 * i, codes[i])
    out += struct.pack("<24I", *range(1, 25))
    assert len(out) == 612
    return out


def main():
    out_dir, key_hex, signature = sys.argv[1:4]
    key = bytes.fromhex(key_hex)
    files = {
        "item.SData": sdata(item_body(), key, signature),
        "Monster.SData": sdata(monster_body(), key, signature),
        "Skill.SData": sdata(skill_body(), key, signature),
        "Cash.SData": sdata(cash_body(), key, signature),
        "NpcQuest.SData": sdata(npc_body(), key, signature),
        "KillStatus.SData": sdata(kill_body(), key, signature),
        "KillStatusPlain.SData": kill_body(),
        "GuildHouse.SData": guild_house(),
    }
    os.makedirs(out_dir, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
