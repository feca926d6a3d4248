"""Layouts of the message tables against the body sizes and byte examples the protocol gives."""

import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import codec  # noqa: E402
import messages  # noqa: E402
import sky_script  # noqa: E402


def size_of(fields):
    return codec.Message(0, "", "", fields).fixed_size()


class LayoutSizeTest(unittest.TestCase):
    def test_fixed_body_sizes(self):
        client = {
            0x0003: 0, 0xA101: 129, 0xA105: 21, 0xA108: 5, 0xA202: 5, 0xA301: 20,
            0x0103: 4, 0x0104: 4, 0x0107: 0, 0x0109: 1, 0x010D: 0, 0x010E: 25, 0x010F: 4, 0x0201: 0,
            0x0204: 4, 0x0205: 4, 0x0206: 3, 0x0208: 12, 0x0209: 3, 0x020A: 1, 0x020C: 5, 0x020D: 5,
            0x021D: 4, 0x021E: 1, 0x0220: 15, 0x0224: 1, 0x0226: 6, 0x0227: 1,
            0x0301: 4, 0x0302: 4, 0x0303: 4, 0x0304: 4, 0x0305: 4, 0x0307: 4, 0x0B1B: 5,
        }
        server = {
            0x0002: 0, 0x0004: 1, 0x0102: 1, 0x0103: 5, 0x0104: 5, 0x0105: 87, 0x0107: 0, 0x0109: 2,
            0x010D: 0, 0x010E: 1, 0x010F: 5, 0x0110: 1, 0x0111: 36, 0x0112: 6, 0x0113: 0, 0x0117: 25,
            0xA101: 195, 0xA102: 22, 0xA105: 1, 0xA107: 0, 0xA108: 2, 0xA202: 5, 0xA301: 18, 0xA302: 16,
            0x0B1B: 5,
            # mail answers
            0x1D02: 27, 0x1D03: 374, 0x1D05: 3, 0x1D09: 8, 0x1D0B: 8, 0x1D0D: 8, 0x1D0F: 13, 0x1D11: 9,
            0x1D13: 396, 0x1D15: 16, 0x1D16: 43, 0x1D17: 9, 0x1D19: 9, 0x1D1B: 1, 0x1D1C: 374,
        }
        for table, sizes in ((messages.CLIENT, client), (messages.SERVER, server)):
            for opcode, size in sizes.items():
                self.assertEqual(table[opcode].fixed_size(), size, "0x%04X" % opcode)

    def test_record_sizes(self):
        self.assertEqual(size_of(messages.QUICKSLOT), 5)
        self.assertEqual(size_of(messages.SERVER_RECORD), 38)
        self.assertEqual(size_of(messages.INVENTORY_RECORD), 34)
        self.assertEqual(size_of(messages.SKILL_RECORD), 8)
        self.assertEqual(size_of(messages.BUFF_RECORD), 11)

    def test_variable_bodies(self):
        cases = [  # (table, opcode, values, body size)
            (messages.SERVER, 0x0106, {"items": [{}, {}]}, 1 + 68),
            (messages.SERVER, 0x0108, {"skills": [{}] * 3}, 1 + 24),
            (messages.SERVER, 0x010A, {"buffs": [{}]}, 12),
            (messages.SERVER, 0x010B, {"slots": [{}] * 2}, 11),
            (messages.SERVER, 0xA201, {"servers": [{}] * 3}, 1 + 114),
            (messages.SERVER, 0xA104, {"cells": [1, 2, 3]}, 16 + 6),
            (messages.SERVER, 0xA303, {"data": "aabbcc"}, 5),
            (messages.SERVER, 0x0116, {}, 42),
            (messages.CLIENT, 0x010B, {"slots": []}, 1),
        ]
        for table, opcode, values, size in cases:
            self.assertEqual(len(codec.encode_body(table[opcode], values)), size, "0x%04X" % opcode)

    def test_char_list_entry_is_5_75_or_81_bytes(self):
        m = messages.SERVER[0x0101]
        cases = [
            ({"slot": 1, "char_id": 0}, 5),
            ({"slot": 1, "char_id": 9, "item_types": "0102030405060700"}, 75),
            ({"slot": 1, "char_id": 9, "item_types": "0000000000000003", "emblem": "010203040506"}, 81),
        ]
        for values, size in cases:
            body = codec.encode_body(m, values)
            self.assertEqual(len(body), size)
            back = codec.decode_body(m, body)
            self.assertFalse(back.short)
            self.assertEqual(back.extra, 0)

    def test_char_list_entry_offsets(self):
        m = messages.SERVER[0x0101]
        body = codec.encode_body(m, {"slot": 2, "char_id": 0x01020304, "level": 60, "map": 0x1234, "luc": 0x5566,
                                     "sp": 0x7788, "name": "Hero", "deleted": 1, "rename": 1,
                                     "item_types": "00" * 7 + "05", "emblem": "a1a2a3a4a5a6"})
        self.assertEqual(body[0], 2)
        self.assertEqual(struct.unpack_from("<I", body, 1)[0], 0x01020304)
        self.assertEqual(struct.unpack_from("<H", body, 9)[0], 60)
        self.assertEqual(struct.unpack_from("<H", body, 18)[0], 0x1234)
        self.assertEqual(struct.unpack_from("<H", body, 30)[0], 0x5566)   # LUC, the sixth stat
        self.assertEqual(struct.unpack_from("<H", body, 36)[0], 0x7788)   # SP, the third vital
        self.assertEqual(body[45], 5)                                     # eighth item type
        self.assertEqual(body[54:59], b"Hero\0")
        self.assertEqual((body[73], body[74]), (1, 1))
        self.assertEqual(body[75:81], bytes.fromhex("a1a2a3a4a5a6"))


class ClientMessageTest(unittest.TestCase):
    def test_char_create_with_name_ab(self):
        m = messages.CLIENT[0x0102]
        body = bytes([1, 2, 3, 4, 5, 2, 0, 1]) + b"Ab\0"
        self.assertEqual(len(body), 11)
        values = codec.decode_body(m, body).values
        self.assertEqual(values["name"], "Ab")
        self.assertEqual(values["sex"], 1)
        self.assertEqual(codec.encode_body(m, values), body)

    def test_probe_echo_payload(self):
        m = messages.CLIENT[0x0B1B]
        self.assertEqual(codec.encode_payload(m, {"value": 7, "flag": 1}).hex(), "1b0b0700000001")

    def test_account_login_both_widths(self):
        m = messages.CLIENT[0xA102]
        for width in (33, 16):
            body = b"alice".ljust(32, b"\0") + b"pw".ljust(width, b"\0")
            result = codec.decode_body(m, body)
            self.assertEqual(result.values, {"account": "alice", "password": "pw"})
            self.assertEqual(result.extra, 0)
        self.assertEqual(messages.CLIENT[0xA106].name, "Login_Account")

    def test_short_body_is_flagged(self):
        result = codec.decode_body(messages.CLIENT[0xA202], b"\x01\x00")
        self.assertTrue(result.short)
        self.assertEqual(result.values["server_id"], 1)

    def test_save_position_floats(self):
        m = messages.CLIENT[0x0220]
        body = struct.pack("<BHfff", 2, 7, 1.5, -2.25, 100.0)
        self.assertEqual(codec.decode_body(m, body).values, {"slot": 2, "map": 7, "x": 1.5, "y": -2.25, "z": 100.0})


class EncodingTest(unittest.TestCase):
    def test_fixed_text_is_zero_padded_and_cut(self):
        m = messages.SERVER[0xA201]
        body = codec.encode_body(m, {"servers": [{"id": 3, "name": "x" * 40}]})
        self.assertEqual(body[0], 1)
        self.assertEqual(body[7:39], b"x" * 32)
        body = codec.encode_body(m, {"servers": [{"name": "ab"}]})
        self.assertEqual(body[7:39], b"ab" + bytes(30))

    def test_explicit_count_overrides_the_list(self):
        body = codec.encode_body(messages.SERVER[0xA201], {"count": 200, "servers": [{}]})
        self.assertEqual(body[0], 200)
        self.assertEqual(len(body), 1 + 200 * 38)

    def test_address_fields(self):
        m = messages.SERVER[0xA202]
        self.assertEqual(codec.encode_body(m, {"status": 0, "address": "$addr"}, {"address": "127.0.0.9"}),
                         bytes([0, 127, 0, 0, 9]))
        self.assertEqual(codec.decode_body(m, bytes([252, 10, 1, 2, 3])).values, {"status": 252, "address": "10.1.2.3"})

    def test_unknown_field_is_refused(self):
        with self.assertRaises(ValueError):
            codec.encode_body(messages.SERVER[0x0004], {"reasn": 1})

    def test_client_names_are_unique_except_the_known_shared_ones(self):
        # Names that several client opcodes share on purpose: the second login form, the chat
        # senders' GM twins and chat types, the second mixing form. (Server names repeat wherever
        # two opcodes feed one receiver operation.)
        shared = {"Login_Account", "Chat_Message", "Chat_Whisper", "Chat_1103", "Chat_1104", "Craft_080B"}
        names = [m.name for m in messages.CLIENT.values()]
        dupes = {n for n in names if names.count(n) > 1}
        self.assertLessEqual(dupes, shared)


class TimelineTest(unittest.TestCase):
    def test_every_timeline_message_encodes(self):
        for name, entries in sky_script.TIMELINES.items():
            for at, msg, fields in entries:
                message = messages.find(messages.SERVER, msg)
                self.assertIsNotNone(message, msg)
                codec.encode_body(message, fields, {"address": "127.0.0.1"})

    def test_a_timeline_sends_when_its_times_come_and_repeats(self):
        sent = []
        line = sky_script.Timeline({"timeline": "short_day", "timeline_repeat": True},
                                   lambda m, f: sent.append((m, f)), 100.0)
        line.tick(100.0)
        self.assertEqual(sent, [("World_GameTime", {"seconds": 600})])
        line.tick(100.0 + 12.0)
        self.assertEqual(len(sent), 6)
        self.assertEqual(sent[-1], ("World_Weather", {"unused": 0, "kind": 1, "count": 1}))
        line.tick(100.0 + 42.0)
        line.tick(100.0 + 45.0)  # the next round begins
        self.assertEqual(len(sent), len(sky_script.SHORT_DAY) + 1)


if __name__ == "__main__":
    unittest.main()
