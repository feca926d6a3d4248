"""One account, one purse: what one service of a world session pays or takes in, the next one sees."""

import json
import os
import unittest

import cipher
import purse
from test_server import PeerTestCase, SimClient

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT = os.path.join(HERE, "..", "..", "tools", "testserver", "default.json")
POTION = {"type": 26, "type_id": 1}


class OnePurseTest(PeerTestCase):
    def test_a_quest_reward_then_a_sale_then_a_fare_add_up(self):
        """The quest pays 1,500, the merchant pays 5 for a potion, the gate keeper takes 500: each
        answer carries the money the one before left."""
        peer = self.run_peer({"sessions": [{"port": "game", "steps": [
            {"do": "expect", "msg": "GameServer_Login"},
            {"do": "serve_world", "until": "Char_EnterPortal", "money": 500000,
             "items": {"inventory": [dict(POTION, bag=1, slot=0, count=3)]},
             "quests": {"1": {"finish": {"money": 1500}}},
             "shop": {"npc_id": 6002, "goods": [dict(POTION, price=5)]},
             "services": {"gate_keeper": {"npc_id": 6011,
                                          "destinations": [{"price": 500, "x": 530.0, "y": 4.9, "z": 530.0}]}}}]}]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        c.send("Quest_Finish", {"npc_id": 300, "quest_id": 1})
        opcode, values, _ = c.receive()
        self.assertEqual((opcode, values["money"]), (0x0903, 1500), "the reward, added by the client")
        c.send("Shop_Sell", {"bag": 1, "slot": 0, "count": 1})
        opcode, values, _ = c.receive()
        self.assertEqual((opcode, values["result"], values["money"]), (0x0703, 0, 500000 + 1500 + 5))
        c.send("GateKeeper_Move", {"keeper": 6011, "destination": 0})
        opcode, values, _ = c.receive()
        self.assertEqual((opcode, values["result"], values["money"]), (0x020C, 1, 500000 + 1500 + 5 - 500))
        c.send("Char_EnterPortal", {"portal": 0})
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

    def client(self):
        c = SimClient(cipher.CipherState())
        self.addCleanup(lambda: c.sock and c.sock.close())
        return c


class AccountPurseTest(unittest.TestCase):
    def test_where_the_purse_starts(self):
        cases = [
            ("the step's money", {"money": 700, "shop": {}}, 700),
            ("a service's money", {"shop": {"money": 300}, "items": {}}, 300),
            ("services that agree", {"shop": {"money": 300}, "services": {"gate_keeper": {"money": 300}}}, 300),
            ("no money named", {"shop": {}}, 0),
            ("services that disagree", {"shop": {"money": 300}, "crafting": {"money": 400}}, None),
            ("a service against the step", {"money": 700, "mail": {"money": 500}}, None),
        ]
        for name, step, start in cases:
            with self.subTest(name):
                if start is None:
                    self.assertRaises(ValueError, purse.account_purse, step)
                else:
                    self.assertEqual(purse.account_purse(step).amount, start)

    def test_the_sample_account_has_one_purse_of_the_money_its_details_tell(self):
        with open(DEFAULT, encoding="utf-8") as f:
            steps = [s for session in json.load(f)["sessions"] for s in session["steps"]]
        details = next(s for s in steps if s.get("msg") == "Char_Details")["fields"]["money"]
        world = next(s for s in steps if s["do"] == "serve_world")
        self.assertEqual(purse.account_purse(world).amount, details)


if __name__ == "__main__":
    unittest.main()
