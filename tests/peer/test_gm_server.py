import copy
import json
import os
import unittest

import codec
import gm_server
import make_gm
import messages


class GmServerTest(unittest.TestCase):
    def setUp(self):
        self.sent = []
        self.server = gm_server.GmServer(
            {"gm": {"petitions": [{"name": "Ann", "text": "help", "id": 7, "after": 5}], "refuse": ["Gm_Watch"]}},
            1001, lambda name, fields: self.sent.append((name, fields)), 100.0)

    def answer(self, name, fields):
        """The client request encoded and decoded by the client layouts, then answered."""
        message = messages.find(messages.CLIENT, name)
        values = codec.decode_body(message, codec.encode_body(message, fields)).values
        self.sent.clear()
        self.assertTrue(self.server.on_frame(message.opcode, name, values))
        for answer, fields in self.sent:  # every answer is one the server layouts can encode
            codec.encode_body(messages.find(messages.SERVER, answer), fields)
        return [answer for answer, _ in self.sent]

    def test_requests_are_answered_from_the_table(self):
        self.assertEqual(self.answer("Gm_Notice", {"value": 2, "text": b"hi\0".hex()}), ["Gm_F501", "Gm_Notice"])
        self.assertEqual(self.sent[1][1], {"text": b"hi\0".hex()})
        self.assertEqual(self.answer("Gm_MoveTo", {"x": 10.0, "z": 20.0, "map": 1}), ["Gm_F501", "Gm_MoveTo"])
        self.assertEqual((self.sent[1][1]["x"], self.sent[1][1]["z"]), (10.0, 20.0))
        self.assertEqual(self.answer("Gm_Watch", {"name": "Bob"}), ["Gm_F501"])
        self.assertEqual(self.sent[0][1], {"code": 0xFA08}, "a refused request names its opcode")
        self.assertEqual(self.answer("Gm_ServerOff", {}), ["Gm_F501"])
        self.assertEqual(self.answer("Gm_Command", {"text": b"x\0".hex()}), ["Gm_Command"])
        self.assertEqual(self.answer("Gm_Kick", {"name": "Gm"}), ["Gm_F501", "Gm_Kick"])
        self.assertFalse(self.server.on_frame(0x0506, "Char_Motion", {}))

    def test_petitions_come_when_due_and_decisions_are_kept(self):
        self.server.tick(104.0)
        self.assertEqual(self.sent, [])
        self.server.tick(105.0)
        self.assertEqual([name for name, _ in self.sent], ["Gm_UqGet"])
        self.assertEqual(self.sent[0][1]["value1"], 7)
        self.assertEqual(self.answer("Gm_UqGet", {}), ["Gm_UqGet"])
        self.assertEqual(self.answer("Gm_UqCount", {}), ["Gm_UqCount"])
        self.assertEqual(self.answer("Gm_F203", {"value": 7, "name": "Other", "length": 2, "text": "6100"}), [])
        self.assertEqual(self.server.decisions[0][0], "Gm_F203")

    def test_a_petition_on_request_comes_in_the_answer_to_the_request(self):
        sent = []
        server = gm_server.GmServer({"gm": {"petitions": [{"name": "Bo", "id": 9, "on_request": True}]}},
                                    1001, lambda name, fields: sent.append((name, fields)), 100.0)
        server.tick(1000.0)
        self.assertEqual(sent, [])
        for _ in range(2):
            self.assertTrue(server.on_frame(0xF201, "Gm_UqGet", {}))
            self.assertEqual([(name, fields["value1"]) for name, fields in sent], [("Gm_UqGet", 9)])
            sent.clear()

    def test_decisions_are_checked_against_the_script(self):
        server = gm_server.GmServer(
            {"gm": {"decisions": [{"msg": "Gm_F203", "id": 7, "name": "Other", "note": "look"},
                                  {"msg": "Gm_F202", "id": 8, "action": 3, "note": ""}]}},
            1001, lambda name, fields: None, 100.0)
        message = messages.find(messages.CLIENT, "Gm_F203")
        forward = {"value": 7, "name": "Other", "length": 5, "text": b"look\0".hex()}
        for wrong in ({"name": "Else"}, {"value": 9}, {"length": 4}, {"text": b"lock\0".hex()}):
            bad = gm_server.GmServer({"gm": server.cfg}, 1001, lambda name, fields: None, 100.0)
            values = codec.decode_body(message, codec.encode_body(message, dict(forward, **wrong))).values
            with self.assertRaises(ValueError, msg=repr(wrong)):
                bad.on_frame(message.opcode, "Gm_F203", values)
        values = codec.decode_body(message, codec.encode_body(message, forward)).values
        self.assertTrue(server.on_frame(message.opcode, "Gm_F203", values))
        message = messages.find(messages.CLIENT, "Gm_F202")
        values = codec.decode_body(
            message, codec.encode_body(message, {"value1": 3, "value2": 8, "length": 1, "text": "00"})).values
        self.assertTrue(server.on_frame(message.opcode, "Gm_F202", values))
        with self.assertRaises(ValueError, msg="a decision past the expected ones"):
            server.on_frame(message.opcode, "Gm_F202", values)

    def test_the_gm_script_is_the_default_one_with_a_game_master(self):
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "testserver", "default.json")
        with open(path, encoding="utf-8") as f:
            default = json.load(f)
        gm = make_gm.make(copy.deepcopy(default))
        login = next(s for s in gm["sessions"][0]["steps"] if s["do"] == "send" and s["msg"] == "Login_Account")
        self.assertEqual(login["fields"]["admin"], 0)
        world = next(s for session in gm["sessions"] for s in session["steps"] if s["do"] == "serve_world")
        self.assertEqual([p["id"] for p in world["gm"]["petitions"]], [501, 502])
        login["fields"]["admin"] = next(
            s for s in default["sessions"][0]["steps"]
            if s["do"] == "send" and s["msg"] == "Login_Account")["fields"]["admin"]
        del world["gm"]
        self.assertEqual(gm, default, "nothing else differs from the default scenario")


if __name__ == "__main__":
    unittest.main()
