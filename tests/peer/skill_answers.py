"""The skill server of a world session (`skills` and `casters` of `serve_world`).

`skills` maps the server byte of a learned skill (the number the client sends in 0x0511 and 0x0517,
as a string key) to its answer: {"skill_id", "level", "hp", "sp", "mp", "result", "cast_ms"}. A
request is answered with the cast (0x0510 on a character, 0x0516 on a monster) at once and the
skill's result (0x0511 or 0x0517) `cast_ms` later (default 1000). `casters` lists monsters that
cast on the own character: {"mob_id", "skill_id", "every" (seconds), "hp", "message" (a monster
skill message, Mob_Skill060B by default), "variant", "count" (casts in all; no end by default)}; the
first cast comes `every` seconds after the start. With `end_effects`, a use of skill number 255 (the
effect bar's right click, which asks to end the own active effect whose key it names) is answered
with the effect's removal (0x050E) and Char_ReplyPending, which reopens the client's action gate;
without it, as an unknown skill."""

# The skill number of a request to end an own active effect; its target is the effect's key.
END_EFFECT = 255


class SkillAnswers:
    """`send(name, fields)` sends one server message."""

    def __init__(self, step, char_id, send, now):
        self.skills = {int(k): v for k, v in step.get("skills", {}).items()}
        self.casters = [dict(c, next=now + float(c.get("every", 5))) for c in step.get("casters", [])]
        self.char_id = char_id
        self.send = send
        self.end_effects = bool(step.get("end_effects", False))
        self.pending = []
        self.answered = 0

    def on_frame(self, opcode, values, now):
        """Answers a skill request; False for any other frame."""
        if opcode not in (0x0511, 0x0517):
            return False
        on_mob = opcode == 0x0517
        target = int(values.get("mob_id" if on_mob else "target", 0))
        if self.end_effects and not on_mob and int(values.get("skill", -1)) == END_EFFECT:
            self.send("Char_BuffRemove", {"key": target})
            self.send("Char_ReplyPending", {})
            return True
        skill = self.skills.get(int(values.get("skill", -1)))
        if skill is None:
            self.send("Skill_UseOnMob" if on_mob else "Skill_Use",
                      {"result": 6, "attacker": self.char_id, "target": target, "skill_id": 0, "level": 1})
            return True
        skill_id, level = int(skill["skill_id"]), int(skill.get("level", 1))
        if on_mob:
            self.send("Skill_0516", {"caster": self.char_id, "mob_id": target, "skill_id": skill_id, "level": level})
        else:
            self.send("Skill_0510", {"source": self.char_id, "target": target, "skill_id": skill_id, "level": level})
        result = ("Skill_UseOnMob" if on_mob else "Skill_Use",
                  {"result": int(skill.get("result", 0)), "attacker": self.char_id, "target": target,
                   "skill_id": skill_id, "level": level, "hp": int(skill.get("hp", 0)),
                   "sp": int(skill.get("sp", 0)), "mp": int(skill.get("mp", 0))})
        self.pending.append((now + int(skill.get("cast_ms", 1000)) / 1000.0, result))
        return True

    def tick(self, now):
        """Sends the results and the monsters' casts that are due."""
        for due, (name, fields) in list(self.pending):
            if now >= due:
                self.pending.remove((due, (name, fields)))
                self.send(name, fields)
                self.answered += 1
        for caster in self.casters:
            if now < caster["next"] or caster.get("count", -1) == 0:
                continue
            caster["next"] = now + float(caster.get("every", 5))
            if "count" in caster:
                caster["count"] -= 1
            self.send(caster.get("message", "Mob_Skill060B"),
                      {"result": 0, "mob_id": int(caster["mob_id"]), "target": self.char_id,
                       "variant": int(caster.get("variant", 0)), "skill_id": int(caster["skill_id"]),
                       "level": 1, "hp": int(caster.get("hp", 10)), "sp": 0, "mp": 0})
