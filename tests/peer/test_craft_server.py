"""The repairer's answers, decoded back through the codec's own layouts, and the requests it refuses."""

import unittest

import codec
import messages
from craft_server import CraftServer
from item_server import ItemServer


class Refused(Exception):
    pass


def place(bag, slot, type_, type_id, count=1, **gems):
    entry = {"bag": bag, "slot": slot, "type": type_, "type_id": type_id, "count": count, "durability": 600}
    entry.update(gems)
    return entry


class CraftServerTest(unittest.TestCase):
    def setUp(self):
        self.sent = []
        self.step = {
            "items": {"inventory": [place(0, 5, 1, 20), place(1, 0, 30, 9, 3), place(1, 1, 1, 20, gem1=9, gem2=10),
                                    place(1, 2, 95, 3), place(1, 3, 44, 3, 12), place(1, 4, 99, 5),
                                    place(1, 5, 99, 5)]},
            "crafting": {"money": 100000, "vg": 25, "repairs": {"1-20": [3000, 1200], "99-5": [1000, 100]},
                         "insert": {"price": 11248, "rate": 35.7},
                         "remove": {"price": 2000, "rate": 40, "free": [[1, 10], [1, 11]]},
                         "lapisian": {"price": 50000, "craft": "00000000000000000001"}}}
        send = lambda name, fields: self.sent.append((name, fields))
        self.items = ItemServer(self.step, 1001, send)
        self.server = CraftServer(self.step, send, Refused, self.items)

    def roundtrip(self):
        return messages.roundtrip_sent(self.sent)

    def test_repairs_cost_as_the_client_works_it_out(self):
        # 3000 / 30 = 100 times 600 / 400: 150; then everything worn (only the sword at 0,5).
        self.items.bags[(1, 5)]["durability"] = 99  # 33.333332 x 0.0025 = 0.083: at least 1
        self.assertTrue(self.server.on_frame(0x0554, {"bag": 1, "slot": 1}))
        self.assertTrue(self.server.on_frame(0x0554, {"bag": 1, "slot": 5}))
        self.assertTrue(self.server.on_frame(0x0554, {"bag": 255, "slot": 255}))
        got = self.roundtrip()
        self.assertEqual([(n, f["bag"], f["slot"], f["money"]) for n, f in got],
                         [("Item_Repair", 1, 1, 99850), ("Item_Repair", 1, 5, 99849),
                          ("Item_Repair", 255, 255, 99699)])
        self.assertEqual([self.items.item(*p)["durability"] for p in ((1, 1), (1, 5), (0, 5))], [1200, 100, 1200])
        with self.assertRaises(Refused):  # nothing left to repair
            self.server.on_frame(0x0554, {"bag": 255, "slot": 255})
        self.server.on_frame(0x0555, {})
        self.assertEqual(self.roundtrip(), [("Char_0555", {"value": 25})])

    def test_refused_requests(self):
        cases = [(0x0554, {"bag": 1, "slot": 9}),                                         # empty
                 (0x0554, {"bag": 1, "slot": 3}),                                         # not listed
                 (0x0801, {"gem_bag": 1, "gem_slot": 2, "item_bag": 0, "item_slot": 5}),  # not a lapis
                 (0x0801, {"gem_bag": 1, "gem_slot": 0, "item_bag": 1, "item_slot": 9}),  # empty target
                 (0x0801, {"gem_bag": 1, "gem_slot": 0, "item_bag": 1, "item_slot": 0}),  # a stone as target
                 (0x0802, {"bag": 0, "slot": 5, "long_form": ""}),                        # nothing to take out
                 (0x0805, {"third_bag": 1, "third_slot": 2, "second_bag": 1, "second_slot": 3, "count": 13,
                           "first_bag": 0, "first_slot": 5})]                             # more dust than held
        for opcode, values in cases:
            with self.subTest(opcode=hex(opcode), values=values):
                with self.assertRaises(Refused):
                    self.server.on_frame(opcode, values)
        self.server.money = 100
        with self.assertRaises(Refused):
            self.server.on_frame(0x0554, {"bag": 0, "slot": 5})  # 150 with 100

    def test_a_lapis_goes_into_the_first_free_socket(self):
        self.server.on_frame(0x0809, {"lapis_bag": 1, "lapis_slot": 0, "target_bag": 0, "target_slot": 5})
        self.server.on_frame(0x0801, {"gem_bag": 1, "gem_slot": 0, "item_bag": 0, "item_slot": 5,
                                      "aux_bag": 0, "aux_slot": 0})
        (price_name, price), (name, f) = self.roundtrip()
        self.assertEqual((price_name, price["rate"], price["price"]), ("Gem_InsertPriceAnswer", 35.7, 11248))
        self.assertEqual(name, "Gem_Insert")
        self.assertEqual((f["result"], f["gem_count"], f["position"], f["gem_type_id"], f["money"]),
                         (1, 2, 0, 9, 100000 - 11248))
        self.assertEqual(self.items.item(0, 5)["gem1"], 9)

    def test_removals_of_one_and_of_all(self):
        self.server.on_frame(0x0802, {"bag": 1, "slot": 1, "long_form": "01010104"})
        self.server.on_frame(0x0802, {"bag": 1, "slot": 1, "long_form": ""})
        # The long form's answer carries the position, which only the feature the client reads
        # tells apart: compare the fields as sent.
        (_, one), (_, rest) = self.sent
        self.assertEqual((one["position"], one["bags"], one["slots"], one["type_ids"]),
                         (1, "010000000000", "0a0000000000", "0a0000000000"))
        self.assertNotIn("position", rest)
        self.assertEqual((rest["slots"], rest["type_ids"], rest["money"]), ("0b0000000000", "090000000000", 96000))
        self.assertEqual((self.items.item(1, 10)["type_id"], self.items.item(1, 11)["type_id"]), (10, 9))

    def test_a_lapisian_takes_stone_material_and_money(self):
        self.server.on_frame(0x0805, {"third_bag": 1, "third_slot": 2, "second_bag": 1, "second_slot": 3,
                                      "count": 5, "first_bag": 0, "first_slot": 5})
        (name, f), = self.roundtrip()
        self.assertEqual((name, f["result"], f["stone_count"], f["material_count"], f["money"], f["craft"]),
                         ("Craft_0805", 1, 0, 7, 50000, "00000000000000000001"))
        self.assertIsNone(self.items.item(1, 2))


class CombinationServerTest(unittest.TestCase):
    """The remake NPC's combinations: the stones, catalysts and runes used, the made item in a free
    place, a refusal answered alone."""

    def setUp(self):
        self.sent = []
        self.step = {
            "items": {"inventory": [place(1, 0, 30, 1), place(1, 1, 30, 2), place(1, 2, 30, 2),
                                    place(1, 3, 100, 247, 5), place(1, 4, 95, 1), place(1, 5, 95, 1),
                                    place(1, 6, 95, 1), place(1, 7, 101, 20, 5), place(1, 8, 101, 21),
                                    place(1, 9, 101, 20)]},
            "crafting": {"combine": {"made": {"type": 30, "type_id": 5}, "free": [[1, 12], [1, 13]]},
                         "rune": {"made": {"type": 101, "type_id": 30}, "free": [[1, 14]]}}}
        send = lambda name, fields: self.sent.append((name, fields))
        self.items = ItemServer(self.step, 1001, send)
        self.server = CraftServer(self.step, send, Refused, self.items)

    def answers(self):
        out = []
        for name, fields in self.sent:
            message = messages.find(messages.SERVER, name)
            values = codec.decode_body(message, codec.encode_body(message, fields)).values
            out.append((name, values["result"], values.get("bag"), values.get("slot"), values.get("type"),
                        values.get("type_id")))
        self.sent.clear()
        return out

    def test_made_items_go_to_free_places(self):
        stones = {"bag1": 1, "bag2": 1, "bag3": 1, "slot1": 0, "slot2": 1, "slot3": 2}
        self.assertTrue(self.server.on_frame(0x080B, dict(stones, bag4=1, slot4=3, value=2)))
        self.server.on_frame(0x080C, {"bag1": 1, "bag2": 1, "bag3": 1, "slot1": 4, "slot2": 5, "slot3": 6,
                                      "bag4": 255, "slot4": 0, "value": 0})
        self.server.on_frame(0x080D, {"first_bag": 1, "first_slot": 7, "second_bag": 1, "second_slot": 8})
        self.assertEqual(self.answers(), [("Craft_080B", 0, 1, 12, 30, 5), ("Craft_080B", 0, 1, 12, 30, 5),
                                          ("Craft_080D", 0, 1, 14, 101, 30)])
        self.assertEqual(self.items.item(1, 3)["count"], 3)
        self.assertEqual(self.items.item(1, 7)["count"], 3)
        self.assertEqual(self.items.item(1, 12)["count"], 2, "the second lapis stacks onto the first")
        self.assertIsNone(self.items.item(1, 0))

    def test_refusals(self):
        self.step["crafting"]["rune"]["result"] = 2
        self.server.on_frame(0x080D, {"first_bag": 1, "first_slot": 7, "second_bag": 1, "second_slot": 8})
        self.assertEqual(self.answers(), [("Craft_080D", 2, None, None, None, None)])
        cases = [(0x080B, {"bag1": 1, "bag2": 1, "bag3": 1, "slot1": 0, "slot2": 0, "slot3": 2,
                           "bag4": 255, "slot4": 0, "value": 0}),                # one place twice
                 (0x080C, {"bag1": 1, "bag2": 1, "bag3": 1, "slot1": 0, "slot2": 1, "slot3": 2,
                           "bag4": 255, "slot4": 0, "value": 0}),                # lapis as lapisians
                 (0x080B, {"bag1": 1, "bag2": 1, "bag3": 1, "slot1": 0, "slot2": 1, "slot3": 2,
                           "bag4": 1, "slot4": 3, "value": 6}),                  # more catalysts than held
                 (0x080D, {"first_bag": 1, "first_slot": 9, "second_bag": 1, "second_slot": 8})]  # a single base
        for opcode, values in cases:
            with self.subTest(opcode=hex(opcode), values=values):
                with self.assertRaises(Refused):
                    self.server.on_frame(opcode, values)


if __name__ == "__main__":
    unittest.main()
