#!/usr/bin/env python3
"""Indoor-scene files for the engine tests, written with struct independently of the C++ code.

Usage: dungeon_fixtures.py <folder>
"""
import os
import struct
import sys


def vertex(x, y, z, u=0.0, v=0.0):
    return struct.pack('<3f3fI4f', x, y, z, 0, 1, 0, 0xFFFFFFFF, u, v, u, v)


def mesh(light_map, verts, tris):
    out = struct.pack('<ii', light_map, len(verts))
    if verts:
        out += b''.join(verts) + struct.pack('<i', len(tris))
        out += b''.join(struct.pack('<3H', *t) for t in tris)
    return out


def group(texture, meshes):
    return struct.pack('<ii', texture, len(meshes)) + b''.join(meshes)


def node(sub, own, groups, collision=None, children=()):
    out = struct.pack('<3f', 0, 0, 0) + struct.pack('<6f', *sub) + struct.pack('<6f', *own)
    out += struct.pack('<i', len(groups)) + b''.join(groups)
    if collision:
        verts, tris = collision
        out += struct.pack('<Ii', 1, len(verts)) + b''.join(struct.pack('<3f', *v) for v in verts)
        out += struct.pack('<i', len(tris)) + b''.join(struct.pack('<3H', *t) for t in tris)
    else:
        out += struct.pack('<I', 0)
    kids = list(children) + [None] * (8 - len(children))
    for child in kids:
        out += struct.pack('<I', 0) if child is None else struct.pack('<I', 1) + child
    return out


def scene(box, textures, light_maps, root):
    out = struct.pack('<6f', *box) + struct.pack('<i', len(textures))
    out += b''.join(t.encode().ljust(256, b'\0') for t in textures)
    out += struct.pack('<i', light_maps)
    if root is None:
        return out + struct.pack('<I', 0)
    return out + struct.pack('<I', 1) + root


# A quad at height y over [x0, x1] x [z0, z1] facing up (y0 at x0, y1 at x1 for a ramp).
def quad(x0, x1, z0, z1, y0, y1=None):
    y1 = y0 if y1 is None else y1
    verts = [(x0, y0, z0), (x0, y0, z1), (x1, y1, z1), (x1, y1, z0)]
    return verts, [(0, 1, 2), (0, 2, 3)]


def quad_mesh(light_map, q):
    verts, tris = q
    return mesh(light_map, [vertex(*v, u=v[0] / 10, v=v[2] / 10) for v in verts], tris)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)

    def write(name, data):
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)

    write('empty.dgn', scene((0, 0, 0, 1, 1, 1), [], 0, None))

    floor = quad(0, 10, 0, 10, 0)
    upper_a = quad(10, 20, 0, 5, 5)
    upper_b = quad(10, 20, 5, 10, 5)
    ramp = quad(0, 10, 10, 20, 0, 5)
    high = quad(0, 10, 0, 10, 250)
    stored = quad(20, 30, 0, 10, 2)
    box = (-1, -1, -1, 31, 251, 21)
    children = [
        # built from its mesh
        node((0, -1, 0, 10, 1, 10), (0, -1, 0, 10, 1, 10), [group(0, [quad_mesh(0, floor)])]),
        # two groups sharing texture 0
        node((10, 4, 0, 20, 6, 10), (10, 4, 0, 20, 6, 10),
             [group(0, [quad_mesh(0, upper_a)]), group(0, [quad_mesh(0, upper_b)])]),
        node((0, -1, 10, 10, 6, 20), (0, -1, 10, 10, 6, 20), [group(1, [quad_mesh(-1, ramp)])]),
        # a ceiling floor above the height probe, stored collision
        node((0, 249, 0, 10, 251, 10), (0, 249, 0, 10, 251, 10), [group(0, [quad_mesh(0, high)])], high),
        # an empty mesh record (8 bytes) and a stored collision mesh kept exactly
        node((20, 1, 0, 30, 3, 10), (20, 1, 0, 30, 3, 10), [group(0, [mesh(0, [], [])])], stored),
    ]
    root = node(box, (0, 0, 0, 0, 0, 0), [], None, children)
    write('dungeon01.dgn', scene(box, ['stone.dds', ''], 1, root))

    # A second scene: one floor at y = 7 only.
    other = node((0, 6, 0, 4, 8, 4), (0, 6, 0, 4, 8, 4), [group(0, [quad_mesh(0, quad(0, 4, 0, 4, 7))])])
    write('other.dgn', scene((0, 6, 0, 4, 8, 4), ['stone.dds'], 0, other))

    # Malformed files.
    good = open(os.path.join(folder, 'dungeon01.dgn'), 'rb').read()
    write('truncated.dgn', good[:len(good) // 2])
    write('hugecount.dgn', struct.pack('<6f', 0, 0, 0, 1, 1, 1) + struct.pack('<i', 0x7FFFFFFF))
    deep = b''
    leaf = struct.pack('<3f6f6fiI', *([0] * 15), 0, 0) + struct.pack('<8I', *([0] * 8))
    head = struct.pack('<3f6f6fiI', *([0] * 15), 0, 0) + struct.pack('<I', 1)
    tail = struct.pack('<7I', *([0] * 7))
    deep = head * 10000 + leaf + tail * 10000
    write('deep.dgn', scene((0, 0, 0, 1, 1, 1), [], 0, deep))
    bad_index = node(box, box, [group(0, [mesh(0, [vertex(0, 0, 0)] * 3, [(0, 1, 3)])])])
    write('badindex.dgn', scene(box, [], 0, bad_index))
    write('unterminated.dgn', struct.pack('<6f', 0, 0, 0, 1, 1, 1) + struct.pack('<i', 1) + b'x' * 256 +
          struct.pack('<iI', 0, 0))


if __name__ == '__main__':
    main()
