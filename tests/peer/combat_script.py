"""Combat scripts of a world session (`combat` of `serve_world`): named tables of stages, each a list
of server messages that the session sends when the client sends the cue (`combat_cue`,
Char_EnterPortal by default), one stage per cue. A test drives the fight a stage at a time and looks
at the client between them.

Field values may name the script's actors: "$own" is the own character (`char_id` of the step), the
others are in ACTORS; "$x", "$y" and "$z" are the point the actors stand around (`combat_at`, [x, y,
z]), with an offset as in "$x+1.5". Extend a script by adding stages or messages to its table; the
looks of its characters go into LOOKS.

"basic": the own character's results 0-4 and refusals 5-11 on a monster, a monster's bites 0-4 on
the own character, an archer (bow, type 11) shooting a monster, an NPC striking the own character
and a monster, attackers out of view (character, monster and NPC), the own character's blows
killing a monster a blow per stage, and deaths by every killer kind
(1 a character, 2 a monster, 3 and 100 other, 255 none).

"duel": a personal and a guild duel from request to result. A stage may begin with checks,
("expect", message, fields): the client must have sent that message with those fields since the
cue before (the answers 0x2401, 0x2402 and 0x2502 of the player). The duelist and the guild foe
appear; the player's own challenge (0x2401) is refused; the duelist's challenge is accepted
(0x2402 answer 1) and the duel starts around the point, the fight signal follows, and the duelist
falls with the player's victory stored (0x2405 1); the guild foe's challenge is accepted (0x2502
answer 1), the guild duel starts, fights, gets two outcomes back to back (0x2505 1 and 3) and ends
with the foe leaving the area (0x2506 kind 0).

"duels_left": the duels a leave finds running. The duelist and the guild foe appear; the player's own
challenge (0x2401) is accepted at once and the duel starts; the fight signal follows; a guild duel
against guild 77 starts; the guild foe asks the player for a guild duel, a question left open. No
duel ends: the player leaves for the character selection in the middle of them.

"revival": the own character's revivals and a level-up, played after a script whose last stage
killed the own character ("basic"). Each revival first checks the player's answer to the revival
prompt (0x0553 answer 2, back to life here), then revives the character where it lies (0x0551 kind
1) with its pools full; between the two the character is killed again (0x0504 for the own
character); the last stage raises it a level with the level-up effect (0x051E)."""

import re

import sky_script
import skill_script

# The actors of the scripts: characters, monsters, NPCs and ids that are never placed.
ACTORS = {"archer": 3301, "target": 5201, "biter": 5202, "prey": 5203, "guard": 6201,
          "absent_char": 3999, "absent_mob": 5999, "absent_npc": 6999, "duelist": 3401, "guild_foe": 3402,
          **skill_script.ACTORS}

LOOKS = {"archer": {"race": 1, "class": 2, "name": "Archer", "looks": [
    {"type": 0}, {"type": 0}, {"type": 0}, {"type": 0}, {"type": 0}, {"type": 11, "type_id": 1},
    {"type": 0}, {"type": 0}]},
    "duelist": {"race": 0, "class": 0, "sex": 1, "name": "Duelist"},
    "guild_foe": {"race": 1, "class": 1, "name": "GuildFoe"}, **skill_script.LOOKS}


def _attacks(msg, attacker, target, damages):
    """One attack message per result code, with its (hp, sp, mp) damages."""
    return [(msg, {"result": result, "attacker": attacker, "target": target, "hp": hp, "sp": sp, "mp": mp})
            for result, (hp, sp, mp) in damages]


BASIC = [
    ("appear", [
        ("Char_Vitals", {"hp": 300, "mp": 200, "sp": 200}),
        ("Mob_Appear", {"mob_id": "$target", "appear": 0, "mob_type": 2, "x": "$x+1.5", "z": "$z+1.5"}),
        ("Mob_Health", {"mob_id": "$target", "max_hp": 500, "hp": 500}),
        ("Mob_Appear", {"mob_id": "$biter", "appear": 1, "mob_type": 3, "x": "$x-1.5", "z": "$z+1.5"}),
        ("Mob_Health", {"mob_id": "$biter", "max_hp": 500, "hp": 500}),
        ("Mob_Appear", {"mob_id": "$prey", "appear": 0, "mob_type": 2, "x": "$x+1.5", "z": "$z-1.5"}),
        ("Mob_Health", {"mob_id": "$prey", "max_hp": 75, "hp": 75}),
        ("Npc_Appear", {"npc_id": "$guard", "kind": 2, "type_id": 52, "x": "$x-1.5", "y": "$y",
                        "z": "$z-1.5", "direction": 0}),
        ("Zone_CharEnter", {"char_id": "$archer", "entry": 0, "direction": 0, "x": "$x+3", "y": "$y",
                            "z": "$z-1"})]),
    # Results 0-4 of the own character's blows; the damages of each pool differ in size.
    ("hits", _attacks("Attack_Mob", "$own", "$target",
                      [(r, (10 * (r + 1), r + 1, 100 * (r + 1))) for r in range(5)])),
    # Refusals: 5 asks for the nearest target (silent with a melee weapon), 6-11 print their reason.
    ("refusals", _attacks("Attack_Mob", "$own", "$target", [(r, (7, 7, 7)) for r in range(5, 12)])),
    ("bites", _attacks("Mob_Attack", "$biter", "$own", [(r, (r + 1, r + 6, r + 11)) for r in range(5)])),
    ("archer", _attacks("Attack_Mob", "$archer", "$target", [(0, (12, 0, 0))])),
    # The NPC's first blow lands when its second one starts.
    ("npc", [("Npc_AttackUser", {"result": 0, "npc_id": "$guard", "target": "$own", "hp": 9}),
             ("Npc_AttackMob", {"result": 1, "npc_id": "$guard", "target": "$biter", "hp": 15})]),
    # Attackers out of view hurt at once.
    ("unseen", _attacks("Attack_User", "$absent_char", "$own", [(0, (3, 4, 5))]) +
               _attacks("Mob_Attack", "$absent_mob", "$own", [(1, (6, 10, 20))]) +
               [("Npc_AttackUser", {"result": 0, "npc_id": "$absent_npc", "target": "$own", "hp": 2}),
                ("Npc_AttackMob", {"result": 0, "npc_id": "$absent_npc", "target": "$biter", "hp": 20})]),
    # The own character fights a monster to its death, a blow per cue: no health follows the blows,
    # so each one lowers the monster's HP where the swing lands, and the death told with the last
    # blow falls when that blow lands.
    ("prey blow", _attacks("Attack_Mob", "$own", "$prey", [(0, (20, 0, 0))])),
    ("prey critical", _attacks("Attack_Mob", "$own", "$prey", [(1, (30, 0, 0))])),
    ("prey kill", _attacks("Attack_Mob", "$own", "$prey", [(0, (25, 0, 0))]) +
                  [("Mob_Death", {"mob_id": "$prey", "killer_kind": 1, "killer_id": "$own"}),
                   ("Char_ExpChange", {"change": 100})]),
    ("deaths", [
        ("Mob_Health", {"mob_id": "$target", "max_hp": 500, "hp": 0}),
        ("Mob_Death", {"mob_id": "$target", "killer_kind": 1, "killer_id": "$own"}),
        ("Attack_User", {"result": 0, "attacker": "$absent_char", "target": "$archer", "hp": 65535}),
        ("Char_Death", {"char_id": "$archer", "killer_kind": 2, "killer_id": "$biter"}),
        ("Mob_Health", {"mob_id": "$biter", "max_hp": 500, "hp": 0}),
        ("Mob_Death", {"mob_id": "$biter", "killer_kind": 100, "killer_id": 0}),
        ("Char_Death", {"char_id": "$absent_char", "killer_kind": 255, "killer_id": 0}),
        ("Attack_User", {"result": 0, "attacker": "$absent_char", "target": "$own", "hp": 65535}),
        ("Char_Death", {"char_id": "$own", "killer_kind": 3, "killer_id": "$guard"})]),
]

# The duel's centre lies beside the point; the countdown and the fight run on the client's clock
# between the cues.
DUEL = [
    ("duelists", [
        ("Zone_CharEnter", {"char_id": "$duelist", "entry": 0, "direction": 0, "x": "$x+2", "y": "$y", "z": "$z+2"}),
        ("Zone_CharEnter", {"char_id": "$guild_foe", "entry": 0, "direction": 0, "x": "$x+3", "y": "$y",
                            "z": "$z+2"})]),
    ("own challenge refused", [
        ("expect", "Duel_Request", {"char_id": "$duelist"}),
        ("Duel_Request", {"requester": "$own", "requested": "$duelist"}),
        ("Duel_Answer", {"answer": 0, "char_id": "$duelist"})]),
    ("challenged", [("Duel_Request", {"requester": "$duelist", "requested": "$own"})]),
    ("duel start", [
        ("expect", "Duel_Answer", {"answer": 1}),
        ("Duel_Answer", {"answer": 1, "char_id": "$duelist"}),
        ("Duel_Start", {"x": "$x+1", "z": "$z+1"})]),
    ("fight", [("Duel_2404", {})]),
    ("won", [
        ("Duel_2405", {"code": 1}),
        ("Attack_User", {"result": 0, "attacker": "$absent_char", "target": "$duelist", "hp": 65535}),
        ("Char_Death", {"char_id": "$duelist", "killer_kind": 1, "killer_id": "$own"})]),
    ("guild challenged", [("GuildDuel_Request", {"requester": "$guild_foe", "requested": "$own"})]),
    ("guild duel start", [
        ("expect", "GuildDuel_Answer", {"answer": 1}),
        ("GuildDuel_Answer", {"answer": 1, "char_id": "$guild_foe"}),
        ("GuildDuel_Start", {"x": "$x+1", "z": "$z+1", "value": 77})]),
    ("guild fight", [("GuildDuel_2504", {})]),
    ("guild outcomes", [("GuildDuel_2505", {"code": 1}), ("GuildDuel_2505", {"code": 3})]),
    ("guild end", [("GuildDuel_End", {"outcome": 0, "char_id": "$guild_foe"})]),
]

DUELS_LEFT = [
    DUEL[0],
    ("own challenge accepted", [
        ("expect", "Duel_Request", {"char_id": "$duelist"}),
        ("Duel_Request", {"requester": "$own", "requested": "$duelist"}),
        ("Duel_Answer", {"answer": 1, "char_id": "$duelist"}),
        ("Duel_Start", {"x": "$x+1", "z": "$z+1"})]),
    ("fight", [("Duel_2404", {})]),
    ("guild duel start", [("GuildDuel_Start", {"x": "$x+1", "z": "$z+1", "value": 77})]),
    ("guild challenged", [("GuildDuel_Request", {"requester": "$guild_foe", "requested": "$own"})]),
]

_REVIVED = [
    ("expect", "Char_0553", {"answer": 2}),
    ("Char_Warp", {"char_id": "$own", "kind": 1, "exp": 500, "x": "$x", "y": "$y", "z": "$z"}),
    ("Char_Vitals", {"hp": 300, "mp": 200, "sp": 200})]

REVIVAL = [
    ("revived", _REVIVED),
    ("own death", [
        ("Attack_User", {"result": 0, "attacker": "$absent_char", "target": "$own", "hp": 65535}),
        ("Char_Death", {"char_id": "$own", "killer_kind": 1, "killer_id": "$absent_char"})]),
    ("revived again", _REVIVED),
    ("level up", [("0x051E", {"char_id": "$own", "level": 11, "stat_points": 5, "skill_points": 1,
                              "exp_level": 400, "exp_next": 2000})]),
]

SCRIPTS = {"basic": BASIC, "duel": DUEL, "duels_left": DUELS_LEFT, "revival": REVIVAL,
           "weather": sky_script.WEATHER_STAGES, "skills": skill_script.SKILLS, "bolts": skill_script.BOLTS}

_NAME = re.compile(r"^\$(\w+)([+-][0-9.]+)?$")


class CombatScript:
    """`send(name, fields)` sends one server message."""

    def __init__(self, step, char_id, send, error=ValueError):
        name = step.get("combat")
        if name not in SCRIPTS:
            raise ValueError("no combat script %r" % (name,))
        self.stages = SCRIPTS[name]
        self.cue = step.get("combat_cue", "Char_EnterPortal")
        x, y, z = (float(v) for v in step.get("combat_at", [0.0, 0.0, 0.0]))
        self.names = dict(ACTORS, own=char_id, x=x, y=y, z=z)
        self.send = send
        self.error = error
        self.played = 0
        self.heard = []

    def looks(self):
        """The User_Appearance fields of the script's characters, by id."""
        return {ACTORS[who]: dict(fields, char_id=ACTORS[who]) for who, fields in LOOKS.items()}

    def done(self):
        return self.played >= len(self.stages)

    def on_frame(self, name, values):
        """Notes a client frame for the next stage's checks."""
        self.heard.append((name, values))

    def play_next(self):
        """Checks what the next stage expects of the client, then sends it; returns its name."""
        name, sends = self.stages[self.played]
        self.played += 1
        for entry in sends:
            if entry[0] == "expect":
                self._check(name, entry[1], {key: self._value(v) for key, v in entry[2].items()})
        self.heard = []
        for message, fields in (e for e in sends if e[0] != "expect"):
            self.send(message, {key: self._value(v) for key, v in fields.items()})
        return name

    def _check(self, stage, message, fields):
        for heard, values in self.heard:
            if heard == message and all(int(values.get(k, -1)) == int(v) for k, v in fields.items()):
                return
        raise self.error("stage %r: no %s with %r from the client" % (stage, message, fields))

    def _value(self, value):
        match = _NAME.match(value) if isinstance(value, str) else None
        if not match:
            return value
        base = self.names[match.group(1)]
        return float(base) + float(match.group(2)) if match.group(2) else base
