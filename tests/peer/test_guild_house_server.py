"""The guild house's answers, decoded back through the codec's own layouts."""

import unittest

import messages
from guild_house_server import GuildHouseServer
from item_server import ItemServer


class Refused(Exception):
    pass


class GuildHouseServerTest(unittest.TestCase):
    def setUp(self):
        self.sent = []
        send = lambda name, fields: self.sent.append((name, fields))
        self.step = {"items": {"money": 20000, "inventory": [
            {"bag": 1, "slot": 2, "type": 43, "type_id": 2, "count": 3},
            {"bag": 3, "slot": 0, "type": 43, "type_id": 4, "count": 1},
            {"bag": 1, "slot": 3, "type": 26, "type_id": 1, "count": 5},
            {"bag": 255, "slot": 4, "type": 5, "type_id": 1, "count": 1, "durability": 800}]},
            "guild_house": {"arrival": [512.0, 4.9, 514.0], "points": 2000, "upkeep": 1500,
                            "levels": {"6": 0, "2": 1}, "upgrade_costs": {"6/1": 500, "6/2": 5000},
                            "npc_id": 6031, "house_price": 15000,
                            "npcs": [{"npc_id": 6031, "kind": 1, "type_id": 9, "x": 510.0, "y": 4.0, "z": 520.0}]}}
        self.items = ItemServer(self.step, 1001, send)
        self.server = GuildHouseServer(self.step, 1001, send, Refused, self.items)

    def roundtrip(self):
        return messages.roundtrip_sent(self.sent)

    def test_the_portal_leads_to_the_house_map_where_keepers_and_guild_data_arrive_and_back(self):
        self.assertTrue(self.server.on_frame(0x020A, {"portal": 1}))
        self.assertEqual(self.roundtrip(), [("Char_Teleport", {"char_id": 1001, "map": 51, "x": 512.0, "y": 4.900000095367432,
                                                               "z": 514.0})])
        self.server.on_frame(0x0201, {})
        got = self.roundtrip()
        self.assertEqual([n for n, _ in got], ["Npc_Appear", "Guild_0D38", "Guild_RankRecords", "Guild_StoreItem"])
        self.assertEqual(got[0][1]["npc_id"], 6031)
        self.assertEqual(got[1][1]["guild_id"], 1500)
        self.assertEqual([(r["npc"], r["level"]) for r in got[2][1]["npcs"]], [(2, 1), (6, 0)])
        warehouse = got[3][1]["items"]
        self.assertEqual([(e["slot"], e["type"], e["durability"]) for e in warehouse], [(4, 5, 800)])
        self.assertFalse(self.server.on_frame(0x0201, {}), "a second entry is not the portal's")
        self.server.on_frame(0x020A, {"portal": 1})
        self.assertEqual(self.roundtrip()[0][1]["map"], 1)

    def test_an_upgrade_takes_its_cost_and_raises_the_level_once(self):
        self.server.on_frame(0x0D25, {"service": 6, "value": 1})
        got = self.roundtrip()
        self.assertEqual(got[0], ("Guild_HouseService", {"result": 0, "npc": 6, "level": 1, "value": 0}))
        self.assertEqual(got[1], ("Guild_RankList", {"guild_id": 1500}))
        for service, level in ((6, 1), (6, 3), (7, 1), (6, 2)):  # a repeat, a skip, no such service, too dear
            with self.assertRaises(Refused):
                self.server.on_frame(0x0D25, {"service": service, "value": level})

    def test_a_donation_takes_every_etin_item_and_adds_its_points(self):
        self.server.on_frame(0x0D35, {"value": 6031})
        got = self.roundtrip()
        self.assertEqual([(r["bag"], r["slot"]) for r in got[0][1]["items"]], [(1, 2), (3, 0)])
        self.assertEqual(got[1][1]["guild_id"], 2000 + 3 * 10 + 1000)
        self.assertIsNone(self.items.item(1, 2))
        self.assertIsNotNone(self.items.item(1, 3))
        with self.assertRaises(Refused):
            self.server.on_frame(0x0D35, {"value": 6031})  # nothing left to give
        with self.assertRaises(Refused):
            self.server.on_frame(0x0D34, {"value": 6001})  # another NPC

    def test_a_purchase_the_money_covers_and_one_it_does_not(self):
        self.server.on_frame(0x0D34, {"value": 6031})
        self.server.on_frame(0x0D34, {"value": 6031})
        self.assertEqual([f for _, f in self.roundtrip()], [{"result": 0, "money": 5000}, {"result": 2, "money": 5000}])
        self.server.on_frame(0x0D23, {})
        self.assertEqual(self.roundtrip(), [("Guild_RankList", {"guild_id": 2000})])


if __name__ == "__main__":
    unittest.main()
