"""A character keeps what it carried out of the world across a leave, a quit and a new connection
within one peer run, and a new peer starts from the script (kept_characters.py)."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cipher  # noqa: E402
import kept_characters  # noqa: E402
import server  # noqa: E402
from test_server import PeerTestCase, SimClient  # noqa: E402

SWORD = {"type": 1, "type_id": 1, "durability": 1100, "count": 1}
BLADE = {"type": 2, "type_id": 1, "durability": 1200, "count": 1}
STORED = {"type": 5, "type_id": 1, "durability": 800, "count": 1}
START = {"x": 100.0, "y": 2.0, "z": 100.0}
SLOT_BLADE = {"bar": 0, "position": 0, "bag": 1, "slot": 0}
SLOT_POTIONS = {"bar": 0, "position": 1, "bag": 1, "slot": 1}


def _inventory():
    return [dict(SWORD, bag=0, slot=5), dict(BLADE, bag=1, slot=0)]


def _game_session():
    """The selection with one character wearing a sword, its entry, and the world with a shop, a
    storage item, a quest and a gate keeper to map 42."""
    return {"port": "game", "steps": [
        {"do": "game_login", "mode": 3},
        {"do": "send", "msg": "Char_ListEntry", "fields": {
            "slot": 0, "char_id": 5, "name": "Five", "map": 1, "item_types": "0000000000010000",
            "item_ids": "0000000000010000"}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 5}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 5}},
        {"do": "send", "msg": "Char_Details", "fields": dict(START, money=1000)},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": _inventory()}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 5, "map": 1}},
        {"do": "send", "msg": "Zone_CharEnter", "fields": dict(START, char_id=5)},
        {"do": "send", "msg": "Shop_0711", "fields": {"items": [dict(STORED, slot=0)]}},
        {"do": "send", "msg": "Char_QuickSlots", "fields": {"count": 1, "slots": [SLOT_BLADE]}},
        {"do": "serve_world", "forever": True, "char_id": 5, "exit_after_ms": 100, "money": 1000,
         "items": {"inventory": _inventory() + [dict(STORED, bag=100, slot=0)]},
         "shop": {"goods": [{"type": 26, "type_id": 1, "price": 5}, {"type": 2, "type_id": 1, "price": 40}]},
         "quests": {"1": {"progress": [[0, 3]]}, "2": {"finish": {"then_start": 3}}},
         "services": {"gate_keeper": {"destinations": [{"price": 100, "map": 42, "x": 300.0, "y": 3.0,
                                                        "z": 310.0}]}}}]}


GOLD_LETTER = {"letter_lo": 3, "letter_hi": 103, "sender": "cara", "text": "Your share", "money": 1500}
POTION_LETTER = {"letter_lo": 2, "letter_hi": 102, "sender": "bob", "text": "Potions", "item_type": 26,
                 "item_type_id": 1, "item_count": 5}
GIFT = {"type": 26, "type_id": 3, "count": 3}


def _mail_and_gift_session():
    """_game_session with a mailbox, open at the entry, holding a letter of gold and one of potions,
    and a gift in the item mall whose notice the script sends before the zone."""
    session = _game_session()
    steps = session["steps"]
    zone = next(i for i, s in enumerate(steps) if s.get("msg") == "Char_SetZone")
    steps.insert(zone, {"do": "send", "msg": "PointShop_2604", "fields": {"sender": "Friend", "product": "PACK1",
                                                                            "count": 0, "gifts": []}})
    steps[-1].update(mail={"account": "five", "open_after": 0, "letters": [GOLD_LETTER, POTION_LETTER]},
                     mall={"points": 10, "gift": {"notice": False, "items": [GIFT]}})
    return session


def _letter_ids(letter):
    return {"letter_lo": letter["letter_lo"], "letter_hi": letter["letter_hi"]}


def _receive_until(c, opcode):
    """The values of the next message with `opcode`; the ones before it are passed over."""
    while True:
        got, values, _ = c.receive()
        if got == opcode:
            return values


def _places(items):
    return {(e["bag"], e["slot"]): (e["type"], e["type_id"], e["count"]) for e in items}


class KeptCharacterTest(PeerTestCase):
    def client(self):
        c = SimClient(cipher.CipherState())
        self.addCleanup(lambda: c.sock and c.sock.close())
        return c

    def enter(self, c):
        """Selects the character; returns its list entry, details, inventory, zone, own entry, storage
        and quick slots, and the opcodes of the entry in their order."""
        entry = _receive_until(c, 0x0101)
        c.send("Char_Select", {"char_id": 5})
        self.assertEqual(c.receive()[:2], (0x0104, {"result": 0, "char_id": 5}))
        got, order = {}, []
        while 0x010B not in got:
            opcode, values, _ = c.receive()
            got[opcode] = values
            order.append(opcode)
        self.entry_order, self.entry_messages = order, got
        return [entry] + [got.get(op) for op in (0x0105, 0x0106, 0x0112, 0x0201, 0x0711, 0x010B)]

    def leave(self, c, request, answer):
        c.send(request)
        _receive_until(c, answer)

    def test_a_character_keeps_bags_money_equipment_quests_and_place_within_one_run(self):
        script = {"sessions": [_game_session(), {"port": "login", "steps": [
            {"do": "key_exchange"}, {"do": "expect", "msg": "Login_Account"},
            {"do": "send", "msg": "Login_Account", "fields": {"user_id": 77}}, {"do": "expect_close"}]},
            _game_session()]}
        peer = self.run_peer(script)
        c = self.client()
        c.game_login(peer.address, rekey=False)
        self.assertEqual(c.receive()[0], 0xA301)
        entry, details, inventory, zone, own, storage, slots = self.enter(c)
        self.assertEqual((details["money"], details["x"], zone["map"]), (1000, 100.0, 1))

        c.send("Shop_Buy", {"shop": 0, "index": 0, "count": 3})  # potions into bag 1 slot 1: 985
        self.assertEqual(_receive_until(c, 0x0702)["money"], 985)
        c.send("Shop_Sell", {"bag": 1, "slot": 0, "count": 1})  # the blade: 1025
        self.assertEqual(_receive_until(c, 0x0703)["money"], 1025)
        c.send("Item_Move", {"from_bag": 0, "from_slot": 5, "to_bag": 1, "to_slot": 5})  # the sword off
        _receive_until(c, 0x0204)
        c.send("Item_Move", {"from_bag": 100, "from_slot": 0, "to_bag": 1, "to_slot": 6})  # out of storage
        _receive_until(c, 0x0204)
        c.send("Quest_Start", {"npc_id": 0, "quest_id": 1})
        _receive_until(c, 0x0905)
        c.send("Quest_Start", {"npc_id": 0, "quest_id": 2})
        c.send("Quest_Finish", {"npc_id": 0, "quest_id": 2})  # done, its follow-up 3 begun
        _receive_until(c, 0x0903)
        c.send("Char_Move", {"flags": 4, "heading": 0, "x": 120.0, "y": 2.5, "z": 130.0})
        c.send("Char_QuickSlots", {"slots": [SLOT_POTIONS]})  # saved on the way out
        self.leave(c, "Char_Logout", 0x0107)

        entry, details, inventory, zone, own, storage, slots = self.enter(c)
        self.assertEqual((entry["map"], entry["item_types"][:16], entry["item_ids"][:16]),
                         (1, "0000000000000000", "0000000000000000"), "the sword no longer worn")
        self.assertEqual((details["money"], details["x"], details["y"], details["z"]), (1025, 120.0, 2.5, 130.0))
        self.assertEqual(_places(inventory["items"]), {(1, 1): (26, 1, 3), (1, 5): (1, 1, 1), (1, 6): (5, 1, 1)})
        self.assertEqual(zone, {"object_id": 5, "map": 1})
        self.assertEqual((own["char_id"], own["x"], own["z"]), (5, 120.0, 130.0))
        self.assertEqual(storage["items"], [])
        self.assertEqual(slots["slots"], [SLOT_POTIONS])
        # The quests begun and finished, told before the zone (its map's quest marks know them).
        self.assertEqual(self.entry_order, [0x0105, 0x0106, 0x0901, 0x0906, 0x0112, 0x0201, 0x0711, 0x010B])
        self.assertEqual([(q["quest_id"], q["c1"]) for q in self.entry_messages[0x0901]["quests"]], [(1, 3), (3, 0)])
        self.assertEqual(self.entry_messages[0x0906]["quests"], [{"quest_id": 2, "success": 1}])

        # The world the character came back to keeps the bags: the potions bought before sell.
        c.send("Shop_Sell", {"bag": 1, "slot": 1, "count": 3})
        self.assertEqual(_receive_until(c, 0x0703)["money"], 1040)
        c.send("GateKeeper_Move", {"keeper": 0, "destination": 0})
        self.assertEqual(_receive_until(c, 0x020C)["money"], 940)
        self.leave(c, "Char_Quit", 0x010D)
        c.close()

        # A new log-in in the same run: the market map, the money after the fare.
        c.cs.close()
        c.connect(peer.address, server.LOGIN_PORT)
        c.key_exchange()
        c.send("Login_Account", {"account": "five", "password": "five"})
        self.assertEqual(c.receive()[0], 0xA102)  # the keys are the peer's too once it answers
        c.close()
        c.game_login(peer.address, rekey=True)
        self.assertEqual(c.receive()[0], 0xA301)
        entry, details, inventory, zone, own, storage, slots = self.enter(c)
        self.assertEqual((entry["map"], zone["map"], details["money"]), (42, 42, 940))
        self.assertEqual((details["x"], details["z"], own["x"], own["z"]), (300.0, 310.0, 300.0, 310.0))
        self.assertEqual(_places(inventory["items"]), {(1, 5): (1, 1, 1), (1, 6): (5, 1, 1)})
        c.close()
        self.wait_finished(peer)
        self.assertEqual(self.errors(), [])

        # A new run starts from the script.
        peer = self.run_peer({"sessions": [_game_session()]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        self.assertEqual(c.receive()[0], 0xA301)
        entry, details, inventory, zone, own, storage, slots = self.enter(c)
        self.assertEqual((entry["map"], entry["item_types"][:16], details["money"], details["x"], zone["map"]),
                         (1, "0000000000010000", 1000, 100.0, 1))
        self.assertEqual(_places(inventory["items"]), {(0, 5): (1, 1, 1), (1, 0): (2, 1, 1)})
        self.assertEqual(len(storage["items"]), 1)
        self.assertEqual(slots["slots"], [SLOT_BLADE])
        c.close()


    def world_start(self, c):
        """The messages of the world step's start, up to the mailbox's second letter: {opcode: [values]}."""
        got = {}
        while len(got.get(0x1D03, [])) < 2:
            opcode, values, _ = c.receive()
            got.setdefault(opcode, []).append(values)
        return got

    def test_a_letters_gold_and_items_and_the_gift_are_taken_once_within_one_run(self):
        peer = self.run_peer({"sessions": [_mail_and_gift_session()]})
        c = self.client()
        c.game_login(peer.address, rekey=False)
        self.assertEqual(c.receive()[0], 0xA301)
        self.enter(c)
        self.assertIn(0x2604, self.entry_order)  # the gift's mark
        start = self.world_start(c)
        self.assertEqual(start[0x2606][0]["slots"], [dict(GIFT, slot=0)])
        self.assertEqual([letter["money"] for letter in start[0x1D03]], [1500, 0])

        c.send("Letter_1D14", _letter_ids(GOLD_LETTER))
        self.assertEqual(_receive_until(c, 0x1D15)["amount"], 1500)
        c.send("Letter_1D14", _letter_ids(POTION_LETTER))
        self.assertEqual(_receive_until(c, 0x1D16)["count"], 5)
        c.send("Gift_Take", {"slot": 0})
        _receive_until(c, 0x2607)
        self.leave(c, "Char_Logout", 0x0107)

        _, details, inventory, *_ = self.enter(c)
        self.assertEqual(details["money"], 2500)
        self.assertEqual(_places(inventory["items"]),
                         {(0, 5): (1, 1, 1), (1, 0): (2, 1, 1), (1, 1): (26, 1, 5), (1, 2): (26, 3, 3)})
        self.assertNotIn(0x2604, self.entry_order)  # no gift waits: no mark
        start = self.world_start(c)
        self.assertNotIn(0x2606, start)
        self.assertEqual([(letter["money"], letter["item_count"]) for letter in start[0x1D03]], [(0, 0), (0, 0)])
        # Taken again, the letter gives nothing: its attachment is cleared, no money comes.
        c.send("Letter_1D14", _letter_ids(GOLD_LETTER))
        self.assertEqual(c.receive()[:2], (0x1D17, dict(_letter_ids(GOLD_LETTER), result=0)))
        self.leave(c, "Char_Logout", 0x0107)
        self.assertEqual(self.enter(c)[1]["money"], 2500)
        c.close()
        self.assertEqual(self.errors(), [])


class GuildHouseWayOutTest(unittest.TestCase):
    def test_a_character_that_left_inside_the_guild_house_comes_back_at_its_way_out(self):
        import guild_house_server
        house = guild_house_server.GuildHouseServer(
            {"guild_house": {"map": 51, "back": [1, 10.0, 2.0, 20.0]}}, 5, lambda *a: None, ValueError, None)
        self.assertEqual(house.way_out(51), [1, 10.0, 2.0, 20.0])
        self.assertIsNone(house.way_out(1))


class ListEntryTest(unittest.TestCase):
    def test_the_list_entry_shows_the_equipment_that_changed_and_keeps_the_rest(self):
        script_bags = {(0, 5): {"type": 1, "type_id": 1}}
        kept = kept_characters.KeptCharacter(5, kept_characters.worn(script_bags))
        kept.bags = {(0, 5): {"type": 1, "type_id": 1},
                     (0, 7): {"type": 24, "type_id": 2, "gem1": 1, "gem2": 2, "gem3": 3, "gem4": 4, "gem5": 5,
                              "gem6": 6}}
        kept.place = [42, 1.0, 2.0, 3.0]
        # The script lists a helmet the bags do not hold (position 1): it stays listed.
        fields = kept.rewrite("Char_ListEntry", {"char_id": 5, "item_types": "0011000000010000",
                                                 "item_ids": "0001000000010000"})
        self.assertEqual((fields["map"], fields["item_types"], fields["item_ids"], fields["emblem"]),
                         (42, "0011000000010018", "0001000000010002", "010203040506"))


if __name__ == "__main__":
    unittest.main()
