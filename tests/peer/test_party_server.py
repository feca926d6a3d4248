import unittest

import codec
import duel_server
import messages
import party_server
import trade_server

BOB = {"char_id": 2001, "name": "Friend", "level": 12, "vital0": 80, "vital0_max": 120, "map": 1,
       "x": 508.0, "y": 4.9, "z": 518.0,
       "buffs": [{"skill_id": s, "level": 1, "remaining": 60000} for s in range(1, 8)]
       + [{"skill_id": 1, "level": 100, "remaining": 60000}]}
CID = {"char_id": 2105, "name": "Cape Middle", "level": 9, "vital0_max": 90}
DAN = {"char_id": 2106, "name": "Cape Far", "level": 9}
SCRIPT = {"party": {"from": 2001, "after": 5, "members": [BOB, CID],
                    "stages": [{"after": 1, "msg": "Party_0B04", "fields": DAN},
                               {"after": 2, "msg": "Party_ChangeLeader", "fields": {"char_id": 2105}},
                               {"after": 3, "msg": "Party_Leave", "fields": {"char_id": 2106}},
                               {"after": 4, "msg": "Party_Expel", "fields": {"char_id": 2105}},
                               {"after": 5, "msg": "Party_ChangeLeader", "fields": {"char_id": 2001}}],
                    "values_every": 3,
                    "raid": {"joiner": DAN, "slot": 6, "join_after": 1, "result": 10, "result_after": 2,
                             "break_after": 50}}}


class PartyServerTest(unittest.TestCase):
    def setUp(self):
        self.sent = []
        self.server = party_server.PartyServer(SCRIPT, 1001, lambda n, f: self.sent.append((n, f)), 100.0)

    def names(self):
        out = [n for n, _ in self.sent]
        for name, fields in self.sent:  # every message the server sends encodes by the peer's layouts
            codec.encode_body(messages.find(messages.SERVER, name), fields)
        self.sent.clear()
        return out

    def test_invitation_party_values_and_a_raid(self):
        s = self.server
        s.tick(104.0)
        self.assertEqual(self.names(), [])
        s.tick(105.0)
        self.assertEqual(self.sent, [("Party_Request", {"char_id": 2001})])
        self.names()
        self.assertTrue(s.on_frame(0x0B03, {"answer": 0, "char_id": 1001}, 106.0))
        join = self.sent[0]
        self.assertEqual(join[0], "Party_Join")
        self.assertEqual([m["char_id"] for m in join[1]["members"]], [2001, 2105])
        self.assertEqual(len(join[1]["members"][0]["buffs"]), 8)
        self.names()
        for t in (107.0, 108.0, 109.0, 110.0, 111.0):
            s.tick(t)
        self.assertEqual(self.names(), ["Party_0B04", "Party_ChangeLeader", "Party_Leave", "0x0C01", "0x0C02",
                                        "0x0C07", "0x0C09", "Party_Expel", "Party_ChangeLeader"])
        self.assertEqual([m["char_id"] for m in s.party], [2001, 1001])

        s.on_frame(0x0B0E, {"one": 1, "value1": 1, "value2": 2}, 112.0)
        self.assertEqual(self.sent[0], ("UnionParty_Create", {"unused": 1, "auto_join": 1, "division": 2,
                                                             "leader": 1, "sub_leader": 0}))
        self.assertEqual([m["position"] for m in self.sent[1][1]["members"]], [0])
        self.names()
        s.tick(113.0)
        s.tick(114.5)
        self.assertEqual(self.sent[0], ("UnionParty_Join", dict(DAN, position=6)))
        self.assertIn(("UnionParty_0B19", {"result": 10}), self.sent)
        self.assertIn("0x0C0B", self.names(), "the raid variant of the member values")
        s.on_frame(0x0B12, {"member": 6, "group": 13}, 115.0)
        s.on_frame(0x0B0F, {"div_type": 4}, 115.0)
        s.on_frame(0x0B10, {"auto_join": 0}, 115.0)
        s.on_frame(0x0B13, {"char_id": 2001}, 115.0)
        s.on_frame(0x0B17, {"char_id": 2001}, 115.0)
        s.on_frame(0x0B1C, {"x": 40, "y": 60, "map": 0}, 115.0)
        self.assertEqual(self.sent, [("UnionParty_ChangeGroup", {"slot_a": 6, "slot_b": 13}),
                                     ("UnionParty_SetDivType", {"division": 4}),
                                     ("UnionParty_SetAutoJoin", {"auto_join": 0}),
                                     ("UnionParty_ChangeSubLeader", {"char_id": 2001}),
                                     ("UnionParty_ChangeLeader", {"char_id": 2001}),
                                     ("Party_MapAlarm", {"char_id": 40, "value1": 60, "value2": 0})])
        self.assertEqual(sorted(s.slots), [0, 1, 13])
        self.names()
        s.on_frame(0x0B0D, {}, 116.0)
        self.assertEqual(self.sent, [("UnionParty_Leave", {"char_id": 1001})])
        self.assertEqual(s.state, "waiting")

    def test_wrong_answers_and_slots_fail_the_step(self):
        s = self.server
        with self.assertRaises(party_server.PartyError):
            s.on_frame(0x0B03, {"answer": 0, "char_id": 1001}, 100.0)  # nothing was asked
        s.tick(105.0)
        with self.assertRaises(party_server.PartyError):
            s.on_frame(0x0B03, {"answer": 0, "char_id": 77}, 106.0)
        s.on_frame(0x0B03, {"answer": 1, "char_id": 1001}, 106.0)
        self.assertEqual(s.answers, [1])
        self.assertEqual(s.state, "waiting")
        with self.assertRaises(party_server.PartyError):
            s.on_frame(0x0B0E, {"one": 1, "value1": 0, "value2": 2}, 107.0)  # no party to found it from
        with self.assertRaises(party_server.PartyError):
            s.on_frame(0x0B12, {"member": 30, "group": 0}, 107.0)
        self.assertFalse(s.on_frame(0x0506, {}, 107.0))

    def test_an_invitation_answered_by_an_invitation(self):
        sent = []
        server = party_server.PartyServer({"party": dict(SCRIPT["party"], invite_back=True)}, 1001,
                                          lambda n, f: sent.append((n, f)), 100.0)
        server.tick(500.0)
        self.assertEqual(sent, [], "no timer")
        self.assertFalse(server.on_frame(0x0B02, {"char_id": 2105}, 501.0), "someone else invited")
        self.assertTrue(server.on_frame(0x0B02, {"char_id": 2001}, 501.0))
        self.assertEqual(sent, [("Party_Request", {"char_id": 2001})])

    def test_invitation_and_challenge_take_turns(self):
        """The default scenario's challenge and invitation never ask at once: each waits while the
        other's question is open and goes out at the first tick after its answer."""
        sent = []
        parties = party_server.PartyServer(SCRIPT, 1001, lambda n, f: sent.append(n), 100.0)
        duels = duel_server.DuelServer({"duel_request": {"from": 2002, "after": 3, "again": 1}}, 1001,
                                       lambda n, f: sent.append(n), 100.0)

        def tick(t):
            duels.tick(t, hold=parties.asking())
            parties.tick(t, hold=duels.asking())

        for t in (103.0, 105.0, 106.0):
            tick(t)
        self.assertEqual(sent, ["Duel_Request"], "the invitation waits for the duel's answer")
        duels.on_frame(0x2402, {"answer": 0}, 107.0)
        tick(107.5)
        self.assertEqual(sent, ["Duel_Request", "Party_Request"])
        tick(108.0)  # the next challenge falls due while the invitation is open
        self.assertEqual(sent[-1], "Party_Request")
        parties.on_frame(0x0B03, {"answer": 1, "char_id": 1001}, 109.0)
        tick(109.0)
        self.assertEqual(sent[-1], "Duel_Request")

    def test_an_unanswered_question_is_withdrawn(self):
        """A client drops a question that arrives while another of its windows waits: after
        "give_up_after" seconds the challenge, invitation or trade request is withdrawn, so the
        others are not held for ever, and each is asked again later."""
        sent = []
        record = lambda n, f: sent.append(n)
        duels = duel_server.DuelServer({"duel_request": {"from": 2002, "after": 1, "again": 50,
                                                         "give_up_after": 30}}, 1001, record, 100.0)
        parties = party_server.PartyServer(dict(SCRIPT, party=dict(SCRIPT["party"], after=2, again=50)), 1001,
                                           record, 100.0)
        trades = trade_server.TradeServer({"trader": {"char_id": 2401, "after": 3, "again": 50}}, 1001, record,
                                          100.0, None)
        servers = (duels, parties, trades)

        def tick(t):
            for s in servers:
                s.tick(t, hold=any(o.asking() for o in servers if o is not s))

        for t in (101.0, 120.0, 131.0):
            tick(t)
        self.assertEqual(sent, ["Duel_Request", "Duel_Answer", "Party_Request"],
                         "the challenge withdrawn (its box closed), then the invitation")
        self.assertFalse(duels.on_frame(0x2402, {"answer": 1}, 132.0), "a late answer starts nothing")
        tick(191.0)
        self.assertEqual(sent[3:], ["Trade_Request"], "the invitation withdrawn, then the trade")
        self.assertTrue(parties.on_frame(0x0B03, {"answer": 0, "char_id": 1001}, 192.0), "a late answer is let be")
        self.assertFalse(parties.asking())
        for t in (251.0, 252.0):
            tick(t)
        self.assertEqual(sent[4:], ["Duel_Request"], "the trade withdrawn, the challenge asked again")

if __name__ == "__main__":
    unittest.main()
