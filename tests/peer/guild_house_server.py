"""The guild house of a world session (`guild_house` of `serve_world`): the portal that leads to the
guild-house map and back, the keepers standing there, and the guild's side of the house: its points,
upkeep, service levels and warehouse, the upgrades of its services, the purchase of a house and the
Etin donations, each request checked first (one that breaks a rule is the script's error).

`guild_house`: {
  "map" (51), "arrival" ([x, y, z] on that map), "back" ([map, x, y, z], where the portal on the
    house map leads; default map 1 at the arrival point): a portal request (Char_EnterPortal) off the
    house map is answered with Char_Teleport to the house map, on it with Char_Teleport back.
  "npcs": the keepers on the house map (`world_actors` NPC keys), placed when the client has entered
    it (its Zone_CharEnter); on the way back the session's own monsters and NPCs are placed again.
  "points" (the guild's points), "upkeep" (the upkeep base), "levels" ({"npc code": level}): on arrival
    the upkeep (Guild_0D38, which resets the client's levels), the levels (Guild_RankRecords) and the
    warehouse (Guild_StoreItem: the item server's places of bag 255) go out; the points answer every
    points request (client 0x0D23).
  "upgrade_costs" ({"code/level": points}, 0 when missing): an upgrade (0x0D25) must name a service of
    "levels" and the level above its own, and the points must cover it; it is answered with
    Guild_HouseService result 0 and the new level, then the points left.
  "npc_id" (the Etin steward the purchase and donation name), "house_price": a purchase (0x0D34) the
    money covers is answered with result 0 and the money left, one it does not with result 2; the
    money is the item server's (`items`), so take-out fees and purchases draw on one purse.
  A donation (0x0D35) takes every item of type 43 from bags 1 to 5 of the item server (there must be
    one), answered with Guild_EtinList naming their places and the points gained (1, 10, 100 or 1000
    per item for type ids 1 to 4), then the new points.
}
`answered` counts "portals", "upgrades", "purchases" and "donations"."""

_PORTAL, _ENTER, _POINTS, _UPGRADE, _BUY, _DONATE = 0x020A, 0x0201, 0x0D23, 0x0D25, 0x0D34, 0x0D35
_ETIN_TYPE = 43
_ETIN_POINTS = {1: 1, 2: 10, 3: 100, 4: 1000}


class GuildHouseServer:
    """`send(name, fields)` sends one server message; `items` is the session's item server and
    `actors` its world actors; `error` is the script's error class."""

    def __init__(self, step, char_id, send, error, items, actors=None):
        self.cfg = step.get("guild_house")
        self.char_id = int(char_id)
        self.send = send
        self.error = error
        self.items = items
        self.actors = actors
        cfg = self.cfg or {}
        self.house_map = int(cfg.get("map", 51))
        self.map = int(step.get("map", 1))
        self.points = int(cfg.get("points", 0))
        self.levels = {int(k): int(v) for k, v in cfg.get("levels", {}).items()}
        self.costs = {k: int(v) for k, v in cfg.get("upgrade_costs", {}).items()}
        self.entering = False
        self.answered = {"portals": 0, "upgrades": 0, "purchases": 0, "donations": 0}

    def on_frame(self, opcode, values):
        """True when the frame was a guild-house request (and was answered)."""
        if self.cfg is None:
            return False
        if opcode == _PORTAL:
            self._portal()
        elif opcode == _ENTER and self.entering:
            self._arrive()
        elif opcode == _POINTS:
            self.send("Guild_RankList", {"guild_id": self.points})
        elif opcode == _UPGRADE:
            self._upgrade(int(values.get("service", 0)), int(values.get("value", 0)))
        elif opcode == _BUY:
            self._check_steward(opcode, values)
            self._buy()
        elif opcode == _DONATE:
            self._check_steward(opcode, values)
            self._donate()
        else:
            return False
        return True

    def _arrival(self):
        return [float(v) for v in self.cfg.get("arrival", [512.0, 4.9, 512.0])]

    def _back(self):
        return [int(v) if i == 0 else float(v) for i, v in enumerate(self.cfg.get("back", [1] + self._arrival()))]

    def way_out(self, map_id):
        """Where a character that leaves the game on map `map_id` comes back: on the house map the
        portal's way out ([map, x, y, z]), since the house's keepers are placed only by its portal;
        None anywhere else."""
        if self.cfg is None or int(map_id) != self.house_map:
            return None
        return self._back()

    def _portal(self):
        if self.map != self.house_map:
            target = [self.house_map] + self._arrival()
        else:
            target = self._back()
        self.map = int(target[0])
        self.entering = True
        self.answered["portals"] += 1
        self.send("Char_Teleport", {"char_id": self.char_id, "map": self.map, "x": target[1], "y": target[2],
                                    "z": target[3]})

    def _arrive(self):
        """The client has loaded the map the portal led to: what stands and holds there."""
        self.entering = False
        if self.map != self.house_map:
            if self.actors is not None:
                self.actors.start()
            return
        for npc in self.cfg.get("npcs", []):
            self.send("Npc_Appear", {"npc_id": int(npc["npc_id"]), "kind": int(npc.get("kind", 1)),
                                     "type_id": int(npc.get("type_id", 1)), "x": float(npc.get("x", 0.0)),
                                     "y": float(npc.get("y", 0.0)), "z": float(npc.get("z", 0.0)),
                                     "direction": int(npc.get("direction", 0))})
        self.send("Guild_0D38", {"guild_id": int(self.cfg.get("upkeep", 0))})
        self.send("Guild_RankRecords", {"npcs": [{"npc": code, "level": level, "value": 0}
                                                 for code, level in sorted(self.levels.items())]})
        self.send("Guild_StoreItem", {"items": self._warehouse()})

    def _warehouse(self):
        out = []
        for (bag, slot), item in sorted(self.items.bags.items()):
            if bag == 255:
                entry = {k: item.get(k, 0) for k in ("type", "type_id", "count", "durability", "gem1", "gem2",
                                                      "gem3", "gem4", "gem5", "gem6")}
                entry.update({"slot": slot, "craft": item.get("craft", "")})
                out.append(entry)
        return out

    def _upgrade(self, code, level):
        if code not in self.levels:
            raise self.error("upgrade of guild-house service %d, which the guild does not have" % code)
        if level != self.levels[code] + 1:
            raise self.error("upgrade of service %d to level %d from level %d" % (code, level, self.levels[code]))
        cost = self.costs.get("%d/%d" % (code, level), 0)
        if cost > self.points:
            raise self.error("upgrade of service %d costing %d with %d points" % (code, cost, self.points))
        self.points -= cost
        self.levels[code] = level
        self.answered["upgrades"] += 1
        self.send("Guild_HouseService", {"result": 0, "npc": code, "level": level, "value": 0})
        self.send("Guild_RankList", {"guild_id": self.points})

    def _check_steward(self, opcode, values):
        wanted = self.cfg.get("npc_id")
        if wanted is not None and int(values.get("value", 0)) != int(wanted):
            raise self.error("request 0x%04X names NPC %d, expected %d" % (opcode, int(values.get("value", 0)),
                                                                          int(wanted)))

    def _buy(self):
        price = int(self.cfg.get("house_price", 0))
        if self.items.money < price:
            self.send("Guild_EtinService", {"result": 2, "money": self.items.money})
            return
        self.items.money -= price
        self.answered["purchases"] += 1
        self.send("Guild_EtinService", {"result": 0, "money": self.items.money})

    def _donate(self):
        places = sorted(p for p, item in self.items.bags.items()
                        if 1 <= p[0] <= 5 and int(item["type"]) == _ETIN_TYPE)
        if not places:
            raise self.error("Etin donation without an item of type %d in the bags" % _ETIN_TYPE)
        for place in places:
            item = self.items.bags.pop(place)
            self.points += int(item["count"]) * _ETIN_POINTS.get(int(item["type_id"]), 0)
        self.answered["donations"] += 1
        self.send("Guild_EtinList", {"items": [{"bag": bag, "slot": slot} for bag, slot in places]})
        self.send("Guild_RankList", {"guild_id": self.points})
