"""The shop keeper and the trading partner of a world session (`shop` and `trader` of `serve_world`).

`shop`: {"npc_id" (the shop NPC's object id the purchases must name; any when absent), "goods": [{"type",
"type_id", "price" (default 10)}, ...] (goods index = place in the list), "money" (in a world step the account's one purse, purse.py; the own money at the
start, default 0)}. A purchase (0x0702) of a listed good puts it into the first free bag place (bags 1 to
5; the item server's bags when it keeps them) and is answered with Shop_Buy result 0, the place, the item
and the money left; result 1 when the money does not reach, 2 when no place is free; an unlisted index or
another NPC is result 1. A sale (0x0703) takes the count from the place and pays the listed price of that
item (1 for an unlisted one): Shop_Sell result 0 with the count left and the money; result 1 for an empty
place. `answered` counts "buys" and "sells".

`trader`: {"char_id" (the partner), "after" (seconds until it asks, default 15), "again" (seconds until it
asks again after a trade ended or an unanswered request was withdrawn; none by default),
"give_up_after" (seconds until an unanswered request is withdrawn, default 60), "offer" ({"type", "type_id", "count", "durability"}, its
item, optional), "money" (its money offer, default 0), "offer_after" (seconds from the opening until it puts
them up, default 1: the client's window clears both offers when it opens)}. It asks the own character to trade (0x0A01), not
while another question is open; the answer (0x0A02) 0 opens the trade (Trade_0A03 result 0), any other is a
refusal. A trade the player asks for (0x0A01 naming the partner) is opened the same way. In a trade it puts
up its item and money, echoes the player's adds, removals, money and locks as the server does (side 1) and
locks after the player (side 2); a confirmation (0x0A05 with the own confirmed flag) is echoed as the new
state and followed by its own, and when both stand the trade completes: the offered items leave the bags,
the partner's item comes into the first free place (Item_SlotChange each) and Trade_0A04 result 0 ends it.
A cancel (0x0A05 with 2) ends it with result 1. `answered` counts "trades" (completed) and "cancels".
A partner among the step's `others` is named to the client only by the looks it asks for (0x0303, once
the partner is in view); it asks to trade only after that, so that the trade window names it."""

from purse import PurseMoney, own_purse

FREE_BAGS = range(1, 6)
BAG_SLOTS = 24
OFFER_SLOTS = 8
_NO_ITEM_FIELDS = {"type": 0, "type_id": 0, "count": 0}


class TradeServer(PurseMoney):
    """`send(name, fields)` sends one server message; `items` is the step's item server."""

    def __init__(self, step, char_id, send, now, items, purse=None):
        self.shop = step.get("shop")
        self.cfg = step.get("trader")
        self.char_id = char_id
        self.send = send
        self.items = items
        self.purse = own_purse(self.shop, purse)
        self.own_bags = {}  # the bags when the item server does not keep them
        self.answered = {"buys": 0, "sells": 0, "trades": 0, "cancels": 0}
        self.state = "waiting"
        self.asked_at = 0.0
        self.due = now + float(self.cfg.get("after", 15)) if self.cfg else None
        partner = int(self.cfg.get("char_id", 0)) if self.cfg else None
        self.unnamed = any(int(o.get("char_id", -1)) == partner for o in step.get("others", []))
        self.offers = {}
        self.confirmed = [False, False]
        self.own_money = 0
        self.offer_due = None

    # ---- the bags ----
    def _bags(self):
        return self.items.bags if self.items and self.items.enabled else self.own_bags

    def _free_place(self):
        bags = self._bags()
        for bag in FREE_BAGS:
            for slot in range(BAG_SLOTS):
                if (bag, slot) not in bags:
                    return bag, slot
        return None

    def _put(self, place, item_type, type_id, count, durability=0):
        self._bags()[place] = {"type": item_type, "type_id": type_id, "count": count, "durability": durability,
                               "gem1": 0, "gem2": 0, "gem3": 0, "gem4": 0, "gem5": 0, "gem6": 0, "craft": ""}

    # ---- the shop ----
    def _buy(self, values):
        goods = self.shop.get("goods", [])
        index, count = int(values.get("index", 0)), max(1, int(values.get("count", 1)))
        npc = self.shop.get("npc_id")
        good = goods[index] if index < len(goods) else None
        price = int(good.get("price", 10)) * count if good else 0
        place = self._free_place()
        result = 0
        if good is None or (npc is not None and int(values.get("shop", 0)) != int(npc)) or price > self.money:
            result = 1
        elif place is None:
            result = 2
        if result != 0:
            self.send("Shop_Buy", {"result": result, "money": self.money})
            return
        self.money -= price
        self._put(place, int(good["type"]), int(good["type_id"]), count, int(good.get("durability", 0)))
        self.send("Shop_Buy", {"result": 0, "bag": place[0], "slot": place[1], "type": good["type"],
                               "type_id": good["type_id"], "count": count, "money": self.money})
        self.answered["buys"] += 1

    def _sell(self, values):
        place = (int(values.get("bag", 0)), int(values.get("slot", 0)))
        item = self._bags().get(place)
        if not item:
            self.send("Shop_Sell", {"result": 1, "bag": place[0], "slot": place[1], "money": self.money})
            return
        count = min(int(item["count"]), max(1, int(values.get("count", 1))))
        price = next((int(g.get("price", 10)) for g in self.shop.get("goods", [])
                      if int(g["type"]) == int(item["type"]) and int(g["type_id"]) == int(item["type_id"])), 1)
        self.money += price * count
        item["count"] = int(item["count"]) - count
        left = item["count"]
        if left <= 0:
            del self._bags()[place]
        self.send("Shop_Sell", {"result": 0, "bag": place[0], "slot": place[1], "type": item["type"],
                                "type_id": item["type_id"], "count": max(0, left), "money": self.money})
        self.answered["sells"] += 1

    # ---- the trading partner ----
    def asking(self):
        """The trade request was sent and is not answered yet."""
        return self.state == "asked"

    def looks_asked(self, char_id):
        """The client asked for a character's looks: the partner's name is known once they are its."""
        if self.cfg and int(self.cfg.get("char_id", 0)) == char_id:
            self.unnamed = False

    def tick(self, now, hold=False):
        """Asks for the trade when it is due (with `hold`, another question is open, it waits) and puts
        up the partner's offer once it is due."""
        if self.cfg and self.state == "trading" and self.offer_due is not None and now >= self.offer_due:
            self._put_up_offer()
        if self.cfg and self.state == "asked" and now >= self.asked_at + float(self.cfg.get("give_up_after", 60)):
            self._withdraw(now)
        if not self.cfg or self.state != "waiting" or self.due is None or now < self.due or hold or self.unnamed:
            return
        self.send("Trade_Request", {"char_id": int(self.cfg["char_id"])})
        self.state = "asked"
        self.asked_at = now
        self.due = None

    def _withdraw(self, now):
        """A request the client never answered (it drops one that arrives while another of its
        windows waits) is withdrawn and asked again later."""
        self.state = "waiting"
        again = self.cfg.get("again")
        self.due = now + float(again) if again is not None else None

    def _open(self, now):
        partner = int(self.cfg["char_id"])
        self.send("Trade_0A03", {"partner": partner, "result": 0})
        self.state = "trading"
        self.offers = {}
        self.confirmed = [False, False]
        self.own_money = 0
        # The client's window clears both offers when it opens: the partner puts its own up a
        # moment later.
        self.offer_due = now + float(self.cfg.get("offer_after", 1.0))

    def _put_up_offer(self):
        self.offer_due = None
        offer = self.cfg.get("offer")
        if offer:
            self.send("Trade_OtherItem", {"position": 0, "type": offer["type"], "type_id": offer["type_id"],
                                          "count": offer.get("count", 1), "durability": offer.get("durability", 0)})
        if int(self.cfg.get("money", 0)):
            self.send("Trade_Money", {"side": 2, "money": int(self.cfg["money"])})

    def _end(self, outcome, now):
        self.send("Trade_0A04", {"outcome": outcome})
        self.state = "waiting"
        again = self.cfg.get("again")
        self.due = now + float(again) if again is not None else None

    def _complete(self, now):
        bags = self._bags()
        for bag, slot, count in self.offers.values():
            item = bags.get((bag, slot))
            if not item:
                continue
            item["count"] = int(item["count"]) - count
            left = max(0, item["count"])
            self.send("Item_SlotChange", {"bag": bag, "slot": slot, "type": item["type"],
                                          "type_id": item["type_id"], "count": left})
            if left == 0:
                del bags[(bag, slot)]
        offer = self.cfg.get("offer")
        place = self._free_place() if offer else None
        if place:
            self._put(place, int(offer["type"]), int(offer["type_id"]), int(offer.get("count", 1)),
                      int(offer.get("durability", 0)))
            self.send("Item_SlotChange", {"bag": place[0], "slot": place[1], "type": offer["type"],
                                          "type_id": offer["type_id"], "count": offer.get("count", 1)})
        # The shop keeper's purse follows the player's: the partner's money in, the own out.
        self.money = max(0, self.money + int(self.cfg.get("money", 0)) - self.own_money)
        self.answered["trades"] += 1
        self._end(0, now)

    def _trade_frame(self, opcode, values, now):
        if opcode == 0x0A06:
            position = int(values.get("trade_slot", 0))
            if position < OFFER_SLOTS:
                self.offers[position] = (int(values.get("bag", 0)), int(values.get("slot", 0)),
                                         int(values.get("count", 0)))
                self.send("Trade_AddItem", {"bag": values.get("bag", 0), "slot": values.get("slot", 0),
                                            "count": values.get("count", 0), "position": position})
        elif opcode == 0x0A07:
            position = int(values.get("trade_slot", 0))
            self.offers.pop(position, None)
            self.send("Trade_RemoveItem", {"side": 1, "position": position})
        elif opcode == 0x0A08:
            self.own_money = int(values.get("money", 0))
            self.send("Trade_Money", {"side": 1, "money": self.own_money})
        elif opcode == 0x0A0A:
            locked = 1 if int(values.get("locked", 0)) else 0
            self.send("Trade_Lock", {"side": 1, "state": locked})
            self.send("Trade_Lock", {"side": 2, "state": locked})
        elif opcode == 0x0A05:
            state = int(values.get("state", 0))
            if state == 2:
                self.answered["cancels"] += 1
                self._end(1, now)
                return
            # The request carries the own confirmed flag; the answer's 0 means confirmed.
            self.confirmed[0] = state == 0
            self.send("Trade_Confirm", {"side": 1, "state": 0 if self.confirmed[0] else 1})
            if self.confirmed[0] and not self.confirmed[1]:
                self.confirmed[1] = True
                self.send("Trade_Confirm", {"side": 2, "state": 0})
            if all(self.confirmed):
                self._complete(now)
        else:
            return False
        return True

    def on_frame(self, opcode, values, now):
        """Answers the shop's and the trade's requests; False for any other frame."""
        if self.shop and opcode == 0x0702:
            self._buy(values)
            return True
        if self.shop and opcode == 0x0703:
            self._sell(values)
            return True
        if not self.cfg:
            return False
        partner = int(self.cfg["char_id"])
        if opcode == 0x0A02 and self.state == "asked":
            if int(values.get("answer", 1)) == 0:
                self._open(now)
            else:
                self.state = "waiting"
                again = self.cfg.get("again")
                self.due = now + float(again) if again is not None else None
            return True
        if opcode == 0x0A01 and int(values.get("char_id", 0)) == partner and self.state != "trading":
            self._open(now)
            return True
        if self.state == "trading":
            return self._trade_frame(opcode, values, now)
        return False
