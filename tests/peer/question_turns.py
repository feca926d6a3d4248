"""The turns of the questions other characters ask the player in a world session: the duel
challenge, the party invitation, the trade request and the community's questions.

The client shows one question's box at a time, so one asks at a time: a due question waits while
another is open. Between one question's end (answered or withdrawn) and the next offer lies a pause
of `question_pause` seconds (a step key, default 5): the next box must not take the place of the
one the player was reading, under the same pointer, in the same moment."""

DEFAULT_PAUSE = 5.0


class QuestionTurns:
    """`askers`: the servers that ask, each with `asking()` and `tick(now, hold)`."""

    def __init__(self, step, askers):
        self.askers = askers
        self.pause = float(step.get("question_pause", DEFAULT_PAUSE))
        self.open = False
        self.quiet_until = None

    def tick(self, now):
        """Runs every asker's timers, holding a due question while another is open or the pause
        after the last one lasts."""
        self._note(now)
        for asker in self.askers:
            others = any(o.asking() for o in self.askers if o is not asker)
            asker.tick(now, hold=others or self.pausing(now))
            self._note(now)

    def pausing(self, now):
        """True while the pause after the last question lasts."""
        return self.quiet_until is not None and now < self.quiet_until

    def _note(self, now):
        """A question that ended since the last look starts the pause."""
        open_now = any(a.asking() for a in self.askers)
        if self.open and not open_now:
            self.quiet_until = now + self.pause
        self.open = open_now
