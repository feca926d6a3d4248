#!/usr/bin/python3
"""Independent writer of the effect files the renderer reads: .EFT effect lists, .3DE effect
models and .Seff emitter tables, built with struct (UTF-16 names by Python's codec), plus a few
malformed variants of each.

usage: effect_fixtures.py OUT_DIR
"""
import os
import struct
import sys


def string(s):
    b = s.encode("latin-1") + b"\0"
    return struct.pack("<I", len(b)) + b


def definition(name="def", **kw):
    f = dict(jitter=(0, 0, 0), loop=0, dest=1, motion=0, src=4, anim_loop=0, model=-1, model_emitter=0,
             frame_interval=1.0, rate_max=30.0, life_max=1.0, rate_min=30.0, life_min=1.0, emit_time=0.0,
             orbit=10.0, reserved=0, spawn=(0, 0, 0), gravity=(0, 0, 0), origin=(0, 0, 0),
             vmin=(-1, -1, -1), vmax=(1, 1, 1), billboard=0, gravity_on=0, attractor_on=0,
             attractor=(0, 0, 0), attractor_strength=1.0, random_spin=0, spin_on=0, spin_speed=1.0,
             spin_axis=3, colours=(), vscales=(), sizes=(), mirror=0, angle_axis=1, angle_min=0,
             angle_max=0, frames=())
    f.update(kw)
    b = string(name)
    b += struct.pack("<10i", *f["jitter"], f["loop"], f["dest"], f["motion"], f["src"], f["anim_loop"],
                     f["model"], f["model_emitter"])
    b += struct.pack("<7f", f["frame_interval"], f["rate_max"], f["life_max"], f["rate_min"], f["life_min"],
                     f["emit_time"], f["orbit"])
    b += struct.pack("<i", f["reserved"])
    for v in ("spawn", "gravity", "origin", "vmin", "vmax"):
        b += struct.pack("<3f", *f[v])
    b += struct.pack("<3i", f["billboard"], f["gravity_on"], f["attractor_on"])
    b += struct.pack("<3ff", *f["attractor"], f["attractor_strength"])
    b += struct.pack("<2ifi", f["random_spin"], f["spin_on"], f["spin_speed"], f["spin_axis"])
    b += struct.pack("<I", len(f["colours"])) + b"".join(struct.pack("<5f", *c) for c in f["colours"])
    b += struct.pack("<I", len(f["vscales"])) + b"".join(struct.pack("<2f", *k) for k in f["vscales"])
    b += struct.pack("<I", len(f["sizes"])) + b"".join(struct.pack("<3f", *k) for k in f["sizes"])
    b += struct.pack("<4i", f["mirror"], f["angle_axis"], f["angle_min"], f["angle_max"])
    b += struct.pack("<I", len(f["frames"])) + b"".join(struct.pack("<i", i) for i in f["frames"])
    return b


def effect_list(models, textures, definitions, sequences):
    b = b"EFT" + struct.pack("<I", len(models)) + b"".join(string(m) for m in models)
    b += struct.pack("<I", len(textures)) + b"".join(string(t) for t in textures)
    b += struct.pack("<I", len(definitions)) + b"".join(definitions)
    b += struct.pack("<I", len(sequences))
    for name, entries in sequences:
        b += string(name) + struct.pack("<I", len(entries))
        b += b"".join(struct.pack("<if", i, d) for i, d in entries)
    return b


def model(vertices, faces, ani_max, keys, key_count=None, name="model"):
    b = string(name) + struct.pack("<I", len(vertices))
    b += b"".join(struct.pack("<3fI2f", x, y, z, 0, u, v) for x, y, z, u, v in vertices)
    b += struct.pack("<I", len(faces)) + b"".join(struct.pack("<3H", *f) for f in faces)
    b += struct.pack("<ii", ani_max, len(keys) if key_count is None else key_count)
    for frame, verts in keys:
        b += struct.pack("<i", frame) + b"".join(struct.pack("<5f", *v) for v in verts)
    return b


def emitter(version, rate=10, speed=1.0, blend=0, kind=0, life=1000, alpha=0.5, texture="snow.bmp",
            rgb=(10, 20, 30), offset=(0, 0, 0), scale=5.0, size=1.0, follow=0, angular=1.0, jitter=0.5, rise=2.0,
            reserved=7, units=None):
    name = texture.encode("utf-16-le")
    n = len(name) // 2 if units is None else units
    b = struct.pack("<ififif", rate, speed, blend, kind, life, alpha)
    b += struct.pack("<I", n) + name + struct.pack("<3B", *rgb) + struct.pack("<3f", *offset)
    b += struct.pack("<ffBf", scale, size, follow, angular)
    if version > 2:
        b += struct.pack("<f", jitter)
    if version > 3:
        b += struct.pack("<f", rise)
    if version > 5:
        b += struct.pack("<i", reserved)
    return b


def seff(version, rows, row_count=None, empty_marker=0xFFFFFFFF):
    """rows: list of (slot, [emitter bytes]); every slot skipped before a row reads empty_marker."""
    b = struct.pack("<I", version) + struct.pack("<6H", 1, 2, 3, 4, 5, 6)
    b += struct.pack("<I", len(rows) if row_count is None else row_count)
    slot = 0
    for r_slot, ems in rows:
        while slot < r_slot:
            b += struct.pack("<I", empty_marker)
            slot += 1
        b += struct.pack("<II", r_slot, len(ems)) + b"".join(ems)
        slot += 1
    return b


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)

    def put(name, data):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

    quad = [(-1, 1, 0, 0, 0), (1, 1, 0, 1, 0), (-1, -1, 0, 0, 1), (1, -1, 0, 1, 1)]
    faces = [(0, 1, 2), (2, 1, 3)]
    keys = [(i, [(x * (i + 1), y * (i + 1), z, u + i, v) for x, y, z, u, v in quad]) for i in range(4)]
    put("keyed.3DE", model(quad, faces, 3, keys))
    put("static.3DE", model(quad, faces, 9, []))
    put("count151.3DE", model(quad, faces, 9, [], key_count=151))
    put("negative.3DE", model([(-3, -2, -1, 0, 0), (-1, -1, -1, 0, 0), (-2, -3, -2, 0, 0)], [(0, 1, 2)], 0, []))
    put("equal.3DE", model(quad, faces, 3, [(0, quad), (2, quad), (2, quad)]))
    put("farframes.3DE", model(quad, faces, 3, [(-2147483648, quad), (2147483647, quad)]))
    # Malformed models.
    good = model(quad, faces, 3, keys)
    put("truncated.3DE", good[:-7])
    put("badindex.3DE", model(quad, [(0, 1, 4)], 0, []))
    put("hugevertices.3DE", string("m") + struct.pack("<I", 0x7FFFFFFF))
    put("toomany.3DE", model([(0, 0, 0, 0, 0)] * 10001, [(0, 1, 2)], 0, []))
    put("longname.3DE", model(quad, faces, 0, [], name="n" * 300))

    defs = [
        definition("burst", rate_min=1, rate_max=1, emit_time=0.5, life_min=2, life_max=2, frames=(0, 1),
                   src=4, dest=1, spawn=(0.5, 0.25, 0.125), sizes=((0.5, 0.5, 0.0),)),
        definition("smoke", loop=1, rate_min=20, rate_max=40, life_min=1, life_max=3, model=0,
                   colours=((1, 0, 0, 1, 0), (0, 0, 1, 0, 1)), vscales=((1, 0), (2, 1)),
                   sizes=((0.1, 0.2, 0), (1, 1, 1)), frames=(1,), mirror=1, angle_min=300, angle_max=60,
                   reserved=77, src=12, dest=0),
        definition("ring", motion=1, model=5, frames=(9,), billboard=3),
    ]
    seqs = [("start", [(0, 0.0), (1, 0.5)]), ("empty", []), ("broken", [(2, 0.0), (7, 1.0), (0, 2.0)])]
    put("list.EFT", effect_list(["keyed.3DE", "missing.3DE"], ["one.tga", "two.tga"], defs, seqs))
    put("nodefs.EFT", effect_list([], [], [], []))
    put("seqnodefs.EFT", effect_list([], [], [], [("only", [(0, 0.0), (0, 0.0)])]))
    # Malformed lists.
    lst = effect_list(["keyed.3DE"], ["one.tga"], defs, seqs)
    put("truncated.EFT", lst[:-3])
    put("badmagic.EFT", b"EFX" + lst[3:])
    put("blend13.EFT", effect_list([], [], [definition("b", src=13)], []))
    put("hugecount.EFT", b"EFT" + struct.pack("<I", 0) + struct.pack("<I", 0) + struct.pack("<I", 0xFFFFFFF0))
    put("longname.EFT", b"EFT" + struct.pack("<I", 1) + string("x" * 300) + struct.pack("<III", 0, 0, 0))
    put("hugekeys.EFT", effect_list([], [], [definition("k")[:-32] + struct.pack("<I", 0x40000000) + bytes(28)],
                                    []))

    for v in (2, 3, 4, 5, 6):
        put("v%d.Seff" % v, seff(v, [(0, [emitter(v)]), (2, [emitter(v, rate=3, kind=6), emitter(v, kind=5)])]))
    # Markers 0, 5, 2 with row count 2: slot 0 read, slot 1 empty, slot 2 read.
    put("markers.Seff", seff(6, [(0, [emitter(6)]), (2, [emitter(6, texture="rain.tga")])], empty_marker=5))
    put("eleven.Seff", seff(6, [(1, [emitter(6)] * 11), (2, [emitter(6)])]))
    put("truncated.Seff", seff(6, [(0, [emitter(6)])])[:-5])
    put("longname.Seff", seff(6, [(0, [emitter(6, texture="x" * 200)])]))
    put("hugecount.Seff", struct.pack("<I6HI", 6, 0, 0, 0, 0, 0, 0, 1) + struct.pack("<II", 0, 0x7FFFFFFF))


if __name__ == "__main__":
    main()
