# Writes the item model formats with Python's struct module, as a second implementation of the
# layouts, into the folder given, and the expected key-frame interpolation computed with numpy:
#   item.3DO    4 vertices, 2 triangles, end frame 30, key frames at 0, 10 and 30
#   plain.3DO   the same mesh without key frames
#   list.ITM    2 meshes, 2 textures, 3 entries: 24 bytes, 40 bytes (a trail), 24 bytes
#   interp.bin  per sample time: float32 time, then every vertex's x, y, z, nx, ny, nz
import struct
import sys

import numpy as np

out = sys.argv[1]


def write(name, data):
    with open(out + '/' + name, 'wb') as f:
        f.write(data)


rng = np.random.default_rng(44)
VERTICES = 4
KEYS = (0, 10, 30)
END_FRAME = 30
positions = rng.uniform(-2, 2, (len(KEYS), VERTICES, 3)).astype(np.float32)
normals = rng.uniform(-1, 1, (len(KEYS), VERTICES, 3)).astype(np.float32)
uv = np.array([[0, 0], [1, 0], [1, 1], [0, 1]], dtype=np.float32)


def mesh(keyed):
    m = struct.pack('<i', 5) + b'blade'
    m += struct.pack('<i', VERTICES)
    for v in range(VERTICES):
        m += struct.pack('<8f', *positions[0][v], *normals[0][v], *uv[v])
    m += struct.pack('<i', 2) + struct.pack('<6H', 0, 1, 2, 0, 2, 3)
    m += struct.pack('<ii', END_FRAME, len(KEYS) if keyed else 0)
    if keyed:
        for k, frame in enumerate(KEYS):
            m += struct.pack('<i', frame)
            for v in range(VERTICES):
                m += struct.pack('<6f', *positions[k][v], *normals[k][v])
    return m


write('item.3DO', mesh(True))
write('plain.3DO', mesh(False))

# Linear interpolation inside the key interval that holds t; past the last key, the last key.
samples = b''
for t in (0.0, 2.5, 9.0, 10.0, 17.25, 29.0, 30.0):
    t32 = np.float32(t)
    if t32 >= KEYS[-1]:
        p, n = positions[-1], normals[-1]
    else:
        b = max(i for i in range(len(KEYS)) if KEYS[i] <= t32)
        f = np.float32((t32 - KEYS[b]) / np.float32(KEYS[b + 1] - KEYS[b]))
        p = positions[b] + f * (positions[b + 1] - positions[b])
        n = normals[b] + f * (normals[b + 1] - normals[b])
    samples += struct.pack('<f', t) + np.concatenate([p, n], axis=1).astype('<f4').tobytes()
write('interp.bin', samples)


def name(text):
    data = text.encode() + b'\0'
    return struct.pack('<i', len(data)) + data


l = b'ITM' + struct.pack('<i', 2) + name('blade.3DO') + name('hilt.3DO')
l += struct.pack('<i', 2) + name('blade.dds') + name('hilt.dds')
l += struct.pack('<i', 3)
# mesh, texture, glow, trail kind, has trail; [reserved, colour x 3, reserved byte, base, tip]; solid
l += struct.pack('<5i', 0, 1, -1, 0, 0) + struct.pack('<i', 1)
l += struct.pack('<5i', 1, 0, 4, 7, 1) + struct.pack('<i4Bff', 99, 10, 20, 30, 0, 0.25, 1.5)
l += struct.pack('<i', 0)
l += struct.pack('<5i', 1, 1, 2, 0, 0) + struct.pack('<i', 1)
write('list.ITM', l)
