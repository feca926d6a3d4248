"""The gambler's answers, decoded back through the codec's own layouts."""

import unittest

import messages
import server
from gamble_server import GambleServer


class GambleServerTest(unittest.TestCase):
    def setUp(self):
        self.sent = []
        self.step = {"gambler": {
            "costs": [10, 20, 30, 40, 50, 60, 70], "money": 1000, "bets": [0, 1], "bet_delay": 2,
            "deals": [{"grid": [4, 4, 4, 1, 2, 3, 5, 6, 7], "won": 1, "amount": 60, "reset": 0},
                      {"grid": [1, 2, 3, 4, 5, 6, 7, 8, 9], "won": 0, "amount": 0, "reset": 1}],
            "double_card": 9, "guesses": [{"card": 12, "result": 1, "amount": 120}], "next_card": 4}}
        self.server = GambleServer(self.step, lambda name, fields: self.sent.append((name, fields)))

    def roundtrip(self):
        return messages.roundtrip_sent(self.sent)

    def test_costs_at_the_start_and_a_held_refusal_then_an_acceptance(self):
        self.server.start()
        self.assertEqual(self.roundtrip(), [("Gamble_BetCosts", {"costs": "0a000000140000001e000000280000003200"
                                                                          "00003c00000046000000"})])
        self.server.on_frame(0x3101, {"bet": 2}, now=10.0)
        self.assertEqual(self.roundtrip(), [])
        self.server.tick(11.0)
        self.assertEqual(self.roundtrip(), [])
        self.server.tick(12.0)
        self.assertEqual(self.roundtrip(), [("Gamble_Bet", {"result": 0})])
        self.server.on_frame(0x3101, {"bet": 2}, now=13.0)
        self.assertEqual(self.roundtrip(), [("Gamble_Bet", {"result": 1})])
        self.assertEqual(self.server.stake, 30)

    def test_a_game_from_bet_to_leave(self):
        self.server.on_frame(0x3101, {"bet": 0})
        self.server.tick(5.0)
        self.server.on_frame(0x3101, {"bet": 1})
        self.roundtrip()
        for _ in range(2):
            self.server.on_frame(0x3102, {})
        self.server.on_frame(0x3103, {})
        self.server.on_frame(0x3104, {})
        self.server.on_frame(0x3107, {"card": 1})
        self.server.on_frame(0x3108, {})
        self.server.on_frame(0x3109, {})
        self.server.on_frame(0x3102, {})
        self.server.on_frame(0x3103, {})
        self.server.on_frame(0x3106, {})
        got = self.roundtrip()
        self.assertEqual([n for n, _ in got], ["Gamble_3102", "Gamble_3102", "Gamble_3103", "Gamble_3104",
                                               "Gamble_3107", "Gamble_3108", "Gamble_3109", "Gamble_3102",
                                               "Gamble_3103", "Gamble_3106"])
        self.assertEqual((got[0][1]["amount"], got[0][1]["amount2"]), (20, 980))
        self.assertEqual((got[1][1]["amount"], got[1][1]["amount2"]), (40, 960))
        self.assertEqual(got[2][1], {"result": 1, "cards": "040404010203050607", "card": 1, "amount": 60, "extra": 0})
        self.assertEqual(got[3][1]["card"], 9)
        self.assertEqual(got[4][1], {"card": 12, "result": 1, "amount": 120})
        self.assertEqual(got[5][1]["card"], 4)
        self.assertEqual((got[7][1]["amount"], got[7][1]["amount2"]), (20, 960 + 120 - 20))
        self.assertEqual(got[8][1]["extra"], 1)
        self.assertEqual(got[9][1]["amount"], 1060)
        self.assertEqual(self.server.requests[:3], [("bet", 0), ("bet", 1), ("0x3102", None)])
        self.assertIn(("guess", 1), self.server.requests)

    def test_eight_stakes_withdraw_the_pot_and_no_money_refuses(self):
        self.server.on_frame(0x3101, {"bet": 6})
        self.server.tick(5.0)
        self.server.on_frame(0x3101, {"bet": 6})
        self.roundtrip()
        for _ in range(9):
            self.server.on_frame(0x3102, {})
        got = [f for _, f in self.roundtrip()]
        self.assertEqual([f["result"] for f in got], [1] * 8 + [2])
        self.assertEqual(got[-1]["amount2"], 1000)
        self.server.money = 5
        self.server.on_frame(0x3102, {})
        self.assertEqual(self.roundtrip()[0][1]["result"], 0)

    def test_a_first_deal_held_until_the_cue_and_the_next_at_once(self):
        self.step["gambler"]["deal_cue"] = "Char_EnterPortal"
        self.server = GambleServer(self.step, lambda name, fields: self.sent.append((name, fields)),
                                   client_opcode=server.Session._client_opcode)
        self.server.on_frame(0x3103, {}, now=20.0)
        self.server.tick(500.0)
        self.assertEqual(self.roundtrip(), [])
        self.assertTrue(self.server.on_frame(0x020A, {"portal": 0}))
        got = self.roundtrip()
        self.assertEqual([n for n, _ in got], ["Gamble_3103"])
        self.assertEqual((got[0][1]["cards"], got[0][1]["card"], got[0][1]["amount"]), ("040404010203050607", 1, 60))
        # The cue again, with nothing held, is not the gambler's.
        self.assertFalse(self.server.on_frame(0x020A, {"portal": 0}))
        self.server.on_frame(0x3103, {}, now=31.0)
        self.assertEqual([f["extra"] for _, f in self.roundtrip()], [1])

    def test_an_unknown_cue_is_refused(self):
        self.step["gambler"]["deal_cue"] = "No_Such_Message"
        with self.assertRaises(server.ScriptError):
            GambleServer(self.step, lambda *_: None, client_opcode=server.Session._client_opcode)

    def test_frames_of_others_and_a_session_without_a_gambler(self):
        self.assertFalse(self.server.on_frame(0x0702, {}))
        quiet = GambleServer({}, lambda *_: self.fail("sent"))
        quiet.start()
        self.assertFalse(quiet.on_frame(0x3101, {"bet": 0}))


if __name__ == "__main__":
    unittest.main()
