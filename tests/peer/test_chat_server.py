import unittest

import chat_server


class ChatServerTest(unittest.TestCase):
    def test_whispers_come_when_due_and_lines_are_echoed(self):
        sent = []
        server = chat_server.ChatServer({"chat": {"whispers": [{"from": "Ann", "text": "hi", "after": 5}]}},
                                        1001, lambda name, fields: sent.append((name, fields)), 100.0)
        server.tick(104.0)
        self.assertEqual(sent, [])
        server.tick(105.0)
        self.assertEqual(sent, [("0x1102", {"name": "Ann", "text": b"hi\0".hex(), "echo": 0})])
        sent.clear()
        self.assertTrue(server.on_frame(0x1101, {"text": b"hello\0".hex()}))
        self.assertTrue(server.on_frame(0x1102, {"to": "Bob", "text": b"yo\0".hex()}))
        self.assertEqual(sent, [("0x1101", {"speaker": 1001, "text": b"hello\0".hex()}),
                                ("0x1102", {"name": "Bob", "text": b"yo\0".hex(), "echo": 1}),
                                ("0x1102", {"name": "Bob", "text": b"<yo> back\0".hex(), "echo": 0})])
        self.assertFalse(server.on_frame(0x0506, {}))
        self.assertEqual(server.heard, {0x1101: 1, 0x1102: 1})


if __name__ == "__main__":
    unittest.main()
