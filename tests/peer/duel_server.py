"""The duel server of a world session for a person's run (`duel_request` of `serve_world`).

`duel_request`: {"from" (the challenger's char_id), "at" ([x, z], the duel's centre), "after"
(seconds after the step began until the challenge, default 20), "fight_after" (seconds from the
start to the fight signal, default 8), "end_after" (seconds from the fight to the end, default 10),
"again" (seconds until the next challenge after an end or a refusal; none by default)}. The
challenger asks the own character for a duel (0x2401), not while the party invitation is open;
the player's answer (0x2402) 1 starts it (0x2402 answer 1 back, then 0x2403 at the centre), the
fight signal follows (0x2404), and the duel ends in the player's win (0x2406 code 2 with the
challenger's id); any other answer is a refusal. A challenge the player's client never answers (it
drops one that arrives while another of its windows waits) is withdrawn after "give_up_after"
seconds (default 120: the box's 11-second count stops at 0 and the box waits, and it does not
count at all while the start-up notice or a tutorial lies over it, so a player reading those must
still find the challenge when they close): the server tells the client the duel cannot start
(0x2402 answer 3 with the challenger's id), which closes the box, and asks again later, as after a
refusal."""

GIVE_UP_AFTER = 120.0


class DuelServer:
    """`send(name, fields)` sends one server message."""

    def __init__(self, step, char_id, send, now):
        self.cfg = step.get("duel_request")
        self.char_id = char_id
        self.send = send
        self.state = "waiting"
        self.due = now + float(self.cfg.get("after", 20)) if self.cfg else None
        self.answers = []
        self.asked_at = 0.0

    def on_frame(self, opcode, values, now):
        """Takes the player's duel answer; False for any other frame."""
        if not self.cfg or opcode != 0x2402 or self.state != "asked":
            return False
        answer = int(values.get("answer", 0))
        self.answers.append(answer)
        challenger = int(self.cfg["from"])
        if answer != 1:
            self._again(now)
            return True
        x, z = (float(v) for v in self.cfg.get("at", [0.0, 0.0]))
        self.send("Duel_Answer", {"answer": 1, "char_id": challenger})
        self.send("Duel_Start", {"x": x, "z": z})
        self.state = "counting"
        self.due = now + float(self.cfg.get("fight_after", 8))
        return True

    def asking(self):
        """The challenge was sent and is not answered yet."""
        return self.state == "asked"

    def tick(self, now, hold=False):
        """Sends the challenge, the fight signal and the end when they are due; with `hold` (another
        question is open) a due challenge waits."""
        if self.state == "asked" and now >= self.asked_at + float(self.cfg.get("give_up_after", GIVE_UP_AFTER)):
            self.send("Duel_Answer", {"answer": 3, "char_id": int(self.cfg["from"])})
            self._again(now)
        if not self.cfg or self.due is None or now < self.due:
            return
        if hold and self.state == "waiting":
            return
        challenger = int(self.cfg["from"])
        if self.state == "waiting":
            self.send("Duel_Request", {"requester": challenger, "requested": self.char_id})
            self.state = "asked"
            self.asked_at = now
            self.due = None
        elif self.state == "counting":
            self.send("Duel_2404", {})
            self.state = "fighting"
            self.due = now + float(self.cfg.get("end_after", 10))
        elif self.state == "fighting":
            self.send("Duel_End", {"outcome": 2, "char_id": challenger})
            self._again(now)

    def _again(self, now):
        again = self.cfg.get("again")
        self.state = "waiting"
        self.due = now + float(again) if again is not None else None
