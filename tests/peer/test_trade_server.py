"""The shop keeper's and the trading partner's answers, decoded back through the codec's own layouts."""

import unittest

import messages
from item_server import ItemServer
from trade_server import TradeServer


class TradeServerTest(unittest.TestCase):
    def setUp(self):
        self.sent = []
        self.step = {
            "items": {"inventory": [{"bag": 1, "slot": 0, "type": 26, "type_id": 1, "count": 5},
                                    {"bag": 1, "slot": 1, "type": 1, "type_id": 2, "count": 1}]},
            "shop": {"npc_id": 6002, "money": 100, "goods": [{"type": 1, "type_id": 1, "price": 30},
                                                             {"type": 26, "type_id": 1, "price": 4}]},
            "trader": {"char_id": 2003, "after": 5, "offer": {"type": 17, "type_id": 1, "count": 1},
                       "money": 250}}
        send = lambda name, fields: self.sent.append((name, fields))
        self.items = ItemServer(self.step, 1001, send)
        self.server = TradeServer(self.step, 1001, send, 0.0, self.items)

    def roundtrip(self):
        return messages.roundtrip_sent(self.sent)

    def test_buying_fills_the_first_free_place_and_takes_the_price(self):
        self.server.on_frame(0x0702, {"shop": 6002, "index": 1, "count": 3}, 0)
        self.server.on_frame(0x0702, {"shop": 6002, "index": 0, "count": 1}, 0)
        self.server.on_frame(0x0702, {"shop": 6002, "index": 0, "count": 1}, 0)
        self.server.on_frame(0x0702, {"shop": 9, "index": 1, "count": 1}, 0)
        got = [f for _, f in self.roundtrip()]
        self.assertEqual([(f["result"], f["bag"], f["slot"], f["type"], f["count"], f["money"]) for f in got[:2]],
                         [(0, 1, 2, 26, 3, 88), (0, 1, 3, 1, 1, 58)])
        self.assertEqual([f["result"] for f in got[2:]], [0, 1], "another NPC's purchase is refused")
        self.assertEqual(self.items.item(1, 2)["count"], 3)
        self.assertEqual(self.server.answered["buys"], 3)

    def test_selling_pays_and_empties_the_place(self):
        self.server.on_frame(0x0703, {"bag": 1, "slot": 0, "count": 2}, 0)
        self.server.on_frame(0x0703, {"bag": 1, "slot": 1, "count": 1}, 0)
        self.server.on_frame(0x0703, {"bag": 4, "slot": 4, "count": 1}, 0)
        got = [f for _, f in self.roundtrip()]
        self.assertEqual([(f["result"], f["count"], f["money"]) for f in got], [(0, 3, 108), (0, 0, 109), (1, 0, 109)])
        self.assertIsNone(self.items.item(1, 1))

    def test_a_trade_asked_accepted_and_completed(self):
        self.server.tick(4.0)
        self.assertEqual(self.sent, [])
        self.server.tick(5.0, hold=True)
        self.assertEqual(self.sent, [], "waits while another question is open")
        self.server.tick(5.0)
        self.assertTrue(self.server.asking())
        self.assertEqual(self.roundtrip(), [("Trade_Request", {"char_id": 2003})])
        self.server.on_frame(0x0A02, {"answer": 0}, 6.0)
        self.assertEqual([n for n, _ in self.roundtrip()], ["Trade_0A03"])
        self.server.tick(6.5)
        self.assertEqual(self.sent, [], "the offer a moment after the window opened")
        self.server.tick(7.0)
        self.assertEqual([n for n, _ in self.roundtrip()], ["Trade_OtherItem", "Trade_Money"])
        self.server.on_frame(0x0A06, {"bag": 1, "slot": 0, "count": 2, "trade_slot": 3}, 6.0)
        self.server.on_frame(0x0A08, {"money": 40}, 6.0)
        self.server.on_frame(0x0A0A, {"locked": 1}, 6.0)
        got = self.roundtrip()
        self.assertEqual(got[0], ("Trade_AddItem", {"bag": 1, "slot": 0, "count": 2, "position": 3}))
        self.assertEqual(got[1], ("Trade_Money", {"side": 1, "money": 40}))
        self.assertEqual(got[2:], [("Trade_Lock", {"side": 1, "state": 1}), ("Trade_Lock", {"side": 2, "state": 1})])
        self.server.on_frame(0x0A05, {"state": 0}, 7.0)
        got = self.roundtrip()
        self.assertEqual([n for n, _ in got], ["Trade_Confirm", "Trade_Confirm", "Item_SlotChange", "Item_SlotChange",
                                               "Trade_0A04"])
        self.assertEqual(got[0][1], {"side": 1, "state": 0})
        self.assertEqual(got[2][1]["count"], 3, "two of the five left")
        self.assertEqual((got[3][1]["bag"], got[3][1]["slot"], got[3][1]["type"]), (1, 2, 17))
        self.assertEqual(got[4][1], {"outcome": 0})
        self.assertEqual(self.server.answered["trades"], 1)

    def test_a_partner_named_by_its_looks_asks_only_once_the_client_asked_for_them(self):
        # The trade window names the partner from the client's own character, whose name comes with
        # the looks the client asks for when the partner is in view.
        self.step["others"] = [{"char_id": 2003, "name": "Trader"}]
        server = TradeServer(self.step, 1001, lambda name, fields: self.sent.append((name, fields)), 0.0,
                             self.items)
        server.tick(5.0)
        server.looks_asked(2004)
        server.tick(6.0)
        self.assertEqual(self.sent, [])
        server.looks_asked(2003)
        server.tick(7.0)
        self.assertEqual(self.roundtrip(), [("Trade_Request", {"char_id": 2003})])

    def test_a_refusal_and_a_cancel(self):
        self.server.tick(5.0)
        self.server.on_frame(0x0A02, {"answer": 1}, 5.0)
        self.assertFalse(self.server.asking())
        self.server.on_frame(0x0A01, {"char_id": 2003}, 6.0)
        self.roundtrip()
        self.server.on_frame(0x0A05, {"state": 2}, 6.0)
        self.assertEqual(self.roundtrip(), [("Trade_0A04", {"outcome": 1})])
        self.assertEqual(self.server.answered["cancels"], 1)
        self.assertFalse(self.server.on_frame(0x0A06, {"bag": 1, "slot": 0, "count": 1, "trade_slot": 0}, 7.0),
                         "no trade runs")


if __name__ == "__main__":
    unittest.main()
