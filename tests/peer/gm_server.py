"""The game master's server of a world session (`gm` of `serve_world`).

`gm`: {"petitions": [{"name", "text", "category", "id", "time", "after" (seconds from the step's
start), "on_request" (true: not at a time, but in the answer to the client's next petition request
0xF201)}], "refuse": [client message names answered with their opcode as the 0xF501 failure code],
"decisions": [{"msg": "Gm_F202" or "Gm_F203", "id", "action" (0xF202), "name" (0xF203), "note"}]}.
Every GM request of the client is decoded and answered from a table as the server does: a
0xF501 result (0 for success) for the requests that leave a text in the client's queue, then what
the request changes: notices come back as the matching notice, moves and summons of the own
character as the move to the asked place, a watch as the watched place, a query as a character
record, "/set" as 0xF701, powers as 0xF601 and 0xF602, a command text as 0xF603 and a kick as 0xF804
(the client then ends). The petitions are sent at their times and again on 0xF201 requests;
decisions (0xF202, 0xF203) are kept in `decisions` and, when the script lists the decisions it
expects, each is checked against the next of them (its petition id, action or forward name, and
the note with its terminator counted in the length)."""

import struct

# Requests answered with a result only.
RESULT_ONLY = {"Gm_CharOn", "Gm_CharOff", "Gm_AttackOn", "Gm_AttackOff", "Gm_ChatWatch", "Gm_ChatWatchOff",
               "Gm_Silence", "Gm_SilenceOff", "Gm_StopOn", "Gm_StopOff", "Gm_Cure", "Gm_ClearInventory",
               "Gm_ClearEquipment", "Gm_BanCancel", "Gm_QuestOn", "Gm_QuestOff", "Gm_QuestAdd", "Gm_QuestRemove",
               "Gm_EventOn", "Gm_EventOff", "Gm_EventAdd", "Gm_EventRemove", "Gm_MakeItem", "Gm_RecallItem",
               "Gm_MakeMob", "Gm_EraseMob", "Gm_ServerOn", "Gm_ServerOff", "Gm_Shutdown", "Gm_AccountBanCancel",
               "Gm_MakeNpc", "Gm_EraseNpc", "Gm_EraseTarget", "Gm_MakeMobAll", "Gm_Warning", "Gm_PvpOn",
               "Gm_PvpOff", "Gm_MoveToChar", "Gm_Ban", "Gm_AccountBan", "Gm_AccountKick", "Gm_GuildGrade",
               "Gm_GuildGrade2", "Gm_GuildMove"}
NOTICES = {"Gm_NoticeGm", "Gm_NoticeChat", "Gm_NoticeWhisper", "Gm_NoticeZone", "Gm_NoticeCountry", "Gm_Notice"}
SILENT = {"Gm_CallCountry", "Gm_GuildRank", "Gm_GuildPoint", "Gm_AuctionRecall", "Gm_AuctionSearch"}
GROUND_Y = 4.9


def text_of(values):
    return bytes.fromhex(values.get("text", "") or "").split(b"\0")[0]


def packed_time(year, month, day, hour, minute, second):
    return (year - 2000) << 26 | month << 22 | day << 17 | hour << 12 | minute << 6 | second


class GmServer:
    """`send(name, fields)` sends one server message; `position()` the own character's last place."""

    def __init__(self, step, char_id, send, now, position=None, error=ValueError):
        self.cfg = step.get("gm")
        self.char_id = char_id
        self.send = send
        self.start = now
        self.position = position or (lambda: (512.0, GROUND_Y, 512.0))
        petitions = self.cfg.get("petitions", []) if self.cfg else []
        self.pending = [p for p in petitions if not p.get("on_request")]
        self.requested = [p for p in petitions if p.get("on_request")]
        self.sent = []
        self.refuse = set(self.cfg.get("refuse", [])) if self.cfg else set()
        self.decisions = []
        self.kicked = False  # the client was told it is kicked and will close the connection
        self.expected = list(self.cfg.get("decisions", [])) if self.cfg else []
        self.error = error
        self.heard = []

    def tick(self, now):
        while self.pending and now >= self.start + float(self.pending[0].get("after", 3)):
            p = self.pending.pop(0)
            self._petition(p)
            self.sent.append(p)

    def _petition(self, p):
        text = p.get("text", "").encode("cp949", errors="replace")
        self.send("Gm_UqGet", {"petition": int(p.get("category", 1)), "value1": int(p.get("id", 1)),
                               "value2": int(p.get("time", packed_time(2026, 12, 15, 1, 2, 3))),
                               "name": p.get("name", "Player"), "length": len(text), "text": text.hex()})

    def _result(self, opcode, name):
        self.send("Gm_F501", {"code": opcode if name in self.refuse else 0})
        return name not in self.refuse

    def _place(self, answer, x, z, map_id, y=GROUND_Y):
        self.send(answer, {"char_id": self.char_id, "map": map_id, "x": x, "y": y, "z": z})

    def _check_decision(self, name, values):
        if not self.cfg or "decisions" not in self.cfg:
            return
        if not self.expected:
            raise self.error("GM decision %s %r, which the script does not expect" % (name, values))
        want = self.expected.pop(0)
        note = want.get("note", "").encode("cp949")
        got = {"msg": name, "note": text_of(values), "length": int(values.get("length", 0))}
        expected = {"msg": want["msg"], "note": note, "length": len(note) + 1}
        if name == "Gm_F203":
            got.update(id=int(values.get("value", 0)), name=values.get("name", ""))
            expected.update(id=int(want.get("id", 0)), name=want.get("name", ""))
        else:
            got.update(id=int(values.get("value2", 0)), action=int(values.get("value1", 0)))
            expected.update(id=int(want.get("id", 0)), action=int(want.get("action", 0)))
        if got != expected:
            raise self.error("GM decision %r, expected %r" % (got, expected))

    def on_frame(self, opcode, name, values):
        """Answers a GM request; False for any other frame."""
        if not self.cfg or not name or not (name.startswith("Gm_") or name.startswith("GmChat_")):
            return False
        self.heard.append(name)
        if name in ("Gm_F202", "Gm_F203"):
            self.decisions.append((name, dict(values)))
            self._check_decision(name, values)
            return True
        if name == "Gm_UqGet":
            self.sent.extend(self.requested)
            self.requested = []
            for p in self.sent:
                self._petition(p)
            if not self.sent:
                self.send("Gm_UqGet", {"petition": 0})
            return True
        if name == "Gm_UqCount":
            self.send("Gm_UqCount", {"count": len(self.sent)})
            return True
        if name == "Gm_Command":
            self.send("Gm_Command", {"text": (text_of(values) + b"\0").hex()})
            return True
        if name in SILENT:
            return True
        if not self._result(opcode, name):
            return True
        if name in NOTICES:
            self.send(name, {"text": (text_of(values) + b"\0").hex()})
        elif name == "Gm_MoveTo":
            self._place("Gm_MoveTo", float(values.get("x", 0)), float(values.get("z", 0)), int(values.get("map", 0)))
        elif name == "Gm_MoveMap":
            x, y, z = self.position()
            self._place("Gm_MoveMap", x, z, int(values.get("map", 0)), y)
        elif name == "Gm_Watch":
            x, y, z = self.position()
            self.send("Gm_Watch", {"map": 1, "x": x + 10, "y": y, "z": z + 10})
        elif name in ("Gm_SummonChar", "Gm_SummonCharTo", "Gm_SummonParty"):
            x, y, z = self.position()
            x = float(values.get("x", x))
            z = float(values.get("z", z))
            self._place(name, x, z, int(values.get("map", 1)) if "map" in values else 1)
        elif name == "Gm_Query":
            self.send("Gm_Query", {"grow": 1, "level": 10, "exp": 300, "money": 500, "str": 20, "dex": 15,
                                   "items": [{"slot": 5, "type": 1, "type_id": 1, "durability": 1100}]})
        elif name == "Gm_SetStat":
            self.send("Gm_SetStat", {"stat": int(values.get("stat", 0)), "value": int(values.get("value", 0))})
        elif name == "Gm_GivePower":
            self.send("Gm_GivePower", {"authority": int(values.get("level", 0))})
        elif name == "Gm_CancelPower":
            self.send("Gm_CancelPower", {"value": 0})
        elif name == "Gm_Kick":
            self.send("Gm_Kick", {})
            self.kicked = True
        return True
