"""The community lists and answers, decoded back through the codec's own layouts."""

import unittest

import messages
from community_server import CommunityServer


class CommunityServerTest(unittest.TestCase):
    def setUp(self):
        self.sent = []
        self.step = {"community": {
            "friends": [{"char_id": 2001, "name": "Friend", "state": 1, "memo": "met at the well"}],
            "blocked": [{"char_id": 2002, "name": "Rival"}],
            "finder": [{"level": 9, "class": 2, "name": "Seeker"}],
            "guild": {"guild_id": 77, "name": "Wardens", "master": "Tester", "notice": "Meet at noon",
                      "members": [{"char_id": 1001, "rank": 1, "level": 10, "name": "Tester"},
                                  {"char_id": 2101, "rank": 3, "level": 8, "name": "Alda", "state": 2}],
                      "applicants": [{"char_id": 2102, "level": 5, "name": "Keen"}]},
            "guilds": [{"guild_id": 78, "name": "Outsiders", "master": "Bram", "place": 31}],
            "ranked": 1}}
        self.server = CommunityServer(self.step, 1001, lambda name, fields: self.sent.append((name, fields)))

    def roundtrip(self):
        return messages.roundtrip_sent(self.sent)

    def test_the_lists_at_the_start(self):
        self.server.start()
        sent = dict((name, values) for name, values in self.roundtrip())
        self.assertEqual(sent["Friend_List"]["friends"][0]["name"], "Friend")
        self.assertEqual(bytes.fromhex(sent["Friend_List"]["friends"][0]["memo"]), b"met at the well")
        self.assertEqual(sent["Block_List"]["blocked"][0]["char_id"], 2002)
        self.assertEqual([m["rank"] for m in sent["Guild_UserAdd"]["members"]], [1, 3])
        self.assertEqual(sent["Guild_0D0C"], {"code": 105, "char_id": 2101})
        self.assertEqual(sent["Guild_JoinUserAdd"]["applicants"][0]["name"], "Keen")
        self.assertEqual([g["guild_id"] for g in sent["Guild_0D2F"]["guilds"]], [77, 78])
        self.assertEqual(sent["Guild_0D2F"]["guilds"][0]["text"], "Meet at noon")
        self.assertEqual(sent["Guild_0D37"]["guilds"], [{"guild_id": 77, "points": 0, "place": 1}])

    def test_questions_in_turn_and_their_answers_checked(self):
        self.step["community"]["questions"] = [
            {"ask": "guild_invite", "from": "Rival", "id": 2002, "guild_id": 78, "guild": "Raiders", "after": 2,
             "expect": 1},
            {"ask": "friend_request", "name": "Newpal", "after": 3, "expect": 0}]
        server = CommunityServer(self.step, 1001, lambda name, fields: self.sent.append((name, fields)), 100.0,
                                 ValueError)
        server.tick(101.0)
        self.assertEqual(self.sent, [])
        server.tick(102.0, hold=True)
        self.assertEqual(self.sent, [])
        server.tick(102.0)
        server.tick(110.0)  # the friend request waits for the invitation's answer
        self.assertEqual(self.roundtrip(), [("Guild_0D02", {"id": 2002, "guild": "Rival"})])
        self.assertTrue(server.asking())
        with self.assertRaises(ValueError):
            server.on_frame(0x2203, {"answer": 0})  # not the question asked
        self.assertTrue(server.on_frame(0x0D22, {"answer": 1}))
        self.assertEqual(self.roundtrip(), [("Guild_JoinAnswer", {"result": 1, "guild_id": 78, "value": 0,
                                                                   "guild": "Raiders"})])
        server.answered_at = 0.0
        server.tick(110.0)
        self.assertEqual(self.roundtrip(), [("Friend_Add", {"name": "Newpal"})])
        with self.assertRaises(ValueError):
            server.on_frame(0x2203, {"answer": 1})  # expected a refusal
        self.assertEqual(server.requests[-1], ("Friend_AddAnswer", {"answer": 1}))

    def test_an_answer_without_a_question_is_an_error(self):
        for opcode in (0x0D22, 0x2203):
            with self.assertRaises(RuntimeError):
                self.server.on_frame(opcode, {"answer": 1})

    def test_every_request_is_answered_and_listed(self):
        on = self.server.on_frame
        self.assertTrue(on(0x2202, {"name": "Newpal"}))
        self.assertTrue(on(0x2206, {"friend_id": 2001, "length": 2, "text": "6869"}))
        self.assertTrue(on(0x2209, {"name": "Pest"}))
        self.assertTrue(on(0x220C, {}))
        self.assertTrue(on(0x0D20, {"notice": "New notice"}))
        self.assertTrue(on(0x0D0A, {"member": 2101}))
        self.assertTrue(on(0x0D21, {"guild": "Fresh", "text": "hello"}))
        self.assertFalse(on(0x0301, {}))
        got = self.roundtrip()
        self.assertEqual([name for name, _ in got],
                         ["Friend_Added", "Friend_Memo", "Block_Add", "PartyFinder_Request", "PartyFinder_Entry",
                          "Guild_Notice", "Guild_0D0A", "Guild_UserRemove", "Guild_0D21", "Guild_UserInfo"])
        self.assertEqual(got[0][1]["name"], "Newpal")
        self.assertEqual(got[1][1]["memo"], "6869")
        self.assertEqual(bytes.fromhex(got[4][1]["entries"][0]["data"])[:6], b"Seeker")
        # A non-zero result: the client empties its list before the entries, so a second refresh
        # does not list them twice.
        self.assertNotEqual(got[3][1]["result"], 0)
        self.assertEqual(got[8][1]["result"], 1)
        self.assertEqual(bytes.fromhex(got[9][1]["record"])[4], 1, "the player is the new guild's master")
        self.assertEqual([name for name, _ in self.server.requests],
                         ["Friend_Add", "Friend_Memo", "Block_Add", "PartyFinder_Request", "Guild_Notice",
                          "Guild_0D0A", "Guild_0D21"])


if __name__ == "__main__":
    unittest.main()
