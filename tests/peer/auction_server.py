"""The auction house of a world session (`auctioneer` of `serve_world`).

`auctioneer`: {"money" (the own money at the start, default 0), "page_size" (offers per search page,
default 3), "offers" (the house's offers: {"auction_id", "price", "buyout", "end", "item_type",
"item_type_id", "count", ...} as Auction_SearchPage records), "selling", "bidding", "interest" (the
player's own offers, bids and interest list, the same records), "item_claims", "money_claims" (claims
as Auction_ItemClaimsListed and Auction_MoneyClaimsListed records), "claim_bag", "claim_slot" (where
claimed items go: bag, default 1, from slot, default 10, on), "sold_after" (seconds after a
registration at which the new offer is sold and Auction_OfferSold sent; none when absent)}.

Every request is answered: a search or similar-items request starts at the first page (the answer's
flags say whether a previous and a next page exist), paging moves one page each way (a previous page
is sent last record first, as the client shows it reversed), the four lists are sent whole, a
registration takes the fee (hours x 5 x the start price in whole 500,000s, rounded up) from the money,
a bid below the current price plus 5 % is refused with result 5 and the current price, a bid or
buy-out above the money with result 4 or 2, claims pay out and leave their list. `requests` lists
every request as (name, auction id or None) in order."""

import math

_HOURS = [7, 24, 72, 168]
_SEARCH, _SIMILAR, _PAGE = 0x1C01, 0x1C02, 0x1C03
_LISTS = {0x1C04: ("selling", "Auction_SellingListed", "offers"),
          0x1C05: ("bidding", "Auction_BiddingListed", "offers"),
          0x1C06: ("item_claims", "Auction_ItemClaimsListed", "claims"),
          0x1C07: ("money_claims", "Auction_MoneyClaimsListed", "claims"),
          0x1C14: ("interest", "Auction_InterestListed", "offers")}
_ITEM_FIELDS = ("end", "item_type", "item_type_id", "durability", "gems", "count", "craft")


def minimum_raise(price):
    return min(2 ** 32 - 1, price + math.trunc(price * 0.05))


def register_fee(duration, start):
    return _HOURS[duration] * 5 * math.ceil(start / 500000.0) if 0 <= duration < 4 else 0


def _claim(offer, **more):
    out = {k: offer[k] for k in ("auction_id",) + _ITEM_FIELDS if k in offer}
    out.update(more)
    return out


class AuctionServer:
    """`send(name, fields)` sends one server message."""

    def __init__(self, step, send, now=0.0):
        self.cfg = step.get("auctioneer")
        self.send = send
        cfg = self.cfg or {}
        self.money = int(cfg.get("money", 0))
        self.page_size = max(1, int(cfg.get("page_size", 3)))
        self.lists = {key: [dict(r) for r in cfg.get(key, [])]
                      for key in ("offers", "selling", "bidding", "interest", "item_claims", "money_claims")}
        self.found = []
        self.page = 0
        self.claim_slot = int(cfg.get("claim_slot", 10))
        self.next_id = 1 + max([int(r.get("auction_id", 0)) for rows in self.lists.values() for r in rows] + [1000])
        self.sales = []  # (due, offer) of registered offers that will sell
        self.requests = []

    def _find(self, key, auction_id):
        return next((r for r in self.lists[key] if int(r.get("auction_id", 0)) == auction_id), None)

    def _take(self, key, auction_id):
        found = self._find(key, auction_id)
        if found is not None:
            self.lists[key].remove(found)
        return found

    def _send_page(self, name, reverse=False):
        pages = max(1, math.ceil(len(self.found) / self.page_size))
        self.page = max(0, min(self.page, pages - 1))
        rows = self.found[self.page * self.page_size:(self.page + 1) * self.page_size]
        if reverse:
            rows = rows[::-1]
        self.send(name, {"previous": int(self.page > 0), "next": int(self.page < pages - 1), "offers": rows})

    def tick(self, now):
        for due, offer in list(self.sales):
            if now >= due:
                self.sales.remove((due, offer))
                if self._take("selling", int(offer["auction_id"])) is not None:
                    self.send("Auction_OfferSold", _claim(offer, state=0, first=offer["buyout"],
                                                          second=offer["buyout"]))

    def on_frame(self, opcode, values, now=0.0):
        """True when the frame was the auctioneer's."""
        if self.cfg is None or not 0x1C01 <= opcode <= 0x1C17:
            return False
        auction_id = int(values["auction_id"]) if "auction_id" in values else None
        self.requests.append((opcode, auction_id))
        if opcode in (_SEARCH, _SIMILAR):
            offers = self.lists["offers"]
            if opcode == _SIMILAR:
                offers = [o for o in offers if (o.get("item_type"), o.get("item_type_id")) ==
                          (values.get("item_type"), values.get("type_id"))]
            self.found, self.page = list(offers), 0
            self._send_page("Auction_SearchPage" if opcode == _SEARCH else "Auction_SimilarPage")
        elif opcode == _PAGE:
            back = values.get("direction") == 1
            self.page += -1 if back else 1
            self._send_page("Auction_TurnedPage", reverse=back)
        elif opcode in _LISTS:
            key, name, field = _LISTS[opcode]
            self.send(name, {field: self.lists[key]})
        else:
            self._answer(opcode, auction_id, values, now)
        return True

    def _answer(self, opcode, auction_id, values, now):
        handlers = {0x1C08: self._register, 0x1C09: self._cancel, 0x1C0A: self._buy_out, 0x1C0B: self._bid,
                    0x1C0C: self._claim_item, 0x1C0D: self._claim_money, 0x1C15: self._interest_add,
                    0x1C16: self._interest_remove, 0x1C17: self._interest_clear}
        if opcode in handlers:
            handlers[opcode](auction_id, values, now)

    def _register(self, _, values, now):
        start, buyout = int(values.get("start_price", 0)), int(values.get("buy_out_price", 0))
        fee = register_fee(int(values.get("duration", 2)), start)
        if fee > self.money or start == 0 or buyout < minimum_raise(start):
            self.send("Auction_Registered", {"result": 1})
            return
        self.money -= fee
        offer = {"auction_id": self.next_id, "price": start, "buyout": buyout, "item_type": 1, "item_type_id": 1,
                 "count": int(values.get("count", 1))}
        self.next_id += 1
        self.lists["selling"].append(offer)
        self.send("Auction_Registered", dict(offer, result=0, bag=values.get("bag", 0), slot=values.get("slot", 0),
                                             taken=values.get("count", 1), money=self.money))
        if "sold_after" in self.cfg:
            self.sales.append((now + float(self.cfg["sold_after"]), offer))

    def _cancel(self, auction_id, values, now):
        offer = self._take("selling", auction_id)
        if offer is None:
            self.send("Auction_SaleCancelled", {"result": 1})
            return
        claim = _claim(offer, state=1)
        self.lists["item_claims"].append(claim)
        self.send("Auction_SaleCancelled", dict(claim, result=0))

    def _buy_out(self, auction_id, values, now):
        offer = self._find("offers", auction_id)
        if offer is None:
            self.send("Auction_BoughtOut", {"result": 1})
        elif int(offer.get("buyout", 0)) > self.money:
            self.send("Auction_BoughtOut", {"result": 3})
        else:
            self.lists["offers"].remove(offer)
            self.money -= int(offer["buyout"])
            claim = _claim(offer, state=2)
            self.lists["item_claims"].append(claim)
            self.send("Auction_BoughtOut", dict(claim, result=0, money=self.money))

    def _bid(self, auction_id, values, now):
        offer = self._find("offers", auction_id)
        amount = int(values.get("amount", 0))
        if offer is None:
            self.send("Auction_BidAnswer", {"bid_auction_id": auction_id, "result": 1})
        elif amount < minimum_raise(int(offer.get("price", 0))):
            self.send("Auction_BidAnswer",
                      {"bid_auction_id": auction_id, "result": 5, "current": offer.get("price", 0)})
        elif amount > self.money:
            self.send("Auction_BidAnswer", {"bid_auction_id": auction_id, "result": 4})
        else:
            self.money -= amount
            offer["price"] = amount
            self.lists["bidding"].append(dict(offer))
            self.send("Auction_BidAnswer", dict(offer, bid_auction_id=auction_id, result=0, money=self.money))

    def _claim_item(self, auction_id, values, now):
        claim = self._take("item_claims", auction_id)
        if claim is None:
            self.send("Auction_ItemClaimed", {"result": 1})
            return
        self.send("Auction_ItemClaimed", {"result": 0, "auction_id": auction_id,
                                          "bag": int(self.cfg.get("claim_bag", 1)), "slot": self.claim_slot,
                                          "type": claim.get("item_type", 0), "type_id": claim.get("item_type_id", 0),
                                          "count": claim.get("count", 1), "durability": claim.get("durability", 0),
                                          "craft": claim.get("craft", "")})
        self.claim_slot += 1

    def _claim_money(self, auction_id, values, now):
        claim = self._take("money_claims", auction_id)
        if claim is None:
            self.send("Auction_MoneyClaimed", {"result": 1})
            return
        self.money += int(claim.get("first", 0))
        self.send("Auction_MoneyClaimed", {"result": 0, "auction_id": auction_id, "money": self.money})

    def _interest_add(self, auction_id, values, now):
        offer = self._find("offers", auction_id)
        if offer is None:
            self.send("Auction_InterestAdded", {"result": 1})
        elif self._find("interest", auction_id) is not None:
            self.send("Auction_InterestAdded", {"result": 2})
        else:
            self.lists["interest"].append(dict(offer))
            self.send("Auction_InterestAdded", dict(offer, result=0))

    def _interest_remove(self, auction_id, values, now):
        removed = self._take("interest", auction_id)
        self.send("Auction_InterestRemoved", {"auction_id": auction_id, "result": 0 if removed else 1})

    def _interest_clear(self, _, values, now):
        self.lists["interest"].clear()
        self.send("Auction_InterestCleared", {"result": 0})
