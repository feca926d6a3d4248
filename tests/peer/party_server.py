"""The party and raid server of a world session (`party` of `serve_world`).

`party`: {"from" (the inviting character's char_id), "after" (seconds after the step began until
the invitation, default 15), "members" (party member records of Party_Join, the inviter first; a
member's fields as PARTY_MEMBER of messages_server_game), "stages" (a list of {"after": seconds
after the join, "msg", "fields"} sent in turn once the party formed: joins, leaves, expulsions,
leader changes), "values_every" (seconds between member values; 0 none, default 3), "raid"
({"joiner": a member record that joins the raid at "slot" after "join_after" seconds (default 2),
"result": a UnionParty_0B19 result sent after the founding, "break_after": seconds after the
founding until the server ends the raid; none by default}), "again" (seconds until the next
invitation after a refusal; none by default), "give_up_after" (seconds until an unanswered
invitation is withdrawn, default 60), "invite_back" (true: no timer; the inviter asks as
soon as the player invites it, 0x0B02 naming it)}.

The inviter asks the own character to join (0x0B02), not while the duel challenger's question is
open (the serving loop holds a due invitation until that one is answered); the answer (0x0B03) must name the own
character and be 0 (join) or 1 (refuse), else the step fails. A join is answered with the party
(0x0B01: the members, the own record last, the inviter leading), then the stages follow. Member
values (HP of the first member, its maximum, position and level) come every `values_every` seconds,
by the party messages while in a party and by the raid variants (0x0C0A...) while in a raid.

Raid answers: the founding (client 0x0B0E, the division 1, 2 or 4) is answered with 0x0B0E, the
own slot leading and slot 0 as sub-leader; the full list (0x0B0B) and the joiner (0x0B0C) follow;
a move (0x0B12, two slots 0..29), the division rule (0x0B0F), auto-join (0x0B10), leader (0x0B17)
and sub-leader (0x0B13) changes are answered with the same values, a leave (0x0B0D) with the own
id. The own party leave (0x0B05) is answered with the own id. A map alarm (0x0B1C) is sent back as
received."""

class PartyError(Exception):
    pass


class PartyServer:
    """`send(name, fields)` sends one server message; `error` is the exception a wrong request raises."""

    def __init__(self, step, char_id, send, now, error=PartyError):
        self.cfg = step.get("party")
        self.char_id = char_id
        self.send = send
        self.error = error
        self.state = "waiting"
        self.asked_at = 0.0
        self.withdrawn = False
        self.due = (now + float(self.cfg.get("after", 15))
                    if self.cfg and not self.cfg.get("invite_back") else None)
        self.answers = []
        self.heard = {}
        self.party = []   # member records in the client's order, the own one last
        self.slots = {}   # raid slot -> member record
        self.stages = []
        self.next_values = None
        self.raid_events = []
        self.hp = 0

    # ---- client frames ----

    def on_frame(self, opcode, values, now):
        """Takes the party and raid requests; False for any other frame."""
        if not self.cfg:
            return False
        if opcode == 0x0B02:
            if (not self.cfg.get("invite_back") or self.state != "waiting"
                    or int(values.get("char_id", 0)) != int(self.cfg["from"])):
                return False
            self.due = now
            self.tick(now)
            return True
        handler = {0x0B03: self._answer, 0x0B05: self._party_leave, 0x0B0E: self._found,
                   0x0B12: self._move, 0x0B0F: self._division, 0x0B10: self._auto_join,
                   0x0B17: self._leader, 0x0B13: self._sub_leader, 0x0B0D: self._raid_leave,
                   0x0B1C: self._alarm}.get(opcode)
        if handler is None:
            return False
        self.heard[opcode] = self.heard.get(opcode, 0) + 1
        handler(values, now)
        return True

    def _answer(self, values, now):
        answer = int(values.get("answer", 0))
        if self.state != "asked" and self.withdrawn:
            self.withdrawn = False  # the answer to an invitation withdrawn meanwhile
            return
        if self.state != "asked" or int(values.get("char_id", 0)) != self.char_id or answer not in (0, 1):
            raise self.error("party answer %r in state %s" % (values, self.state))
        self.answers.append(answer)
        if answer != 0:
            again = self.cfg.get("again")
            self.state = "waiting"
            self.due = now + float(again) if again is not None else None
            return
        members = [dict(m) for m in self.cfg.get("members", [])]
        self.send("Party_Join", {"leader": 0, "members": members})
        self.party = members + [{"char_id": self.char_id}]
        self.state = "party"
        self.stages = [(now + float(s.get("after", 0)), s) for s in self.cfg.get("stages", [])]
        self._values_from(now)

    def _party_leave(self, values, now):
        self.send("Party_Leave", {"char_id": self.char_id})
        self._ended(now)

    def _found(self, values, now):
        division = int(values.get("value2", 0))
        if self.state != "party" or int(values.get("one", 0)) != 1 or division not in (1, 2, 4):
            raise self.error("raid founding %r in state %s" % (values, self.state))
        auto_join = int(values.get("value1", 0))
        own = len(self.party) - 1
        self.slots = dict(enumerate(self.party))
        self.send("UnionParty_Create", {"unused": 1, "auto_join": auto_join, "division": division,
                                        "leader": own, "sub_leader": 0})
        self.party = []
        self.state = "raid"
        raid = self.cfg.get("raid", {})
        listed = [dict(m, position=slot) for slot, m in sorted(self.slots.items()) if "name" in m]
        self.send("Party_0B0B", {"leader": own, "sub_leader": 0, "division": division, "auto_join": auto_join,
                                 "members": listed})
        self.raid_events = []
        if "joiner" in raid:
            self.raid_events.append((now + float(raid.get("join_after", 2)), "join"))
        if "result" in raid:
            self.raid_events.append((now + float(raid.get("result_after", 3)), "result"))
        if "break_after" in raid:
            self.raid_events.append((now + float(raid["break_after"]), "break"))

    def _slot(self, values, key):
        slot = int(values.get(key, -1))
        if not 0 <= slot < 30:
            raise self.error("raid slot %d" % slot)
        return slot

    def _move(self, values, now):
        a, b = self._slot(values, "member"), self._slot(values, "group")
        if self.state != "raid":
            raise self.error("raid move outside a raid")
        first, second = self.slots.pop(a, None), self.slots.pop(b, None)
        if second is not None:
            self.slots[a] = second
        if first is not None:
            self.slots[b] = first
        self.send("UnionParty_ChangeGroup", {"slot_a": a, "slot_b": b})

    def _division(self, values, now):
        self.send("UnionParty_SetDivType", {"division": int(values.get("div_type", 0))})

    def _auto_join(self, values, now):
        self.send("UnionParty_SetAutoJoin", {"auto_join": int(values.get("auto_join", 0))})

    def _leader(self, values, now):
        self.send("UnionParty_ChangeLeader", {"char_id": int(values.get("char_id", 0))})

    def _sub_leader(self, values, now):
        self.send("UnionParty_ChangeSubLeader", {"char_id": int(values.get("char_id", 0))})

    def _raid_leave(self, values, now):
        self.send("UnionParty_Leave", {"char_id": self.char_id})
        self._ended(now)

    def _alarm(self, values, now):
        self.send("Party_MapAlarm", {"char_id": int(values.get("x", 0)), "value1": int(values.get("y", 0)),
                                     "value2": int(values.get("map", 0))})

    def _ended(self, now):
        self.party = []
        self.slots = {}
        self.raid_events = []
        self.stages = []
        self.next_values = None
        again = self.cfg.get("again")
        self.state = "waiting"
        self.due = now + float(again) if again is not None else None

    def _values_from(self, now):
        every = float(self.cfg.get("values_every", 3))
        self.next_values = now + every if every > 0 else None

    # ---- timed messages ----

    def asking(self):
        """The invitation was sent and is not answered yet."""
        return self.state == "asked"

    def tick(self, now, hold=False):
        """Sends the invitation, the stages, the raid events and member values when they are due;
        with `hold` (another question is open) a due invitation waits."""
        if not self.cfg:
            return
        if self.state == "asked" and now >= self.asked_at + float(self.cfg.get("give_up_after", 60)):
            self._ended(now)  # never answered: withdrawn, asked again later
            self.withdrawn = True
        if self.state == "waiting" and self.due is not None and now >= self.due and not hold:
            self.send("Party_Request", {"char_id": int(self.cfg["from"])})
            self.state = "asked"
            self.asked_at = now
            self.withdrawn = False
            self.due = None
        while self.state == "party" and self.stages and now >= self.stages[0][0]:
            _, stage = self.stages.pop(0)
            self._stage(stage)
        while self.state == "raid" and self.raid_events and now >= self.raid_events[0][0]:
            _, event = self.raid_events.pop(0)
            self._raid_event(event, now)
        if self.next_values is not None and now >= self.next_values:
            self._member_values()
            self._values_from(now)

    def _stage(self, stage):
        name, fields = stage["msg"], dict(stage.get("fields", {}))
        self.send(name, fields)
        who = int(fields.get("char_id", 0))
        if name == "Party_0B04" and all(int(m["char_id"]) != who for m in self.party):
            self.party.append(fields)
        elif name in ("Party_Leave", "Party_Expel"):
            self.party = [m for m in self.party if int(m["char_id"]) != who]

    def _raid_event(self, event, now):
        raid = self.cfg.get("raid", {})
        if event == "join":
            slot = int(raid.get("slot", 6))
            joiner = dict(raid["joiner"])
            self.slots.setdefault(slot, joiner)
            self.send("UnionParty_Join", dict(joiner, position=slot))
        elif event == "result":
            self.send("UnionParty_0B19", {"result": int(raid["result"])})
        elif event == "break":
            self.send("UnionParty_Break", {})
            self._ended(now)

    def _member_values(self):
        """The first other member's HP goes round its maximum; its position and level are restated."""
        if self.state == "party":
            others, variant = [m for m in self.party if "name" in m], ""
        elif self.state == "raid":
            others, variant = [m for _, m in sorted(self.slots.items()) if "name" in m], "union"
        else:
            return
        if not others:
            return
        m = others[0]
        who = int(m["char_id"])
        top = max(1, int(m.get("vital0_max", 100)))
        self.hp = (self.hp + top // 4) % (top + 1)
        opcodes = {"": (0x0C02, 0x0C01, 0x0C07, 0x0C09), "union": (0x0C0B, 0x0C0A, 0x0C12, 0x0C13)}[variant]
        self.send("0x%04X" % opcodes[1], {"char_id": who, "vital": 0, "maximum": top})
        self.send("0x%04X" % opcodes[0], {"char_id": who, "vital": 0, "value": self.hp})
        self.send("0x%04X" % opcodes[2], {"char_id": who, "map": int(m.get("map", 1)), "x": float(m.get("x", 0)),
                                          "y": float(m.get("y", 0)), "z": float(m.get("z", 0))})
        self.send("0x%04X" % opcodes[3], {"char_id": who, "level": int(m.get("level", 1))})

