"""The service NPCs' answers, decoded back through the codec's own layouts."""

import unittest

import messages
from item_server import ItemServer
from service_npcs import ServiceNpcs


class Refused(Exception):
    pass


class ServiceNpcsTest(unittest.TestCase):
    def setUp(self):
        self.sent = []
        self.step = {"services": {
            "gate_keeper": {"npc_id": 6003, "money": 500,
                            "destinations": [{"price": 300, "x": 520.0, "y": 4.9, "z": 530.0},
                                             {"price": 400, "x": 1.0, "y": 2.0, "z": 3.0},
                                             {"price": 0, "map": 50, "x": 6.0, "y": 2.0, "z": 7.0,
                                              "guild_alarm": [3, 77, 9]}]},
            "save_points": {"bag": 1, "slot": 6, "places": {"1": [1, 500.0, 4.9, 500.0]}},
            "priest": {"values": [300, 200, 3, 2, 1]},
            "war_manager": {"grades": [1, 2], "stat_points": 2, "money": 100},
            "emblem_shop": {}}}
        self.moved = []
        self.server = ServiceNpcs(self.step, 1001, lambda name, fields: self.sent.append((name, fields)), Refused,
                                  moved=lambda x, z: self.moved.append((x, z)))

    def roundtrip(self):
        return messages.roundtrip_sent(self.sent)

    def test_the_gate_keeper_takes_the_fare_and_moves_the_living_character(self):
        # A move inside the map is a teleport to the map the character stands on, never a warp of
        # the kinds that leave the own character a ghost.
        self.assertTrue(self.server.on_frame(0x020C, {"keeper": 6003, "destination": 0}))
        got = self.roundtrip()
        self.assertEqual([n for n, _ in got], ["GateKeeper_Move", "Char_Teleport"])
        self.assertEqual((got[0][1]["result"], got[0][1]["money"]), (1, 200))
        self.assertEqual(got[1][1], {"char_id": 1001, "map": 1, "x": 520.0, "y": got[1][1]["y"], "z": 530.0})
        self.assertAlmostEqual(got[1][1]["y"], 4.9, places=5)
        self.assertEqual(self.moved, [(520.0, 530.0)])
        self.server.on_frame(0x020C, {"keeper": 6003, "destination": 1})
        self.assertEqual([(n, f["result"]) for n, f in self.roundtrip()], [("GateKeeper_Move", 2)])
        self.server.on_frame(0x020C, {"keeper": 6003, "destination": 2})
        got = self.roundtrip()
        self.assertEqual([n for n, _ in got], ["GateKeeper_Move", "Char_Teleport", "Guild_0D27"])
        self.assertEqual((got[1][1]["map"], got[1][1]["x"], got[1][1]["z"]), (50, 6.0, 7.0))
        self.assertEqual(self.server.map, 50, "the next move inside the map is one on map 50")
        # Value 1, value 2, then the guild id, as the client stores them.
        self.assertEqual((got[2][1]["value1"], got[2][1]["value2"], got[2][1]["value3"]), (3, 9, 77))
        with self.assertRaises(Refused):
            self.server.on_frame(0x020C, {"keeper": 7, "destination": 0})
        with self.assertRaises(Refused):
            self.server.on_frame(0x020C, {"keeper": 6003, "destination": 3})

    def test_save_points_save_and_travel(self):
        # A save is answered by the save message alone; a travel is announced (Char_0222) and made
        # by a teleport to the place's own map and position.
        self.server.on_frame(0x0220, {"slot": 3, "map": 7, "x": 10.5, "y": 4.0, "z": 20.0})
        got = self.roundtrip()
        self.assertEqual([n for n, _ in got], ["SavePos_Save"])
        self.assertEqual((got[0][1]["result"], got[0][1]["slot"], got[0][1]["x"]), (0, 3, 10.5))
        self.assertTrue(self.server.on_frame(0x0557, {"bag": 1, "slot": 6, "value": 3}))
        got = self.roundtrip()
        self.assertEqual([n for n, _ in got], ["Char_ReplyPending", "Char_0222", "Char_Teleport"])
        self.assertEqual(got[1][1], {"char_id": 1001, "index": 3})
        self.assertEqual(got[2][1], {"char_id": 1001, "map": 7, "x": 10.5, "y": 4.0, "z": 20.0})
        self.assertEqual(self.moved, [(10.5, 20.0)])
        self.assertFalse(self.server.on_frame(0x0557, {"bag": 2, "slot": 0, "value": 0}), "another item's use")
        with self.assertRaises(Refused):
            self.server.on_frame(0x0557, {"bag": 1, "slot": 6, "value": 4})
        with self.assertRaises(Refused):
            self.server.on_frame(0x0220, {"slot": 5, "map": 1, "x": 1.0, "y": 1.0, "z": 1.0})
        with self.assertRaises(Refused):
            self.server.on_frame(0x0220, {"slot": 1, "map": 1, "x": float("nan"), "y": 1.0, "z": 1.0})

    def test_the_priest_and_the_war_manager(self):
        self.server.on_frame(0x0F01, {})
        self.server.on_frame(0x0F02, {})
        self.server.on_frame(0x0218, {})
        self.server.on_frame(0x0219, {})
        self.server.on_frame(0x0218, {})
        got = self.roundtrip()
        self.assertEqual(got[0][1]["value1"], 300)
        self.assertEqual(got[1], ("Priest_0F02", {"result": 1}))
        self.assertEqual((got[2][1]["kind"], got[2][1]["result"]), (1, 2))
        self.assertEqual((got[3][1]["result"], got[3][1]["value"]), (1, 2))
        self.assertEqual((got[4][1]["kind"], got[4][1]["result"]), (2, 2))

    def test_the_emblem_shop(self):
        order = {"bag": 1, "slot": 4, "choice1": 2, "choice2": 0, "choice3": 5, "choice4": 7, "choice5": 35,
                 "choice6": 11}
        self.server.money = 500000  # the one purse the gate keeper's fares draw on too
        self.assertTrue(self.server.on_frame(0x0803, order))
        self.server.on_frame(0x0803, order)
        self.server.on_frame(0x0804, {"bag": 1, "slot": 4})
        got = self.roundtrip()
        self.assertEqual([(n, f.get("result"), f.get("money")) for n, f in got[:2]],
                         [("Emblem_Make", 1, 50000), ("Emblem_Make", 0, 50000)])
        self.assertEqual(got[0][1]["value2"], 4)
        self.assertEqual(got[2][0], "Emblem_Remove")
        with self.assertRaises(Refused):
            self.server.on_frame(0x0803, dict(order, choice4=36))

    def test_a_bought_emblem_goes_into_the_cape_and_a_worn_cape_shows_it(self):
        send = lambda name, fields: self.sent.append((name, fields))
        capes = {"inventory": [{"bag": 0, "slot": 7, "type": 24, "type_id": 1, "count": 1},
                               {"bag": 1, "slot": 2, "type": 39, "type_id": 1, "count": 1}]}
        items = ItemServer({"items": capes}, 1001, send)
        server = ServiceNpcs(self.step, 1001, send, Refused, items)
        server.money = 500000
        bytes_ = {"choice%d" % (i + 1): b for i, b in enumerate([1, 0, 3, 8, 35, 35])}
        server.on_frame(0x0803, dict(bytes_, bag=0, slot=7))
        got = self.roundtrip()
        self.assertEqual([n for n, _ in got], ["Emblem_Make", "Char_Equipment"])
        self.assertEqual((got[1][1]["char_id"], got[1][1]["slot"], got[1][1]["type"]), (1001, 7, 24))
        self.assertEqual(got[1][1]["emblem"], "010003082323")
        self.assertEqual(items.item(0, 7)["gem4"], 8)
        # A cape in a bag keeps the emblem without a look to show.
        server.money = 500000
        server.on_frame(0x0803, dict(bytes_, bag=1, slot=2))
        self.assertEqual([n for n, _ in self.roundtrip()], ["Emblem_Make"])
        self.assertEqual(items.item(1, 2)["gem1"], 1)


if __name__ == "__main__":
    unittest.main()
