"""The account's money in a world session: one purse that every service reads and writes (the shop,
the trading partner, the item server's fees, the repairer, the gambler, the auction house, the
mailbox, the gate keeper, the emblem shop, the personal shops, the guild house and the quest
rewards), so that what one pays or takes in the next one sees.

The purse starts at the step's "money" (the account's money at the start, the amount the
character's details told the client), or at the "money" its services name; a step and services
that name different amounts are a script fault (one account has one purse). A service made
on its own, outside a world step, keeps a purse of its own from its "money"."""

# The services that keep the account's money, by where the step names their money.
SERVICE_MONEY = (("items",), ("shop",), ("crafting",), ("gambler",), ("auctioneer",), ("mail",), ("seller",),
                 ("services", "gate_keeper"), ("services", "emblem_shop"))


class Purse:
    """The amount held; never below 0."""

    def __init__(self, amount=0):
        self.amount = max(0, int(amount))

    def __repr__(self):
        return "Purse(%d)" % self.amount


class PurseMoney:
    """The `money` of a service that keeps it in `self.purse`."""

    @property
    def money(self):
        return self.purse.amount

    @money.setter
    def money(self, amount):
        self.purse.amount = max(0, int(amount))


def own_purse(cfg, purse=None):
    """The purse a service draws on: the one given, else one of its own from its config's "money"."""
    return purse if purse is not None else Purse((cfg or {}).get("money", 0))


def account_purse(step, error=ValueError):
    """The one purse of a world step (see the module's text)."""
    named = _named_money(step)
    amounts = set(named.values())
    if len(amounts) > 1:
        raise error("one account, one purse: the step and its services name different money %r" % sorted(named.items()))
    return Purse(amounts.pop() if amounts else 0)


def names_money(step):
    """True when the world step or one of its services names the account's money."""
    return bool(_named_money(step))


def _named_money(step):
    named = {}
    for path in SERVICE_MONEY:
        cfg = step
        for key in path:
            cfg = cfg.get(key) if isinstance(cfg, dict) else None
        if isinstance(cfg, dict) and "money" in cfg:
            named["/".join(path)] = int(cfg["money"])
    if "money" in step:
        named["the step"] = int(step["money"])
    return named
