"""The menu checks of the world session: the listed requests with their ids pass, each fault is
named."""

import struct
import unittest

import menu_checks


class Fault(Exception):
    pass


def frame(opcode, char_id=None):
    return struct.pack("<H", opcode) + (b"" if char_id is None else struct.pack("<I", char_id))


class MenuChecksTest(unittest.TestCase):
    STEP = {"menu_requests": {"0x0B02": 3201, "0x0A01": 3201, "0x0B05": 0}}

    def run_frames(self, frames, step=None):
        checks = menu_checks.MenuChecks(self.STEP if step is None else step, Fault)
        for f in frames:
            checks.on_frame(struct.unpack_from("<H", f)[0], f)
        checks.finish()

    def test_every_listed_request_with_its_id(self):
        self.run_frames([frame(0x0B02, 3201), frame(0x0501, 7), frame(0x0A01, 3201), frame(0x0B05),
                         frame(0x0B02, 3201)])

    def test_faults(self):
        cases = [
            ("another id", [frame(0x0B02, 3202)], "for 3202, expected 3201"),
            ("not listed", [frame(0x2401, 3201)], "0x2401, which the script does not expect"),
            ("cut short", [frame(0x0B02)], "of 2 bytes"),
            ("one missing", [frame(0x0B02, 3201), frame(0x0B05)], "no menu request 0x0A01"),
        ]
        for name, frames, text in cases:
            with self.subTest(name):
                with self.assertRaises(Fault) as caught:
                    self.run_frames(frames)
                self.assertIn(text, str(caught.exception))

    def test_without_a_list_nothing_is_checked(self):
        self.run_frames([frame(0x2401, 5)], {})


if __name__ == "__main__":
    unittest.main()
