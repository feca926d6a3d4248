"""Writes the world files of the zone-loading tests, field by field with struct, into a folder.

python3 zone_fixture.py <folder>

data/world/1.wld   a field zone of size 1024 (also written as 70.wld and 4.wld, a second field)
data/world/3.wld   a dungeon zone on "Dungeon01.dgn"
data/world/1.txt   the area name table of map 1 (UTF-16 little-endian with a byte-order mark)
data/world/TacticsZone.zon, TacticsZone2.zon   tactics zones of versions 3 and 2
Data/World/1.svmap one server-map region
offsets.txt        "<section> <offset>" of each section of 1.wld, for the cut-file cases
The block light maps and the models come from the C++ side.
"""
import math
import os
import struct
import sys

F = struct.Struct("<f")


def name(text):
    raw = text.encode("ascii")
    return raw + b"\0" * (256 - len(raw))


def i32(*values):
    return struct.pack("<%di" % len(values), *values)


def f32(*values):
    return struct.pack("<%df" % len(values), *values)


def placement(pos, facing=(0.0, 0.0, 1.0), up=(0.0, 1.0, 0.0)):
    return f32(*pos) + f32(*facing) + f32(*up)


def group(models, instances):
    out = i32(len(models)) + b"".join(name(m) for m in models) + i32(len(instances))
    for model, pos in instances:
        out += i32(model) + placement(pos)
    return out


def door(model, pos, kind=4):
    # model, placement, motion type, slide distance, swing limit, swing speed, slide speed,
    # ignored, close delay, two further values: 76 bytes
    rec = i32(model) + placement(pos) + i32(kind) + f32(2.5, 80.0, 9.0, 1.5) + i32(0) + i32(4000, 11, 12)
    assert len(rec) == 76
    return rec


def box(lo, hi, angle=0.0):
    return f32(*lo) + f32(*hi) + f32(angle)


def objects(portals, areas, markers, obstacles=(), polygons=()):
    out = i32(len(obstacles)) + b"".join(box(lo, hi) for lo, hi in obstacles)
    out += i32(len(portals))
    for lo, hi, dest in portals:
        out += box(lo, hi) + name("portal") + b"\0" * 248 + i32(1, 2, dest, 4, 5, 6)
    total = sum(max(len(g), 0) for g in polygons)
    out += i32(total)
    for entries in polygons:
        out += i32(len(entries))
        for lo, hi in entries:
            out += box(lo, hi) + i32(7, 8)
    out += i32(len(areas))
    for lo, hi, label, kind in areas:
        out += box(lo, hi) + name(label) + name("second") + i32(kind, 0)
    out += i32(len(markers) + sum(len(points) for _, _, _, points in markers))
    for kind, ident, pos, points in markers:
        out += i32(kind, ident) + f32(*pos) + f32(0.0) + i32(len(points))
        out += b"".join(f32(*p) for p in points)
    return out


def tail(field):
    sky = name("sky.bmp") + name("clouds01.tga") + name("clouds02.tga") if field else b""
    return sky + f32(1, 2, 3, 4, 5, 6, 200.7, 100.2, 300.0) + i32(0, 0)


def field_world(size):
    n = size // 2 + 1
    sections = []
    sections.append(("tag", b"FLD\0" + i32(size)))
    heights = struct.pack("<H", 10000) * (n * n)
    layers = bytes([0] * (n * n // 2) + [1] * (n * n - n * n // 2))
    table = i32(2) + name("") + f32(64.0) + name("ch_walkg001.wav") + name("") + f32(32.0) + name("ch_walks001.wav")
    sections.append(("terrain", heights + layers + table))
    sections.append(("water", name("")))
    building = group(["House.SMOD"], [(0, (100.0, 0.0, 100.0)), (-1, (0.0, 0.0, 0.0)), (3, (1.0, 0.0, 1.0))])
    sections.append(("groups", building + i32(0, 0) * 6))
    sections.append(("props", i32(0, 0)))
    sections.append(("effects", name("none.EFT") + i32(1) + placement((5.0, 0.0, 5.0)) + i32(0)))
    doors = i32(1) + name("Door.SMOD") + i32(2) + door(0, (200.0, 0.0, 200.0)) + door(0, (210.0, 0.0, 200.0))
    doors += i32(2) + door(0, (220.0, 0.0, 200.0)) + door(0, (222.0, 0.0, 200.0))
    doors += door(0, (230.0, 0.0, 200.0)) + door(-1, (232.0, 0.0, 200.0))
    sections.append(("doors", doors))
    sections.append(("ladders", i32(1) + name("Ladder.SMOD") + i32(1) + i32(0) + placement((300.0, 0.0, 300.0))))
    sections.append(("sounds", i32(0) * 5))
    sections.append(("objects", objects(
        portals=[((10.0, 0.0, 10.0), (20.0, 5.0, 20.0), 3), ((40.0, 0.0, 40.0), (50.0, 5.0, 50.0), 2)],
        areas=[((60.0, 0.0, 60.0), (70.0, 5.0, 70.0), "clickable", 0),
               ((80.0, 0.0, 80.0), (90.0, 5.0, 90.0), "walkin", 2),
               ((95.0, 0.0, 95.0), (99.0, 5.0, 99.0), "walkin2", 2),
               ((120.0, 0.0, 60.0), (130.0, 5.0, 70.0), "third", 0)],
        markers=[(1, 7, (11.0, 0.0, 12.0), [(1.0, 0.0, 1.0), (2.0, 0.0, 2.0), (3.0, 0.0, 3.0)]),
                 (5, 8, (13.0, 0.0, 14.0), [])],
        obstacles=[((150.0, 0.0, 150.0), (152.0, 3.0, 152.0))],
        polygons=[[], [((1.0, 0.0, 1.0), (2.0, 1.0, 2.0)), ((3.0, 0.0, 3.0), (4.0, 1.0, 4.0))],
                  [((5.0, 0.0, 5.0), (6.0, 1.0, 6.0))]])))
    sections.append(("sky", tail(True)))
    return sections


def dungeon_world():
    out = b"DUN\0" + name("Dungeon01.dgn") + i32(0, 0) * 7 + i32(0, 0)
    out += name("none.EFT") + i32(0)
    out += i32(1) + name("Door.SMOD") + i32(1) + door(0, (4.0, 0.0, 4.0), kind=0) + i32(0)
    out += i32(0, 0) + i32(0) * 5
    out += objects(portals=[((0.0, 0.0, 0.0), (3.0, 3.0, 3.0), 1)], areas=[], markers=[])
    return out + tail(False)


def zone(version, heightflag, kind, flag, corners, heights, map_id, label=b"zone"):
    out = struct.pack("<BB", heightflag, kind)
    if version > 2:
        out += struct.pack("<B", flag)
    out += f32(*corners[0]) + f32(*corners[1])
    if version > 2:
        out += f32(*corners[2]) + f32(*corners[3]) + f32(*heights)
    return out + struct.pack("<H", map_id) + i32(len(label)) + label


def main(folder):
    def write(rel, data):
        path = os.path.join(folder, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    sections = field_world(1024)
    field = b"".join(data for _, data in sections)
    for stem in ("1", "4", "70"):
        write("data/world/%s.wld" % stem, field)
    offsets, at = [], 0
    for label, data in sections:
        offsets.append("%s %d" % (label, at))
        at += len(data)
    offsets.append("end %d" % at)
    write("offsets.txt", ("\n".join(offsets) + "\n").encode("ascii"))
    write("data/world/3.wld", dungeon_world())

    table = "nonsense\r\n0\tRenamed area\r\n1\tNot a walk-in name\r\n3\t\u00e9t\u00e9\r\n"
    write("data/world/1.txt", b"\xff\xfe" + table.encode("utf-16-le"))

    square = [(0, 0, 0), (10, 0, 0), (10, 0, 10), (0, 0, 10)]
    clockwise = [(100, 0, 0), (100, 0, 10), (110, 0, 10), (110, 0, 0)]
    zones = [zone(3, 0, 1, 9, square, (0, 0), 1), zone(3, 1, 3, 0, clockwise, (50, -50), 1),
             zone(3, 1, 4, 0, [(200, 0, 0), (210, 0, 0), (210, 0, 10), (200, 0, 10)], (0, 10), 2)]
    write("data/world/TacticsZone.zon", i32(3, len(zones)) + b"".join(zones))
    old = [zone(2, 0, 5, 0, square, (0, 0), 1)]
    write("data/world/TacticsZone2.zon", i32(2, len(old)) + b"".join(old))

    svmap = i32(3) + b"\xAA\xBB" + i32(1) + b"\0" * 20 + i32(1) + b"\0" * 12 + i32(1)
    svmap += f32(10.6, 0.0, 20.2, 31.4, 5.0, 40.9) + i32(2) + i32(5, 0) + i32(6, 0)
    write("Data/World/1.svmap", svmap)


if __name__ == "__main__":
    main(sys.argv[1])
