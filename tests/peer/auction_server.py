"""The auction house of a world session (`auctioneer` of `serve_world`).

`auctioneer`: {"money" (the own money at the start, default 0; in a world step the account's one purse, purse.py), "page_size" (offers per search page,
default 3), "offers" (the house's offers: {"auction_id", "price", "buyout", "end", "item_type",
"item_type_id", "count", ...} as Auction_SearchPage records; "ends_in", hours from the server's clock
on, in place of a packed "end"), "selling", "bidding", "interest" (the
player's own offers, bids and interest list, the same records), "item_claims", "money_claims" (claims
as Auction_ItemClaimsListed and Auction_MoneyClaimsListed records), "claim_bag", "claim_slot" (where
claimed items go: that bag from that slot on; without "claim_bag" the first free place of bags 1 to 5
when the session keeps the bags, else bag 1 from slot 10), "sold_after" (seconds after a
registration at which the new offer is sold and Auction_OfferSold sent), "sold_on" (a client message
name: the registered offers are sold right after the answer to the first such request that follows
their registration; neither: they stay on sale)}.

With the session's bags (`items`, item_server.ItemServer) a registration must name a place that
holds at least the count offered (else the script fails): the count leaves the place and the offer
carries that item; a claimed item joins the bags. A registration's duration index must be 0 to 3,
its start price 500 or more and its buy-out price at least the start price and 5 %.

Every request is answered: a search or similar-items request starts at the first page (the answer's
flags say whether a previous and a next page exist), paging moves one page each way (a previous page
is sent last record first, as the client shows it reversed), the four lists are sent whole, a
registration takes the fee (hours x 5 x the start price in whole 500,000s, rounded up) from the money,
a bid below the current price plus 5 % is refused with result 5 and the current price, a bid or
buy-out above the money with result 4 or 3, claims pay out and leave their list, a sold offer's
money waits among the money claims. A registered offer ends its duration from the server's clock
on ("clock": the calendar seconds the server's clock reads, else the system's), a sale's money waits
30 days. `requests` lists
every request as (name, auction id or None) in order."""

import math
import time

from purse import PurseMoney, own_purse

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


CLAIM_DAYS = 30


def packed_time(seconds):
    """Calendar seconds as the server's packed local date and time (year - 2000 in the top six bits,
    then month, day, hour, minute, second)."""
    t = time.localtime(seconds)
    return ((t.tm_year - 2000) << 26 | t.tm_mon << 22 | t.tm_mday << 17 | t.tm_hour << 12 | t.tm_min << 6 |
            min(t.tm_sec, 59))


def _claim(offer, **more):
    out = {k: offer[k] for k in ("auction_id",) + _ITEM_FIELDS if k in offer}
    out.update(more)
    return out


class AuctionServer(PurseMoney):
    """`send(name, fields)` sends one server message; `items` (item_server.ItemServer) keeps the
    session's bags, `error` is the script's error class."""

    def __init__(self, step, send, now=0.0, items=None, error=ValueError, purse=None):
        self.cfg = step.get("auctioneer")
        self.send = send
        cfg = self.cfg or {}
        self.purse = own_purse(cfg, purse)
        self.page_size = max(1, int(cfg.get("page_size", 3)))
        self.lists = {key: [self._dated(r) for r in cfg.get(key, [])]
                      for key in ("offers", "selling", "bidding", "interest", "item_claims", "money_claims")}
        self.found = []
        self.page = 0
        self.claim_slot = int(cfg.get("claim_slot", 10))
        self.next_id = 1 + max([int(r.get("auction_id", 0)) for rows in self.lists.values() for r in rows] + [1000])
        self.sales = []  # (due, offer) of registered offers that will sell
        self.sold_on = cfg.get("sold_on")
        self.sell_on_request = []  # offers sold after the next `sold_on` request's answer
        self.items = items if items is not None and items.enabled else None
        self.error = error
        self.requests = []

    def _clock(self):
        return float(self.cfg["clock"]) if "clock" in self.cfg else time.time()

    def _dated(self, record):
        out = dict(record)
        if "ends_in" in out:
            out["end"] = packed_time(self._clock() + float(out.pop("ends_in")) * 3600)
        return out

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

    def _sell(self, offer):
        if self._take("selling", int(offer["auction_id"])) is None:
            return
        claim = _claim(offer, state=0, first=offer["buyout"], second=offer["buyout"],
                       end=packed_time(self._clock() + CLAIM_DAYS * 86400))
        self.lists["money_claims"].append(claim)
        self.send("Auction_OfferSold", claim)

    def tick(self, now):
        for due, offer in list(self.sales):
            if now >= due:
                self.sales.remove((due, offer))
                self._sell(offer)

    def on_frame(self, opcode, values, now=0.0, message_name=None):
        """True when the frame was the auctioneer's."""
        if self.cfg is None or not 0x1C01 <= opcode <= 0x1C17:
            return False
        auction_id = int(values["auction_id"]) if "auction_id" in values else None
        self.requests.append((opcode, auction_id))
        # Offers registered before this request sell after its answer.
        due = self.sell_on_request if message_name == self.sold_on else []
        if due:
            self.sell_on_request = []
        self._answer_request(opcode, auction_id, values, now)
        for offer in due:
            self._sell(offer)
        return True

    def _answer_request(self, opcode, auction_id, values, now):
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
            self.send(name, {field: list(self.lists[key])})
        else:
            self._answer(opcode, auction_id, values, now)

    def _answer(self, opcode, auction_id, values, now):
        handlers = {0x1C08: self._register, 0x1C09: self._cancel, 0x1C0A: self._buy_out, 0x1C0B: self._bid,
                    0x1C0C: self._claim_item, 0x1C0D: self._claim_money, 0x1C15: self._interest_add,
                    0x1C16: self._interest_remove, 0x1C17: self._interest_clear}
        if opcode in handlers:
            handlers[opcode](auction_id, values, now)

    def _offered_item(self, values):
        """The item a registration names, as the offer carries it; checked against the bags."""
        bag, slot, count = int(values.get("bag", 0)), int(values.get("slot", 0)), int(values.get("count", 1))
        if self.items is None:
            return {"item_type": 1, "item_type_id": 1, "count": count}
        held = self.items.bags.get((bag, slot))
        if not held or count < 1 or count > int(held.get("count", 0)):
            raise self.error("registration of %d at bag %d slot %d, which holds %d" %
                             (count, bag, slot, int(held.get("count", 0)) if held else 0))
        return {"item_type": int(held["type"]), "item_type_id": int(held["type_id"]), "count": count,
                "durability": int(held.get("durability", 0)), "craft": held.get("craft", "")}

    def _take_offered(self, values):
        if self.items is None:
            return
        place = (int(values.get("bag", 0)), int(values.get("slot", 0)))
        held = self.items.bags[place]
        held["count"] = int(held["count"]) - int(values.get("count", 1))
        if held["count"] <= 0:
            del self.items.bags[place]

    def _register(self, _, values, now):
        start, buyout = int(values.get("start_price", 0)), int(values.get("buy_out_price", 0))
        duration = int(values.get("duration", 2))
        if not 0 <= duration < len(_HOURS) or start < 500 or buyout < minimum_raise(start):
            raise self.error("registration for %d hours index %d, start %d, buy-out %d" %
                             (_HOURS[duration] if 0 <= duration < len(_HOURS) else -1, duration, start, buyout))
        item = self._offered_item(values)
        fee = register_fee(duration, start)
        if fee > self.money:
            self.send("Auction_Registered", {"result": 1})
            return
        self._take_offered(values)
        self.money -= fee
        offer = dict(item, auction_id=self.next_id, price=start, buyout=buyout,
                     end=packed_time(self._clock() + _HOURS[duration] * 3600))
        self.next_id += 1
        self.lists["selling"].append(offer)
        self.send("Auction_Registered", dict(offer, result=0, bag=values.get("bag", 0), slot=values.get("slot", 0),
                                             taken=values.get("count", 1), money=self.money))
        if "sold_after" in self.cfg:
            self.sales.append((now + float(self.cfg["sold_after"]), offer))
        elif self.sold_on:
            self.sell_on_request.append(offer)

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

    def _claim_place(self):
        if "claim_bag" in self.cfg or self.items is None:
            place = (int(self.cfg.get("claim_bag", 1)), self.claim_slot)
            self.claim_slot += 1
            return place
        return next(((bag, slot) for bag in range(1, 6) for slot in range(24) if (bag, slot) not in self.items.bags),
                    (1, 0))

    def _claim_item(self, auction_id, values, now):
        claim = self._take("item_claims", auction_id)
        if claim is None:
            self.send("Auction_ItemClaimed", {"result": 1})
            return
        bag, slot = self._claim_place()
        item = {"type": int(claim.get("item_type", 0)), "type_id": int(claim.get("item_type_id", 0)),
                "count": int(claim.get("count", 1)), "durability": int(claim.get("durability", 0)),
                "craft": claim.get("craft", "")}
        if self.items is not None:
            self.items.bags[(bag, slot)] = dict(item)
        self.send("Auction_ItemClaimed", dict(item, result=0, auction_id=auction_id, bag=bag, slot=slot))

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
