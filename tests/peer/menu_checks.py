"""The world session's checks of the context menu's requests: party (0x0B02, 0x0B05 to 0x0B07),
trade (0x0A01), shop view (0x2309), duels (0x2401, 0x2501), 0x021D, inspection (0x0307) and the raid
requests (0x0B13, 0x0B14, 0x0B17, 0x0B1A). Each carries the id of the character the menu was
opened for (0x0B05, leaving the party, carries nothing)."""

import struct

# opcode -> whether a 32-bit character id follows it
MENU_REQUESTS = {
    0x0B02: True, 0x0B05: False, 0x0B06: True, 0x0B07: True, 0x0A01: True, 0x2309: True,
    0x2401: True, 0x2501: True, 0x021D: True, 0x0307: True, 0x0B13: True, 0x0B14: True,
    0x0B17: True, 0x0B1A: True,
}


class MenuChecks:
    """Fed every frame of a world session. The step's `menu_requests` maps opcodes ("0x0B02") to
    the character id they must carry; `finish` demands that each of them came at least once. A
    menu request the step does not list, or one with another id, is a fault at once."""

    def __init__(self, step, error):
        self.error = error
        self.wanted = {int(k, 16): int(v) for k, v in step.get("menu_requests", {}).items()}
        self.seen = set()

    def on_frame(self, opcode, payload):
        if opcode not in MENU_REQUESTS or not self.wanted:
            return
        if opcode not in self.wanted:
            raise self.error("menu request 0x%04X, which the script does not expect" % opcode)
        if MENU_REQUESTS[opcode]:
            if len(payload) != 6:
                raise self.error("menu request 0x%04X of %d bytes" % (opcode, len(payload)))
            got = struct.unpack_from("<I", payload, 2)[0]
            if got != self.wanted[opcode]:
                raise self.error("menu request 0x%04X for %d, expected %d" % (opcode, got, self.wanted[opcode]))
        elif len(payload) != 2:
            raise self.error("menu request 0x%04X of %d bytes" % (opcode, len(payload)))
        self.seen.add(opcode)

    def finish(self):
        missing = sorted(set(self.wanted) - self.seen)
        if missing:
            raise self.error("no menu request " + ", ".join("0x%04X" % m for m in missing))
