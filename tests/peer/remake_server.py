"""The crafting NPCs of a world session (`remake` of `serve_world`): mix, remodeling and composition
answered the way the game server does, on the bags the item server keeps; every request is checked
first (a request that names an empty place, unlike materials or a material that is no remodeling
material is a ScriptError).

`remake`: {
  "mix": {"results": [0, 2, 3, ...] the answers to the mixes in turn (the last one repeats; default
    [0]), "produce": {"type", "type_id", "count", "durability"} the piece a mix makes (result 0),
    "free": [bag, slot] where it goes (default: the first empty place of bags 1 to 5)}: a mix
    (0x0807) of three like items; result 0 takes the materials and puts the piece into the free
    place (ItemMix_Make with its record), 2 and 3 are the refusals (2 keeps the materials, 3 loses
    them),
  "remodel": {"results": [0, 1, ...], "craft": the 20-character text the target gets,
    "materials": ["type-type_id", ...] the remodeling materials}: a remodeling (0x0806) takes one
    material and gives the target the text (result 0), or refuses (1),
  "compose": {"results": [0, 1, ...], "craft"}: a composition (0x0808) gives the item the text.
}
`answered` counts "mixes", "remodels" and "compositions"; `requests` keeps every request's values
by kind."""

BAGS = range(1, 6)
SLOTS = 24
SOCKETS = 6


class RemakeServer:
    """`send(name, fields)` sends one server message; `items` is the session's item server, whose
    bags the answers change; `error` is the script's error class."""

    def __init__(self, step, send, error, items):
        cfg = step.get("remake")
        self.cfg = cfg or {}
        self.enabled = cfg is not None
        self.send = send
        self.error = error
        self.items = items
        self.answered = {"mixes": 0, "remodels": 0, "compositions": 0}
        self.requests = {"mixes": [], "remodels": [], "compositions": []}

    def on_frame(self, opcode, values):
        """True when the frame was a crafting NPC's request (and was answered)."""
        if not self.enabled:
            return False
        handler = {0x0806: self._remodel, 0x0807: self._mix, 0x0808: self._compose}.get(opcode)
        if handler is None:
            return False
        handler(values)
        return True

    def _result(self, kind, answered):
        results = self.cfg.get(kind, {}).get("results", [0])
        return int(results[min(answered, len(results) - 1)])

    def _item(self, bag, slot, what):
        item = self.items.bags.get((bag, slot))
        if not item or int(item.get("count", 0)) <= 0:
            raise self.error("%s at bag %d slot %d, which is empty" % (what, bag, slot))
        return item

    @staticmethod
    def _kind(item):
        return "%d-%d" % (int(item["type"]), int(item["type_id"]))

    def _free_place(self, cfg):
        if "free" in cfg:
            place = tuple(cfg["free"])
            if place in self.items.bags:
                raise self.error("the mix's free place %s is taken" % (place,))
            return place
        for bag in BAGS:
            for slot in range(SLOTS):
                if (bag, slot) not in self.items.bags:
                    return bag, slot
        raise self.error("a mix with every bag full")

    def _mix(self, values):
        places = [(int(values.get("bag%d" % n, 0)), int(values.get("slot%d" % n, 0))) for n in (1, 2, 3)]
        if len(set(places)) != 3:
            raise self.error("a mix of one place twice: %s" % places)
        materials = [self._item(b, s, "mix material") for b, s in places]
        if len({self._kind(m) for m in materials}) != 1:
            raise self.error("a mix of unlike materials: %s" % [self._kind(m) for m in materials])
        cfg = self.cfg.get("mix", {})
        result = self._result("mix", self.answered["mixes"])
        self.requests["mixes"].append(places)
        self.answered["mixes"] += 1
        if result != 0:
            if result == 3:
                for place in places:
                    del self.items.bags[place]
            self.send("ItemMix_Make", {"result": result})
            return
        for place in places:
            del self.items.bags[place]
        bag, slot = self._free_place(cfg)
        produce = cfg.get("produce", {})
        piece = {"type": int(produce.get("type", 0)), "type_id": int(produce.get("type_id", 0)),
                 "count": int(produce.get("count", 1)), "durability": int(produce.get("durability", 0)),
                 "craft": "", **{"gem%d" % i: 0 for i in range(1, SOCKETS + 1)}}
        self.items.bags[(bag, slot)] = piece
        self.send("ItemMix_Make", {"result": 0, "bag": bag, "slot": slot, **piece})

    def _remodel(self, values):
        material = (int(values.get("used_bag", 0)), int(values.get("used_slot", 0)))
        target = (int(values.get("first_bag", 0)), int(values.get("first_slot", 0)))
        used = self._item(material[0], material[1], "remodeling material")
        item = self._item(target[0], target[1], "remodeling target")
        cfg = self.cfg.get("remodel", {})
        if self._kind(used) not in cfg.get("materials", []):
            raise self.error("remodeling with a %s, which is no material" % self._kind(used))
        result = self._result("remodel", self.answered["remodels"])
        self.requests["remodels"].append((material, target))
        self.answered["remodels"] += 1
        if result != 0:
            self.send("ItemRemodel_Make", {"result": result, "bag": target[0], "slot": target[1], "craft": ""})
            return
        item["craft"] = str(cfg.get("craft", "00000000000000000002"))
        used["count"] = int(used["count"]) - 1
        if used["count"] <= 0:
            del self.items.bags[material]
        self.send("ItemRemodel_Make", {"result": 0, "bag": target[0], "slot": target[1], "craft": item["craft"]})

    def _compose(self, values):
        target = (int(values.get("bag", 0)), int(values.get("slot", 0)))
        item = self._item(target[0], target[1], "composed item")
        cfg = self.cfg.get("compose", {})
        result = self._result("compose", self.answered["compositions"])
        self.requests["compositions"].append(target)
        self.answered["compositions"] += 1
        if result != 0:
            self.send("ItemCompose_Make", {"result": result})
            return
        item["craft"] = str(cfg.get("craft", "00000000000000000003"))
        self.send("ItemCompose_Make", {"result": 0, "bag": target[0], "slot": target[1], "craft": item["craft"]})
