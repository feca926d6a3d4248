"""The crafting NPCs' answers, decoded back through the codec's own layouts, and the requests they
refuse."""

import unittest

import messages
from item_server import ItemServer
from remake_server import RemakeServer


class Refused(Exception):
    pass


def place(bag, slot, type_, type_id, count=1):
    return {"bag": bag, "slot": slot, "type": type_, "type_id": type_id, "count": count, "durability": 600}


class RemakeServerTest(unittest.TestCase):
    def setUp(self):
        self.sent = []
        self.step = {
            "items": {"inventory": [place(1, 0, 2, 30), place(1, 1, 2, 30), place(1, 2, 2, 30), place(1, 3, 2, 30),
                                    place(1, 4, 3, 30), place(1, 5, 1, 20), place(1, 6, 99, 30, 2),
                                    place(1, 7, 99, 32)]},
            "remake": {"mix": {"results": [0, 2, 3], "produce": {"type": 2, "type_id": 31, "durability": 900}},
                       "remodel": {"results": [0, 1], "craft": "00000000000000000042", "materials": ["99-30"]},
                       "compose": {"results": [0, 1], "craft": "00000000000000000007"}}}
        send = lambda name, fields: self.sent.append((name, fields))
        self.items = ItemServer(self.step, 1001, send)
        self.server = RemakeServer(self.step, send, Refused, self.items)

    def roundtrip(self):
        return messages.roundtrip_sent(self.sent)

    @staticmethod
    def mix(places):
        values = {}
        for n, (bag, slot) in enumerate(places, 1):
            values["bag%d" % n], values["slot%d" % n] = bag, slot
        return values

    def test_mixes_in_turn(self):
        self.assertTrue(self.server.on_frame(0x0807, self.mix([(1, 0), (1, 1), (1, 2)])))
        got = self.roundtrip()
        self.assertEqual(got[0][0], "ItemMix_Make")
        self.assertEqual({k: got[0][1][k] for k in ("result", "bag", "slot", "type", "type_id", "durability")},
                         {"result": 0, "bag": 1, "slot": 0, "type": 2, "type_id": 31, "durability": 900})
        self.assertEqual(self.items.item(1, 1), None)
        self.items.bags[(1, 1)] = dict(self.items.bags[(1, 3)])
        self.items.bags[(1, 2)] = dict(self.items.bags[(1, 3)])
        self.server.on_frame(0x0807, self.mix([(1, 1), (1, 2), (1, 3)]))  # 2: refused, kept
        self.assertEqual(self.roundtrip()[0][1]["result"], 2)
        self.assertIsNotNone(self.items.item(1, 3))
        self.server.on_frame(0x0807, self.mix([(1, 1), (1, 2), (1, 3)]))  # 3: refused, lost
        self.assertEqual(self.roundtrip()[0][1]["result"], 3)
        self.assertIsNone(self.items.item(1, 3))
        self.assertEqual(self.server.answered["mixes"], 3)

    def test_remodel_then_refusal(self):
        self.server.on_frame(0x0806, {"used_bag": 1, "used_slot": 6, "first_bag": 1, "first_slot": 5})
        self.server.on_frame(0x0806, {"used_bag": 1, "used_slot": 6, "first_bag": 1, "first_slot": 5})
        got = self.roundtrip()
        self.assertEqual([(n, f["result"], f["bag"], f["slot"], f["craft"]) for n, f in got],
                         [("ItemRemodel_Make", 0, 1, 5, "00000000000000000042"), ("ItemRemodel_Make", 1, 1, 5, "")])
        self.assertEqual(self.items.item(1, 6)["count"], 1)
        self.assertEqual(self.items.item(1, 5)["craft"], "00000000000000000042")

    def test_compose_then_refusal(self):
        self.server.on_frame(0x0808, {"bag": 1, "slot": 5})
        self.server.on_frame(0x0808, {"bag": 1, "slot": 5})
        got = self.roundtrip()
        self.assertEqual(got[0], ("ItemCompose_Make", {"result": 0, "bag": 1, "slot": 5,
                                                       "craft": "00000000000000000007"}))
        self.assertEqual(got[1], ("ItemCompose_Make", {"result": 1}))

    def test_refused_requests(self):
        cases = [
            (0x0807, self.mix([(1, 0), (1, 1), (1, 4)])),  # unlike
            (0x0807, self.mix([(1, 0), (1, 0), (1, 1)])),  # one place twice
            (0x0807, self.mix([(1, 0), (1, 1), (2, 9)])),  # empty place
            (0x0806, {"used_bag": 1, "used_slot": 7, "first_bag": 1, "first_slot": 5}),  # no material
            (0x0806, {"used_bag": 1, "used_slot": 6, "first_bag": 2, "first_slot": 0}),  # no target
            (0x0808, {"bag": 3, "slot": 3}),
        ]
        for opcode, values in cases:
            with self.subTest(opcode=opcode, values=values), self.assertRaises(Refused):
                self.server.on_frame(opcode, values)
        self.assertEqual(self.sent, [])

    def test_silent_without_a_script(self):
        server = RemakeServer({}, lambda *_: self.fail("sent"), Refused, self.items)
        self.assertFalse(server.on_frame(0x0807, self.mix([(1, 0), (1, 1), (1, 2)])))


if __name__ == "__main__":
    unittest.main()
