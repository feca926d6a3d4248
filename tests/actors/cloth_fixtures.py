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

# A double-precision reference of the cape step: a 4 x 3 cape (rows 4, cols 3) of each cloth type,
# row 0 pinned where it was built, wind (0.3, 0, 0.2) x 0.5, 20 slices without collisions.
# reference<type>.txt holds the final positions, one "x y z" per particle in row-major order.
import math

R, C = 4, 3
WIND = (0.3 * 0.5, 0.0, 0.2 * 0.5)


def initial(r, c):
    return [0.1 * c, -0.12 * r, 0.02 * r * c]


def springs_of(rows, cols):
    out = []
    for r in range(rows + 1):
        for c in range(cols + 1):
            for ok, (r2, c2) in [
                (c < cols, (r, c + 1)), (c >= 2, (r, c - 1)), (r < rows, (r + 1, c)), (r >= 2, (r - 1, c)),
                (r >= 2 and c >= 2, (r - 1, c - 1)), (r < rows and c >= 2, (r + 1, c - 1)),
                (r >= 2 and c < cols, (r - 1, c + 1)), (r < rows and c < cols, (r + 1, c + 1)),
            ]:
                if ok:
                    out.append(((r, c), (r2, c2)))
    return out


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def length(a):
    return math.sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2])


def weight(r, c):
    if (r, c) in ((0, 0), (R, C)):
        return 1
    if (r, c) in ((R, 0), (0, C)):
        return 2
    if r in (0, R):
        return 3
    return 6


def simulate(kind):
    ks, kd, stretch = (600.0, 2.0, 1.5) if kind == 0 else (500.0, 1.0, 10.0)
    unit = 0.5 / 40.0 if kind == 0 else 0.5 / (2 * R * C)
    pos = {(r, c): initial(r, c) for r in range(R + 1) for c in range(C + 1)}
    vel = {k: [0.0, 0.0, 0.0] for k in pos}
    mass = {k: unit * weight(*k) / 3.0 for k in pos}
    pinned = {k: k[0] == 0 for k in pos}
    max_len = {(r, c): length(sub(pos[(r - 1, c)], pos[(r, c)])) * stretch for r in range(1, R + 1) for c in range(C + 1)}
    springs = [(a, b, length(sub(pos[a], pos[b]))) for a, b in springs_of(R, C)]

    def forces():
        f = {k: [0.0, 0.0, 0.0] for k in pos}
        for k in pos:
            if pinned[k]:
                continue
            v = vel[k]
            speed = length(v)
            n = [-x / (speed if speed > 0.0001 else 1.0) for x in v]
            n = [0.0 if abs(x) < 0.0001 else x for x in n]
            f[k][1] += mass[k] * -100.0
            for i in range(3):
                f[k][i] += n[i] * speed * speed * 0.01 + WIND[i]
        for a, b, rest in springs:
            d = sub(pos[a], pos[b])
            dv = sub(vel[a], vel[b])
            L = length(d)
            s = -(ks * (L - rest) + kd * (d[0] * dv[0] + d[1] * dv[1] + d[2] * dv[2]) / L) / L
            for i in range(3):
                if not pinned[a]:
                    f[a][i] += d[i] * s
                if not pinned[b]:
                    f[b][i] -= d[i] * s
        return f

    def integrate(f, h):
        for k in pos:
            if pinned[k]:
                continue
            for i in range(3):
                vel[k][i] += h * f[k][i] / mass[k]
                pos[k][i] += h * vel[k][i]

    h = 0.0005
    for _ in range(20):
        if kind == 0:
            integrate(forces(), h)
            for r in range(1, R + 1):
                for c in range(C + 1):
                    d = sub(pos[(r - 1, c)], pos[(r, c)])
                    L = length(d)
                    if L > max_len[(r, c)]:
                        for i in range(3):
                            pos[(r, c)][i] += d[i] / L * (L - max_len[(r, c)])
        else:
            for _ in range(3):
                f = forces()
                for r in range(1, R + 1):
                    for c in range(C + 1):
                        d = sub(pos[(r - 1, c)], pos[(r, c)])
                        if length(d) > 5 * max_len[(r, c)]:
                            f[(r, c)] = [0.0, 0.0, 0.0]
                            pos[(r, c)] = [pos[(r, c)][i] + d[i] * 0.5 for i in range(3)]
                            vel[(r, c)] = [0.0, 0.0, 0.0]
                        else:
                            f[(r, c)] = [f[(r, c)][i] + d[i] * 0.2 for i in range(3)]
                integrate(f, h)
    with open(out + '/reference%d.txt' % kind, 'w') as f:
        for r in range(R + 1):
            for c in range(C + 1):
                f.write('%.12g %.12g %.12g\n' % tuple(pos[(r, c)]))


simulate(0)
simulate(1)
