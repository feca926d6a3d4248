"""The auctioneer's answers, decoded back through the codec's own layouts."""

import unittest

import messages
import time

from auction_server import AuctionServer, minimum_raise, packed_time, register_fee
from item_server import ItemServer


def offer(auction_id, price=1000, buyout=5000, item_type=1, type_id=1):
    return {"auction_id": auction_id, "price": price, "buyout": buyout, "item_type": item_type,
            "item_type_id": type_id, "count": 1}


class AuctionServerTest(unittest.TestCase):
    def setUp(self):
        self.sent = []
        self.step = {"auctioneer": {
            "money": 10000, "page_size": 2, "offers": [offer(1), offer(2), offer(3, type_id=2), offer(4, 100, 200)],
            "item_claims": [{"auction_id": 31, "item_type": 1, "item_type_id": 1, "count": 2},
                            {"auction_id": 32, "item_type": 1, "item_type_id": 1}],
            "money_claims": [{"auction_id": 41, "first": 700, "second": 700}], "claim_slot": 5, "sold_after": 3}}
        self.server = AuctionServer(self.step, lambda name, fields: self.sent.append((name, fields)))

    def roundtrip(self):
        return messages.roundtrip_sent(self.sent)

    def ids(self, answer):
        return [r["auction_id"] for r in answer[1]["offers"]]

    def test_amount_rules(self):
        self.assertEqual((minimum_raise(1000), minimum_raise(19)), (1050, 19))
        self.assertEqual((register_fee(2, 1000000), register_fee(0, 1000000), register_fee(2, 500000)), (720, 70, 360))

    def test_packed_time(self):
        # 14 March 2009, 15:09:26 local time.
        self.assertEqual(packed_time(time.mktime((2009, 3, 14, 15, 9, 26, 0, 0, -1))), 0x24DCF25A)

    def test_ends_counted_from_the_servers_clock(self):
        step = {"auctioneer": {"clock": 1796990400, "offers": [dict(offer(1), ends_in=30)],
                               "item_claims": [{"auction_id": 31, "ends_in": 1.5}]}}
        server = AuctionServer(step, lambda name, fields: self.sent.append((name, fields)))
        server.on_frame(0x1C01, {"name": ""})
        server.on_frame(0x1C06, {})
        page, claims = self.roundtrip()
        self.assertEqual(page[1]["offers"][0]["end"], packed_time(1796990400 + 30 * 3600))
        self.assertEqual(claims[1]["claims"][0]["end"], packed_time(1796990400 + 5400))

    def test_search_pages_both_ways_and_similar_items(self):
        self.server.on_frame(0x1C01, {"name": ""})
        page = self.roundtrip()[0]
        self.assertEqual((page[0], page[1]["previous"], page[1]["next"], self.ids(page)),
                         ("Auction_SearchPage", 0, 1, [1, 2]))
        self.server.on_frame(0x1C03, {"direction": 2})
        page = self.roundtrip()[0]
        self.assertEqual((page[0], page[1]["previous"], page[1]["next"], self.ids(page)),
                         ("Auction_TurnedPage", 1, 0, [3, 4]))
        self.server.on_frame(0x1C03, {"direction": 1})
        self.assertEqual(self.ids(self.roundtrip()[0]), [2, 1], "a previous page last record first")
        self.server.on_frame(0x1C02, {"item_type": 1, "type_id": 2})
        self.assertEqual(self.ids(self.roundtrip()[0]), [3])

    def test_bids_buy_out_and_interest(self):
        self.server.on_frame(0x1C0B, {"auction_id": 1, "amount": 1049})
        self.assertEqual(self.roundtrip()[0][1]["current"], 1000)
        self.server.on_frame(0x1C0B, {"auction_id": 1, "amount": 1050})
        answer = self.roundtrip()[0][1]
        self.assertEqual((answer["result"], answer["money"], answer["price"]), (0, 8950, 1050))
        self.server.on_frame(0x1C0A, {"auction_id": 2})
        answer = self.roundtrip()[0][1]
        self.assertEqual((answer["result"], answer["money"], answer["auction_id"]), (0, 3950, 2))
        self.server.on_frame(0x1C0A, {"auction_id": 3})
        self.assertEqual(self.roundtrip()[0][1]["result"], 3, "more than the money")
        self.server.on_frame(0x1C15, {"auction_id": 4})
        self.server.on_frame(0x1C15, {"auction_id": 4})
        self.server.on_frame(0x1C16, {"auction_id": 4})
        self.server.on_frame(0x1C17, {})
        self.assertEqual([(n, v["result"]) for n, v in self.roundtrip()],
                         [("Auction_InterestAdded", 0), ("Auction_InterestAdded", 2),
                          ("Auction_InterestRemoved", 0), ("Auction_InterestCleared", 0)])

    def test_three_claims_and_the_money(self):
        self.server.on_frame(0x1C0C, {"auction_id": 31})
        self.server.on_frame(0x1C0C, {"auction_id": 32})
        self.server.on_frame(0x1C0C, {"auction_id": 32})
        self.server.on_frame(0x1C0D, {"auction_id": 41})
        answers = self.roundtrip()
        self.assertEqual([(v["result"], v.get("slot")) for _, v in answers[:3]], [(0, 5), (0, 6), (1, None)])
        self.assertEqual(answers[3][1]["money"], 10700)

    def test_a_registered_offer_sells_later(self):
        self.server.on_frame(0x1C08, {"bag": 1, "slot": 2, "count": 1, "duration": 2, "start_price": 1000000,
                                      "buy_out_price": 2000000}, now=10.0)
        answer = self.roundtrip()[0][1]
        self.assertEqual((answer["result"], answer["money"], answer["taken"]), (0, 10000 - 720, 1))
        self.server.on_frame(0x1C04, {})
        self.assertEqual(len(self.roundtrip()[0][1]["offers"]), 1)
        self.server.tick(12.0)
        self.assertEqual(self.roundtrip(), [])
        self.server.tick(13.0)
        sold = self.roundtrip()
        self.assertEqual((sold[0][0], sold[0][1]["auction_id"], sold[0][1]["first"]),
                         ("Auction_OfferSold", answer["auction_id"], 2000000))
        self.server.on_frame(0x1C09, {"auction_id": answer["auction_id"]})
        self.assertEqual(self.roundtrip()[0][1]["result"], 1, "a sold offer cannot be cancelled")

    def test_with_the_bags_a_sale_takes_its_item_and_claims_fill_free_places(self):
        step = {"auctioneer": {"money": 10000, "sold_on": "Auction_MoneyClaimList", "clock": 1796990400,
                               "item_claims": [{"auction_id": 31, "item_type": 6, "item_type_id": 12}]},
                "items": {"inventory": [{"bag": 1, "slot": 0, "type": 44, "type_id": 3, "count": 5},
                                        {"bag": 1, "slot": 1, "type": 6, "type_id": 10, "count": 1}]}}
        items = ItemServer(step, 1, self.sent.append)
        server = AuctionServer(step, lambda name, fields: self.sent.append((name, fields)), items=items)
        server.on_frame(0x1C08, {"bag": 1, "slot": 0, "count": 3, "duration": 0, "start_price": 1000,
                                 "buy_out_price": 1050}, message_name="Auction_Register")
        registered = self.roundtrip()[0][1]
        self.assertEqual((registered["item_type"], registered["item_type_id"], registered["count"],
                          registered["money"]), (44, 3, 3, 10000 - 35))
        self.assertEqual(registered["end"], packed_time(1796990400 + 7 * 3600), "seven hours on")
        self.assertEqual(items.item(1, 0)["count"], 2)
        server.on_frame(0x1C06, {}, message_name="Auction_ItemClaimList")
        self.assertEqual([n for n, _ in self.roundtrip()], ["Auction_ItemClaimsListed"], "not sold yet")
        server.on_frame(0x1C07, {}, message_name="Auction_MoneyClaimList")
        listed, sold = self.roundtrip()
        self.assertEqual((listed[0], listed[1]["claims"]), ("Auction_MoneyClaimsListed", []))
        self.assertEqual((sold[0], sold[1]["auction_id"], sold[1]["item_type"], sold[1]["first"]),
                         ("Auction_OfferSold", registered["auction_id"], 44, 1050))
        self.assertEqual(sold[1]["end"], packed_time(1796990400 + 30 * 86400), "the money waits 30 days")
        self.assertEqual(len(server.lists["money_claims"]), 1, "the sale's money waits to be claimed")
        server.on_frame(0x1C0C, {"auction_id": 31})
        claimed = self.roundtrip()[0][1]
        self.assertEqual((claimed["bag"], claimed["slot"], claimed["type"]), (1, 2, 6), "the first free place")
        self.assertEqual(items.item(1, 2)["type_id"], 12)

    def test_a_registration_the_client_should_not_make_fails_the_script(self):
        step = {"auctioneer": {"money": 10000},
                "items": {"inventory": [{"bag": 1, "slot": 0, "type": 44, "type_id": 3, "count": 2}]}}
        server = AuctionServer(step, lambda *_: None, items=ItemServer(step, 1, self.sent.append))
        good = {"bag": 1, "slot": 0, "count": 2, "duration": 2, "start_price": 1000, "buy_out_price": 1050}
        for change in ({"slot": 1}, {"count": 3}, {"count": 0}, {"duration": 4}, {"start_price": 499},
                       {"buy_out_price": 1049}):
            with self.subTest(change=change), self.assertRaises(ValueError):
                server.on_frame(0x1C08, dict(good, **change))

    def test_other_frames_are_not_the_auctioneers(self):
        self.assertFalse(self.server.on_frame(0x1D01, {}))
        self.assertFalse(AuctionServer({}, self.sent.append).on_frame(0x1C01, {}))


if __name__ == "__main__":
    unittest.main()
