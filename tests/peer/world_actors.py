"""Monsters and NPCs of a world session (the `monsters` and `npcs` of `serve_world`): placed when the
session starts, walked along their paths on the session's move ticks, their health and speed values
kept and answered to the client's details (0x0304) and target (0x0305) requests, and, when a script
asks, taken out of view and brought back.

Monster keys: `mob_id`, `mob_type` (1), `appear` (1: the appear effect), `x`, `z`, `max_hp` (with it
the health message 0x0608 follows the appearance), `hp` (`max_hp` or 100), `speed` ([animation class,
movement class], [3, 2]; given, the speed message 0x0609 follows), `path` (list of [x, z] or [x, z,
mode]; mode 0 walks, 1 runs, default `mode`), `every` (ticks per leg of the path, 1), `regen` (HP
regained per tick below the maximum, each a 0x0610), `leave_after` (ticks), `leave` ("remove" 0x0602
or "delete" 0x0604), `return_after` (ticks out of view before appearing again).

NPC keys: `npc_id`, `kind` (1), `type_id` (1), `x`, `y`, `z`, `direction` (degrees), `path` (list of
[x, y, z]), `moving` (the move's flag byte, 0), `every`, `leave_after`, `return_after`.

Archer keys (`archers`: characters the script placed, with a ranged weapon in their looks, that shoot
a monster): `char_id`, `target` (a monster's `mob_id`), `every` (ticks between shots, 1), `damage`
(5), `result` (0) or `results` (a list of results the shots take in turn). A shot is an Attack_Mob
(0x0503) from the archer while the target is in view and has more HP than the damage (the archer
never kills); the target's HP drops by what the shot's result deals (`dealt`).

Speaker keys (`speakers`: characters the script placed that talk): `char_id`, `lines` (texts said in
turn), `every` (ticks between lines, 1), `kind` ("normal": Chat_Normal 0x1101, the default; "area":
Chat_Area 0x1107), `unasked` (false). The first line comes on the first tick; a speaker among the
step's `others` (whose name the client learns only from the looks it asks for, 0x0303) waits until the
client has asked for them, so that no line reaches the client from a character it cannot name yet,
unless it is `unasked`: then it talks at once, as a server does, and the client has to ask."""


def dealt(result, damage):
    """The HP a blow of `damage` takes with its result code: a critical (1) twice the damage, a normal
    hit (0) the damage, the results shown without a hit (2, 3) and the silent one (4) nothing."""
    return 2 * damage if result == 1 else damage if result == 0 else 0


class Results:
    """The result codes a series of blows takes in turn (0 when the list is empty)."""

    def __init__(self, codes):
        self.codes = [int(r) for r in codes] or [0]
        self.count = 0

    def peek(self):
        return self.codes[self.count % len(self.codes)]

    def next(self):
        code = self.peek()
        self.count += 1
        return code


class Actor:
    def __init__(self, spec):
        self.spec = spec
        self.every = max(1, int(spec.get("every", 1)))
        self.leave_after = spec.get("leave_after")
        self.return_after = spec.get("return_after")
        self.ticks = 0  # ticks in the current state (in view or out of it)
        self.leg = 0
        self.present = True

    def step(self):
        """One tick: "leave", "return", "move" or None."""
        self.ticks += 1
        if self.present:
            if self.leave_after is not None and self.ticks >= int(self.leave_after):
                self.present, self.ticks = False, 0
                return "leave"
            if self.spec.get("path") and self.ticks % self.every == 0:
                return "move"
            return None
        if self.return_after is not None and self.ticks >= int(self.return_after):
            self.present, self.ticks, self.leg = True, 0, 0
            return "return"
        return None

    def next_point(self):
        path = self.spec["path"]
        point = path[self.leg % len(path)]
        self.leg += 1
        return point


class Monster(Actor):
    def __init__(self, spec):
        super().__init__(spec)
        self.mob_id = int(spec["mob_id"])
        self.max_hp = spec.get("max_hp")
        self.hp = int(spec.get("hp", self.max_hp if self.max_hp is not None else 100))
        self.speed = spec.get("speed", [3, 2])


class Npc(Actor):
    def __init__(self, spec):
        super().__init__(spec)
        self.npc_id = int(spec["npc_id"])


class Archer:
    def __init__(self, spec):
        self.char_id = int(spec["char_id"])
        self.target = int(spec["target"])
        self.every = max(1, int(spec.get("every", 1)))
        self.damage = int(spec.get("damage", 5))
        self.results = Results(spec.get("results", [spec.get("result", 0)]))
        self.ticks = 0


class Speaker:
    def __init__(self, spec, waits=False):
        self.char_id = int(spec["char_id"])
        self.waits = waits
        self.lines = list(spec.get("lines", ["Hello"]))
        self.every = max(1, int(spec.get("every", 1)))
        self.message = "Chat_Area" if spec.get("kind") == "area" else "Chat_Normal"
        self.ticks = 0
        self.said = 0


class WorldActors:
    """`send(name, fields)` sends one server message."""

    def __init__(self, step, send):
        self.send = send
        self.monsters = {int(m["mob_id"]): Monster(m) for m in step.get("monsters", [])}
        self.npcs = {int(n["npc_id"]): Npc(n) for n in step.get("npcs", [])}
        self.archers = [Archer(a) for a in step.get("archers", [])]
        named_by_looks = {int(o["char_id"]) for o in step.get("others", []) if "char_id" in o}
        self.speakers = [Speaker(s, int(s["char_id"]) in named_by_looks and not s.get("unasked"))
                         for s in step.get("speakers", [])]

    def __bool__(self):
        return bool(self.monsters or self.npcs or self.archers or self.speakers)

    def start(self):
        for monster in self.monsters.values():
            self._appear_monster(monster)
        for npc in self.npcs.values():
            self._appear_npc(npc)

    def tick(self):
        for monster in self.monsters.values():
            self._step_monster(monster)
        for npc in self.npcs.values():
            self._step_npc(npc)
        for archer in self.archers:
            self._step_archer(archer)
        for speaker in self.speakers:
            self._step_speaker(speaker)

    def on_frame(self, opcode, values):
        """Answers the client's monster requests; True when the frame was one of them."""
        if opcode not in (0x0304, 0x0305):
            return False
        mob_id = int(values.get("mob_id", 0))
        monster = self.monsters.get(mob_id)
        hp = monster.hp if monster else 100
        if opcode == 0x0304:
            value1, value2 = monster.speed if monster else (0, 0)
            self.send("User_MobInfo", {"mob_id": mob_id, "hp": hp, "value1": value1, "value2": value2})
        else:
            self.send("User_MobTarget", {"mob_id": mob_id, "hp": hp})
        return True

    def change_health(self, mob_id, change):
        """Moves a monster's HP by `change` (kept at 0 or above) and tells the client (0x0610)."""
        monster = self.monsters.get(mob_id)
        if monster is None:
            return None
        change = max(change, -monster.hp)
        monster.hp += change
        self.send("Mob_HealthChange", {"mob_id": mob_id, "hp": change})
        return monster.hp

    def _appear_monster(self, monster):
        spec = monster.spec
        self.send("Mob_Appear", {"mob_id": monster.mob_id, "appear": int(spec.get("appear", 1)),
                                 "mob_type": int(spec.get("mob_type", 1)), "x": float(spec.get("x", 0.0)),
                                 "z": float(spec.get("z", 0.0))})
        if monster.max_hp is not None:
            self.send("Mob_Health", {"mob_id": monster.mob_id, "max_hp": int(monster.max_hp), "hp": monster.hp})
        if "speed" in spec:
            self.send("Mob_0609", {"mob_id": monster.mob_id, "value1": int(monster.speed[0]),
                                   "value2": int(monster.speed[1])})

    def _step_monster(self, monster):
        what = monster.step()
        if what == "leave":
            name = "Mob_Delete" if monster.spec.get("leave") == "delete" else "Mob_Remove"
            self.send(name, {"mob_id": monster.mob_id})
        elif what == "return":
            self._appear_monster(monster)
        elif what == "move":
            point = monster.next_point()
            mode = int(point[2]) if len(point) > 2 else int(monster.spec.get("mode", 0))
            self.send("Mob_Move", {"mob_id": monster.mob_id, "mode": mode, "x": float(point[0]),
                                   "z": float(point[1])})
        regen = int(monster.spec.get("regen", 0))
        if monster.present and regen and monster.max_hp is not None and 0 < monster.hp < int(monster.max_hp):
            self.change_health(monster.mob_id, min(regen, int(monster.max_hp) - monster.hp))

    def _appear_npc(self, npc):
        spec = npc.spec
        self.send("Npc_Appear", {"npc_id": npc.npc_id, "kind": int(spec.get("kind", 1)),
                                 "type_id": int(spec.get("type_id", 1)), "x": float(spec.get("x", 0.0)),
                                 "y": float(spec.get("y", 0.0)), "z": float(spec.get("z", 0.0)),
                                 "direction": int(spec.get("direction", 0))})

    def _step_npc(self, npc):
        what = npc.step()
        if what == "leave":
            self.send("Npc_Remove", {"npc_id": npc.npc_id})
        elif what == "return":
            self._appear_npc(npc)
        elif what == "move":
            x, y, z = (float(v) for v in npc.next_point())
            self.send("Npc_Move", {"npc_id": npc.npc_id, "moving": int(npc.spec.get("moving", 0)),
                                   "x": x, "y": y, "z": z})

    def _step_archer(self, archer):
        archer.ticks += 1
        target = self.monsters.get(archer.target)
        if archer.ticks % archer.every or target is None or not target.present:
            return
        result = archer.results.peek()
        hp = dealt(result, archer.damage)
        if target.hp <= hp:
            return
        archer.results.next()
        target.hp -= hp
        self.send("Attack_Mob", {"result": result, "attacker": archer.char_id, "target": target.mob_id, "hp": hp})

    def looks_asked(self, char_id):
        """The client asked for a character's looks: it has the name a speaker's lines show."""
        for speaker in self.speakers:
            if speaker.char_id == char_id:
                speaker.waits = False

    def _step_speaker(self, speaker):
        if speaker.waits:
            return
        speaker.ticks += 1
        if (speaker.ticks - 1) % speaker.every or not speaker.lines:
            return
        text = speaker.lines[speaker.said % len(speaker.lines)]
        speaker.said += 1
        self.send(speaker.message, {"speaker": speaker.char_id, "text": text.encode("latin-1").hex()})
