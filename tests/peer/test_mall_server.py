"""The item mall's answers, decoded back through the codec's own layouts."""

import unittest

import messages
from item_server import ItemServer
from mall_server import MallServer


class Fault(Exception):
    pass


class MallServerTest(unittest.TestCase):
    def setUp(self):
        self.sent = []
        self.step = {
            "items": {"inventory": [{"bag": 1, "slot": 0, "type": 26, "type_id": 1, "count": 3}]},
            "mall": {"points": 500, "products": {"PACK1": 100, "PACK2": 1000},
                     "gift": {"sender": "Aunt", "product": "PACK1", "items": [{"type": 1, "type_id": 1}]},
                     "item_box": [{"type": 30, "type_id": 1, "count": 2}], "web": True}}
        send = lambda name, fields: self.sent.append((name, fields))
        self.items = ItemServer(self.step, 1001, send)
        self.server = MallServer(self.step, send, self.items, Fault)

    def roundtrip(self):
        return messages.roundtrip_sent(self.sent)

    def test_start_sends_the_balance_and_the_waiting_gift(self):
        self.server.start()
        (listed, points), (slots, entries), (notice, gift) = self.roundtrip()
        self.assertEqual((listed, points["points"]), ("PointShop_List", 500))
        self.assertEqual((slots, entries["count"]), ("Gift_Slot", 1))
        self.assertEqual((notice, gift["count"], gift["sender"]), ("PointShop_2604", 0, "Aunt"))

    def test_a_script_that_sends_the_notice_itself_gets_only_the_entries(self):
        self.step["mall"]["gift"]["notice"] = False
        MallServer(self.step, lambda name, fields: self.sent.append((name, fields)), self.items, Fault).start()
        self.assertEqual([name for name, _ in self.roundtrip()], ["PointShop_List", "Gift_Slot"])

    def test_a_later_entry_announces_only_the_gifts_not_taken(self):
        self.step["mall"]["gift"]["items"].append({"type": 26, "type_id": 3, "count": 2})
        first = MallServer(self.step, lambda name, fields: None, self.items, Fault)
        first.start()
        first.on_frame(0x2607, "Gift_Take", {"slot": 0})
        cases = [
            # (the gift box the last stay left, what the start sends after the balance)
            (first.kept_gifts(), [("Gift_Slot", [{"slot": 1, "type": 26, "type_id": 3, "count": 2}]),
                                  ("PointShop_2604", None)]),
            ({}, []),
        ]
        for kept, expected in cases:
            with self.subTest(kept=kept):
                self.sent.clear()
                MallServer(self.step, lambda name, fields: self.sent.append((name, fields)), self.items,
                           Fault).start(kept)
                sent = [(name, fields["slots"] if name == "Gift_Slot" else None)
                        for name, fields in self.roundtrip()]
                self.assertEqual(sent, [("PointShop_List", None)] + expected)

    def test_buy_gift_and_refusals(self):
        self.server.on_frame(0x2602, "PointShop_Buy", {"product": "PACK1"})
        self.server.on_frame(0x2602, "PointShop_Buy", {"product": "PACK2"})
        self.server.on_frame(0x2602, "PointShop_Buy", {"product": "NOPE"})
        self.server.on_frame(0x2603, "PointShop_Gift", {"product": "PACK1", "to": "Friend"})
        self.server.on_frame(0x2603, "PointShop_Gift", {"product": "PACK1", "to": ""})
        (_, bought), (_, short), (_, unknown), (_, given), (_, nobody) = self.roundtrip()
        self.assertEqual((bought["result"], bought["balance"], bought["items"][0]["bag"], bought["items"][0]["slot"]),
                         (0, 400, 1, 1))
        self.assertEqual((short["result"], unknown["result"], nobody["result"]), (1, 2, 1))
        self.assertEqual((given["result"], given["receiver"], given["points"]), (0, "Friend", 300))

    def test_gift_take_item_box_and_the_button(self):
        self.server.start()
        self.roundtrip()
        self.server.on_frame(0x2607, "Gift_Take", {"slot": 0})
        self.server.on_frame(0x2704, "ItemBox_Open", {})
        self.server.on_frame(0x2705, "ItemBox_2705", {})
        (_, taken), (_, opened), (_, box) = self.roundtrip()
        self.assertEqual((taken["gift_slot"], taken["bag"], taken["slot"]), (0, 1, 1))
        self.assertEqual(opened["result"], 1)
        self.assertEqual((box["count"], box["items"][0]["type"]), (1, 30))
        self.assertEqual(self.items.bags[(200, 0)]["type"], 30, "the box is bag 200 of the item server")
        with self.assertRaises(Fault):
            self.server.on_frame(0x2607, "Gift_Take", {"slot": 0})


if __name__ == "__main__":
    unittest.main()
