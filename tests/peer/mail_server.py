"""The mailbox of a world session (`mail` of `serve_world`).

`mail`: {"account" (the mailbox name; absent or empty: the player has none yet), "open_after" (seconds
from the start until the server opens the mailbox, none by default), "open_word" (a normal chat line
equal to it opens the mailbox, default "mailbox"), "server_time" (a packed time sent as Char_ServerTime
before the mailbox opens, optional), "letters": [letter fields of Letter_Listed, each with "letter_lo"
...], "arrive_after" (seconds from the start until a new letter arrives, optional) with "arrival" (its
fields), "money" (the own money, in a world step the account's one purse, purse.py: it pays for payment-on-delivery letters and the money sent), "accounts"
(the mailbox names letters can be sent to; absent: any name but the own)}. Opening sends Letter_Opened
(result 1 without an account, else 0 with the name) and, the first time, lists the letters. The
requests are answered as the server does: an account (0x1D04) is created with result 0 (the slot named
is emptied); letters sent (0x1D08, 0x1D0A, 0x1D0C) are checked as the server checks them (a known
mailbox other than the own, a text, the attached count held at the place named, the money held) and
answered with result 0 and the count and money taken (the letter kept in `sent`), else with result 4 (no
such recipient), 5 (the item) or 9 (the money); paying (0x1D0E) with result 0 and the money left;
returning (0x1D10), taking (0x1D14: the money, then the item into the first free place, then the
attachment cleared), deleting (0x1D18) and deleting all (0x1D1A) with result 0. A request naming a letter the mailbox does not hold is answered
with result 1. `answered` counts each request by its name. At a later entry of the character in the
same run the mailbox is the one it left (kept_characters.py): a taken attachment is not there again."""

import copy

from purse import PurseMoney, own_purse

FREE_BAGS = range(1, 6)
BAG_SLOTS = 24
# The player's normal chat line (0x1101, and 0x1201 where the region sends it so).
CHAT_LINES = (0x1101, 0x1201)


def _said(values):
    """The text of a chat line: the decoder gives its bytes as hex, up to the terminator."""
    text = values.get("text", "")
    try:
        raw = bytes.fromhex(text)
    except ValueError:
        return text
    return raw.split(b"\0")[0].decode("cp949", errors="replace")


class MailServer(PurseMoney):
    """`send(name, fields)` sends one server message; `items` is the step's item server (its bags are
    used for the free place of a taken item when it keeps them)."""

    def __init__(self, step, send, now, items=None, money=0, purse=None):
        self.cfg = step.get("mail")
        self.send = send
        self.items = items
        self.purse = own_purse(dict({"money": money}, **(self.cfg or {})), purse)
        self.account = (self.cfg or {}).get("account") or ""
        self.letters = [copy.deepcopy(l) for l in (self.cfg or {}).get("letters", [])]
        self.open_due = None
        self.arrive_due = None
        if self.cfg and self.cfg.get("open_after") is not None:
            self.open_due = now + float(self.cfg["open_after"])
        if self.cfg and self.cfg.get("arrive_after") is not None:
            self.arrive_due = now + float(self.cfg["arrive_after"])
        self.arrived = False
        self.answered = {}
        self.opened = 0
        self.sent = []

    def kept(self):
        """The mailbox as this stay leaves it (the letters with what was taken, read or removed, the
        account, whether the new letter came), for the character's next entry; None without one."""
        if not self.cfg:
            return None
        return {"account": self.account, "letters": copy.deepcopy(self.letters), "arrived": self.arrived}

    def restore(self, kept):
        """Starts from a mailbox that `kept` gave at an earlier stay, in place of the script's."""
        self.account = kept["account"]
        self.letters = copy.deepcopy(kept["letters"])
        if kept["arrived"]:
            self.arrived = True
            self.arrive_due = None

    def _count(self, name):
        self.answered[name] = self.answered.get(name, 0) + 1

    def open(self):
        """Opens the mailbox on the client: the server time, the account answer and the letters."""
        if self.cfg.get("server_time") is not None:
            self.send("Char_ServerTime", {"packed": int(self.cfg["server_time"])})
        if not self.account:
            self.send("Letter_Opened", {"result": 1})
            return
        self.send("Letter_Opened", {"result": 0, "account": self.account})
        # The client keeps the list for the session (a letter listed twice is stored twice): only
        # the first opening lists the letters.
        if not self.opened:
            for letter in self.letters:
                self.send("Letter_Listed", letter)
        self.opened += 1

    def tick(self, now):
        if not self.cfg:
            return
        if self.open_due is not None and now >= self.open_due:
            self.open_due = None
            self.open()
        if self.arrive_due is not None and now >= self.arrive_due:
            self.arrive_due = None
            self.arrived = True
            arrival = copy.deepcopy(self.cfg.get("arrival", {}))
            self.letters.append(arrival)
            self.send("Letter_Arrived", arrival)

    def _find(self, values):
        for letter in self.letters:
            if (int(letter.get("letter_lo", 0)) == int(values.get("letter_lo", 0)) and
                    int(letter.get("letter_hi", 0)) == int(values.get("letter_hi", 0))):
                return letter
        return None

    def _ids(self, values):
        return {"letter_lo": int(values.get("letter_lo", 0)), "letter_hi": int(values.get("letter_hi", 0))}

    def _free_place(self):
        bags = self.items.bags if self.items and self.items.enabled else {}
        for bag in FREE_BAGS:
            for slot in range(BAG_SLOTS):
                if (bag, slot) not in bags:
                    return bag, slot
        return 1, 0

    def _take(self, values):
        letter = self._find(values)
        if letter is None:
            self.send("Letter_AttachmentCleared", dict(self._ids(values), result=1))
            return
        amount = int(letter.get("money", 0))
        if amount and int(letter.get("kind", 0)) != 3:
            self.money += amount
            self.send("Letter_MoneyTaken", {"amount": amount})
        count = int(letter.get("item_count", 0))
        if count:
            bag, slot = self._free_place()
            self.send("Letter_ItemTaken", {"bag": bag, "slot": slot, "count": count,
                                           "type": int(letter.get("item_type", 0)),
                                           "type_id": int(letter.get("item_type_id", 0)),
                                           "durability": int(letter.get("durability", 0)),
                                           "gems": letter.get("gems", ""), "craft": letter.get("craft", "")})
            if self.items and self.items.enabled:
                self.items.bags[(bag, slot)] = {"type": int(letter.get("item_type", 0)),
                                                "type_id": int(letter.get("item_type_id", 0)), "count": count}
        for key in ("item_type", "item_count", "money", "payment"):
            letter[key] = 0
        self.send("Letter_AttachmentCleared", dict(self._ids(values), result=0))

    def _remove(self, values, answer):
        letter = self._find(values)
        if letter is not None:
            self.letters.remove(letter)
        self.send(answer, dict(self._ids(values), result=0 if letter is not None else 1))

    def _refusal(self, opcode, values):
        """0 when the letter can be delivered, else the result code that refuses it."""
        to = values.get("to", "")
        known = self.cfg.get("accounts")
        if not to or to == self.account or not values.get("text", "") or (known is not None and to not in known):
            return 4
        count = int(values.get("attached", 0))
        if count and self.items and self.items.enabled:
            held = self.items.item(int(values.get("bag", 0)), int(values.get("slot", 0)))
            if held is None or int(held.get("count", 0)) < count:
                return 5
        if opcode != 0x1D0C and int(values.get("money", 0)) > self.money:
            return 9
        return 0

    def _deliver(self, opcode, values):
        answer = {0x1D08: "Letter_Sent", 0x1D0A: "Letter_ReplySent", 0x1D0C: "Letter_PaymentSent"}[opcode]
        result = self._refusal(opcode, values)
        bag, slot, count = int(values.get("bag", 0)), int(values.get("slot", 0)), int(values.get("attached", 0))
        money = int(values.get("money", 0)) if opcode != 0x1D0C else 0
        fields = {"result": result, "bag": bag, "slot": slot, "count": count if result == 0 else 0}
        if opcode != 0x1D0C:
            fields["money"] = money if result == 0 else 0
        if result == 0:
            self.money -= money
            if count and self.items and self.items.enabled:
                held = self.items.bags[(bag, slot)]
                held["count"] = int(held["count"]) - count
                if held["count"] <= 0:
                    del self.items.bags[(bag, slot)]
            self.sent.append(dict(values, opcode=opcode))
        self.send(answer, fields)

    def on_frame(self, opcode, values):
        """Answers one client frame; True when it was a mail request (or the opening chat line)."""
        if not self.cfg:
            return False
        if opcode in CHAT_LINES and _said(values) == self.cfg.get("open_word", "mailbox"):
            self.open()
            return True
        if opcode >> 8 != 0x1D:
            return False
        name = {0x1D04: "create", 0x1D08: "write", 0x1D0A: "reply", 0x1D0C: "payment", 0x1D0E: "pay",
                0x1D10: "return", 0x1D12: "read", 0x1D14: "take", 0x1D18: "delete", 0x1D1A: "delete_all"}.get(opcode)
        if name is None:
            return False
        self._count(name)
        if opcode == 0x1D04:
            self.account = values.get("name", "")
            self.send("Letter_AccountCreated", {"result": 0, "bag": int(values.get("bag", 0)),
                                                "slot": int(values.get("slot", 0))})
        elif opcode in (0x1D08, 0x1D0A, 0x1D0C):
            self._deliver(opcode, values)
        elif opcode == 0x1D0E:
            letter = self._find(values)
            price = int(letter.get("money", 0)) if letter else 0
            if letter is None or price > self.money:
                self.send("Letter_Paid", dict(self._ids(values), result=4 if letter else 1))
            else:
                self.money -= price
                letter["payment"] = 0
                letter["money"] = 0
                self.send("Letter_Paid", dict(self._ids(values), result=0, money=self.money))
        elif opcode == 0x1D10:
            self._remove(values, "Letter_Returned")
        elif opcode == 0x1D12:
            letter = self._find(values)
            if letter is not None:
                letter["read"] = 1
        elif opcode == 0x1D14:
            self._take(values)
        elif opcode == 0x1D18:
            self._remove(values, "Letter_Deleted")
        elif opcode == 0x1D1A:
            self.letters = []
            self.send("Letter_AllDeleted", {"result": 0})
        return True
