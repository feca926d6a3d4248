"""The target checks of the world session: good sequences pass, each fault is named."""

import struct
import unittest

import target_checks


class Fault(Exception):
    pass


def frame(opcode, target=None):
    body = b"" if target is None else struct.pack("<I", target)
    return struct.pack("<H", opcode) + body


class TargetChecksTest(unittest.TestCase):
    def run_frames(self, frames, step=None):
        checks = target_checks.TargetChecks(step or {}, Fault)
        for f in frames:
            checks.on_frame(struct.unpack_from("<H", f)[0], f)
        checks.finish()
        return checks.counts

    def test_select_announce_report_attack(self):
        counts = self.run_frames([frame(0x0302, 601), frame(0x0308, 601), frame(0x0212), frame(0x0501, 0),
                                  frame(0x0502, 601), frame(0x0305, 5001), frame(0x0309, 5001), frame(0x030A)],
                                 {"min_selections": 2, "min_announcements": 2, "min_attacks": 1,
                                  "min_stops": 1, "min_deselections": 1})
        self.assertEqual(counts["attacks"], 1)

    def test_faults(self):
        cases = [
            ("announced unselected", [frame(0x0308, 7)]),
            ("short announcement", [frame(0x0302, 7), struct.pack("<HH", 0x0308, 7)]),
            ("long deselection", [frame(0x030A, 1)]),
            ("attack unselected", [frame(0x0501, 0), frame(0x0502, 9)]),
            ("attack without report", [frame(0x0302, 9), frame(0x0502, 9)]),
            ("too few", []),
        ]
        for name, frames in cases:
            with self.subTest(name):
                with self.assertRaises(Fault):
                    self.run_frames(frames, {"min_selections": 1 if name == "too few" else 0,
                                             "announce_only_selected": True})


if __name__ == "__main__":
    unittest.main()
