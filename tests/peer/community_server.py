"""The friend, block, party-finder and guild lists of a world session (`community` of `serve_world`).

`community`: {"friends" ([{"char_id", "name", "state" (1 on-line), "value", "memo"}]), "blocked"
([{"char_id", "name", "memo"}]), "finder" ([{"level", "class", "name"}], sent in answer to each
party-finder request), "guild" ({"guild_id", "name", "master", "notice", "members": [{"char_id",
"rank", "level", "class", "name", "state"}], "applicants": [{"char_id", "level", "value", "name"}]}),
"guilds" (more guilds of the ranking: [{"guild_id", "name", "master", "notice", "place", "points"}]),
"ranked" (how many guilds the last ranking held)}.

At the start the lists go out (0x2201, 0x2208, the guild's members 0x0D12 and applicants 0x0D16, the
directory 0x0D0F, the ranking 0x0D2F and the places 0x0D37). Requests are answered as the server does:
a friend added (0x2202) comes back as 0x2204 with a fresh id, a memo (0x2206, 0x220B) as the same
message, a removal (0x2205, 0x220A) likewise, a block (0x2209) as 0x2209 with a fresh id, the party
finder (0x220C) with result 1 and its entries, the notice (0x0D20) with 0x0D20, a creation (0x0D21) as
0x0D21 result 1 and the player as the new guild's master (0x0D14 rank 1), a member removed (0x0D0A) as
0x0D0A result 1 and 0x0D15. `requests` lists every request as (name, values) in order.

`community` also takes "questions", asked one at a time in order, each once its "after" seconds
from the step's start have passed and the previous one was answered: {"ask": "guild_invite",
"from" (the inviter's name), "id", "guild_id", "guild" (the guild's name)} sends 0x0D02, whose
answer 0x0D22 yes brings 0x0D08 (the player joined that guild); {"ask": "friend_request", "name"}
sends 0x2202, answered by 0x2203. With "expect" (1 yes, 0 no) a different answer is an error, as
is an answer to no question."""

import time

_FRIEND_ADD, _FRIEND_REMOVE, _FRIEND_MEMO = 0x2202, 0x2205, 0x2206
_BLOCK_ADD, _BLOCK_REMOVE, _BLOCK_MEMO, _FINDER = 0x2209, 0x220A, 0x220B, 0x220C
_REMOVE_MEMBER, _NOTICE, _CREATE, _INVITE_BY_NAME = 0x0D0A, 0x0D20, 0x0D21, 0x0B09
_INVITE_ANSWER, _FRIEND_ANSWER = 0x0D22, 0x2203
_NAMES = {_FRIEND_ADD: "Friend_Add", _FRIEND_REMOVE: "Friend_Remove", _FRIEND_MEMO: "Friend_Memo",
          _BLOCK_ADD: "Block_Add", _BLOCK_REMOVE: "Block_Remove", _BLOCK_MEMO: "Block_Memo",
          _FINDER: "PartyFinder_Request", _REMOVE_MEMBER: "Guild_0D0A", _NOTICE: "Guild_Notice",
          _CREATE: "Guild_0D21", _INVITE_BY_NAME: "Party_RequestByName", 0x0D0C: "Guild_0D0C",
          0x0D08: "Guild_JoinAnswer", 0x0D07: "Guild_0D07", 0x0D03: "Guild_0D03", 0x0D09: "Guild_0D09",
          _INVITE_ANSWER: "Guild_0D22", _FRIEND_ANSWER: "Friend_AddAnswer"}
_FIRST_NEW_ID = 7001


def _memo(text):
    return (text or "").encode("latin-1").hex()


class CommunityServer:
    """`send(name, fields)` sends one server message; `char_id` is the player's."""

    def __init__(self, step, char_id, send, now=0.0, error=RuntimeError):
        self.cfg = step.get("community")
        self.char_id = int(char_id)
        self.send = send
        self.next_id = _FIRST_NEW_ID
        self.requests = []
        self.own_name = ""
        self.error = error
        self.start_time = now
        self.questions = list((self.cfg or {}).get("questions", []))
        self.asked = None
        self.answered_at = now

    def asking(self):
        """True while a question waits for its answer."""
        return self.asked is not None

    def tick(self, now, hold=False):
        """Asks the next question when it is due; with `hold` (another question is open) it waits."""
        if self.asked is not None or not self.questions or hold:
            return
        q = self.questions[0]
        if now < max(self.start_time + float(q.get("after", 5)), self.answered_at):
            return
        self.asked = self.questions.pop(0)
        if q["ask"] == "guild_invite":
            self.send("Guild_0D02", {"id": q.get("id", 0), "guild": q.get("from", "")})
        elif q["ask"] == "friend_request":
            self.send("Friend_Add", {"name": q.get("name", "")})
        else:
            raise self.error("unknown question %r" % q["ask"])

    def _answer(self, kind, values):
        q = self.asked
        if q is None or q["ask"] != kind:
            raise self.error("an answer to no %s question" % kind)
        answer = int(values.get("answer", -1))
        if "expect" in q and answer != int(q["expect"]):
            raise self.error("%s answered %d, expected %d" % (kind, answer, int(q["expect"])))
        self.asked = None
        self.answered_at = time.monotonic()
        if kind == "guild_invite" and answer == 1:
            self.send("Guild_JoinAnswer", {"result": 1, "guild_id": q.get("guild_id", 0), "guild": q.get("guild", "")})

    def _ranking(self):
        cfg = self.cfg
        guilds = list(cfg.get("guilds", []))
        guild = cfg.get("guild")
        if guild:
            guilds.insert(0, dict(guild, place=guild.get("place", 1), points=guild.get("points", 0)))
        return guilds

    def start(self):
        cfg = self.cfg
        if cfg is None:
            return
        self.send("Friend_List", {"friends": [
            {"char_id": f["char_id"], "value": f.get("value", 0), "state": f.get("state", 0), "name": f["name"],
             "memo": _memo(f.get("memo"))} for f in cfg.get("friends", [])]})
        self.send("Block_List", {"blocked": [
            {"char_id": b["char_id"], "name": b["name"], "memo": _memo(b.get("memo"))}
            for b in cfg.get("blocked", [])]})
        guild = cfg.get("guild")
        if guild:
            self.send("Guild_UserAdd", {"members": [
                {"char_id": m["char_id"], "rank": m.get("rank", 3), "level": m.get("level", 1),
                 "class": m.get("class", 0), "name": m["name"]} for m in guild.get("members", [])]})
            for m in guild.get("members", []):
                if m.get("state", 1) != 1:
                    self.send("Guild_0D0C", {"code": 104 + int(m["state"]) - 1, "char_id": m["char_id"]})
            self.send("Guild_JoinUserAdd", {"applicants": [
                {"char_id": a["char_id"], "level": a.get("level", 1), "value": a.get("value", 0), "name": a["name"]}
                for a in guild.get("applicants", [])]})
        ranking = self._ranking()
        self.send("Guild_List", {"guilds": [{"guild_id": g["guild_id"], "name": g["name"],
                                             "master": g.get("master", "")} for g in ranking]})
        self.send("Guild_0D2F", {"guilds": [
            {"guild_id": g["guild_id"], "name": g["name"], "master": g.get("master", ""), "text": g.get("notice", ""),
             "position": g.get("place", 31), "points": g.get("points", 0)} for g in ranking]})
        ranked = [g for g in ranking if int(g.get("place", 31)) <= int(cfg.get("ranked", 30))]
        self.send("Guild_0D37", {"guilds": [{"guild_id": g["guild_id"], "points": g.get("points", 0),
                                             "place": g.get("place", 31)} for g in ranked]})

    def _fresh_id(self):
        self.next_id += 1
        return self.next_id - 1

    def on_frame(self, opcode, values):
        """True when the frame was a community request."""
        if self.cfg is None or opcode not in _NAMES:
            return False
        self.requests.append((_NAMES[opcode], dict(values)))
        if opcode == _INVITE_ANSWER:
            self._answer("guild_invite", values)
        elif opcode == _FRIEND_ANSWER:
            self._answer("friend_request", values)
        elif opcode == _FRIEND_ADD:
            self.send("Friend_Added", {"char_id": self._fresh_id(), "value": 0, "name": values.get("name", "")})
        elif opcode in (_FRIEND_MEMO, _BLOCK_MEMO):
            key = "friend_id" if opcode == _FRIEND_MEMO else "blocked_id"
            self.send("Friend_Memo" if opcode == _FRIEND_MEMO else "Block_Memo",
                      {"char_id": values.get(key, 0), "memo": values.get("text", "")})
        elif opcode == _FRIEND_REMOVE:
            self.send("Friend_Remove", {"char_id": values.get("friend_id", 0)})
        elif opcode == _BLOCK_ADD:
            self.send("Block_Add", {"char_id": self._fresh_id(), "name": values.get("name", "")})
        elif opcode == _BLOCK_REMOVE:
            self.send("Block_Remove", {"char_id": values.get("blocked_id", 0)})
        elif opcode == _FINDER:
            # A non-zero result has the client empty its list before the entries: each refresh
            # shows them once.
            self.send("PartyFinder_Request", {"result": 1})
            self.send("PartyFinder_Entry", {"entries": [
                {"value1": e.get("level", 1), "value2": e.get("class", 0),
                 "data": e["name"].encode("latin-1").hex()} for e in self.cfg.get("finder", [])]})
        elif opcode == _NOTICE:
            self.send("Guild_Notice", {"notice": values.get("notice", "")})
        elif opcode == _CREATE:
            guild_id = self._fresh_id()
            self.send("Guild_0D21", {"result": 1, "guild_id": guild_id, "guild": values.get("guild", "")})
            record = (self.char_id.to_bytes(4, "little") + bytes([1]) + (1).to_bytes(2, "little") + bytes([0]) +
                      self.own_name.encode("latin-1")[:21].ljust(21, b"\0"))
            self.send("Guild_UserInfo", {"state": 1, "record": record.hex()})
        elif opcode == _REMOVE_MEMBER:
            member = values.get("member", 0)
            self.send("Guild_0D0A", {"code": 1, "char_id": member})
            self.send("Guild_UserRemove", {"char_id": member})
        return True
