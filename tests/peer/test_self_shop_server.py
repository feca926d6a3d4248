"""The personal shops' answers, decoded back through the codec's own layouts."""

import unittest

import messages
from item_server import ItemServer
from self_shop_server import SelfShopServer


class Fault(Exception):
    pass


class SelfShopServerTest(unittest.TestCase):
    def setUp(self):
        self.sent = []
        self.step = {
            "items": {"inventory": [{"bag": 1, "slot": 0, "type": 26, "type_id": 1, "count": 3}]},
            "seller": {"char_id": 3200, "title": "Fine goods", "money": 1000,
                       "goods": [{"index": 2, "type": 1, "type_id": 1, "price": 300},
                                 {"index": 5, "type": 26, "type_id": 1, "count": 4, "price": 100}]},
            "self_shop": {"sale_after": 2}}
        send = lambda name, fields: self.sent.append((name, fields))
        self.items = ItemServer(self.step, 1001, send)
        self.server = SelfShopServer(self.step, 1001, send, self.items, Fault)

    def roundtrip(self):
        return messages.roundtrip_sent(self.sent)

    def test_the_sign_goes_up_with_the_title(self):
        self.server.start()
        (name, sign), = self.roundtrip()
        self.assertEqual((name, sign["char_id"], sign["open"]), ("Char_0523", 3200, 1))
        self.assertEqual(bytes.fromhex(sign["title"]), b"Fine goods")

    def test_browsing_lists_the_goods_and_buying_takes_money_and_fills_a_place(self):
        self.server.on_frame(0x2309, "SelfShop_View", {"seller_id": 3200}, 0)
        (view, v), (items, listed) = self.roundtrip()
        self.assertEqual((view, v["seller"]), ("SelfShop_View", 3200))
        self.assertEqual([(g["index"], g["type"], g["count"], g["price"]) for g in listed["goods"]],
                         [(2, 1, 1, 300), (5, 26, 4, 100)])
        for index, count in ((5, 3), (2, 1), (5, 2), (7, 1), (2, 1)):
            self.server.on_frame(0x230D, "SelfShop_Buy", {"shop_slot": index, "count": count}, 0)
        got = [f for _, f in self.roundtrip()]
        self.assertEqual([(f["result"], f.get("money"), f.get("goods_left"), f.get("bag"), f.get("slot"))
                          for f in got],
                         [(1, 700, 1, 1, 1), (1, 400, 0, 1, 2), (0, None, None, None, None),
                          (0, None, None, None, None), (0, None, None, None, None)])
        self.assertEqual(self.items.bags[(1, 2)]["type"], 1)
        with self.assertRaises(Fault):
            self.server.on_frame(0x2309, "SelfShop_View", {"seller_id": 9}, 0)

    def test_money_short_is_result_2(self):
        self.server.money = 50
        self.server.on_frame(0x230D, "SelfShop_Buy", {"shop_slot": 2, "count": 1}, 0)
        self.assertEqual(self.roundtrip()[0][1]["result"], 2)

    def test_the_own_shop_opens_offers_sells_and_closes(self):
        for opcode, name, values in ((0x2301, "SelfShop_Open", {}),
                                     (0x2305, "SelfShop_AddItem", {"bag": 1, "slot": 0, "shop_slot": 4, "price": 25}),
                                     (0x2303, "SelfShop_Start", {"length": 4, "text": b"Hat\0".hex()})):
            self.server.on_frame(opcode, name, values, 10)
        self.server.tick(11)
        self.server.tick(12)
        self.server.on_frame(0x2304, "SelfShop_Stop", {}, 13)
        self.server.on_frame(0x2302, "SelfShop_Close", {}, 13)
        got = self.roundtrip()
        self.assertEqual([n for n, _ in got], ["SelfShop_Open", "SelfShop_AddItem", "SelfShop_Start", "Char_0523",
                                               "SelfShop_Sold", "SelfShop_Stop", "Char_0523", "SelfShop_Close"])
        self.assertEqual(bytes.fromhex(got[3][1]["title"]), b"Hat")
        self.assertEqual((got[4][1]["index"], got[4][1]["count_left"], got[4][1]["money"]), (4, 2, 1025))
        self.assertEqual(self.items.bags[(1, 0)]["count"], 2)
        self.assertEqual(self.server.answered["sales"], 1)


if __name__ == "__main__":
    unittest.main()
