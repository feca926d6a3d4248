"""The world session's checks of the client's target messages: selections (0x0302, 0x0305), the
announcements of the selected target (0x0308 and 0x0309 with the target id, 0x030A alone), the stop
of the automatic attack (0x0212) and attacks on characters (0x0502), each after a position report.

The checks look at order and form only, never at how long the client took."""

import struct

SELECT_CHARACTER = 0x0302
SELECT_MONSTER = 0x0305
ANNOUNCE_CHARACTER = 0x0308
ANNOUNCE_MONSTER = 0x0309
ANNOUNCE_NONE = 0x030A
STOP_AUTO_ATTACK = 0x0212
ATTACK_CHARACTER = 0x0502
MOVE_REPORT = 0x0501

COUNTED = {
    SELECT_CHARACTER: "selections",
    SELECT_MONSTER: "selections",
    ANNOUNCE_CHARACTER: "announcements",
    ANNOUNCE_MONSTER: "announcements",
    ANNOUNCE_NONE: "deselections",
    STOP_AUTO_ATTACK: "stops",
    ATTACK_CHARACTER: "attacks",
}


class TargetChecks:
    """Fed every frame of a world session; `finish` compares the counts with the step's
    `min_selections`, `min_announcements`, `min_deselections`, `min_stops` and `min_attacks`. With
    `announce_only_selected` an announcement must name a target the client selected by a click
    before (keys select without a message)."""

    def __init__(self, step, error):
        self.step = step
        self.error = error
        self.counts = {name: 0 for name in set(COUNTED.values())}
        self.selected = set()
        self.reported_since_select = False

    def on_frame(self, opcode, payload):
        name = COUNTED.get(opcode)
        if name:
            self.counts[name] += 1
        if opcode == MOVE_REPORT:
            self.reported_since_select = True
        elif opcode in (SELECT_CHARACTER, SELECT_MONSTER):
            self.selected.add((opcode, self._id(payload, opcode)))
            self.reported_since_select = False
        elif opcode in (ANNOUNCE_CHARACTER, ANNOUNCE_MONSTER):
            if len(payload) != 6:
                raise self.error("announcement 0x%04X of %d bytes" % (opcode, len(payload)))
            kind = SELECT_CHARACTER if opcode == ANNOUNCE_CHARACTER else SELECT_MONSTER
            target = self._id(payload, opcode)
            if (kind, target) not in self.selected and self.step.get("announce_only_selected", False):
                raise self.error("announcement of %d, which was never selected" % target)
        elif opcode == ANNOUNCE_NONE:
            if len(payload) != 2:
                raise self.error("0x030A of %d bytes" % len(payload))
        elif opcode == ATTACK_CHARACTER:
            target = self._id(payload, opcode)
            if (SELECT_CHARACTER, target) not in self.selected:
                raise self.error("attack on %d, which was never selected" % target)
            if not self.reported_since_select:
                raise self.error("attack on %d without a position report before it" % target)

    def _id(self, payload, opcode):
        if len(payload) < 6:
            raise self.error("0x%04X without its id" % opcode)
        return struct.unpack_from("<I", payload, 2)[0]

    def finish(self):
        for name, got in sorted(self.counts.items()):
            want = int(self.step.get("min_" + name, 0))
            if got < want:
                raise self.error("%d %s, expected at least %d" % (got, name, want))
