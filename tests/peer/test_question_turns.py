"""The questions of the default scenario as a person meets them: the challenge waits for a player
who reads the start-up notice and the tutorials first, and the next question never takes the
place of one that has just ended."""

import json
import os
import unittest

import community_server
import duel_server
import party_server
import question_turns
import trade_server

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT = os.path.join(HERE, "..", "..", "tools", "testserver", "default.json")
QUESTIONS = ("Duel_Request", "Party_Request", "Trade_Request")
# A reader's pace: the notice and the tutorials can stand for minutes before the challenge's box
# is seen; and a moment in which a click meant for the box before lands on the next.
SLOW_READER_S = 100.0
CLICK_MOMENT_S = 2.0


def world_step():
    with open(DEFAULT, encoding="utf-8") as f:
        script = json.load(f)
    return next(step for session in script["sessions"] for step in session["steps"]
                if step["do"] == "serve_world")


class Scenario:
    """The default scenario's askers taking turns as the world serves them, on a clock of its own."""

    def __init__(self, step):
        self.now = 0.0
        self.sent = []
        send = lambda name, fields: self.sent.append((self.now, name, fields))
        self.duels = duel_server.DuelServer(step, 1001, send, 0.0)
        self.parties = party_server.PartyServer(step, 1001, send, 0.0, RuntimeError)
        self.trades = trade_server.TradeServer(step, 1001, send, 0.0, None)
        self.community = community_server.CommunityServer(step, 1001, send, 0.0, RuntimeError)
        self.turns = question_turns.QuestionTurns(step, (self.duels, self.parties, self.trades, self.community))

    def run_until(self, end):
        while self.now < end:
            self.now = round(self.now + 0.25, 2)
            self.turns.tick(self.now)

    def times(self, name, **fields):
        return [t for t, n, f in self.sent if n == name and all(f.get(k) == v for k, v in fields.items())]


class DefaultScenarioQuestionsTest(unittest.TestCase):
    def test_the_challenge_waits_for_a_slow_reader(self):
        s = Scenario(world_step())
        s.run_until(20.0 + SLOW_READER_S)
        self.assertEqual(s.times("Duel_Request"), [20.0])
        self.assertEqual(s.times("Duel_Answer"), [], "still asked when the notice and tutorials are closed")
        self.assertEqual(s.times("Party_Request") + s.times("Trade_Request"), [], "nothing else asks meanwhile")
        s.duels.on_frame(0x2402, {"answer": 1}, s.now)
        self.assertEqual(s.times("Duel_Answer", answer=1), [s.now], "the late answer starts the duel")

    def test_one_question_ends_well_before_the_next_is_offered(self):
        """Whatever ends a question (a refusal, the duel's end, a withdrawal nobody answered), the
        next offer comes only after a pause."""
        cases = [
            ("every question refused at once", "refuse"),
            ("no question ever answered", None),
        ]
        for name, answer in cases:
            with self.subTest(name):
                s = Scenario(world_step())
                ended = []
                while s.now < 1500.0:
                    s.run_until(s.now + 0.25)
                    ended += self.answer(s, answer)
                ended += [(t, i) for i, (t, n, f) in enumerate(s.sent) if n == "Duel_Answer" and f["answer"] == 3]
                offers = [(t, i) for i, (t, n, _) in enumerate(s.sent) if n in QUESTIONS]
                self.assertGreaterEqual(len(offers), 3, "the challenge, the invitation and the trade: %r" % offers)
                for end, after in ended:
                    later = [t for t, i in offers if i >= after]
                    if later:
                        self.assertGreaterEqual(later[0] - end, CLICK_MOMENT_S,
                                                "a question ended at %.2f, the next came at %.2f" % (end, later[0]))
                if answer is None:
                    first = s.times("Duel_Request")[0]
                    withdrawn = s.times("Duel_Answer", answer=3)
                    self.assertTrue(withdrawn)
                    self.assertGreaterEqual(withdrawn[0] - first, 20.0 + SLOW_READER_S)

    @staticmethod
    def answer(s, answer):
        """The player refuses whatever is asked; when the questions ended (the time, and how many
        messages had been sent by then)."""
        if answer != "refuse":
            return []
        ended = []
        if s.duels.asking():
            s.duels.on_frame(0x2402, {"answer": 0}, s.now)
            ended.append((s.now, len(s.sent)))
        if s.parties.asking():
            s.parties.on_frame(0x0B03, {"answer": 1, "char_id": 1001}, s.now)
            ended.append((s.now, len(s.sent)))
        if s.trades.asking():
            s.trades.on_frame(0x0A02, {"answer": 1}, s.now)
            ended.append((s.now, len(s.sent)))
        return ended


if __name__ == "__main__":
    unittest.main()
