# Writes one file of each scenery model format with Python's struct module, as a second
# implementation of the layouts: model.smod, anim.sani and def.sman in the folder given.
import struct
import sys

out = sys.argv[1]


def vert(x, y, z, u=0.0, v=0.0):
    return struct.pack('<6fI2f', x, y, z, 0, 1, 0, 0xFFFFFFFF, u, v)


# Static model: sphere (replaced on load), box, two meshes (the second without a texture) that
# share two corners, the collision box, no stored collision mesh.
m = struct.pack('<4f', 9, 9, 9, 9) + struct.pack('<6f', 0, 0, 0, 1, 1, 1)
m += struct.pack('<i', 2)
name = b'tex.dds\0'
m += struct.pack('<i', len(name)) + name
m += struct.pack('<i', 3) + vert(0, 0, 0) + vert(0, 1, 0) + vert(1, 1, 0)
m += struct.pack('<i', 1) + struct.pack('<3H', 0, 1, 2)
m += struct.pack('<i', 0)
m += struct.pack('<i', 3) + vert(1, 1, 0) + vert(1, 0, 0) + vert(0.005, 0, 0)
m += struct.pack('<i', 1) + struct.pack('<3H', 0, 1, 2)
m += struct.pack('<6f', -1, -2, -3, 4, 5, 6)
m += struct.pack('<I', 0)
open(out + '/model.smod', 'wb').write(m)

# Animated model: sphere as read, first box, one part of three frames (frame f moved by f along
# x), second box, a stored collision mesh of one triangle.
a = struct.pack('<4f', 1, 2, 3, 4) + struct.pack('<6f', 0, 0, 0, 2, 2, 2)
a += struct.pack('<3i', 1, 3, 100)
a += struct.pack('<i', 0)
a += struct.pack('<i', 1) + struct.pack('<3H', 0, 2, 1)
a += struct.pack('<i', 3)
for f in range(3):
    a += vert(f, 0, 0) + vert(f, 1, 0) + vert(f + 1, 1, 0)
a += struct.pack('<6f', 0, 0, 0, 0.5, 0.5, 0.5)
a += struct.pack('<I', 1) + struct.pack('<i', 3) + struct.pack('<9f', 0, 0, 0, 0, 1, 0, 1, 0, 0)
a += struct.pack('<i', 1) + struct.pack('<3H', 0, 1, 2)
open(out + '/anim.sani', 'wb').write(a)

# Animated-prop definition: 108 bytes, most values unlike the defaults.
d = struct.pack('<2i3f3fi', 50, 0, 0, 1, 0, 0.5, 0.01, 2.0, 120)
d += struct.pack('<i3f2f', 1, 0, 0, 1, 0.02, 3.0)
d += struct.pack('<i3ff', 0, 0, 1, 0, 0.03)
d += struct.pack('<2H3f3f', 1, 250, 0, 0, 1, 0.1, 1.02, 5.0)
assert len(d) == 108
open(out + '/def.sman', 'wb').write(d)
