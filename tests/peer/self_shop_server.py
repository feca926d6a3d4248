"""Personal shops of a world session (`seller` and `self_shop` of `serve_world`).

`seller`: {"char_id" (a seated character the script placed), "title" (its shop sign), "goods":
[{"index" (0..19), "type", "type_id", "count" (default 1), "price" (unit price, default 10),
"durability"}, ...], "money" (the player's money, default 0; in a world step the account's one purse, purse.py)}. The sign (Char_0523) goes up at the
start. A view request (0x2309) naming the seller is answered with SelfShop_View and the goods
(SelfShop_ViewItems); another id is a fault. A purchase (0x230D) of listed goods within their count
takes count x price from the money, puts the item into the first free bag place (bags 1 to 5; the
item server's bags when it keeps them) and answers SelfShop_Buy result 1; an unlisted index or a
count above the goods' is result 0, money short result 2, no free place result 3. Leaving (0x230A)
is answered with SelfShop_ViewClose.

`self_shop`: {"sale_after" (seconds from the start of selling until a buyer takes one of the first
offer, none by default)}; present or not, the player's own shop is answered as the server does:
0x2301 opens it (SelfShop_Open), offers (0x2305) and removals (0x2306) are echoed, 0x2303 starts
selling (SelfShop_Start and the own sign with the title), 0x2304 stops it (SelfShop_Stop and the sign
down), 0x2302 closes it (SelfShop_Close). `answered` counts "views", "buys", "opens", "offers",
"starts", "stops", "closes" and "sales"; `requests` keeps every decoded request as (name, values)."""

from purse import PurseMoney, own_purse

FREE_BAGS = range(1, 6)
BAG_SLOTS = 24
ENTRIES = 20


class SelfShopServer(PurseMoney):
    """`send(name, fields)` sends one server message; `items` is the step's item server; `error` the
    script's fault class."""

    def __init__(self, step, char_id, send, items, error, purse=None):
        self.seller = step.get("seller")
        self.own_cfg = step.get("self_shop") or {}
        self.char_id = char_id
        self.send = send
        self.items = items
        self.error = error
        self.purse = own_purse(self.seller, purse)
        self.goods = {}
        for g in (self.seller or {}).get("goods", []):
            self.goods[int(g["index"])] = dict(g, count=int(g.get("count", 1)), price=int(g.get("price", 10)))
        self.own_bags = {}
        self.offers = {}
        self.sale_due = None
        self.answered = {k: 0 for k in ("views", "buys", "opens", "offers", "starts", "stops", "closes", "sales")}
        self.requests = []

    def start(self):
        """The seller's sign goes up."""
        if self.seller:
            title = str(self.seller.get("title", "Shop")).encode("latin-1")
            self.send("Char_0523", {"char_id": int(self.seller["char_id"]), "open": 1, "length": len(title),
                                    "title": title.hex()})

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

    # ---- the seller's shop ----
    def _goods_record(self, index, g):
        return {"index": index, "price": g["price"], "type": g["type"], "type_id": g["type_id"],
                "count": g["count"], "durability": int(g.get("durability", 0))}

    def _view(self, values):
        seller = int(self.seller["char_id"])
        if int(values.get("seller_id", 0)) != seller:
            raise self.error("shop view request for %d, the seller is %d" % (int(values.get("seller_id", 0)), seller))
        self.answered["views"] += 1
        self.send("SelfShop_View", {"unused": 0, "seller": seller})
        listed = [self._goods_record(i, g) for i, g in sorted(self.goods.items()) if g["count"] > 0]
        self.send("SelfShop_ViewItems", {"count": len(listed), "goods": listed})

    def _buy(self, values):
        index, count = int(values.get("shop_slot", 255)), int(values.get("count", 0))
        g = self.goods.get(index)
        place = self._free_place()
        if g is None or count < 1 or count > g["count"]:
            self.send("SelfShop_Buy", {"result": 0})
            return
        if count * g["price"] > self.money:
            self.send("SelfShop_Buy", {"result": 2})
            return
        if place is None:
            self.send("SelfShop_Buy", {"result": 3})
            return
        self.money -= count * g["price"]
        g["count"] -= count
        self._bags()[place] = {"type": g["type"], "type_id": g["type_id"], "count": count,
                               "durability": int(g.get("durability", 0)), "gem1": 0, "gem2": 0, "gem3": 0,
                               "gem4": 0, "gem5": 0, "gem6": 0, "craft": ""}
        self.answered["buys"] += 1
        self.send("SelfShop_Buy", {"result": 1, "money": self.money, "index": index, "goods_left": g["count"],
                                   "bag": place[0], "slot": place[1], "type": g["type"], "type_id": g["type_id"],
                                   "count": count, "durability": int(g.get("durability", 0))})

    # ---- the player's own shop ----
    def _own(self, opcode, values, now):
        if opcode == 0x2301:
            self.answered["opens"] += 1
            self.offers = {}
            self.send("SelfShop_Open", {})
        elif opcode == 0x2305:
            index = int(values.get("shop_slot", 255))
            if index >= ENTRIES:
                raise self.error("shop offer into entry %d" % index)
            self.answered["offers"] += 1
            self.offers[index] = (int(values.get("bag", 0)), int(values.get("slot", 0)), int(values.get("price", 0)))
            self.send("SelfShop_AddItem", {"bag": values.get("bag", 0), "slot": values.get("slot", 0),
                                           "index": index, "price": values.get("price", 0)})
        elif opcode == 0x2306:
            index = int(values.get("shop_slot", 255))
            self.offers.pop(index, None)
            self.send("SelfShop_RemoveItem", {"index": index})
        elif opcode == 0x2303:
            self.answered["starts"] += 1
            title = bytes.fromhex(values.get("text", "")).split(b"\0")[0]
            self.send("SelfShop_Start", {})
            self.send("Char_0523", {"char_id": self.char_id, "open": 1, "length": len(title), "title": title.hex()})
            if self.own_cfg.get("sale_after") is not None:
                self.sale_due = now + float(self.own_cfg["sale_after"])
        elif opcode == 0x2304:
            self.answered["stops"] += 1
            self.sale_due = None
            self.send("SelfShop_Stop", {})
            self.send("Char_0523", {"char_id": self.char_id, "open": 0})
        elif opcode == 0x2302:
            self.answered["closes"] += 1
            self.send("SelfShop_Close", {})
        else:
            return False
        return True

    def tick(self, now):
        """A buyer takes one item of the lowest offer once the sale is due."""
        if self.sale_due is None or now < self.sale_due or not self.offers:
            return
        self.sale_due = None
        index = min(self.offers)
        bag, slot, price = self.offers[index]
        item = self._bags().get((bag, slot))
        left = max(0, int(item["count"]) - 1) if item else 0
        if item:
            item["count"] = left
            if left == 0:
                del self._bags()[(bag, slot)]
        if left == 0:
            del self.offers[index]
        self.money += price
        self.answered["sales"] += 1
        self.send("SelfShop_Sold", {"index": index, "count_left": left, "money": self.money})

    def on_frame(self, opcode, name, values, now):
        """Answers the personal shop requests; False for any other frame."""
        if opcode < 0x2301 or opcode > 0x230E:
            return False
        self.requests.append((name, dict(values)))
        if self.seller and opcode == 0x2309:
            self._view(values)
        elif self.seller and opcode == 0x230D:
            self._buy(values)
        elif opcode == 0x230A:
            self.send("SelfShop_ViewClose", {})
        else:
            return self._own(opcode, values, now)
        return True
