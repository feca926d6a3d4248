"""The service NPCs of a world session (`services` of `serve_world`): the gate keeper, the save points,
the priest and the war manager, each answering the client's requests as the server does and checking
them first (a request that breaks a rule is a ScriptError).

`services`: {
  "gate_keeper": {"npc_id" (the keeper's object id the request must name), "money" (the own money at the
    start), "destinations": [{"price", "x", "y", "z"} x 3]}: a move (0x020C) to destination 0..2 that the
    money covers is answered with GateKeeper_Move result 1 and the money left, then Char_Teleport to the
    destination, on the step's "map" (default 1) or the destination's own "map"; one the money does not
    cover is result 2. A destination with a "guild_alarm" [value 1, guild id, value 2] is followed by
    Guild_0D27 (the guild point alarm of map 50; on the wire value 1, value 2, guild id).
  "save_points": {"bag", "slot" (the save-point item), "places": {"1".."4": [map, x, y, z]}}: a save
    (0x0220, point 1..4, a finite position) is answered with SavePos_Save result 0 and the point; a travel
    (0x0557 naming the item, point 1..4 of a saved place) with Char_ReplyPending, Char_0222 (the travel,
    which the client announces) and Char_Teleport to the place's map and position.
  Both moves are the server's move of a living character (Char_Teleport: a warp inside the map or a map
  change); Char_Warp's kinds 3 to 5 would leave the own character a ghost.
  "priest": {"values": [A, B, C, D, E]}: 0x0F01 is answered with Priest_0F01 result 1 and the values,
    0x0F02 with Priest_0F02 result 1.
  "war_manager": {"grades": [g1, g2], "stat_points", "money"}: 0x0218 is answered with Char_0218 (the two
    grades), 0x0219 with War_0219 result 1 and the stat points, 0x021A with War_021A result 1 and the
    money; each raises its grade.
  "emblem_shop": {"money" (the own money at the start; the gate keeper's when it names one: the two
    share one purse, in a world step the account's, purse.py), "price" (default 450000)}: an order (0x0803, a
    bag and slot and six emblem bytes, layer numbers up to 255 and colours 0..35) the money covers is
    answered with Emblem_Make result 1, the place, the bytes and the money left, one it does not with
    result 0; a removal (0x0804) with Emblem_Remove naming the place. With the session's item server
    (`items`) the bought emblem goes into the cape's record, and a worn cape (bag 0) is shown with it
    (Char_Equipment).
}
`answered` counts "moves", "saves", "travels", "readings", "grades" and "emblems"."""

import math

from purse import PurseMoney, own_purse


class ServiceNpcs(PurseMoney):
    """`send(name, fields)` sends one server message; `error` is the script's error class."""

    def __init__(self, step, char_id, send, error, items=None, purse=None, moved=None):
        """`moved(x, z)` is told where the own character was put."""
        cfg = step.get("services", {})
        self.keeper = cfg.get("gate_keeper")
        self.saves = cfg.get("save_points")
        self.priest = cfg.get("priest")
        self.war = cfg.get("war_manager")
        self.emblems = cfg.get("emblem_shop")
        self.char_id = char_id
        self.map = int(step.get("map", 1))
        self.moved = moved
        self.items = items
        self.send = send
        self.error = error
        # The gate keeper and the emblem shop take the fare and the price from the one purse.
        self.purse = own_purse(self.keeper if "money" in (self.keeper or {}) else self.emblems, purse)
        self.places = {int(k): v for k, v in (self.saves or {}).get("places", {}).items()}
        self.grades = list((self.war or {}).get("grades", [1, 1]))
        self.answered = {"moves": 0, "saves": 0, "travels": 0, "readings": 0, "grades": 0, "emblems": 0}

    def on_frame(self, opcode, values):
        """True when the frame was one of these services' requests (and was answered)."""
        if opcode == 0x020C and self.keeper is not None:
            self._move(values)
        elif opcode == 0x0220 and self.saves is not None:
            self._save(values)
        elif opcode == 0x0557 and self.saves is not None and self._is_save_item(values):
            self._travel(values)
        elif opcode in (0x0F01, 0x0F02) and self.priest is not None:
            self._priest(opcode)
        elif opcode in (0x0218, 0x0219, 0x021A) and self.war is not None:
            self._war(opcode)
        elif opcode in (0x0803, 0x0804) and self.emblems is not None:
            self._emblem(opcode, values)
        else:
            return False
        return True

    def _teleport(self, map_id, x, y, z):
        self.map = int(map_id)
        self.send("Char_Teleport", {"char_id": self.char_id, "map": self.map, "x": float(x), "y": float(y),
                                    "z": float(z)})
        if self.moved is not None:
            self.moved(float(x), float(z))

    def _move(self, values):
        keeper = int(values.get("keeper", 0))
        if "npc_id" in self.keeper and keeper != int(self.keeper["npc_id"]):
            raise self.error("gate keeper move naming %d" % keeper)
        index = int(values.get("destination", 255))
        destinations = self.keeper.get("destinations", [])
        if index >= len(destinations):
            raise self.error("gate keeper destination %d" % index)
        dest = destinations[index]
        price = int(dest.get("price", 0))
        if self.money < price:
            self.send("GateKeeper_Move", {"result": 2, "money": self.money})
            return
        self.money -= price
        self.answered["moves"] += 1
        self.send("GateKeeper_Move", {"result": 1, "money": self.money})
        self._teleport(dest.get("map", self.map), dest["x"], dest["y"], dest["z"])
        if "guild_alarm" in dest:
            # The message carries the first value, the second value, then the guild id.
            v1, guild, v2 = (list(dest["guild_alarm"]) + [0, 0, 0])[:3]
            self.send("Guild_0D27", {"value1": int(v1), "value2": int(v2), "value3": int(guild)})

    def _save(self, values):
        slot = int(values.get("slot", 0))
        position = [float(values.get(k, 0.0)) for k in ("x", "y", "z")]
        if not 1 <= slot <= 4 or not all(math.isfinite(v) for v in position):
            raise self.error("save point %d at %r" % (slot, position))
        map_id = int(values.get("map", 0))
        self.places[slot] = [map_id] + position
        self.answered["saves"] += 1
        self.send("SavePos_Save", {"result": 0, "slot": slot, "map": map_id, "x": position[0], "y": position[1],
                                   "z": position[2]})

    def _is_save_item(self, values):
        return (int(values.get("bag", -1)) == int(self.saves.get("bag", -2)) and
                int(values.get("slot", -1)) == int(self.saves.get("slot", -2)))

    def _travel(self, values):
        point = int(values.get("value", 0))
        if point not in self.places:
            raise self.error("travel to save point %d, which holds no place" % point)
        self.send("Char_ReplyPending", {})
        self.answered["travels"] += 1
        map_id, x, y, z = self.places[point]
        self.send("Char_0222", {"char_id": self.char_id, "index": point})
        self._teleport(map_id, x, y, z)

    def _priest(self, opcode):
        if opcode == 0x0F01:
            a, b, c, d, e = (list(self.priest.get("values", [])) + [0] * 5)[:5]
            self.send("Priest_0F01", {"result": 1, "value1": a, "value2": b, "value3": c, "value4": d, "value5": e})
        else:
            self.answered["readings"] += 1
            self.send("Priest_0F02", {"result": 1})

    def _war(self, opcode):
        if opcode == 0x0218:
            self.send("Char_0218", {"kind": self.grades[0], "result": self.grades[1]})
            return
        kind = 0 if opcode == 0x0219 else 1
        self.grades[kind] += 1
        self.answered["grades"] += 1
        if kind == 0:
            self.send("War_0219", {"result": 1, "value": int(self.war.get("stat_points", 1))})
        else:
            self.send("War_021A", {"result": 1, "value": int(self.war.get("money", 100))})

    def _emblem(self, opcode, values):
        bag, slot = int(values.get("bag", 0)), int(values.get("slot", 0))
        if opcode == 0x0804:
            self.answered["emblems"] += 1
            self.send("Emblem_Remove", {"value1": bag, "value2": slot})
            return
        emblem = bytes(int(values.get("choice%d" % i, 0)) for i in range(1, 7))
        if any(c > 35 for c in emblem[3:]):
            raise self.error("emblem colours %r" % list(emblem[3:]))
        price = int(self.emblems.get("price", 450000))
        if self.money < price:
            self.send("Emblem_Make", {"result": 0, "value1": bag, "value2": slot, "emblem": emblem.hex(),
                                      "money": self.money})
            return
        self.money -= price
        self.answered["emblems"] += 1
        self.send("Emblem_Make", {"result": 1, "value1": bag, "value2": slot, "emblem": emblem.hex(),
                                  "money": self.money})
        if self.items is not None and self.items.enabled:
            self.items.set_emblem(bag, slot, emblem)
