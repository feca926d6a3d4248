"""The item server of a world session (`items` of `serve_world`): it keeps the own character's bags
and answers item moves, uses and throw-aways the way the game server does.

`items`: {"inventory": [{"bag", "slot", "type", "type_id", "count", "durability", "gem1".."gem6",
"craft"}, ...]} (the same entries the step's Char_Inventory sent). A move (0x0204) swaps the two
places and is answered with Item_Move carrying both new contents; a move into or out of the
equipment (bag 0, positions 0 to 12) also shows the new look (Char_Equipment for `char_id`, a cape with
the emblem its gems 1 to 6 hold; `set_emblem` writes a bought emblem there and shows a worn cape). A use
(0x050A) takes one from the stack and is answered with Item_Use (bag 0, the failure, for an empty
place). A throw-away (client 0x0206 with a count) is answered with Item_SlotChange and the count
left. Every answer is counted in `answered` by kind ("moves", "uses", "throws").

`states` ({"type/type_id": state code}) names the items that change the own character's shape
and are not used up: the mount item worn at equipment position 13 is summoned with the mount request
(0x0216; answered with Char_0216, flag 1, and Char_State with its code) and dismissed with the next one
(flag 0 and Char_State 0); a bag item among them (a disguise: code 1 to 3) is used as usual and
answered with Char_State of its code, the next use with Char_State 0. State 0 ends every shape: one
shape is on at a time, and taking another first sends state 0. A mount request without such an item at position 13 is answered with result 0.
Answered in `answered` as "shapes".

The storage (bag 100) and the guild warehouse (bag 255) are places like the bags: list their entries
in `inventory` too. A take-out from either into bags 1 to 5 costs the fee `fees` names for the item
("type/type_id", default 0) out of `money` (the own money at the start; in a world step the account's one purse, purse.py), and the answer carries the
money left. The warehouse's entries `bank` ([{"slot", "type", "type_id", "count"}], the ones Bank_Slot
sent) are taken out (0xB102) into the first free place of bags 1 to 5, answered with Bank_TakeItem
naming it; an empty entry or full bags are answered with the entry alone (the server's refusal)."""

from purse import PurseMoney, own_purse

EQUIPMENT_POSITIONS = 13
MOUNT_POSITION = 13  # the mount item's place in bag 0, after the equipment
_FIELDS = ("type", "type_id", "count", "durability", "gem1", "gem2", "gem3", "gem4", "gem5", "gem6", "craft")


class ItemServer(PurseMoney):
    """`send(name, fields)` sends one server message."""

    def __init__(self, step, char_id, send, purse=None):
        cfg = step.get("items")
        self.enabled = cfg is not None
        self.char_id = char_id
        self.send = send
        self.bags = {}
        self.answered = {"moves": 0, "uses": 0, "throws": 0, "shapes": 0}
        self.states = {k: int(v) for k, v in (cfg or {}).get("states", {}).items()}
        self.shape = None  # the key of the item whose shape the character has now
        self.purse = own_purse(cfg, purse)
        self.fees = {k: int(v) for k, v in (cfg or {}).get("fees", {}).items()}
        self.bank = {int(e["slot"]): dict(e) for e in (cfg or {}).get("bank", [])}
        for entry in (cfg or {}).get("inventory", []):
            if int(entry.get("count", 0)) > 0:
                self.bags[(int(entry["bag"]), int(entry["slot"]))] = {k: entry.get(k, "" if k == "craft" else 0)
                                                                    for k in _FIELDS}

    def item(self, bag, slot):
        """The item at a place (a copy), or None."""
        got = self.bags.get((bag, slot))
        return dict(got) if got else None

    @staticmethod
    def _record(prefix, bag, slot, item):
        fields = {prefix + "bag": bag, prefix + "slot": slot}
        for k in _FIELDS:
            fields[prefix + k] = (item or {}).get(k, "" if k == "craft" else 0)
        return fields

    def _look(self, bag, slot, item):
        if bag == 0 and slot < EQUIPMENT_POSITIONS:
            fields = {"char_id": self.char_id, "slot": slot, "type": item["type"] if item else 0,
                      "type_id": item["type_id"] if item else 0, "enchant": 0}
            # A cape shows its emblem: the six bytes its record keeps as gems 1 to 6.
            fields["emblem"] = bytes(int((item or {}).get("gem%d" % i, 0)) for i in range(1, 7)).hex()
            self.send("Char_Equipment", fields)

    def set_emblem(self, bag, slot, emblem):
        """Writes a bought emblem's six bytes into the cape at a place; a worn cape shows it."""
        item = self.bags.get((bag, slot))
        if not item:
            return
        for i, b in enumerate(emblem):
            item["gem%d" % (i + 1)] = int(b)
        self._look(bag, slot, item)

    def on_frame(self, opcode, values):
        """Answers a move or a throw-away; False for any other frame (uses go through `use`)."""
        if not self.enabled:
            return False
        if opcode == 0x0204:
            src = (int(values.get("from_bag", 0)), int(values.get("from_slot", 0)))
            dst = (int(values.get("to_bag", 0)), int(values.get("to_slot", 0)))
            moving, there = self.bags.pop(src, None), self.bags.pop(dst, None)
            if moving:
                self.bags[dst] = moving
            if there:
                self.bags[src] = there
            fields = self._record("a_", src[0], src[1], there)
            fields.update(self._record("b_", dst[0], dst[1], moving))
            if src[0] in (100, 255) and 1 <= dst[0] <= 5 and moving:
                self.money -= self.fees.get("%d/%d" % (int(moving["type"]), int(moving["type_id"])), 0)
                fields["extra"] = self.money
            self.send("Item_Move", fields)
            self._look(src[0], src[1], there)
            self._look(dst[0], dst[1], moving)
            self.answered["moves"] += 1
            return True
        if opcode == 0x0216:
            self._mount_request()
            return True
        if opcode == 0xB102:
            self._take_from_bank(int(values.get("slot", 0)))
            return True
        if opcode == 0x0206:
            place = (int(values.get("bag", 0)), int(values.get("slot", 0)))
            item = self.bags.get(place)
            left = max(0, int(item["count"]) - int(values.get("count", 0))) if item else 0
            if item:
                item["count"] = left
                if left == 0:
                    del self.bags[place]
            self.send("Item_SlotChange", {"bag": place[0], "slot": place[1],
                                          "type": item["type"] if item else 0,
                                          "type_id": item["type_id"] if item else 0, "count": left})
            self.answered["throws"] += 1
            return True
        return False

    def use(self, values):
        """Answers an item use (0x050A) when the server keeps the bags."""
        if not self.enabled:
            return
        place = (int(values.get("bag", 0)), int(values.get("slot", 0)))
        item = self.bags.get(place)
        if not item:
            self.send("Item_Use", {"char_id": self.char_id, "bag": 0})
            return
        key = self._key(item)
        if key not in self.states:
            item["count"] = int(item["count"]) - 1
        self.send("Item_Use", {"char_id": self.char_id, "bag": place[0], "slot": place[1], "type": item["type"],
                               "type_id": item["type_id"], "count": item["count"]})
        if item["count"] <= 0:
            del self.bags[place]
        self.answered["uses"] += 1
        if key in self.states:
            self._toggle_shape(key)

    @staticmethod
    def _key(item):
        return "%d/%d" % (int(item["type"]), int(item["type_id"]))

    def _toggle_shape(self, key):
        """Takes the shape of the item's state code, or leaves it (state 0); True when taken."""
        taking = self.shape != key
        if taking and self.shape is not None:
            self.send("Char_State", {"char_id": self.char_id, "state": 0})
        self.shape = key if taking else None
        self.send("Char_State", {"char_id": self.char_id, "state": self.states[key] if taking else 0})
        self.answered["shapes"] += 1
        return taking

    def _mount_request(self):
        mount = self.bags.get((0, MOUNT_POSITION))
        key = self._key(mount) if mount else None
        if key not in self.states:
            self.send("Char_0216", {"result": 0, "flag": 0})
            return
        # The answer first (it ends the summon's wait), then the shape.
        taking = self.shape != key
        self.send("Char_0216", {"result": 1, "flag": 1 if taking else 0})
        self._toggle_shape(key)

    def _take_from_bank(self, bank_slot):
        entry = self.bank.get(bank_slot)
        free = next(((bag, slot) for bag in range(1, 6) for slot in range(24) if (bag, slot) not in self.bags), None)
        if not entry or not free:
            self.send("Bank_TakeItem", {"bank_slot": bank_slot, "bag": 0, "slot": 0})
            return
        del self.bank[bank_slot]
        item = {k: 0 for k in _FIELDS}
        item.update({"type": int(entry["type"]), "type_id": int(entry["type_id"]), "count": int(entry["count"]),
                     "craft": ""})
        self.bags[free] = item
        self.send("Bank_TakeItem", {"bank_slot": bank_slot, "bag": free[0], "slot": free[1]})
        self.answered["moves"] += 1
