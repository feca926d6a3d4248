"""The item server's answers, decoded back through the codec's own layouts."""

import unittest

import codec
import messages
from item_server import ItemServer


class ItemServerTest(unittest.TestCase):
    def setUp(self):
        self.sent = []
        step = {"items": {"inventory": [
            {"bag": 1, "slot": 0, "type": 26, "type_id": 1, "count": 5},
            {"bag": 1, "slot": 1, "type": 1, "type_id": 2, "count": 1, "durability": 900, "gem1": 3},
            {"bag": 0, "slot": 5, "type": 1, "type_id": 1, "count": 1, "durability": 1100}]}}
        self.server = ItemServer(step, 1001, lambda name, fields: self.sent.append((name, fields)))

    def roundtrip(self):
        """Every sent message encoded and decoded by the server layouts."""
        out = []
        for name, fields in self.sent:
            message = messages.find(messages.SERVER, name)
            body = codec.encode_body(message, fields)
            out.append((name, codec.decode_body(message, body).values))
        return out

    def test_equipping_swaps_and_shows_the_new_look(self):
        self.assertTrue(self.server.on_frame(0x0204, {"from_bag": 1, "from_slot": 1, "to_bag": 0, "to_slot": 5}))
        got = self.roundtrip()
        self.assertEqual([n for n, _ in got], ["Item_Move", "Char_Equipment"])
        move = got[0][1]
        self.assertEqual((move["a_bag"], move["a_slot"], move["a_type"], move["a_type_id"]), (1, 1, 1, 1))
        self.assertEqual((move["b_bag"], move["b_slot"], move["b_type"], move["b_gem1"], move["b_durability"]),
                         (0, 5, 1, 3, 900))
        self.assertEqual(got[1][1]["slot"], 5)
        self.assertEqual(got[1][1]["type_id"], 2)

    def test_uses_count_down_and_an_empty_place_fails(self):
        self.server.use({"bag": 1, "slot": 0})
        self.server.use({"bag": 3, "slot": 3})
        got = self.roundtrip()
        self.assertEqual(got[0][1]["count"], 4)
        self.assertEqual(got[1][1]["bag"], 0)
        self.assertEqual(self.server.answered["uses"], 1)

    def test_the_mount_and_the_disguise_take_their_shapes_and_leave_them(self):
        step = {"items": {"states": {"42/10": 14, "101/7": 1}, "inventory": [
            {"bag": 0, "slot": 13, "type": 42, "type_id": 10, "count": 1},
            {"bag": 1, "slot": 2, "type": 101, "type_id": 7, "count": 1}]}}
        server = ItemServer(step, 1001, lambda name, fields: self.sent.append((name, fields)))
        server.on_frame(0x0216, {})  # summoned
        server.on_frame(0x0216, {})  # dismissed
        server.use({"bag": 1, "slot": 2})  # disguised
        server.on_frame(0x0216, {})  # mounted: the disguise ends first
        server.use({"bag": 1, "slot": 2})  # disguised again: the mount ends first
        server.use({"bag": 1, "slot": 2})  # the own look again
        got = [(n, f.get("state", f.get("flag"))) for n, f in self.roundtrip() if n != "Item_Use"]
        self.assertEqual(got, [("Char_0216", 1), ("Char_State", 14), ("Char_0216", 0), ("Char_State", 0),
                               ("Char_State", 1), ("Char_0216", 1), ("Char_State", 0), ("Char_State", 14),
                               ("Char_State", 0), ("Char_State", 1), ("Char_State", 0)])
        self.assertEqual(server.item(1, 2)["count"], 1, "the disguise is not used up")
        self.assertEqual(server.answered["shapes"], 6)
        for _, fields in self.roundtrip():
            self.assertEqual(fields.get("char_id", 1001), 1001)

    def test_a_mount_request_without_a_mount_item_fails(self):
        self.server.on_frame(0x0216, {})
        self.assertEqual(self.roundtrip(), [("Char_0216", {"result": 0, "flag": 0})])

    def test_throwing_away_part_of_a_stack(self):
        self.server.on_frame(0x0206, {"bag": 1, "slot": 0, "count": 2})
        self.server.on_frame(0x0206, {"bag": 1, "slot": 0, "count": 9})
        got = self.roundtrip()
        self.assertEqual([f["count"] for _, f in got], [3, 0])
        self.assertIsNone(self.server.item(1, 0))


    def test_a_storage_take_out_pays_the_fee_and_a_deposit_does_not(self):
        step = {"items": {"money": 1000, "fees": {"5/1": 50}, "inventory": [
            {"bag": 100, "slot": 3, "type": 5, "type_id": 1, "count": 1},
            {"bag": 255, "slot": 0, "type": 7, "type_id": 1, "count": 1},
            {"bag": 2, "slot": 4, "type": 26, "type_id": 1, "count": 2}]}}
        server = ItemServer(step, 1001, lambda name, fields: self.sent.append((name, fields)))
        server.on_frame(0x0204, {"from_bag": 100, "from_slot": 3, "to_bag": 1, "to_slot": 7})
        server.on_frame(0x0204, {"from_bag": 255, "from_slot": 0, "to_bag": 2, "to_slot": 0})
        server.on_frame(0x0204, {"from_bag": 2, "from_slot": 4, "to_bag": 100, "to_slot": 9})
        got = self.roundtrip()
        self.assertEqual([(v["a_bag"], v["b_bag"], v.get("extra")) for _, v in got],
                         [(100, 1, 950), (255, 2, 950), (2, 100, None)])
        self.assertEqual(server.item(1, 7)["type"], 5)
        self.assertEqual(server.item(100, 9)["count"], 2)

    def test_a_warehouse_entry_goes_into_the_first_free_place(self):
        step = {"items": {"bank": [{"slot": 7, "type": 5, "type_id": 1, "count": 2}], "inventory": [
            {"bag": 1, "slot": 0, "type": 26, "type_id": 1, "count": 5}]}}
        server = ItemServer(step, 1001, lambda name, fields: self.sent.append((name, fields)))
        server.on_frame(0xB102, {"slot": 7})
        server.on_frame(0xB102, {"slot": 7})
        got = self.roundtrip()
        self.assertEqual([(v["bank_slot"], v["bag"], v["slot"]) for _, v in got], [(7, 1, 1), (7, 0, 0)])
        self.assertEqual(server.item(1, 1)["count"], 2)

if __name__ == "__main__":
    unittest.main()
