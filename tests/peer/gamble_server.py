"""The gambler and the card game of a world session (`gambler` of `serve_world`).

`gambler`: {"costs" (the seven bet costs sent as Gamble_BetCosts when the world starts; the built-in
table when absent), "money" (the own money at the start, default 0; in a world step the account's one purse, purse.py), "bets" (the results of the
successive bet requests 0x3101, 1 accept, 0 refuse; past the list every bet is accepted), "bet_delay"
(seconds the first answer to a bet is held back, default 0), "deal_cue" (a client message: the first
answer to a deal is held back until the client sends it, so a test can let the client's own wait run
out first; none by default), "deals" (a table the deals 0x3103 take in
turn, round: [{"grid": nine card values, "won": 0/1, "amount": the pot after the deal, "reset": 0/1}]),
"double_card" (the reference card of a double 0x3104, default 5), "guesses" (a table the guesses 0x3107
take in turn, round: [{"card", "result", "amount"}]), "next_card" (the reference card of 0x3108,
default 3)}.

The stake of a line is the accepted level's cost. A line bet (0x3102) puts a stake from the money into
the pot (result 1, the pot and the money left), result 2 when the pot already holds eight stakes (the
pot goes back to the money) and 0 when the money does not reach. A deal answers its table row; a
collect (0x3105) or a card-mode collect (0x3109) adds the pot to the money; leaving (0x3106) adds the
pot and answers the money. `requests` lists every request as (name, value) in order: the bet level,
the guess byte, else None."""

from purse import PurseMoney, own_purse

DEFAULT_COSTS = [100, 300, 500, 1000, 1500, 2000, 3000]
_LINES = 8
_BET, _LINE_BET, _DEAL, _DOUBLE, _COLLECT, _LEAVE, _GUESS, _NEXT, _CARD_COLLECT = range(0x3101, 0x310A)


class GambleServer(PurseMoney):
    """`send(name, fields)` sends one server message; `client_opcode(name)` is the opcode of a client
    message named in the script (the session's own lookup)."""

    def __init__(self, step, send, now=0.0, client_opcode=None, purse=None):
        self.cfg = step.get("gambler")
        self.send = send
        cfg = self.cfg or {}
        self.costs = [int(c) for c in cfg.get("costs", DEFAULT_COSTS)]
        self.purse = own_purse(cfg, purse)
        self.stake = 0
        self.pot = 0
        self.bets = 0
        self.deals = 0
        self.guesses = 0
        self.held = None  # (due, result) of a bet answer held back
        self.deal_cue = client_opcode(cfg["deal_cue"]) if "deal_cue" in cfg else None
        self.held_deal = None  # the fields of a deal answer held back until the cue
        self.requests = []

    def start(self):
        if self.cfg is not None and "costs" in self.cfg:
            self.send("Gamble_BetCosts", {"costs": b"".join(c.to_bytes(4, "little") for c in self.costs).hex()})

    def tick(self, now):
        if self.held and now >= self.held[0]:
            self.send("Gamble_Bet", {"result": self.held[1]})
            self.held = None

    def _row(self, table, index):
        rows = self.cfg.get(table, [])
        return rows[index % len(rows)] if rows else {}

    def on_frame(self, opcode, values, now=0.0):
        """True when the frame was the gambler's."""
        if self.cfg is None:
            return False
        if self.held_deal is not None and opcode == self.deal_cue:
            self.send("Gamble_3103", self.held_deal)
            self.held_deal = None
            return True
        if not _BET <= opcode <= _CARD_COLLECT:
            return False
        if opcode == _BET:
            level = int(values.get("bet", 0))
            self.requests.append(("bet", level))
            results = self.cfg.get("bets", [])
            result = int(results[self.bets]) if self.bets < len(results) else 1
            if result:
                self.stake = self.costs[level] if 0 <= level < len(self.costs) else 0
            delay = float(self.cfg.get("bet_delay", 0)) if self.bets == 0 else 0.0
            self.bets += 1
            if delay > 0:
                self.held = (now + delay, result)
            else:
                self.send("Gamble_Bet", {"result": result})
            return True
        self.requests.append(("guess", int(values.get("card", 0))) if opcode == _GUESS else (hex(opcode), None))
        if opcode == _LINE_BET:
            self._line_bet()
        elif opcode == _DEAL:
            row = self._row("deals", self.deals)
            hold = self.deal_cue is not None and self.deals == 0
            self.deals += 1
            self.pot = int(row.get("amount", 0))
            fields = {"result": 1, "cards": bytes(int(c) for c in row.get("grid", [0] * 9)).hex(),
                      "card": int(row.get("won", 0)), "amount": self.pot, "extra": int(row.get("reset", 0))}
            if hold:
                self.held_deal = fields
            else:
                self.send("Gamble_3103", fields)
        elif opcode == _DOUBLE:
            self.send("Gamble_3104", {"card": int(self.cfg.get("double_card", 5))})
        elif opcode in (_COLLECT, _CARD_COLLECT):
            self.money += self.pot
            self.pot = 0
            self.send("Gamble_3105" if opcode == _COLLECT else "Gamble_3109", {})
        elif opcode == _LEAVE:
            self.money += self.pot
            self.pot = 0
            self.send("Gamble_3106", {"amount": self.money})
        elif opcode == _GUESS:
            row = self._row("guesses", self.guesses)
            self.guesses += 1
            self.pot = int(row.get("amount", 0))
            self.send("Gamble_3107", {"card": int(row.get("card", 0)), "result": int(row.get("result", 0)),
                                      "amount": self.pot})
        elif opcode == _NEXT:
            self.send("Gamble_3108", {"card": int(self.cfg.get("next_card", 3))})
        return True

    def _line_bet(self):
        if self.stake > 0 and self.pot >= _LINES * self.stake:
            self.money += self.pot
            self.pot = 0
            self.send("Gamble_3102", {"result": 2, "amount": 0, "amount2": self.money})
        elif self.stake <= 0 or self.money < self.stake:
            self.send("Gamble_3102", {"result": 0, "amount": self.pot, "amount2": self.money})
        else:
            self.money -= self.stake
            self.pot += self.stake
            self.send("Gamble_3102", {"result": 1, "amount": self.pot, "amount2": self.money})
