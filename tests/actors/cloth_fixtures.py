# Writes the cape file formats with Python's struct module, as a second implementation of the
# layouts, into the folder given:
#   1_elwm.pc    a cloth list: two cloth files, three entries (the second without static mesh,
#                its third pin disabled), one static mesh
#   cape.cld     a cloth data file: a 2 x 1 grid (rows 2, cols 1), 4 triangles
#   hu.CTL       a cape texture list of 3 names; empty.CTL with count 0
#   emblem.dat   an emblem list of 2 names
#   springs.txt  the springs of a 10 x 5 grid by the building rule, one "r1 c1 r2 c2" per line
import struct
import sys

out = sys.argv[1]


def write(name, data):
    with open(out + '/' + name, 'wb') as f:
        f.write(data)


def record(name):
    return struct.pack('<i128s', 0, name.encode())


def pin(enabled, particle, bone, x, y, z):
    return struct.pack('<B3xii3f', enabled, particle, bone, x, y, z)


def entry(cloth_file, texture, kind, static_mesh, cols, rows, ec, er, ehc, ehr, pins):
    data = struct.pack('<11i', cloth_file, texture, kind, static_mesh, cols, rows, ec, er, ehc, ehr, 0)
    for p in pins:
        data += pin(*p)
    data += pin(0, 0, 0, 0, 0, 0) * (20 - len(pins))
    assert len(data) == 524
    return data


pc = struct.pack('<i', 2) + record('a.cld') + record('b.cld')
pc += struct.pack('<i', 3)
pc += entry(0, 1, 0, 0, 1, 2, 0, 1, 0, 1, [(1, 0, 6, 0.1, 0, -0.2), (1, 1, 11, -0.1, 0, -0.2)])
pc += entry(1, 2, 1, -1, 1, 2, 0, 1, 0, 1,
            [(1, 0, 6, 0, 0, 0), (1, 1, 11, 0, 0, 0), (0, 2, 3, 0, 0, 0), (1, 3, 3, 0, 0, 0)])
pc += entry(0, 0, 1, 0, 5, 10, 2, 2, 1, 1, [(1, -1, 3, 0, 0, 0), (1, 2, -1, 0, 0, 0)])
pc += struct.pack('<i', 1) + record('mantle.3DC')
write('1_elwm.pc', pc)

cld = struct.pack('<i', 4) + b'cape'
vertices = [(c * 0.5, -r * 0.5, 0.0, c * 1.0, r * 0.5) for r in range(3) for c in range(2)]
cld += struct.pack('<i', len(vertices))
for x, y, z, u, v in vertices:
    cld += struct.pack('<3f8x3f2f', x, y, z, 0, 0, -1, u, v)
faces = [(0, 1, 2), (1, 3, 2), (2, 3, 4), (3, 5, 4)]
cld += struct.pack('<i', len(faces))
for f in faces:
    cld += struct.pack('<3H', *f)
write('cape.cld', cld)

write('hu.CTL', struct.pack('<i', 3) + b''.join(struct.pack('<256s', n.encode()) for n in ('a.dds', 'b.dds', 'c.dds')))
write('empty.CTL', struct.pack('<i', 0))
write('emblem.dat', struct.pack('<i', 2) + b''.join(struct.pack('<260s', n.encode()) for n in ('e1.dds', 'e2.dds')))

# The springs by the rule read directly: per particle, in this order, the neighbours right, left
# (from column 2), below, above (from row 2) and the four diagonals under the same bounds.
rows, cols = 10, 5
lines = []
for r in range(rows + 1):
    for c in range(cols + 1):
        candidates = [
            (c < cols, (r, c + 1)), (c >= 2, (r, c - 1)), (r < rows, (r + 1, c)), (r >= 2, (r - 1, c)),
            (r >= 2 and c >= 2, (r - 1, c - 1)), (r < rows and c >= 2, (r + 1, c - 1)),
            (r >= 2 and c < cols, (r - 1, c + 1)), (r < rows and c < cols, (r + 1, c + 1)),
        ]
        for ok, (r2, c2) in candidates:
            if ok:
                lines.append('%d %d %d %d' % (r, c, r2, c2))
with open(out + '/springs.txt', 'w') as f:
    f.write('\n'.join(lines) + '\n')
