"""The mailbox's answers, decoded back through the codec's own layouts."""

import unittest

import messages
from item_server import ItemServer
from mail_server import MailServer


class MailServerTest(unittest.TestCase):
    def setUp(self):
        self.sent = []
        self.step = {"mail": {
            "account": "mybox", "open_after": 3, "server_time": 1797035904,
            "letters": [{"letter_lo": 1, "letter_hi": 11, "sender": "ann", "text": "hi", "read": 1},
                        {"letter_lo": 2, "letter_hi": 12, "sender": "bob", "text": "coins", "money": 70,
                         "item_type": 26, "item_type_id": 1, "item_count": 5},
                        {"letter_lo": 3, "letter_hi": 13, "sender": "cat", "text": "pay", "money": 40, "kind": 3,
                         "payment": 1, "item_type": 1, "item_type_id": 1, "item_count": 1}],
            "arrive_after": 10, "arrival": {"letter_lo": 4, "letter_hi": 14, "text": "new"}}}
        self.server = MailServer(self.step, lambda name, fields: self.sent.append((name, fields)), 0.0,
                                 money=100)

    def roundtrip(self):
        return messages.roundtrip_sent(self.sent)

    def test_opens_on_time_with_the_server_time_and_the_letters(self):
        self.server.tick(2.9)
        self.assertEqual(self.roundtrip(), [])
        self.server.tick(3.0)
        out = self.roundtrip()
        self.assertEqual([n for n, _ in out], ["Char_ServerTime", "Letter_Opened", "Letter_Listed",
                                               "Letter_Listed", "Letter_Listed"])
        self.assertEqual(out[1][1]["account"], "mybox")
        self.assertEqual(out[3][1]["money"], 70)
        self.server.tick(10.0)
        self.assertEqual([n for n, _ in self.roundtrip()], ["Letter_Arrived"])
        # Opened again (the opening word): the client still holds the letters.
        self.server.open()
        self.assertEqual([n for n, _ in self.roundtrip()], ["Char_ServerTime", "Letter_Opened"])

    def test_without_an_account_the_question_then_the_creation(self):
        del self.step["mail"]["account"]
        server = MailServer(self.step, lambda name, fields: self.sent.append((name, fields)), 0.0)
        # Another line, then the opening word as the client sends a normal line (its bytes as hex).
        self.assertFalse(server.on_frame(0x1101, {"length": 6, "text": b"hello\0".hex()}))
        self.assertEqual(self.sent, [])
        self.assertTrue(server.on_frame(0x1101, {"length": 8, "text": b"mailbox\0".hex()}))
        opened = self.roundtrip()[1]
        self.assertEqual((opened[0], opened[1]["result"]), ("Letter_Opened", 1))
        server.on_frame(0x1D04, {"bag": 2, "slot": 3, "name": "newbox"})
        self.assertEqual(self.roundtrip(), [("Letter_AccountCreated", {"result": 0, "bag": 2, "slot": 3})])
        self.assertEqual(server.account, "newbox")

    def test_every_request_is_answered(self):
        cases = [
            (0x1D08, {"to": "x", "text": "t", "bag": 1, "slot": 2, "attached": 3, "money": 9},
             [("Letter_Sent", {"result": 0, "bag": 1, "slot": 2, "count": 3, "money": 9})]),
            (0x1D0C, {"to": "x", "text": "t", "bag": 1, "slot": 2, "attached": 1, "money": 9},
             [("Letter_PaymentSent", {"result": 0, "bag": 1, "slot": 2, "count": 1, "unused": ""})]),
            (0x1D14, {"letter_lo": 2, "letter_hi": 12},
             [("Letter_MoneyTaken", {"unused": "", "amount": 70, "unused2": ""}),
              ("Letter_ItemTaken", {"unused": "", "bag": 1, "slot": 0, "count": 5, "type": 26, "type_id": 1,
                                    "durability": 0, "gems": "", "craft": "", "unused2": 0}),
              ("Letter_AttachmentCleared", {"result": 0, "letter_lo": 2, "letter_hi": 12})]),
            (0x1D0E, {"letter_lo": 3, "letter_hi": 13},
             # 100, 9 sent, 70 taken, 40 paid.
             [("Letter_Paid", {"result": 0, "letter_lo": 3, "letter_hi": 13, "money": 121})]),
            (0x1D18, {"letter_lo": 1, "letter_hi": 11},
             [("Letter_Deleted", {"result": 0, "letter_lo": 1, "letter_hi": 11})]),
            (0x1D18, {"letter_lo": 1, "letter_hi": 11},
             [("Letter_Deleted", {"result": 1, "letter_lo": 1, "letter_hi": 11})]),
            (0x1D10, {"letter_lo": 3, "letter_hi": 13},
             [("Letter_Returned", {"result": 0, "letter_lo": 3, "letter_hi": 13})]),
            (0x1D12, {"letter_lo": 2, "letter_hi": 12}, []),
            (0x1D1A, {}, [("Letter_AllDeleted", {"result": 0})]),
        ]
        for opcode, values, answers in cases:
            with self.subTest(opcode=hex(opcode)):
                self.assertTrue(self.server.on_frame(opcode, values))
                out = self.roundtrip()
                self.assertEqual([n for n, _ in out], [n for n, _ in answers])
                for (_, got), (_, want) in zip(out, answers):
                    for key, value in want.items():
                        if key not in ("unused", "unused2", "gems"):
                            self.assertEqual(got[key], value, key)
        self.assertEqual(self.server.letters, [])
        self.assertEqual(self.server.answered["delete"], 2)

    def test_a_later_entry_starts_from_the_mailbox_the_last_stay_left(self):
        self.server.on_frame(0x1D14, {"letter_lo": 2, "letter_hi": 12})
        self.server.on_frame(0x1D18, {"letter_lo": 1, "letter_hi": 11})
        self.server.tick(10.0)  # the new letter came
        later = MailServer(self.step, lambda name, fields: self.sent.append((name, fields)), 20.0, money=170)
        later.restore(self.server.kept())
        later.tick(23.0)
        later.tick(30.0)  # the script's arrival time again: it came at the last stay
        self.sent.clear()
        later.on_frame(0x1D14, {"letter_lo": 2, "letter_hi": 12})
        self.assertEqual([n for n, _ in self.roundtrip()], ["Letter_AttachmentCleared"])
        self.assertEqual(later.money, 170)
        self.assertEqual([l["letter_lo"] for l in later.letters], [2, 3, 4])

    def test_a_sent_letter_is_checked_as_the_server_checks_it(self):
        self.step["items"] = {"inventory": [{"bag": 1, "slot": 2, "type": 26, "type_id": 1, "count": 5}]}
        self.step["mail"]["accounts"] = ["ann", "bob"]
        items = ItemServer(self.step, 1, lambda name, fields: None)
        server = MailServer(self.step, lambda name, fields: self.sent.append((name, fields)), 0.0, items,
                            money=100)
        letter = {"to": "ann", "text": "t", "bag": 1, "slot": 2, "attached": 3, "money": 40}
        cases = [
            ("no recipient", 0x1D08, {"to": ""}, 4),
            ("the own mailbox", 0x1D08, {"to": "mybox"}, 4),
            ("no such mailbox", 0x1D08, {"to": "zed"}, 4),
            ("no text", 0x1D08, {"text": ""}, 4),
            ("more than the stack", 0x1D08, {"attached": 6}, 5),
            ("an empty place", 0x1D08, {"slot": 3}, 5),
            ("more money than held", 0x1D08, {"money": 101}, 9),
            ("a price above the own money", 0x1D0C, {"money": 101, "attached": 1}, 0),
            ("three and 40 gold", 0x1D08, {}, 0),
            ("the last one in a reply", 0x1D0A, {"attached": 1, "money": 0, "to": "bob", "letter_lo": 1,
                                                  "letter_hi": 11}, 0),
        ]
        held = []
        for what, opcode, change, result in cases:
            with self.subTest(what):
                server.on_frame(opcode, dict(letter, **change))
                (name, fields), = self.roundtrip()
                self.assertEqual(fields["result"], result)
                held.append((items.item(1, 2) or {}).get("count", 0))
        self.assertEqual(held, [5] * 7 + [4, 1, 0])
        self.assertEqual(server.money, 60)
        self.assertEqual([(l["opcode"], l["to"]) for l in server.sent], [(0x1D0C, "ann"), (0x1D08, "ann"),
                                                                         (0x1D0A, "bob")])


if __name__ == "__main__":
    unittest.main()
