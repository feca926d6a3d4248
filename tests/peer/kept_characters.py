"""The characters a peer keeps from one stay in the world to the next, as a game server keeps them in
its database: what a character carries out of a world step that ends with a leave, a quit or the
client's close comes back at its next entry in the same peer run, over the same connection (the
character selection served again) or a new one. A new peer starts from the script.

Kept per character (by its id): the bags with the equipment, the storage (bag 100), the guild
warehouse (bag 255) and the account warehouse's entries, when the world step kept them (`items`);
the money, when the step names it; the saved places of the save points; the quick-slot layout the
client saved on the way out; the quests begun and finished; the mailbox (its letters, with what
was taken, read or removed) and the item mall's gift box (the entries not taken yet), when the step
served them; and the place (map and position; a character that left inside the guild house comes
back at the house portal's way out, since the house's keepers are placed only by its portal).

At a later entry the script's own messages are sent with the kept values in place of the scripted
ones (`rewrite`): the selection's list entry (map, and the equipment where it changed: the list
shows what the script lists elsewhere), the details (money, position), the inventory, the zone, the
own zone entry, the storage list, the warehouse entries, the saved places and the quick slots; the
script's gift notice is not sent once the kept gift box is empty. The quests go out as Quest_List
and Quest_0906 just before the zone (so that the map's quest marks know them), or at the world
step's start when the script sends no zone. The world step starts its services from the kept
values. The world's own scenario (the questions, the timeline, the mall's points and item box, the
auction house, the guild's points) starts again from the script at every entry, and so do the
experience, the level, the stats and the skills with their points: what a learnt skill level costs
is in the client's tables, which the peer does not read."""

import copy
import threading

# The equipment positions the character list shows (its item_types and item_ids blocks).
LISTED_POSITIONS = 8
CAPE_POSITION = 7
INVENTORY_BAGS = range(0, 6)
STORAGE_BAG = 100
_GEMS = tuple("gem%d" % i for i in range(1, 7))


def worn(bags):
    """The list's view of what bag 0 holds at each listed position: (type, type_id, emblem bytes)."""
    out = []
    for position in range(LISTED_POSITIONS):
        item = bags.get((0, position))
        out.append((int(item["type"]), int(item["type_id"]), bytes(int(item.get(g, 0)) for g in _GEMS))
                   if item else (0, 0, bytes(6)))
    return out


class QuestLog:
    """The quests a character has begun (with their three counters) and finished (with the result)."""

    def __init__(self, active=None, finished=None):
        self.active = dict(active or {})
        self.finished = dict(finished or {})

    def started(self, quest_id, progress=()):
        counters = [0, 0, 0]
        for index, value in progress:
            if 0 <= int(index) < 3:
                counters[int(index)] = int(value) & 0xFF
        self.active[int(quest_id)] = counters

    def ended(self, quest_id, success):
        self.active.pop(int(quest_id), None)
        if success:
            self.finished[int(quest_id)] = int(success) & 0xFF

    def abandoned(self, quest_id):
        self.active.pop(int(quest_id), None)

    def messages(self):
        """The server messages that tell a client these quests: [(name, fields)], none when empty."""
        out = []
        if self.active:
            out.append(("Quest_List", {"quests": [{"quest_id": quest_id, "value": 0, "c1": c[0], "c2": c[1],
                                                   "c3": c[2]} for quest_id, c in sorted(self.active.items())]}))
        if self.finished:
            out.append(("Quest_0906", {"quests": [{"quest_id": quest_id, "success": success}
                                                  for quest_id, success in sorted(self.finished.items())]}))
        return out


class KeptCharacter:
    """One character as it left the world. `bags`, `bank`, `money` and `places` are None where the
    world step did not keep them (the script's values stand then); `place` is [map, x, y, z] or None;
    `script_worn` is the listed equipment the script gave it (worn()), which the list entry shows
    where nothing changed."""

    def __init__(self, char_id, script_worn):
        self.char_id = int(char_id)
        self.script_worn = script_worn
        self.bags = None
        self.bank = None
        self.money = None
        self.places = None
        self.place = None
        self.quick_slots = None
        self.quests = QuestLog()
        self.mailbox = None  # MailServer.kept()
        self.gifts = None  # MallServer.kept_gifts()

    def _list_entry(self, fields):
        if self.place is not None:
            fields["map"] = self.place[0]
        if self.bags is None:
            return fields
        types = bytearray(bytes.fromhex(str(fields.get("item_types", "")) or "").ljust(LISTED_POSITIONS, b"\0"))
        ids = bytearray(bytes.fromhex(str(fields.get("item_ids", "")) or "").ljust(LISTED_POSITIONS, b"\0"))
        now = worn(self.bags)
        for position in range(LISTED_POSITIONS):
            if now[position] == self.script_worn[position]:
                continue
            types[position], ids[position] = now[position][0], now[position][1]
            if position == CAPE_POSITION:
                fields["emblem"] = now[position][2].hex()
        fields["item_types"], fields["item_ids"] = types[:LISTED_POSITIONS].hex(), ids[:LISTED_POSITIONS].hex()
        return fields

    def _items_of(self, bags, with_bag):
        out = []
        for (bag, slot), item in sorted(self.bags.items()):
            if bag in bags:
                entry = dict(item, slot=slot)
                if with_bag:
                    entry["bag"] = bag
                out.append(entry)
        return out

    def rewrite(self, name, fields):
        """The fields of a scripted message `name` about this character with the kept values in place;
        None where the message no longer holds (a gift notice once the gift box is empty)."""
        if name == "Char_ListEntry":
            return self._list_entry(fields)
        if name == "PointShop_2604":
            return None if self.gifts == {} and int(fields.get("count", 0)) == 0 else fields
        at = self.place
        if name == "Char_Details":
            if self.money is not None:
                fields["money"] = self.money
            if at is not None:
                fields.update(x=at[1], y=at[2], z=at[3])
        elif name == "Char_SetZone" and at is not None:
            fields["map"] = at[0]
        elif name == "Zone_CharEnter" and at is not None:
            fields.update(x=at[1], y=at[2], z=at[3])
        elif name == "Char_Inventory" and self.bags is not None:
            fields["items"] = self._items_of(INVENTORY_BAGS, True)
        elif name == "Shop_0711" and self.bags is not None:
            fields["items"] = self._items_of((STORAGE_BAG,), False)
        elif name == "Bank_Slot" and self.bank is not None:
            fields["slots"] = [dict(entry, slot=slot) for slot, entry in sorted(self.bank.items())]
        elif name == "Char_0225" and self.places is not None:
            fields["places"] = [{"index": index, "map": int(p[0]), "x": float(p[1]), "y": float(p[2]),
                                 "z": float(p[3])} for index, p in sorted(self.places.items())]
        elif name == "Char_QuickSlots" and self.quick_slots is not None:
            fields["slots"] = list(self.quick_slots)
        else:
            return fields
        if name not in ("Char_Details", "Char_SetZone", "Zone_CharEnter"):
            fields.pop("count", None)  # the count follows the kept list
        return fields


# The scripted messages that `KeptCharacter.rewrite` fills in, by the field that names the character.
# The list entry is rewritten for the character it lists; the others only for the character selected
# on the connection (those with a naming field when it names that one).
REWRITTEN = {"Char_ListEntry": "char_id", "Char_Details": None, "Char_SetZone": "object_id",
             "Zone_CharEnter": "char_id", "Char_Inventory": None, "Shop_0711": None, "Bank_Slot": None,
             "Char_0225": None, "Char_QuickSlots": None, "PointShop_2604": None}


class KeptCharacters:
    """The kept characters of one peer run, shared by its sessions' threads."""

    def __init__(self):
        self._lock = threading.Lock()
        self._by_id = {}

    def get(self, char_id):
        """A copy of the kept character, or None when it never left the world in this run."""
        with self._lock:
            kept = self._by_id.get(int(char_id))
            return copy.deepcopy(kept)

    def keep(self, character):
        with self._lock:
            self._by_id[character.char_id] = copy.deepcopy(character)

    def rewrite(self, name, fields, selected):
        """The fields of a scripted message sent to a client whose selected character is `selected`
        (None before a selection), with the kept values of the character it is about; None where the
        message is not to be sent."""
        if name not in REWRITTEN:
            return fields
        key = REWRITTEN[name]
        if name == "Char_ListEntry":
            about = int(fields.get(key, 0))
        elif selected is None or (key is not None and int(fields.get(key, -1)) != selected):
            return fields
        else:
            about = selected
        kept = self.get(about)
        return kept.rewrite(name, copy.deepcopy(fields)) if kept is not None else fields
