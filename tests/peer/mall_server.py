"""The item mall, gift box, bank and item box of a world session (`mall` of `serve_world`).

`mall`: {"points" (the balance, default 0), "products": {key: price, ...}, "gift" (optional
{"sender", "product", "items": [{"type", "type_id", "count"}, ...], "notice"}: announced at the start
with Gift_Slot entries from index 0 and a PointShop_2604 notice of count 0 raising the gift mark;
"notice": false leaves the notice to the script, which sends it before the world entry, so that the
bottom bar made at the entry shows the mark; at a later entry of the character in the same run only
the entries not taken yet are announced, and once all were taken neither they nor a notice go out,
the script's included: kept_characters.py),
"item_box" (optional [{"type", "type_id", "count", "durability"}, ...]: the item box's contents sent
as ItemBox_Item after every 0x2705, and kept as bag 200 of the item server's bags), "web": true (the item-mall button, 0x2704, is answered with
ItemBox_Open 1; else 0)}. The start also sends the balance (PointShop_List with no records).

A balance request (0x2605) is answered with PointShop_Points. A purchase (0x2602) of a listed key
within the balance takes its price, puts one item of type 26 type id 1 into the first free bag place
(bags 1 to 5; the item server's bags when it keeps them) and answers PointShop_Buy result 0; an
unknown key is result 2, the balance short result 1, no free place result 3. A gift (0x2603) of a
listed key within the balance is answered with PointShop_Gift result 0 naming the recipient; an
empty recipient is result 1. Taking a gift (0x2607) of a filled entry moves it into the first free
place (Gift_Take); an empty entry is a fault. A site id (0x2608) is kept. `answered` counts "buys",
"gifts", "takes", "opens", "closes"; `requests` keeps every decoded request as (name, values)."""

FREE_BAGS = range(1, 6)
BAG_SLOTS = 24
PRODUCT_ITEM = (26, 1)
ITEM_BOX_BAG = 200


class MallServer:
    """`send(name, fields)` sends one server message; `items` is the step's item server; `error` the
    script's fault class."""

    def __init__(self, step, send, items, error):
        self.cfg = step.get("mall")
        self.send = send
        self.items = items
        self.error = error
        cfg = self.cfg or {}
        self.points = int(cfg.get("points", 0))
        self.products = {str(k): int(v) for k, v in (cfg.get("products") or {}).items()}
        self.gifts = {}
        self.own_bags = {}
        self.site_id = None
        self.answered = {k: 0 for k in ("buys", "gifts", "takes", "opens", "closes")}
        self.requests = []

    def start(self, kept_gifts=None):
        """`kept_gifts`: the gift box as an earlier stay of the character left it (kept_gifts()), in
        place of the script's gift; once all of it was taken, neither entries nor the notice go out."""
        if self.cfg is None:
            return
        self.send("PointShop_List", {"points": self.points, "count": 0, "records": []})
        gift = self.cfg.get("gift")
        if not gift:
            return
        if kept_gifts is None:
            for i, g in enumerate(gift.get("items", [])):
                self.gifts[i] = (int(g["type"]), int(g["type_id"]), int(g.get("count", 1)))
        elif kept_gifts:
            self.gifts = dict(kept_gifts)
        else:
            return
        entries = [{"slot": i, "type": type_, "type_id": type_id, "count": count}
                   for i, (type_, type_id, count) in sorted(self.gifts.items())]
        self.send("Gift_Slot", {"count": len(entries), "slots": entries})
        if gift.get("notice", True):
            self.send("PointShop_2604", {"sender": gift.get("sender", "Friend"),
                                         "product": gift.get("product", ""), "count": 0, "gifts": []})

    def kept_gifts(self):
        """The gift entries not taken yet {index: (type, type_id, count)}; None without a gift."""
        if self.cfg is None or not self.cfg.get("gift"):
            return None
        return dict(self.gifts)

    def _bags(self):
        return self.items.bags if self.items and self.items.enabled else self.own_bags

    def _free_place(self):
        bags = self._bags()
        for bag in FREE_BAGS:
            for slot in range(BAG_SLOTS):
                if (bag, slot) not in bags:
                    return bag, slot
        return None

    def _put(self, place, type_, type_id, count, durability=0):
        self._bags()[place] = {"type": type_, "type_id": type_id, "count": count, "durability": durability,
                               "gem1": 0, "gem2": 0, "gem3": 0, "gem4": 0, "gem5": 0, "gem6": 0, "craft": ""}

    def _buy(self, values):
        key = str(values.get("product", ""))
        price = self.products.get(key)
        place = self._free_place()
        if price is None:
            self.send("PointShop_Buy", {"result": 2})
        elif price > self.points:
            self.send("PointShop_Buy", {"result": 1})
        elif place is None:
            self.send("PointShop_Buy", {"result": 3})
        else:
            self.points -= price
            self._put(place, PRODUCT_ITEM[0], PRODUCT_ITEM[1], 1)
            self.answered["buys"] += 1
            self.send("PointShop_Buy", {"result": 0, "balance": self.points, "product": key, "value1": 0,
                                        "value2": price, "count": 1,
                                        "items": [{"bag": place[0], "slot": place[1], "type": PRODUCT_ITEM[0],
                                                   "type_id": PRODUCT_ITEM[1], "count": 1}]})

    def _gift(self, values):
        key = str(values.get("product", ""))
        price = self.products.get(key)
        receiver = str(values.get("to", ""))
        if not receiver:
            self.send("PointShop_Gift", {"result": 1})
        elif price is None:
            self.send("PointShop_Gift", {"result": 10})
        elif price > self.points:
            self.send("PointShop_Gift", {"result": 5})
        else:
            self.points -= price
            self.answered["gifts"] += 1
            self.send("PointShop_Gift", {"result": 0, "receiver": receiver, "points": self.points, "product": key,
                                         "value1": 0, "value2": price})

    def _take(self, values):
        index = int(values.get("slot", 255))
        if index not in self.gifts:
            raise self.error("gift take-out of the empty entry %d" % index)
        place = self._free_place()
        if place is None:
            return
        type_, type_id, count = self.gifts.pop(index)
        self._put(place, type_, type_id, count)
        self.answered["takes"] += 1
        self.send("Gift_Take", {"gift_slot": index, "bag": place[0], "slot": place[1]})

    def _item_box(self):
        records = []
        for i, it in enumerate(self.cfg.get("item_box") or []):
            records.append({"slot": i, "type": int(it["type"]), "type_id": int(it["type_id"]),
                            "durability": int(it.get("durability", 0)), "count": int(it.get("count", 1)),
                            "gem1": 0, "gem2": 0, "gem3": 0, "gem4": 0, "gem5": 0, "gem6": 0, "craft": ""})
            # The item server keeps the box as bag 200, so that moves out of it are answered.
            if self.items and self.items.enabled:
                self.items.bags[(ITEM_BOX_BAG, i)] = {k: v for k, v in records[-1].items() if k != "slot"}
        self.send("ItemBox_Item", {"count": len(records), "items": records})

    def on_frame(self, opcode, name, values):
        """True when the request was the mall's."""
        if self.cfg is None or opcode not in (0x2602, 0x2603, 0x2605, 0x2607, 0x2608, 0x2704, 0x2705):
            return False
        self.requests.append((name, values))
        if opcode == 0x2602:
            self._buy(values)
        elif opcode == 0x2603:
            self._gift(values)
        elif opcode == 0x2605:
            self.send("PointShop_Points", {"points": self.points})
        elif opcode == 0x2607:
            self._take(values)
        elif opcode == 0x2608:
            self.site_id = int(values.get("site_id", 0))
        elif opcode == 0x2704:
            self.answered["opens"] += 1
            self.send("ItemBox_Open", {"result": 1 if self.cfg.get("web") else 0})
        else:
            self.answered["closes"] += 1
            self._item_box()
        return True
