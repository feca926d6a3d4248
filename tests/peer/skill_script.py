"""The "skills" and "bolts" combat scripts (combat_script.SCRIPTS). "skills": casts and skill
results of every skill message, of the own character, of another character and of a monster, with
chosen results, ids and values. The skills are the sample table's combat skills: 45 a bolt with a
projectile, 42 a spell that lands at once, 40 a weapon skill, 53 a meteor spell, 47 and 90 heals, 48
an area heal, 150 a ranged weapon skill of kind 22; the monster skills 6 (bolt), 7 (a bite its
attack motion delivers), 8 (a heal of the monster), 415 (its projectile starts at the target)."""

ACTORS = {"caster": 3302, "dummy": 5203, "shaman": 5204}

LOOKS = {"caster": {"race": 0, "class": 3, "name": "Caster", "looks": [
    {"type": 0}, {"type": 0}, {"type": 0}, {"type": 0}, {"type": 0}, {"type": 1, "type_id": 1},
    {"type": 0}, {"type": 0}]}}


def _skill(msg, result, attacker, target, skill_id, level, hp, sp=0, mp=0, **extra):
    """A skill message of the common layout; a result of None for the layouts without one."""
    fields = {"result": result, "attacker": attacker, "target": target, "skill_id": skill_id, "level": level,
              "hp": hp, "sp": sp, "mp": mp}
    fields.update(extra)
    if result is None:
        del fields["result"]
    return (msg, fields)


def _mob(msg, result, skill_id, hp, variant=0, **extra):
    fields = {"result": result, "mob_id": "$shaman", "target": "$own", "variant": variant, "skill_id": skill_id,
              "level": 1, "hp": hp, "sp": 0, "mp": 0}
    fields.update(extra)
    return (msg, fields)


SKILLS = [
    ("appear", [
        ("Char_Vitals", {"hp": 300, "mp": 200, "sp": 200}),
        ("Mob_Appear", {"mob_id": "$dummy", "appear": 0, "mob_type": 2, "x": "$x+2", "z": "$z+2"}),
        ("Mob_Health", {"mob_id": "$dummy", "max_hp": 900, "hp": 900}),
        ("Mob_Appear", {"mob_id": "$shaman", "appear": 0, "mob_type": 3, "x": "$x+2.5", "z": "$z+3.5"}),
        ("Mob_Health", {"mob_id": "$shaman", "max_hp": 500, "hp": 300}),
        ("Zone_CharEnter", {"char_id": "$caster", "entry": 0, "direction": 0, "x": "$x+2", "y": "$y",
                            "z": "$z-2"})]),
    # Casts of the own character and of the other character.
    ("casts", [
        ("Skill_0516", {"caster": "$own", "mob_id": "$dummy", "skill_id": 45, "level": 2}),
        ("Skill_0510", {"source": "$caster", "target": "$own", "skill_id": 42, "level": 1})]),
    # Uses on characters: a bolt, a critical spell on the own character, a miss, a refusal, heals.
    ("uses", [
        _skill("Skill_Use", 0, "$own", "$caster", 45, 2, 40),
        _skill("Skill_Use", 1, "$caster", "$own", 42, 1, 25, 5),
        _skill("Skill_Use", 2, "$own", "$caster", 42, 1, 0),
        _skill("Skill_Use", 5, "$own", "$caster", 42, 1, 0),
        _skill("Skill_Use", 0, "$own", "$own", 47, 1, 12),
        _skill("Skill_Use", 0, "$caster", "$own", 90, 1, 8)]),
    # Uses on a monster: a bolt, a weapon skill, an effect-only meteor, a critical spell.
    ("uses_on_monster", [
        _skill("Skill_UseOnMob", 0, "$own", "$dummy", 45, 2, 60),
        _skill("Skill_UseOnMob", 0, "$own", "$dummy", 40, 1, 30),
        _skill("Skill_UseOnMob", 4, "$own", "$dummy", 53, 1, 0),
        _skill("Skill_UseOnMob", 1, "$own", "$dummy", 42, 1, 45)]),
    # Hits on characters: an outcome, the six-value attack, skill hits, armour-wearing and bare hits.
    ("hits", [
        ("Skill_050F", {"target": "$own", "skill_id": 42, "level": 1, "hp": 6, "sp": 0, "mp": 0}),
        _skill("Skill_0512", 0, "$caster", "$own", 40, 1, 20, extra1=4, extra2=0, extra3=0),
        _skill("Skill_0513", 0, "$caster", "$own", 42, 1, 15),
        _skill("Skill_0513", 0, "$caster", "$own", 150, 1, 9),
        _skill("Skill_0514", None, "$caster", "$own", 42, 1, 7),
        ("Skill_0515", {"attacker": "$caster", "target": "$own", "hp": 5, "sp": 0, "mp": 2})]),
    # Hits on a monster.
    ("hits_on_monster", [
        _skill("Skill_0518", 0, "$own", "$dummy", 40, 1, 35, extra1=0, extra2=0, extra3=0),
        _skill("Skill_0519", 1, "$own", "$dummy", 42, 1, 50),
        _skill("Skill_051A", None, "$own", "$dummy", 42, 1, 20),
        ("Skill_051B", {"attacker": "$own", "target": "$dummy", "hp": 10, "sp": 0, "mp": 0})]),
    # The monster's own skills and skill values on a monster.
    ("monster_skills", [
        _mob("Mob_Skill060B", 0, 7, 18, variant=1),
        _mob("Mob_Skill060B", 0, 6, 22),
        _mob("Mob_Skill060B", 0, 8, 40),
        _mob("Mob_Skill060C", 0, 7, 10, extra1=0, extra2=0, extra3=0),
        ("Mob_Skill060D", {"result": 0, "attacker": "$shaman", "target": "$own", "skill_id": 415, "level": 1,
                           "hp": 11, "sp": 0, "mp": 0}),
        ("Mob_Skill060E", {"attacker": "$shaman", "target": "$own", "skill_id": 6, "level": 1, "hp": 6,
                           "sp": 0, "mp": 0}),
        ("Mob_Skill060F", {"attacker": "$shaman", "target": "$own", "hp": 4, "sp": 0, "mp": 0}),
        ("Mob_State", {"mob_id": "$dummy", "skill_id": 48, "level": 1, "hp": 30, "sp": 0, "mp": 0})]),
]

# The "bolts" combat script: skills that land when their projectile arrives, a stage per cue around
# the own character's own bolt on the shaman (answered by the step's `skills`). A spell that lands
# at once comes first: the player takes it with the message and stands, which ends the attacking
# state a bare-handed fight leaves.
BOLTS = [
    ("appear", [
        ("Mob_Appear", {"mob_id": "$shaman", "appear": 0, "mob_type": 3, "x": "$x+2.5", "z": "$z+3.5"}),
        # The health the peer's details answer gives too.
        ("Mob_Health", {"mob_id": "$shaman", "max_hp": 100, "hp": 100}),
        ("Zone_CharEnter", {"char_id": "$caster", "entry": 0, "direction": 0, "x": "$x+2", "y": "$y",
                            "z": "$z-2"})]),
    ("clap", [_skill("Skill_Use", 0, "$caster", "$own", 42, 1, 5)]),
    ("venom", [_mob("Mob_Skill060B", 0, 6, 12)]),
    ("bolt", [("Skill_0510", {"source": "$caster", "target": "$own", "skill_id": 45, "level": 2}),
              _skill("Skill_Use", 0, "$caster", "$own", 45, 2, 30)]),
    ("leave", [("Mob_Remove", {"mob_id": "$shaman"})]),
]
