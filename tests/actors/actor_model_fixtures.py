# Writes one file of each actor model format with Python's struct module, as a second
# implementation of the layouts, into the folder given:
#   mesh.3DC (3 bones, 4 vertices, 2 triangles), anim.ANI (3 bones with keys),
#   list.ALT (3 entries, the middle one empty), parts.MLT, models.MON (2 models).
import struct
import sys

out = sys.argv[1]


def write(name, data):
    with open(out + '/' + name, 'wb') as f:
        f.write(data)


IDENTITY = (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)


def translation(x, y, z):
    return (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1)


def vertex(x, y, z, w, a, b, u, v):
    return struct.pack('<4f2B2x5f', x, y, z, w, a, b, 0, 0, 1, u, v)


# Skinned mesh: a name of 5 bytes, three bone offsets, four vertices, two triangles.
m = struct.pack('<i', 5) + b'body\0'
m += struct.pack('<i', 3) + struct.pack('<16f', *IDENTITY) + struct.pack('<16f', *translation(0, -1, 0))
m += struct.pack('<16f', *IDENTITY)
m += struct.pack('<i', 4)
m += vertex(0, 0, 0, 1.0, 0, 1, 0, 0)
m += vertex(1, 0, 0, 0.0, 0, 1, 1, 0)
m += vertex(1, 1, 0, 0.5, 1, 2, 1, 1)
m += vertex(0, 1, 0, 0.25, 2, 2, 0, 1)
m += struct.pack('<i', 2) + struct.pack('<6H', 0, 1, 2, 0, 2, 3)
write('mesh.3DC', m)

# Bone animation: 12 frames; bone 0 a root with rotation keys at 0, 3, 6, 9 about y, bone 1 a
# child with position keys only, bone 2 a child of 1 without keys.
a = struct.pack('<iiH', 7, 12, 3)
a += struct.pack('<i', -1) + struct.pack('<16f', *IDENTITY)
a += struct.pack('<i', 4)
for i, frame in enumerate((0, 3, 6, 9)):
    import math
    half = 0.25 * i
    a += struct.pack('<i4f', frame, 0, math.sin(half), 0, math.cos(half))
a += struct.pack('<i', 0)
a += struct.pack('<i', 0) + struct.pack('<16f', *translation(0, 1, 0))
a += struct.pack('<i', 0)
a += struct.pack('<i', 2) + struct.pack('<i3f', 0, 0, 1, 0) + struct.pack('<i3f', 10, 0, 2, 0)
a += struct.pack('<i', 1) + struct.pack('<16f', *translation(0, 2, 0))
a += struct.pack('<i', 0) + struct.pack('<i', 0)
write('anim.ANI', a)

# Action list: entry 0 names anim.ANI (chains to motion 2), entry 1 is empty, entry 2 names a
# missing file; stored names carry their terminating zero.
l = b'AL3' + struct.pack('<i', 3)
l += struct.pack('<i', 9) + b'anim.ANI\0' + struct.pack('<ii4f', 2, 2, 1.5, 6.5, 4.0, 0.0)
l += struct.pack('<i', 0)
l += struct.pack('<i', 12) + b'missing.ANI\0' + struct.pack('<ii4f', 1, 0, 0, 0, 0, 0)
write('list.ALT', l)

# Part list: two meshes, one texture, three entries.
p = b'ML2' + struct.pack('<i', 2)
p += struct.pack('<i', 9) + b'mesh.3DC\0' + struct.pack('<i', 10) + b'other.3DC\0'
p += struct.pack('<i', 1) + struct.pack('<i', 8) + b'skin.dds'
p += struct.pack('<i', 3) + struct.pack('<9i', 0, 0, 0, 1, 0, 1, -1, 5, 0)
write('parts.MLT', p)


def text(s):
    return struct.pack('<i', len(s)) + s


# Model list: model 0 skips 3 bytes, is translucent, has two motions (one "LOAD"), a sound, an
# effect list, two meshes and a bone effect; model 1 is empty.
o = b'MO2' + struct.pack('<i', 2)
o += struct.pack('<i', 3) + b'xyz' + struct.pack('<B', 128)
for s in (b'anim.ANI', b'LOAD', b'', b'', b'', b'', b'', b'', b'anim.ANI'):
    o += text(s)
for s in (b'hit.wav', b'', b'', b''):
    o += text(s)
for s in (b'mob.EFT', b'', b'', b''):
    o += text(s)
o += struct.pack('<i', 2) + text(b'mesh.3DC') + text(b'skin.dds') + text(b'mesh.3DC') + text(b'')
o += struct.pack('<f', 2.5) + struct.pack('<i', 1) + struct.pack('<ii', 2, 7)
o += struct.pack('<i', 0) + struct.pack('<B', 255) + text(b'') * 17 + struct.pack('<i', 0)
o += struct.pack('<f', 1.0) + struct.pack('<i', 0)
write('models.MON', o)
