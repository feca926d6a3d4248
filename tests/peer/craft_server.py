"""The repairer of a world session (`crafting` of `serve_world`): it repairs, sets and takes out lapis
and sets lapisians the way the game server does, on the bags the item server keeps, and checks every
request first (a request that names an empty place, the wrong kind of item or more than the money
covers is a ScriptError).

`crafting`: {
  "money": the own money at the start (in a world step the account's one purse, purse.py),
  "vg": the value 0x0555 is answered with (Char_0555),
  "repairs": {"type-type_id": [price, maximum durability], ...}: a repair (0x0554) of a damaged item
    of a listed kind, or of everything worn (255, 255: the first ten places of bag 0), is answered
    with Item_Repair and the money less the cost, which the server works out as the client does
    (price / 30 in single precision times the missing durability / 400, at least 1), and the
    item's durability is full again,
  "insert": {"price", "rate" (the 0x0809 answer), "result" (1 took, 0 crumbled; default 1)}: an
    insertion (0x0801) of a lapis (type 30) into an item with a free gem byte takes one lapis and
    the price and sets the lapis into the first free gem byte,
  "remove": {"price", "rate" (the 0x080A answer), "free": [[bag, slot], ...] the empty places the
    lapis go to}: a removal (0x0802, either form) takes every lapis (or the chosen one) out,
  "lapisian": {"price", "result" (default 1), "craft" (the 20-character text the item gets)}: an
    insertion (0x0805) of a lapisian (type 95) with material into an item takes the lapisian, the
    material count and the price,
  "combine": {"result" (0 made, default 0), "made": {"type", "type_id", "count"}, "free": [[bag, slot],
    ...]}: a lapis or lapisian combination (0x080B, 0x080C) of three stones of one type (30 or 95)
    and the catalysts it names (bag 255: none) takes one of each stone and the catalysts and puts the
    made item into the first listed place that is empty or holds its kind (stacked there); another
    result is answered alone,
  "rune": the same for a rune mix (0x080D) of a base (two of its stack are used) and an addition.
}
The bags are the item server's (`items` of the step must list the inventory).
`answered` counts "repairs", "inserts", "removals", "lapisians", "prices", "combinations" and "runes"."""

import struct

from purse import PurseMoney, own_purse

LAPIS_TYPE = 30
LAPISIAN_TYPE = 95
SOCKETS = 6
ALL = 255
WORN_REPAIRED = 10


class CraftServer(PurseMoney):
    """`send(name, fields)` sends one server message; `items` is the session's item server, whose
    bags the answers change; `error` is the script's error class."""

    def __init__(self, step, send, error, items, purse=None):
        cfg = step.get("crafting")
        self.cfg = cfg or {}
        self.enabled = cfg is not None
        self.send = send
        self.error = error
        self.items = items
        self.purse = own_purse(self.cfg, purse)
        self.repairs = self.cfg.get("repairs", {})
        self.answered = {"repairs": 0, "inserts": 0, "removals": 0, "lapisians": 0, "prices": 0,
                         "combinations": 0, "runes": 0}

    def on_frame(self, opcode, values):
        """True when the frame was a repairer's request (and was answered)."""
        if not self.enabled:
            return False
        handlers = {0x0554: self._repair, 0x0555: self._vg, 0x0801: self._insert, 0x0802: self._remove,
                    0x0805: self._lapisian, 0x0809: self._price, 0x080A: self._price,
                    0x080B: self._combine, 0x080C: self._combine, 0x080D: self._rune}
        handler = handlers.get(opcode)
        if handler is None:
            return False
        handler(opcode, values)
        return True

    def _item(self, bag, slot, what, kind=None):
        item = self.items.bags.get((bag, slot))
        if not item or int(item.get("count", 0)) <= 0:
            raise self.error("%s at bag %d slot %d, which is empty" % (what, bag, slot))
        if kind is not None and int(item["type"]) != kind:
            raise self.error("%s at bag %d slot %d is of type %d" % (what, bag, slot, int(item["type"])))
        if kind is None and int(item["type"]) in (LAPIS_TYPE, LAPISIAN_TYPE):
            raise self.error("%s at bag %d slot %d is a stone" % (what, bag, slot))
        return item

    def _pay(self, price, what):
        if price > self.money:
            raise self.error("%s for %d with %d money" % (what, price, self.money))
        self.money -= price

    def _take(self, bag, slot, count):
        item = self.items.bags[(bag, slot)]
        item["count"] = int(item["count"]) - count
        if item["count"] <= 0:
            del self.items.bags[(bag, slot)]
            return 0
        return item["count"]

    @staticmethod
    def _kind(item):
        return "%d-%d" % (int(item["type"]), int(item["type_id"]))

    def _repair_cost(self, item):
        if self._kind(item) not in self.repairs:
            raise self.error("repair of a %s, which the script does not list" % self._kind(item))
        price, maximum = self.repairs[self._kind(item)]
        current = int(item.get("durability", 0))
        if current == int(maximum):
            return 0
        base = struct.unpack("<f", struct.pack("<f", int(price) / 30))[0]
        return max(1, int(base * ((int(maximum) - current) / 400)))

    def _repair(self, _opcode, values):
        bag, slot = int(values.get("bag", 0)), int(values.get("slot", 0))
        if (bag, slot) == (ALL, ALL):
            places = [(0, s) for s in range(WORN_REPAIRED)
                      if (0, s) in self.items.bags and self._kind(self.items.bags[(0, s)]) in self.repairs]
        else:
            self._item(bag, slot, "repair")
            places = [(bag, slot)]
        cost = sum(self._repair_cost(self.items.bags[p]) for p in places)
        if cost == 0:
            raise self.error("repair of bag %d slot %d, where nothing is damaged" % (bag, slot))
        self._pay(cost, "repair")
        for p in places:
            item = self.items.bags[p]
            item["durability"] = int(self.repairs[self._kind(item)][1])
        self.answered["repairs"] += 1
        self.send("Item_Repair", {"bag": bag, "slot": slot, "money": self.money})

    def _vg(self, _opcode, _values):
        self.send("Char_0555", {"value": int(self.cfg.get("vg", 0))})

    def _price(self, opcode, values):
        if opcode == 0x0809:
            self._item(int(values.get("lapis_bag", 0)), int(values.get("lapis_slot", 0)), "priced lapis", LAPIS_TYPE)
            cfg, name = self.cfg.get("insert", {}), "Gem_InsertPriceAnswer"
        else:
            cfg, name = self.cfg.get("remove", {}), "Gem_RemovePriceAnswer"
        self._item(int(values.get("target_bag", 0)), int(values.get("target_slot", 0)), "priced item")
        self.answered["prices"] += 1
        self.send(name, {"unused": 0, "rate": float(cfg.get("rate", 50)), "price": int(cfg.get("price", 0))})

    def _insert(self, _opcode, values):
        cfg = self.cfg.get("insert", {})
        gem = (int(values.get("gem_bag", 0)), int(values.get("gem_slot", 0)))
        target = (int(values.get("item_bag", 0)), int(values.get("item_slot", 0)))
        lapis = self._item(gem[0], gem[1], "inserted lapis", LAPIS_TYPE)
        item = self._item(target[0], target[1], "lapis target")
        aid = (int(values.get("aux_bag", 0)), int(values.get("aux_slot", 0)))
        if aid != (0, 0):
            self._item(aid[0], aid[1], "insertion aid")
        free = [g for g in range(SOCKETS) if int(item.get("gem%d" % (g + 1), 0)) == 0]
        if not free:
            raise self.error("lapis into an item without a free socket")
        self._pay(int(cfg.get("price", 0)), "lapis insertion")
        result = int(cfg.get("result", 1))
        type_id = int(lapis["type_id"])
        if result:
            item["gem%d" % (free[0] + 1)] = type_id
        left = self._take(gem[0], gem[1], 1)
        self.answered["inserts"] += 1
        self.send("Gem_Insert", {"result": result, "gem_bag": gem[0], "gem_slot": gem[1], "gem_count": left,
                                 "target_bag": target[0], "target_slot": target[1], "position": free[0],
                                 "gem_type_id": type_id, "return_bag": 0, "return_slot": 0,
                                 "return_type_id": 0, "return_count": 0, "money": self.money})

    def _remove(self, _opcode, values):
        cfg = self.cfg.get("remove", {})
        bag, slot = int(values.get("bag", 0)), int(values.get("slot", 0))
        item = self._item(bag, slot, "lapis removal")
        long_form = bytes.fromhex(values.get("long_form", "") or "")
        position = ALL
        if long_form:
            if len(long_form) != 4:
                raise self.error("lapis removal with a %d-byte tail" % len(long_form))
            mode, socket, aid_bag, aid_slot = long_form
            if mode == 1:
                if socket >= SOCKETS:
                    raise self.error("lapis removal of socket %d" % socket)
                self._item(aid_bag, aid_slot, "removal aid")
                position = socket
        sockets = [g for g in range(SOCKETS) if int(item.get("gem%d" % (g + 1), 0)) != 0 and
                   (position == ALL or g == position)]
        if not sockets:
            raise self.error("lapis removal from an item without lapis there")
        free = [tuple(p) for p in cfg.get("free", []) if tuple(p) not in self.items.bags]
        if len(free) < len(sockets):
            raise self.error("lapis removal with %d free places for %d lapis" % (len(free), len(sockets)))
        self._pay(int(cfg.get("price", 0)), "lapis removal")
        bags, slots, type_ids, counts = [0] * SOCKETS, [0] * SOCKETS, [0] * SOCKETS, [0] * SOCKETS
        for n, g in enumerate(sockets):
            type_id = int(item["gem%d" % (g + 1)])
            item["gem%d" % (g + 1)] = 0
            bags[n], slots[n] = free[n]
            type_ids[n], counts[n] = type_id, 1
            self.items.bags[free[n]] = {"type": LAPIS_TYPE, "type_id": type_id, "count": 1, "durability": 0,
                                        "craft": "", **{"gem%d" % i: 0 for i in range(1, SOCKETS + 1)}}
        self.answered["removals"] += 1
        fields = {"result": 1, "bag": bag, "slot": slot, "bags": bytes(bags).hex(), "slots": bytes(slots).hex(),
                  "type_ids": bytes(type_ids).hex(), "counts": bytes(counts).hex(), "money": self.money}
        if long_form:
            fields["position"] = position
        self.send("Gem_Remove", fields)

    def _lapisian(self, _opcode, values):
        cfg = self.cfg.get("lapisian", {})
        stone = (int(values.get("third_bag", 0)), int(values.get("third_slot", 0)))
        material = (int(values.get("second_bag", 0)), int(values.get("second_slot", 0)))
        target = (int(values.get("first_bag", 0)), int(values.get("first_slot", 0)))
        count = int(values.get("count", 0))
        self._item(stone[0], stone[1], "lapisian", LAPISIAN_TYPE)
        held = self._item(material[0], material[1], "lapisian material")
        item = self._item(target[0], target[1], "lapisian target")
        if count < 1 or count > int(held["count"]):
            raise self.error("lapisian with %d material of %d" % (count, int(held["count"])))
        self._pay(int(cfg.get("price", 0)), "lapisian insertion")
        result = int(cfg.get("result", 1))
        craft = str(cfg.get("craft", "00000000000000000001")) if result else str(item.get("craft", ""))
        item["craft"] = craft
        stone_left = self._take(stone[0], stone[1], 1)
        material_left = self._take(material[0], material[1], count)
        self.answered["lapisians"] += 1
        self.send("Craft_0805", {"result": result, "stone_bag": stone[0], "stone_slot": stone[1],
                                 "stone_count": stone_left, "material_bag": material[0],
                                 "material_slot": material[1], "material_count": material_left,
                                 "item_bag": target[0], "item_slot": target[1], "money": self.money,
                                 "craft": craft})

    def _made(self, cfg, name, used):
        """Takes the used (place, count) pairs and answers `name` with the made item in a free place."""
        result = int(cfg.get("result", 0))
        if result != 0:
            self.send(name, {"result": result})
            return
        for place, count in used:
            self._take(place[0], place[1], count)
        made = cfg.get("made", {})
        kind = (int(made.get("type", 0)), int(made.get("type_id", 0)))

        def takes(place):
            held = self.items.bags.get(place)
            return held is None or (int(held["type"]), int(held["type_id"])) == kind

        free = [tuple(p) for p in cfg.get("free", []) if takes(tuple(p))]
        if not free:
            raise self.error("%s without a free place for the made item" % name)
        held = self.items.bags.get(free[0])
        count = int(made.get("count", 1)) + (int(held["count"]) if held else 0)
        item = {"type": kind[0], "type_id": kind[1], "count": count, "durability": 0, "craft": "",
                **{"gem%d" % i: 0 for i in range(1, SOCKETS + 1)}}
        self.items.bags[free[0]] = item
        self.send(name, {"result": 0, "bag": free[0][0], "slot": free[0][1], **item})

    def _combine(self, opcode, values):
        kind = LAPIS_TYPE if opcode == 0x080B else LAPISIAN_TYPE
        stones = [(int(values.get("bag%d" % n, 0)), int(values.get("slot%d" % n, 0))) for n in (1, 2, 3)]
        if len(set(stones)) != 3:
            raise self.error("combination of one place twice: %s" % stones)
        for place in stones:
            self._item(place[0], place[1], "combined stone", kind)
        used = [(p, 1) for p in stones]
        catalyst = (int(values.get("bag4", 0)), int(values.get("slot4", 0)))
        count = int(values.get("value", 0))
        if catalyst[0] != 255:
            held = self._item(catalyst[0], catalyst[1], "catalyst")
            if count < 1 or count > int(held["count"]):
                raise self.error("combination with %d catalysts of %d" % (count, int(held["count"])))
            used.append((catalyst, count))
        elif count != 0:
            raise self.error("combination with %d catalysts and none named" % count)
        self.answered["combinations"] += 1
        self._made(self.cfg.get("combine", {}), "Craft_080B", used)

    def _rune(self, _opcode, values):
        base = (int(values.get("first_bag", 0)), int(values.get("first_slot", 0)))
        addition = (int(values.get("second_bag", 0)), int(values.get("second_slot", 0)))
        if int(self._item(base[0], base[1], "rune base")["count"]) < 2:
            raise self.error("rune mix of a base stack of one")
        self._item(addition[0], addition[1], "rune addition")
        self.answered["runes"] += 1
        self._made(self.cfg.get("rune", {}), "Craft_080D", [(base, 2), (addition, 1)])
