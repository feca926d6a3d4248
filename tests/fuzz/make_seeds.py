#!/usr/bin/python3
"""Writes the seed corpora of the fuzz targets into corpus/<target>/ (kept in the repository; run
again only when a format changes).

    make_seeds.py FRAMES DATA [JPEG...]

FRAMES is the server-frames table of tests/net/unpackers (gen_server_frames.py writes it), DATA a
sample data folder written by mkdata, JPEG any small JPEG files (the project's JPEG writer makes
them). Everything else is built here.
"""

import os
import shutil
import struct
import subprocess
import sys
import wave
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def put(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def frames(path):
    """One seed per server message: its sample and cut cases as one stream, piece-size byte first."""
    by_message = {}
    with open(path) as f:
        for line in f:
            label, payload = line.rstrip("\n").split("\t")[:2]
            case = label.split(" ", 1)[1]
            message, kind = case.split("/", 1)
            if kind.startswith("full") or kind.startswith("capacity") or len(payload) > 2048:
                continue
            body = bytes.fromhex(payload)
            by_message.setdefault(message, []).append(struct.pack("<H", len(body) + 2) + body)
    for i, (message, frames) in enumerate(sorted(by_message.items())):
        put("net_frames", message, bytes([i & 0xFF]) + b"".join(frames[:4]))


def peer_stream(*frames):
    """Server frames (name, fields) encoded by the test peer's layouts, each with its length field."""
    sys.path.insert(0, os.path.join(HERE, "..", "peer"))
    import codec
    import messages
    out = b""
    for name, fields in frames:
        payload = codec.encode_payload(messages.find(messages.SERVER, name), fields)
        out += struct.pack("<H", len(payload) + 2) + payload
    return out


def own_world():
    """Streams for net_frames' populated world: the own character's values, skills, slots and effects,
    and values of the characters the target places (ids 1 to 7), encoded by the test peer's layouts."""
    level = dict(level=11, stat_points=5, skill_points=3, exp_level=100, exp_next=200)
    put("net_frames", "own_values_skills", bytes([3]) + peer_stream(
        ("Char_Skills", {"skills": [{"skill_id": 21, "level": 2}, {"skill_id": 22, "level": 1},
                                    {"skill_id": 25, "level": 1}]}),
        ("Char_ActiveBuffs", {"buffs": [{"key": 1, "skill_id": 22, "level": 1, "remaining": 60},
                                        {"key": 2, "skill_id": 32, "level": 1, "remaining": 60}]}),
        ("Char_QuickSlots", {"slots": [{"bar": 0, "position": 0, "bag": 100, "slot": 21},
                                       {"bar": 10, "position": 5, "bag": 100, "slot": 22},
                                       {"bar": 100, "position": 1, "bag": 1, "slot": 0},
                                       {"bar": 21, "position": 1, "bag": 255, "slot": 0}]}),
        ("Skill_Learn", {"result": 0, "skill_id": 21, "level": 3}),
        ("Char_BuffAdd", {"char_id": 3, "skill_id": 21, "level": 1}),
        ("Char_BuffRemove", {"key": 1}),
        ("Skill_Reset", {"result": 1, "points": 4, "free": 1})))
    put("net_frames", "own_values_characters", bytes([7]) + peer_stream(
        ("Char_Level", dict(level, char_id=1)),
        ("Char_Level", dict(level, char_id=3)),
        ("Char_VitalMaxAll", {"char_id": 2, "max_hp": 500, "max_mp": 50, "max_sp": 50}),
        ("Char_VitalsChange", {"char_id": 1, "hp": -20, "mp": 3, "sp": 1}),
        ("User_Info", {"char_id": 2, "max_hp": 500, "hp": 200, "value1": 1, "value2": 2}),
        ("Char_State", {"char_id": 2, "state": 9}),
        ("Char_State", {"char_id": 1, "state": 13}),
        ("Char_Transform", {"char_id": 3, "target": 2}),
        ("Char_Transform", {"char_id": 3, "target": 0}),
        ("Char_0217", {"char_id": 1}),
        ("Char_021D", {"char_id": 2}),
        ("Char_EtainBless", {"faction": 1, "value": 5000})))


def crafting():
    """Streams for net_frames' populated world: lapis set and taken out (with and without a gem
    position), the enchant stone with short and long texts, remodel, compose, the mixes and the
    emblem answers; places outside the inventory and sockets outside 0..5 among them, encoded by the
    test peer's layouts."""
    def insert(gem_bag, item_bag, position, return_bag=0):
        return ("Gem_Insert", {"result": 1, "gem_bag": gem_bag, "gem_slot": 1, "gem_count": 0, "target_bag": item_bag,
                               "target_slot": 2, "position": position, "gem_type_id": 1, "return_bag": return_bag,
                               "return_slot": 3, "return_type_id": 2, "return_count": 1, "money": 4000000000})

    def remove(result, bag, slot, **more):
        return ("Gem_Remove", dict({"result": result, "bag": bag, "slot": slot, "bags": "0102030405ff",
                                    "slots": "000102031718", "type_ids": "010203040506", "counts": "010100000001",
                                    "money": 1}, **more))

    def made(name, result, bag, slot):
        return (name, {"result": result, "bag": bag, "slot": slot, "type": 1, "type_id": 1, "durability": 65535,
                       "gem1": 1, "gem6": 255, "count": 1, "craft": "x" * 21})

    put("net_frames", "crafting_answers", bytes([5]) + peer_stream(
        insert(1, 0, 0), insert(1, 0, 5), insert(1, 0, 6), insert(6, 0, 0), insert(1, 1, 0, 2), insert(1, 1, 0, 200),
        remove(1, 0, 2), remove(0, 0, 2), remove(1, 0, 24), remove(1, 6, 0),
        ("Craft_0805", {"result": 1, "stone_bag": 1, "stone_slot": 1, "stone_count": 0, "material_bag": 1,
                        "material_slot": 2, "material_count": 3, "item_bag": 0, "item_slot": 2, "money": 5,
                        "craft": "00000000000000000099"}),
        ("Craft_0805", {"result": 0, "stone_bag": 1, "stone_slot": 1, "material_bag": 9, "item_bag": 0,
                        "item_slot": 2, "craft": "z" * 21}),
        ("ItemRemodel_Make", {"result": 0, "bag": 1, "slot": 1, "craft": "12345678901234567890"}),
        ("ItemRemodel_Make", {"result": 0, "bag": 1, "slot": 99}), ("ItemRemodel_Make", {"result": 1}),
        ("ItemCompose_Make", {"result": 0, "bag": 5, "slot": 23, "craft": "short"}),
        ("ItemCompose_Make", {"result": 3}),
        made("ItemMix_Make", 0, 0, 2), made("ItemMix_Make", 0, 6, 0), made("ItemMix_Make", 3, 0, 0),
        made("Craft_080B", 0, 1, 5), made("Craft_080D", 0, 255, 255), ("Craft_080D", {"result": 2}),
        ("Emblem_Make", {"result": 0, "value1": 1, "value2": 2, "emblem": "010203040506", "money": 9}),
        ("Emblem_Remove", {"value1": 1, "value2": 2}),
        ("Gem_InsertPriceAnswer", {"rate": float("nan"), "price": 4294967295}),
        ("Gem_RemovePriceAnswer", {"rate": 1.0e300, "price": 1})))
    put("net_frames", "crafting_positions", bytes([2]) + peer_stream(
        remove(1, 0, 2, position=1), remove(1, 0, 2, position=255), remove(0, 0, 2, position=6)))


def gamble_game():
    """A stream for net_frames: the gambler's bet-cost table (one cost of zero), the bet and every card
    game answer in the order of a game, card values above the 23 card images and amounts at their
    limits, encoded by the test peer's layouts."""
    costs = struct.pack("<7I", 100, 0, 500, 1000, 1500, 2000, 0xFFFFFFFF).hex()
    put("net_frames", "gamble_game", bytes([5]) + peer_stream(
        ("Gamble_BetCosts", {"costs": costs}),
        ("Gamble_Bet", {"result": 1}),
        ("Gamble_3102", {"result": 1, "amount": 0xFFFFFFFF, "amount2": 0}),
        ("Gamble_3103", {"result": 1, "cards": "ff1716150403020100", "card": 1, "amount": 800, "extra": 1}),
        ("Gamble_3104", {"card": 255}),
        ("Gamble_3107", {"card": 200, "result": 1, "amount": 0xFFFFFFFF}),
        ("Gamble_3108", {"card": 23}),
        ("Gamble_3109", {}),
        ("Gamble_3105", {}),
        ("Gamble_3106", {"amount": 0}),
        ("Gamble_Bet", {"result": 0})))


def duels():
    """Streams for net_frames' populated world: a personal duel of the own character (1) with
    character 2 from request to end, and a guild duel with two outcomes back to back, encoded by the
    test peer's layouts."""
    nan = float("nan")
    put("net_frames", "duel_personal", bytes([6]) + peer_stream(
        ("Duel_Request", {"requester": 2, "requested": 1}),
        ("Duel_Answer", {"answer": 1, "char_id": 2}),
        ("Duel_Start", {"x": 20.0, "z": 20.0}),
        ("Duel_Start", {"x": nan, "z": 1.0e38}),
        ("Duel_2404", {}),
        ("Duel_2405", {"code": 2}),
        ("Char_Death", {"char_id": 1, "killer_kind": 1, "killer_id": 2}),
        ("Duel_End", {"outcome": 2, "char_id": 1}),
        ("Duel_Request", {"requester": 1, "requested": 99}),
        ("Duel_Answer", {"answer": 4, "char_id": 1}),
        ("Duel_End", {"outcome": 255, "char_id": 99})))
    put("net_frames", "duel_guild", bytes([4]) + peer_stream(
        ("GuildDuel_Request", {"requester": 1, "requested": 3}),
        ("GuildDuel_Answer", {"answer": 0, "char_id": 99}),
        ("GuildDuel_Start", {"x": 20.0, "z": 21.0, "value": 0}),
        ("GuildDuel_2504", {}),
        ("GuildDuel_2505", {"code": 1}),
        ("GuildDuel_2505", {"code": 3}),
        ("GuildDuel_End", {"outcome": 3, "char_id": 2}),
        ("Char_Death", {"char_id": 2, "killer_kind": 1, "killer_id": 1}),
        ("GuildDuel_End", {"outcome": 1, "char_id": 1}),
        ("GuildDuel_End", {"outcome": 255, "char_id": 4})))


def party_world():
    """Streams for net_frames' populated world: a party formed around the own character (1) with
    characters 2 and 3, member values and effects of both variants, a union party founded from it,
    slots the client refuses (30, 65535), moves, leaders, leaving and the end, encoded by the test
    peer's layouts."""
    def member(char_id, name, buffs=()):
        return {"char_id": char_id, "name": name, "level": 9, "vital0": 50, "vital0_max": 60, "map": 1,
                "x": 10.0, "y": 0.9, "z": 12.0,
                "buffs": [{"skill_id": s, "level": l, "remaining": 1000} for s, l in buffs]}
    put("net_frames", "party_members", bytes([5]) + peer_stream(
        ("Party_Request", {"char_id": 2}),
        ("Party_Join", {"leader": 9, "members": [member(2, "Other"), member(3, "Member", [(1, 1), (2, 100)])]}),
        ("Party_0B04", member(2, "Other")),
        ("PartyMember_Buff", {"char_id": 3, "skill_id": 1, "level": 2}),
        ("PartyMember_Buff", {"char_id": 3, "skill_id": 1, "level": 100}),
        ("PartyMember_BuffRemove", {"char_id": 3, "skill_id": 1, "level": 2}),
        ("PartyMember_Vital", {"char_id": 3, "vital": 7, "value": 1}),
        ("0x0C0A", {"char_id": 3, "vital": 2, "maximum": 9}),
        ("Party_ItemGet", {"char_id": 3, "type": 1, "type_id": 1}),
        ("Party_MapAlarm", {"char_id": 4294967291, "value1": 60, "value2": 2}),
        ("Party_ChangeLeader", {"char_id": 3}),
        ("Party_Expel", {"char_id": 2}),
        ("Party_Leave", {"char_id": 1})))
    put("net_frames", "union_party", bytes([9]) + peer_stream(
        ("Party_Join", {"leader": 0, "members": [member(2, "Other"), member(3, "Member")]}),
        ("UnionParty_Create", {"auto_join": 1, "division": 2, "leader": 2, "sub_leader": 0}),
        ("Party_0B0B", {"leader": 0, "sub_leader": 29, "members": [
            {"position": 29, **member(5, "Far")}, {"position": 30, **member(6, "Out")}]}),
        ("UnionParty_Join", {"position": 65535, **member(7, "Never")}),
        ("UnionParty_Join", {"position": 14, **member(8, "Late", [(3, 1)])}),
        ("0x0C0E", {"char_id": 8, "skill_id": 3, "level": 2}),
        ("UnionParty_ChangeGroup", {"slot_a": 2, "slot_b": 29}),
        ("UnionParty_ChangeGroup", {"slot_a": 1, "slot_b": 30}),
        ("UnionParty_ChangeGroup", {"slot_a": 4, "slot_b": 4}),
        ("UnionParty_ChangeLeader", {"char_id": 1}),
        ("UnionParty_ChangeSubLeader", {"char_id": 8}),
        ("UnionParty_Leave", {"char_id": 8}),
        ("UnionParty_Expel", {"char_id": 2}),
        ("UnionParty_0B19", {"result": 12}),
        ("UnionParty_Break", {}),
        ("UnionParty_Create", {"leader": 0, "sub_leader": 1}),
        ("UnionParty_Expel", {"char_id": 1})))


def revival():
    """A stream for net_frames' populated world: the own character (1) killed, revived where it lies,
    killed again and moved to a point that is not a number, then a level-up with its effect of the
    own character and of a character that is not there, encoded by the test peer's layouts."""
    nan = float("nan")
    level = dict(level=12, stat_points=5, skill_points=1, exp_level=400, exp_next=2000)
    put("net_frames", "own_revival", bytes([5]) + peer_stream(
        ("Attack_User", {"result": 0, "attacker": 2, "target": 1, "hp": 65535}),
        ("Char_Death", {"char_id": 1, "killer_kind": 1, "killer_id": 2}),
        ("Char_Warp", {"char_id": 1, "kind": 1, "exp": 500, "x": 20.0, "y": 0.0, "z": 20.0}),
        ("Char_Vitals", {"hp": 300, "mp": 200, "sp": 200}),
        ("Char_Death", {"char_id": 1, "killer_kind": 255, "killer_id": 0}),
        ("Char_Warp", {"char_id": 1, "kind": 3, "exp": 0, "x": nan, "y": 0.0, "z": 20.0}),
        ("Char_Warp", {"char_id": 1, "kind": 4, "exp": 0, "x": 21.0, "y": 0.0, "z": 20.0}),
        ("0x051E", dict(level, char_id=1)),
        ("0x051E", dict(level, char_id=99))))


def items_world():
    """Streams for net_frames' populated world: item moves between every pair of containers, places
    outside them, slot changes of the equipment, ground items (NaN and the special drop), pickups,
    uses, repairs, shown equipment of the own character (1) and another (2), a look change and an
    inspection list longer than the window, encoded by the test peer's layouts."""
    nan = float("nan")

    def rec(prefix, bag, slot, type_, type_id, count):
        return {prefix + "bag": bag, prefix + "slot": slot, prefix + "type": type_, prefix + "type_id": type_id,
                prefix + "count": count, prefix + "durability": 900, prefix + "gem1": 3, prefix + "gem2": 3,
                prefix + "craft": "x" * 21}

    moves = [("Item_Move", dict(rec("a_", a, sa, 26, 1, c), **rec("b_", b, sb, 1, 2, 1), extra=500))
             for (a, sa, b, sb, c) in ((1, 0, 0, 5, 0), (0, 5, 2, 3, 1), (100, 7, 100, 239, 1), (100, 7, 1, 4, 1),
                                       (1, 4, 100, 7, 1), (255, 1, 255, 2, 0), (255, 1, 1, 1, 1), (1, 1, 255, 1, 1),
                                       (200, 35, 1, 2, 1), (1, 2, 200, 36, 1), (6, 0, 1, 0, 1), (1, 24, 1, 0, 1),
                                       (100, 240, 1, 0, 1))]
    put("net_frames", "items_world", bytes([5]) + peer_stream(
        *moves,
        ("Item_SlotChange", {"bag": 0, "slot": 5, "type": 1, "type_id": 1, "count": 0}),
        ("Item_SlotChange", {"bag": 0, "slot": 13, "type": 42, "type_id": 1, "count": 1}),
        ("Item_SlotChange", {"bag": 7, "slot": 200, "type": 1, "type_id": 1, "count": 1}),
        ("World_ItemDrop", {"item_id": 8, "drop": 2, "type": 44, "type_id": 246, "x": 3.0, "y": 0.0, "z": 3.0}),
        ("World_ItemDrop", {"item_id": 9, "drop": 1, "type": 26, "type_id": 1, "x": nan, "y": 0.0, "z": 1.0}),
        ("World_ItemRemove", {"item_id": 8}),
        ("Item_Pickup", {"bag": 1, "slot": 5, "type": 26, "type_id": 1, "count": 1, "durability": 4464,
                         "gem1": 1}),
        ("Item_Pickup", {"bag": 2, "slot": 30, "type": 1, "type_id": 1, "count": 1}),
        ("Item_Pickup", {"bag": 0, "reason": 5}),
        ("Item_Use", {"char_id": 1, "bag": 1, "slot": 0, "type": 26, "type_id": 1, "count": 0}),
        ("Item_Use", {"char_id": 2, "bag": 1, "slot": 0, "type": 26, "type_id": 12, "count": 1}),
        ("Item_Use", {"char_id": 1, "bag": 9, "slot": 99, "type": 26, "type_id": 1, "count": 1}),
        ("Item_Repair", {"bag": 0, "slot": 255, "money": 10}),
        ("Item_Repair", {"bag": 3, "slot": 40, "money": 10}),
        ("Char_Equipment", {"char_id": 1, "slot": 5, "type": 5, "type_id": 1, "enchant": 3}),
        ("Char_Equipment", {"char_id": 2, "slot": 7, "type": 24, "type_id": 1, "enchant": 0,
                            "emblem": "010201230006"}),
        ("Char_Equipment", {"char_id": 2, "slot": 0, "type": 16, "type_id": 2, "enchant": 0}),
        ("Char_Equipment", {"char_id": 2, "slot": 7, "type": 0, "type_id": 1, "enchant": 0}),
        ("Char_Equipment", {"char_id": 1, "slot": 40, "type": 1, "type_id": 1, "enchant": 0}),
        ("Char_ChangeLook", {"char_id": 2, "hair": 9, "face": 9, "height": 9, "sex": 9}),
        ("User_Inspect", {"count": 14, "items": [{"slot": i, "type": 1, "type_id": 1, "craft": "y" * 21}
                                                 for i in range(14)]}),
        ("Shop_0711", {"money": 1, "count": 2, "items": [{"slot": 0, "type": 1, "type_id": 3, "count": 1},
                                                          {"slot": 250, "type": 1, "type_id": 3, "count": 1}]}),
        ("ItemBox_2703", {"value": 99})))


def shop_and_trade():
    """Streams for net_frames' populated world: the NPC shop's goods, buys and sells (an item missing
    from the table, bags and slots outside the inventory), the NPC services' answers, save points
    outside 1..4, and a trade and a duel stake with character 2 from request to end, offers at
    positions outside 0..7 and a partner's text without its terminator, encoded by the test peer's
    layouts."""
    def answer(name, result, bag, slot, count):
        return (name, {"result": result, "bag": bag, "slot": slot, "type": 1, "type_id": 1, "count": count,
                       "money": 4000000000})

    put("net_frames", "shop_services", bytes([4]) + peer_stream(
        ("Shop_List", {"count": 20, "goods": [{"type": t, "type_id": 1} for t in range(1, 21)]}),
        answer("Shop_Buy", 0, 1, 0, 1), answer("Shop_Buy", 0, 6, 0, 1), answer("Shop_Buy", 0, 1, 24, 1),
        ("Shop_Buy", {"result": 0, "bag": 1, "slot": 1, "type": 25, "type_id": 1, "count": 2}),
        answer("Shop_Buy", 1, 1, 0, 1), answer("Shop_Sell", 0, 1, 0, 0), answer("Shop_Sell", 0, 255, 255, 0),
        answer("Shop_Sell", 1, 1, 0, 0),
        ("Priest_0F01", {"result": 1, "value1": 65535, "value2": 1, "value3": 255, "value4": 0, "value5": 9}),
        ("Priest_0F02", {"result": 1}),
        ("GateKeeper_Move", {"result": 1, "money": 3}), ("GateKeeper_Move", {"result": 200}),
        ("War_0219", {"result": 1, "value": 2}), ("War_021A", {"result": 1, "value": 2}),
        ("SavePos_Save", {"result": 0, "slot": 4, "map": 1, "x": float("nan")}),
        ("SavePos_Save", {"result": 0, "slot": 0, "map": 1}), ("SavePos_Save", {"result": 0, "slot": 255}),
        ("Char_0225", {"count": 4, "places": [{"index": i, "map": 1} for i in (0, 1, 5, 255)]}),
        ("Char_0222", {"char_id": 1, "index": 4}), ("Char_0222", {"char_id": 2, "index": 254}),
        ("Char_0222", {"char_id": 1, "index": 9}),
        ("Char_EnterPortal", {"result": 5}), ("Char_EnterPortal", {"result": 255})))
    put("net_frames", "trade_stake", bytes([3]) + peer_stream(
        ("Trade_Request", {"char_id": 2}), ("Trade_Request", {"char_id": 99}),
        ("Trade_0A03", {"partner": 2, "result": 0}),
        ("Trade_AddItem", {"bag": 1, "slot": 0, "count": 1, "position": 0}),
        ("Trade_AddItem", {"bag": 6, "slot": 0, "count": 1, "position": 1}),
        ("Trade_AddItem", {"bag": 1, "slot": 24, "count": 1, "position": 2}),
        ("Trade_AddItem", {"bag": 1, "slot": 0, "count": 1, "position": 8}),
        ("Trade_OtherItem", {"position": 7, "type": 1, "type_id": 1, "count": 1, "craft": "z" * 21}),
        ("Trade_OtherItem", {"position": 255, "type": 1, "type_id": 1, "count": 1}),
        ("Trade_Money", {"side": 1, "money": 4294967295}), ("Trade_Money", {"side": 2, "money": 4294967295}),
        ("Trade_Lock", {"side": 1, "state": 1}), ("Trade_Lock", {"side": 9, "state": 1}),
        ("Trade_Confirm", {"side": 3, "state": 0}),
        ("Trade_RemoveItem", {"side": 1, "position": 0}), ("Trade_RemoveItem", {"side": 2, "position": 200}),
        ("Trade_0A04", {"outcome": 0}), ("Trade_0A04", {"outcome": 6}),
        ("Duel_2407", {"partner": 2, "result": 0}),
        ("0x240A", {"bag": 1, "slot": 0, "count": 1, "position": 3}),
        ("0x240D", {"position": 3, "type": 1, "type_id": 1, "count": 1}),
        ("0x240B", {"side": 1, "position": 3}), ("0x240C", {"side": 2, "money": 5}),
        ("0x2409", {"side": 1, "state": 1}), ("Duel_2408", {"result": 3})))


def self_shops():
    """A stream for net_frames' populated world: the own personal shop opened, offers at every edge
    of the entries and bags, sales leaving 0 and more than the slot held, a browsed shop's goods with
    an index of 20 and a text without its terminator, purchases of every result and place, and shop
    signs with a title cut inside a double-byte character, encoded by the test peer's layouts."""
    def bought(result, index, bag, slot):
        return ("SelfShop_Buy", {"result": result, "money": 4294967295, "index": index, "goods_left": 0,
                                 "bag": bag, "slot": slot, "type": 1, "type_id": 1, "count": 255,
                                 "craft": "q" * 21})

    put("net_frames", "self_shops", bytes([5]) + peer_stream(
        ("SelfShop_Open", {}),
        ("SelfShop_AddItem", {"bag": 1, "slot": 0, "index": 0, "price": 4294967295}),
        ("SelfShop_AddItem", {"bag": 5, "slot": 23, "index": 19, "price": 1}),
        ("SelfShop_AddItem", {"bag": 0, "slot": 0, "index": 1, "price": 1}),
        ("SelfShop_AddItem", {"bag": 6, "slot": 24, "index": 20, "price": 1}),
        ("SelfShop_2307", {"index": 255, "price": 3}), ("SelfShop_RemoveItem", {"index": 20}),
        ("SelfShop_Sold", {"index": 0, "count_left": 255, "money": 1}),
        ("SelfShop_Sold", {"index": 19, "count_left": 0, "money": 2}),
        ("SelfShop_Sold", {"index": 2, "count_left": 0, "money": 3}),
        ("SelfShop_Start", {}), ("SelfShop_Stop", {}), ("SelfShop_Close", {}),
        ("SelfShop_View", {"unused": 0, "seller": 2}),
        ("SelfShop_ViewItems", {"count": 3, "goods": [{"index": 19, "price": 4294967295, "type": 1, "type_id": 1,
                                                       "count": 9, "craft": "w" * 21},
                                                      {"index": 20, "type": 1}, {"index": 255, "type": 1}]}),
        bought(1, 19, 1, 0), bought(1, 20, 1, 0), bought(1, 0, 0, 0), bought(1, 0, 6, 24), bought(0, 0, 1, 0),
        bought(2, 0, 1, 0), bought(3, 0, 1, 0), bought(9, 0, 1, 0),
        ("SelfShop_230E", {"index": 19, "count_left": 0}), ("SelfShop_230E", {"index": 200, "count_left": 1}),
        ("SelfShop_ViewClose", {}), ("SelfShop_230C", {}),
        ("Char_0523", {"char_id": 1, "open": 1, "length": 200, "title": (b"a" * 123 + b"\xb0\xa1" * 38).hex()}),
        ("Char_0523", {"char_id": 2, "open": 1, "length": 0, "title": ""}),
        ("Char_0523", {"char_id": 2, "open": 0}), ("Char_0523", {"char_id": 77, "open": 1, "length": 1,
                                                                  "title": "41"})))


def guild_and_community():
    """Streams for net_frames' populated world: the own character (1) and character 3 in the guild,
    ids already held in the directory and the ranking, rank codes up to 255, a dissolution, names and
    notices that fill their fields, guild points from bags and slots outside the inventory, and the
    friend, block and party-finder lists with memos at their longest, encoded by the test peer's
    layouts."""
    def member(char_id, rank, name):
        return {"char_id": char_id, "rank": rank, "level": 65535, "class": 255, "name": name}

    def ranked(guild_id, name, place):
        return {"guild_id": guild_id, "name": name, "master": "m" * 21, "text": "t" * 65, "position": place,
                "points": 4294967295}

    put("net_frames", "guild_membership", bytes([5]) + peer_stream(
        ("Guild_0D21", {"result": 1, "guild_id": 7, "guild": "g" * 25}),
        ("Guild_Create", {"result": 1, "guild": "G" * 25}), ("Guild_Create", {"result": 9}),
        ("Guild_0D02", {"guild": "\xb0" * 25}), ("Guild_JoinAnswer", {"result": 1, "guild_id": 7, "guild": "j" * 25}),
        ("Guild_UserAdd", {"members": [member(1, 1, "n" * 21), member(3, 2, "x"), member(3, 3, "y")]}),
        ("Guild_UserAdd2", {"members": [member(2, 4, "z")]}), ("Guild_UserAdd3", {"members": []}),
        ("Guild_UserInfo", {"state": 255, "record": "03000000" + "ff" * 25}),
        ("Guild_0D0C", {"code": 202, "char_id": 1}), ("Guild_0D0C", {"code": 255, "char_id": 3}),
        ("Guild_0D0C", {"code": 99, "char_id": 3}), ("Guild_0D0C", {"code": 105, "char_id": 2}),
        ("Guild_0D0C", {"code": 102, "char_id": 3}), ("Guild_0D0C", {"code": 103, "char_id": 99}),
        ("Char_GuildUserInfo", {"char_id": 2, "info": "41" * 21}),
        ("Guild_JoinUserAdd", {"applicants": [{"char_id": 8, "level": 1, "name": "a" * 21}]}),
        ("Guild_JoinUserInfo", {"record": "ff" * 28}), ("Guild_JoinUserRemove", {"char_id": 8}),
        ("Guild_0D0A", {"code": 1, "char_id": 2}), ("Guild_UserRemove", {"char_id": 2}),
        ("Guild_0D0C", {"code": 101, "char_id": 0}), ("Guild_0D0A", {"code": 1, "char_id": 1}),
        ("Guild_0D03", {"code": 1}), ("Guild_0D09", {"code": 1}), ("Guild_InviteAnswer", {}),
        ("Guild_Invite", {}), ("Guild_0D06", {"code": 1}), ("Guild_0D07", {"code": 0})))
    put("net_frames", "guild_list", bytes([6]) + peer_stream(
        ("Guild_List", {"guilds": [{"guild_id": 7, "name": "d" * 25, "master": "m" * 21}] * 3}),
        ("Guild_Info", {"record": "07000000" + "ee" * 46}),
        ("Guild_0D2F", {"guilds": [ranked(7, "r" * 25, 1), ranked(7, "s", 2), ranked(9, "q", 31)]}),
        ("Guild_0D30", {"record": "09000000" + "ff" * 116}),
        ("Guild_0D37", {"guilds": [{"guild_id": 7, "points": 5, "place": 255}, {"guild_id": 99}]}),
        ("Guild_Notice", {"notice": "N" * 65}), ("Guild_0D11", {"id": 9}), ("Guild_0D0D", {}),
        ("Guild_0D27", {"value1": 1, "value2": 2, "value3": 3}), ("Guild_RankList", {"guild_id": 5}),
        ("Guild_RankRecords", {"npcs": [{"npc": 257, "level": 255, "value": 255}]}),
        ("Guild_HouseService", {"result": 0, "npc": 65535}), ("Guild_HouseService", {"result": 4}),
        ("Guild_0D38", {"guild_id": 4}), ("Guild_0D28", {"result": 4}),
        ("Guild_EtinService", {"result": 0, "money": 4294967295}),
        ("Guild_EtinList", {"items": [{"bag": 1, "slot": 0}, {"bag": 6, "slot": 0}, {"bag": 0, "slot": 24},
                                      {"bag": 255, "slot": 255}]}),
        ("Guild_0D26", {"code": 23}), ("Guild_0D26", {"code": 102}), ("Guild_0D36", {"code": 0})))
    put("net_frames", "friends_and_finder", bytes([7]) + peer_stream(
        ("Friend_List", {"friends": [{"char_id": 2, "state": 1, "name": "f" * 21, "memo": "6d" * 51},
                                     {"char_id": 2, "name": "f" * 21}]}),
        ("Friend_Add", {"name": "r" * 21}), ("Friend_Added", {"char_id": 3, "name": "e" * 21}),
        ("Friend_Memo", {"char_id": 3, "memo": "6e" * 51}), ("Friend_State", {"char_id": 3, "state": 255}),
        ("Friend_Remove", {"char_id": 2}), ("Friend_AddAnswer", {"result": 2}),
        ("Block_List", {"blocked": [{"char_id": 4, "name": "b" * 21, "memo": "6f" * 51}]}),
        ("Block_Add", {"char_id": 5, "name": "c" * 21}), ("Block_Memo", {"char_id": 5, "memo": "70" * 51}),
        ("Block_Remove", {"char_id": 4}), ("Friend_220E", {"result": 1}),
        ("PartyFinder_Entry", {"entries": [{"value1": 255, "value2": 255, "data": "71" * 21}] * 3}),
        ("PartyFinder_Request", {"result": 1})))


def monsters_and_npcs():
    """Streams for net_frames' populated world: monsters and NPCs appearing (new and present ids, the
    target's monster 5 and NPC 6), moving, taking health and speed values, positions that are not
    numbers, and leaving, encoded by the test peer's layouts."""
    nan, inf = float("nan"), float("inf")
    put("net_frames", "monsters", bytes([5]) + peer_stream(
        ("Mob_Appear", {"mob_id": 8, "appear": 1, "mob_type": 1, "x": 21.0, "z": 20.0}),
        ("Mob_Appear", {"mob_id": 5, "appear": 0, "mob_type": 2, "x": 1.0, "z": 1.0}),
        ("Mob_Appear", {"mob_id": 9, "appear": 1, "mob_type": 65535, "x": nan, "z": 3.0}),
        ("Mob_Move", {"mob_id": 5, "mode": 1, "x": 24.0, "z": 26.0}),
        ("Mob_Move", {"mob_id": 8, "mode": 0, "x": 21.0, "z": 20.0}),
        ("Mob_Move", {"mob_id": 8, "mode": 1, "x": 3.0e38, "z": -inf}),
        ("Mob_Health", {"mob_id": 5, "max_hp": 4294967295, "hp": 400}),
        ("Mob_HealthChange", {"mob_id": 5, "hp": -2147483648}),
        ("Mob_HealthChange", {"mob_id": 5, "hp": -2147483648}),
        ("User_MobInfo", {"mob_id": 8, "hp": 12, "value1": 255, "value2": 9}),
        ("User_MobTarget", {"mob_id": 5, "hp": 7}),
        ("Mob_0609", {"mob_id": 5, "value1": 6, "value2": 4}),
        ("Mob_Remove", {"mob_id": 8}),
        ("Mob_Delete", {"mob_id": 99}),
        ("Mob_Delete", {"mob_id": 5})))
    put("net_frames", "npcs", bytes([9]) + peer_stream(
        ("Npc_Appear", {"npc_id": 9, "kind": 1, "type_id": 1, "x": 22.0, "y": 0.0, "z": 24.0, "direction": 270}),
        ("Npc_Appear", {"npc_id": 6, "kind": 13, "type_id": 65535, "x": 1.0, "y": 1.0, "z": 1.0}),
        ("Npc_Appear", {"npc_id": 10, "kind": 255, "type_id": 7, "x": 1.0, "y": inf, "z": 1.0}),
        ("Npc_Move", {"npc_id": 6, "moving": 1, "x": 25.0, "y": 0.0, "z": 22.0}),
        ("Npc_Move", {"npc_id": 9, "moving": 0, "x": 22.0, "y": 5.0, "z": 24.0}),
        ("Npc_Move", {"npc_id": 9, "moving": 1, "x": nan, "y": 0.0, "z": 0.0}),
        ("Npc_Remove", {"npc_id": 9}),
        ("Npc_Remove", {"npc_id": 99}),
        ("Npc_Remove", {"npc_id": 6})))


def combat_world():
    """Streams of basic attacks and deaths over net_frames' world: the own character (1), characters
    2 and 3, monster 5 and NPC 6, with attackers out of view (99), refusals and deaths."""
    def hit(name, result, attacker, target):
        return (name, {"result": result, "attacker": attacker, "target": target, "hp": 40, "sp": 3, "mp": 7})

    put("net_frames", "combat_attacks", bytes([5]) + peer_stream(
        *[hit("Attack_Mob", result, 1, 5) for result in range(13)],
        hit("Attack_User", 0, 2, 1), hit("Attack_User", 1, 2, 3), hit("Attack_Mob", 0, 3, 5),
        hit("Attack_User", 0, 99, 2), hit("Attack_Mob", 2, 99, 5),
        hit("Mob_Attack", 1, 5, 1), hit("Mob_Attack", 0, 5, 1), hit("Mob_Attack", 0, 98, 2),
        ("Npc_AttackUser", {"result": 0, "npc_id": 6, "target": 1, "hp": 30}),
        ("Npc_AttackMob", {"result": 1, "npc_id": 6, "target": 5, "hp": 65535}),
        ("Npc_AttackMob", {"result": 0, "npc_id": 97, "target": 5, "hp": 9})))
    put("net_frames", "combat_deaths", bytes([9]) + peer_stream(
        hit("Attack_Mob", 0, 2, 5),
        ("Char_Death", {"char_id": 3, "killer_kind": 1, "killer_id": 2}),
        ("Char_Death", {"char_id": 1, "killer_kind": 0, "killer_id": 5}),
        ("Mob_Death", {"mob_id": 5, "killer_kind": 1, "killer_id": 2}),
        ("Mob_Death", {"mob_id": 96, "killer_kind": 2, "killer_id": 6})))


def archive_members(root):
    """Path -> bytes of every member of the sample archive (data.sah, data.saf)."""
    with open(os.path.join(root, "data.sah"), "rb") as f:
        index = f.read()
    with open(os.path.join(root, "data.saf"), "rb") as f:
        saf = f.read()
    wide = index[:3] == b"SAH"
    pos = [51 if wide else 8]

    def u32():
        v = struct.unpack_from("<I", index, pos[0])[0]
        pos[0] += 4
        return v

    def name():
        n = u32()
        text = index[pos[0]:pos[0] + n].split(b"\0")[0].decode("latin-1")
        pos[0] += n
        return text

    members = {}

    def folder(path):
        here = path + name()
        for _ in range(u32()):
            member = name()
            offset = struct.unpack_from("<Q" if wide else "<I", index, pos[0])[0]
            pos[0] += 8 if wide else 4
            size = u32()
            u32()
            members[here + "/" + member] = saf[offset:offset + size]
        for _ in range(u32()):
            folder(here + "/")

    folder("")
    return members


def archive(wide, tree):
    """A small archive: tree is {folder name: [(file name, bytes)]} below the root "data"."""
    def name(text):
        raw = text.encode() + b"\0"
        return struct.pack("<I", len(raw)) + raw
    index = b"SAH" + struct.pack("<II", 0, 0) + b"\0" * 40 if wide else struct.pack("<II", 0, 0)
    saf = b""

    def files(entries):
        nonlocal saf
        out = struct.pack("<I", len(entries))
        for member, content in entries:
            out += name(member) + struct.pack("<Q" if wide else "<I", len(saf)) + struct.pack("<II", len(content), 0)
            saf += content
        return out

    index += name("data") + files(tree.get("", []))
    subs = [k for k in tree if k]
    index += struct.pack("<I", len(subs))
    for sub in subs:
        index += name(sub) + files(tree[sub]) + struct.pack("<I", 0)
    return struct.pack("<I", len(index)) + index + saf


def data_folder(root):
    tables = {"item": 0, "monster": 1, "skill": 2, "cash": 3, "npcquest": 4, "killstatus": 5, "guildhouse": 6}
    found = []
    for folder, _, files in os.walk(root):
        for name in files:
            with open(os.path.join(folder, name), "rb") as f:
                found.append((name, f.read()))
    found += [(path.split("/")[-1], data) for path, data in archive_members(root).items()]
    for name, data in found:
        if True:
            lower = name.lower()
            stem = lower.split(".")[0]
            if lower.endswith(".sdata"):
                for key, table in tables.items():
                    if stem.startswith(key) and len(data) <= 600000:
                        put("tables", name, bytes([table]) + data)
            elif lower.endswith(".cfg") or lower.endswith(".ini"):
                put("tq_command", name, data)
                put("tq_ini", name, data)
                if lower == "config.ini":
                    put("config_ini", name, data)
                if lower == "deployment.cfg":
                    put("deployment", name, data)
                if lower == "category.ini":
                    put("npc_category", name, data)
            elif lower == "sysmsg-uni.txt":
                put("sys_msg", name, data[:16384])
            elif lower == "filter.txt":
                put("word_filter", name, "a chat text with words\n".encode() + data)
            elif lower == "attack.eft":  # every sample list has the same content
                put("effect_list", name, data)
            elif lower.endswith(".3de"):
                put("effect_model", name, data)
            elif lower.endswith(".seff"):
                put("seff_table", name, data)
    tree = {"": [("Config.cfg", b"[a]\nb=1\n"), ("empty", b"")], "Sound": [("a.wav", b"RIFF" + bytes(40))]}
    put("archive_index", "wide", archive(True, tree))
    put("archive_index", "narrow", archive(False, tree))


def scenery(root):
    """The sample scenery models, animated models and definitions, and the model reader's own
    fixtures (tests/engine/model_fixtures.py)."""
    targets = {".smod": "smodel", ".sani": "smodelanimation", ".sman": "smeshanimation"}
    found = [(path.split("/")[-1], data) for path, data in archive_members(root).items()]
    fixtures = os.path.join(HERE, "..", "engine", "model_fixtures.py")
    scratch = os.path.join(CORPUS, ".fixtures")
    os.makedirs(scratch, exist_ok=True)
    subprocess.run([sys.executable, fixtures, scratch], check=True)
    for name in sorted(os.listdir(scratch)):
        with open(os.path.join(scratch, name), "rb") as f:
            found.append((name, f.read()))
    shutil.rmtree(scratch)
    for name, data in found:
        target = targets.get(os.path.splitext(name)[1].lower())
        if target:
            put(target, name, data)


def actor_models():
    """The actor model readers' own fixtures (tests/actors/actor_model_fixtures.py)."""
    targets = {".3dc": "skinned_mesh", ".ani": "bone_animation", ".alt": "action_list", ".mlt": "part_list",
               ".mon": "model_list"}
    fixtures = os.path.join(HERE, "..", "actors", "actor_model_fixtures.py")
    scratch = os.path.join(CORPUS, ".actor_fixtures")
    os.makedirs(scratch, exist_ok=True)
    subprocess.run([sys.executable, fixtures, scratch], check=True)
    for name in sorted(os.listdir(scratch)):
        target = targets.get(os.path.splitext(name)[1].lower())
        if target:
            shutil.rmtree(os.path.join(CORPUS, target), ignore_errors=True)
    for name in sorted(os.listdir(scratch)):
        target = targets.get(os.path.splitext(name)[1].lower())
        if target:
            with open(os.path.join(scratch, name), "rb") as f:
                put(target, name, f.read())
    shutil.rmtree(scratch)


def item_models(root):
    """A few of the sample item lists and static meshes (plain, key-framed, the arrow), and the item
    readers' own fixtures (tests/actors/item_model_fixtures.py)."""
    for target in ("static_mesh", "item_model_list"):
        shutil.rmtree(os.path.join(CORPUS, target), ignore_errors=True)
    wanted = {"01.ITM", "11.ITM", "13.ITM", "item01_a.3DO", "item13_a.3DO", "arrow.3DO", "drop_item001.3DO"}
    found = [(path.split("/")[-1], data) for path, data in archive_members(root).items()
             if path.split("/")[-1] in wanted]
    fixtures = os.path.join(HERE, "..", "actors", "item_model_fixtures.py")
    scratch = os.path.join(CORPUS, ".item_fixtures")
    os.makedirs(scratch, exist_ok=True)
    subprocess.run([sys.executable, fixtures, scratch], check=True)
    for name in sorted(os.listdir(scratch)):
        with open(os.path.join(scratch, name), "rb") as f:
            found.append(("py_" + name, f.read()))
    shutil.rmtree(scratch)
    targets = {".3do": "static_mesh", ".itm": "item_model_list"}
    for name, data in found:
        target = targets.get(os.path.splitext(name)[1].lower())
        if target:
            put(target, name, data)


def container(data):
    packed = zlib.compress(data)
    return struct.pack("<III", 0x02704F43, len(data), len(packed)) + packed


def zips():
    put("zip", "text", container(b"[section]\nkey=value\n" * 4))
    put("zip", "empty", container(b""))
    put("zip", "plain", b"not a container\n")


def pack(vdisk, members):
    """A folder archive: index (magic, count, 276-byte entries) and data."""
    index = struct.pack("<II", 0x024B4456 if vdisk else 0x024B4150, len(members))
    data = b""
    for path, content in members:
        stored = content if vdisk else zlib.compress(content)
        index += struct.pack("<III", len(content), len(stored), 0) + path.encode().ljust(260, b"\0")
        index += struct.pack("<I", len(data))
        data += stored
    return index, data


def unpacks():
    members = [("a.txt", b"first file"), ("sub/b.txt", b"b" * 300)]
    for vdisk in (False, True):
        index, data = pack(vdisk, members)
        put("unpack", "vdisk" if vdisk else "zlib", struct.pack("<I", len(index) << 1 | vdisk) + index + data)
    index, data = pack(False, members)
    put("unpack", "zipped-index", struct.pack("<I", len(container(index)) << 1) + container(index) + data)


def waves():
    for channels, width, rate in ((1, 1, 8000), (2, 2, 22050)):
        path = "/tmp/fuzz-seed.wav"
        with wave.open(path, "wb") as w:
            w.setnchannels(channels)
            w.setsampwidth(width)
            w.setframerate(rate)
            w.writeframes(bytes(range(64)) * 2)
        with open(path, "rb") as f:
            put("wav", "pcm%d-%d" % (channels, width * 8), f.read())
        os.remove(path)


def dds(width, height, mips, pf_flags, fourcc, bits, masks, payload):
    header = struct.pack("<4sIIIIIII", b"DDS ", 124, 0x1007 | (0x20000 if mips > 1 else 0), height, width, 0, 0, mips)
    header += b"\0" * 44
    header += struct.pack("<II4sIIIII", 32, pf_flags, fourcc, bits, *masks)
    header += struct.pack("<IIIII", 0x1000, 0, 0, 0, 0)
    return header + payload


def ddses():
    put("dds", "dxt1", dds(8, 4, 4, 4, b"DXT1", 0, (0, 0, 0, 0), bytes(range(40))))
    put("dds", "dxt3", dds(4, 4, 1, 4, b"DXT3", 0, (0, 0, 0, 0), bytes(range(16))))
    put("dds", "dxt5", dds(4, 4, 1, 4, b"DXT5", 0, (0, 0, 0, 0), bytes(range(16))))
    put("dds", "argb32", dds(2, 2, 2, 0x41, b"\0\0\0\0", 32, (0xFF0000, 0xFF00, 0xFF, 0xFF000000), bytes(range(20))))
    put("dds", "rgb565", dds(2, 2, 1, 0x40, b"\0\0\0\0", 16, (0xF800, 0x7E0, 0x1F, 0), bytes(range(8))))
    put("dds", "lum8", dds(2, 2, 1, 0x20000, b"\0\0\0\0", 8, (0xFF, 0, 0, 0), bytes(range(4))))


def png(width, height, colour_type, depth, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def images(jpegs):
    images = {
        "rgba.png": png(2, 2, 6, 8, [bytes(range(8)), bytes(range(8, 16))]),
        "grey.png": png(3, 1, 0, 8, [b"\x10\x80\xf0"]),
        "palette-less.png": png(2, 1, 2, 16, [bytes(12)]),
        "rgb24.tga": bytes([0, 0, 2]) + bytes(9) + struct.pack("<HHBB", 2, 2, 24, 0x20) + bytes(range(12)),
        "rle32.tga": bytes([0, 0, 10]) + bytes(9) + struct.pack("<HHBB", 3, 1, 32, 0x28) + b"\x82\x01\x02\x03\x04",
        "grey.tga": bytes([0, 0, 3]) + bytes(9) + struct.pack("<HHBB", 2, 1, 8, 0) + b"\x20\xe0",
    }
    # 24-bit BMP, 2 x 2 (rows padded to 8 bytes).
    pixels = bytes(range(6)) + b"\0\0" + bytes(range(6, 12)) + b"\0\0"
    info = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    images["rgb24.bmp"] = b"BM" + struct.pack("<IHHI", 14 + 40 + len(pixels), 0, 0, 54) + info + pixels
    # 8-bit BMP with a two-colour palette.
    pixels = b"\0\1\0\0\1\0\0\0"
    info = struct.pack("<IiiHHIIiiII", 40, 2, -2, 1, 8, 0, len(pixels), 0, 0, 2, 0)
    images["pal8.bmp"] = b"BM" + struct.pack("<IHHI", 14 + 40 + 8 + len(pixels), 0, 0, 62) + info + b"\0\0\xff\0\xff\0\0\0" + pixels
    for path in jpegs:
        with open(path, "rb") as f:
            images[os.path.basename(path)] = f.read()
    for i, (name, data) in enumerate(sorted(images.items())):
        put("image", name, bytes([i]) + data)
    with open(os.path.join(CORPUS, "dds", "dxt1"), "rb") as f:
        put("image", "dxt1.dds", b"\0" + f.read())


def name256(text):
    return text.encode().ljust(256, b"\0")


def terrain():
    # A two-byte pattern length, the pattern that fills heights and layer bytes, then the layer table.
    pattern = struct.pack("<HH", 10100, 10300) + bytes([0, 1])
    table = struct.pack("<i", 2) + name256("a.dds") + struct.pack("<f", 64) + name256("ch_walkg001.wav")
    table += name256("b.tga") + struct.pack("<f", 32) + name256("")
    put("terrain_field", "two_layers", struct.pack("<H", len(pattern)) + pattern + table)
    put("terrain_field", "no_layers", struct.pack("<H", 0) + struct.pack("<i", 0))
    put("terrain_field", "empty_name",
        struct.pack("<H", 2) + b"\x10\x27" + struct.pack("<i", 1) + name256("") + struct.pack("<f", 64) + name256("x"))

    def water(count, names):
        return struct.pack("<fIii", 256, 0x50FFFFFF, 100, count) + b"".join(name256(n) for n in names)

    put("water", "two", water(2, ["f.tga", "f.dds"]))
    put("water", "empty", water(1, [""]))
    put("water", "zero", water(0, []))


def dungeons():
    """The indoor-scene reader's fixtures (tests/engine/dungeon_fixtures.py), the very large nesting
    case left out."""
    fixtures = os.path.join(HERE, "..", "engine", "dungeon_fixtures.py")
    scratch = os.path.join(CORPUS, ".dungeons")
    os.makedirs(scratch, exist_ok=True)
    subprocess.run([sys.executable, fixtures, scratch], check=True)
    for name in sorted(os.listdir(scratch)):
        if name != "deep.dgn":
            with open(os.path.join(scratch, name), "rb") as f:
                put("sdungeonscene", name, f.read())
    shutil.rmtree(scratch)


def scenery_sections():
    """Scenery sections of a world file: a group section followed by a props section."""
    def name(text):
        return text.encode().ljust(256, b"\0")

    def place(x, z):
        return struct.pack("<9f", x, 2, z, 0, 0, 1, 0, 1, 0)

    def group(models, instances):
        return (struct.pack("<i", len(models)) + b"".join(name(m) for m in models) +
                struct.pack("<i", len(instances)) + b"".join(struct.pack("<i", i) + place(10, 10) for i in instances))

    def props(definitions, instances):
        return (struct.pack("<i", len(definitions)) + b"".join(name(d) for d in definitions) +
                struct.pack("<i", len(instances)) +
                b"".join(struct.pack("<ii", m, d) + place(20, 20) for m, d in instances))

    put("entity_group", "placed", group(["a.SMOD"], [0, -1, 5, 0]) + props([], [(0, 0), (-1, 0)]))
    put("entity_group", "empty", group([], [0, 0]) + props([], []))
    put("entity_group", "missing", group(["a.SMOD", "missing.SMOD"], [0]))
    put("entity_group", "climbing", group(["../a.SMOD"], [0]))
    put("entity_group", "huge", struct.pack("<i", 0x7FFFFFFF) + name("a.SMOD"))
    put("entity_group", "cut", group(["a.SMOD"], [0, 0])[:-7])


def world_files():
    """World files (a dungeon zone and cut and altered copies) and the zone's side files."""
    sys.path.insert(0, os.path.join(HERE, "..", "world"))
    import zone_fixture as zf
    dungeon = zf.dungeon_world()
    put("world_file", "dungeon", dungeon)
    put("world_file", "cut", dungeon[:700])
    put("world_file", "field", b"FLD\0" + struct.pack("<i", 2) + b"\0" * 32)
    put("world_file", "tag", b"XYZ\0" + dungeon[4:])
    markers = zf.objects(portals=[], areas=[((0, 0, 0), (1, 1, 1), "a", 0)],
                         markers=[(1, 7, (1, 0, 1), [(1, 0, 1)] * 3), (2, 8, (2, 0, 2), [])],
                         polygons=[[], [((1, 0, 1), (2, 1, 2))]])
    put("world_file", "objects", dungeon[:dungeon.index(zf.name("none.EFT"))] + zf.name("none.EFT") +
        struct.pack("<i", 0) + struct.pack("<iii", 0, 0, 0) + struct.pack("<ii", 0, 0) + b"\0" * 20 + markers +
        zf.tail(False))
    square = [(0, 0, 0), (10, 0, 0), (10, 0, 10), (0, 0, 10)]
    put("zone_tables", "zones3", b"\0" + struct.pack("<ii", 3, 2) + zf.zone(3, 0, 1, 9, square, (0, 0), 1) +
        zf.zone(3, 1, 3, 0, square, (50, -50), 1))
    put("zone_tables", "zones2", b"\0" + struct.pack("<ii", 2, 1) + zf.zone(2, 0, 5, 0, square, (0, 0), 1))
    svmap = struct.pack("<i", 3) + b"\xAA\xBB" + struct.pack("<i", 1) + b"\0" * 20 + struct.pack("<i", 1)
    svmap += b"\0" * 12 + struct.pack("<i", 1) + struct.pack("<6f", 10.6, 0, 20.2, 31.4, 5, 40.9)
    svmap += struct.pack("<iiiii", 2, 5, 0, 6, 0)
    put("zone_tables", "svmap", b"\1" + svmap)
    table = "nonsense\r\n0\tRenamed\r\n3\t\u00e9t\u00e9\r\n" + "2\t" + "x" * 300 + "\r\n"
    put("zone_tables", "names", b"\2" + b"\xff\xfe" + table.encode("utf-16-le"))


def static_texts():
    # Wrap width byte (minus 8), switches byte (region rule, word wrap, leading spaces), text.
    texts = [
        b"{c2}Hello{/c} world",
        b"A\\nB\nC\rD {fn2} {fn7} {x}  tail{/c}",
        b"a long line of words that wraps across a narrow box at the last space",
        b"\x82\xa0\x83\x5c{c51}\x81\x7b}trail\x82",
        b"{c4unclosed and {",
    ]
    for i, text in enumerate(texts):
        for settings in (bytes([58, 4]), bytes([8, 1]), bytes([9, 13])):
            put("static_text", "text%d_%d" % (i, settings[1]), settings + text)


def quest_replies():
    # Region byte, then the reply text.
    texts = [
        b"Which road?<North><South>",
        b"Go<where the road ends",
        b"Nothing<",
        b"<a><b><c><d>",
        b"ab<" + b"\x82\xa0" * 150 + b">",
    ]
    for i, text in enumerate(texts):
        for region in (0, 1):
            put("quest_reply", "reply%d_%d" % (i, region), bytes([region]) + text)


def sort_lists():
    for name, text in (("ordered", b"[LIST_SORT]\r\nSORT=3,1,2\r\n"), ("short", b"[LIST_SORT]\nSORT=2\n"),
                       ("negative", b"[list_sort]\nsort=-1,0,1,,2\n"),
                       ("long", b"[LIST_SORT]\nSORT=" + b",".join(b"%d" % i for i in range(1, 30)) + b"\n")):
        put("sort_list", name, text)


def live_world():
    """The running world: an effect list for the spawned rows, then server frames about other
    characters. The reproducers are the faults mended so far: a list whose sequence names a
    definition it lacks (freed while walked), and positions that are not numbers."""
    def frame(opcode, body):
        return struct.pack("<HH", len(body) + 4, opcode) + body

    def enter(cid, kind, x, y, z):
        return frame(0x0201, struct.pack("<IBHfffII", cid, kind, 90, x, y, z, 0, 0))

    def body(cid, x, y, z):
        return frame(0x0405, struct.pack("<IfffH7B8s8s21s", cid, x, y, z, 90, 0, 1, 1, 1, 1, 1, 0,
                                         bytes(8), bytes(8), b"Body"))

    def move(cid, flags, x, y, z):
        return frame(0x0501, struct.pack("<IBHfff", cid, flags, 180, x, y, z))

    def effect_list(definitions):
        sequence = struct.pack("<II", 0, 2) + struct.pack("<if", 0, 0.0) + struct.pack("<if", 0, 0.5)
        return (b"EFT" + struct.pack("<III", 0, 0, definitions) + bytes(212) * definitions +
                struct.pack("<I", 1) + sequence)

    def seed(pieces, effects, frames):
        return bytes([pieces]) + struct.pack("<H", len(effects)) + effects + frames

    around = (enter(50, 1, 101, 0, 91) + enter(51, 2, 99, 0, 92) + body(60, 102, 3, 92) +
              move(50, 0x02, 105, 3, 95) + frame(0x0506, struct.pack("<IB", 51, 117)) +
              move(51, 0x84, 98, 3, 90))
    put("live_world", "around", seed(0, effect_list(1), around))
    put("live_world", "no-effects", seed(7, b"", around))
    hostile = effect_list(0)
    assert len(hostile) == 43
    repro = os.path.join(HERE, "repro", "live_world")
    os.makedirs(repro, exist_ok=True)
    nan, inf = float("nan"), float("inf")
    for name, data in (("effect-list-sequence-without-definitions", seed(0, hostile, enter(50, 2, 101, 0, 91))),
                       ("other-characters-not-a-number",
                        seed(0, effect_list(1), enter(50, 1, nan, 0, 91) + enter(51, 2, 99, 0, 92) +
                             move(51, 0x02, 99, -inf, 92) + body(60, 102, 3, inf)))):
        with open(os.path.join(repro, name), "wb") as f:
            f.write(data)


def live_services():
    """The client in the world with its windows open: a byte of windows (the service's request code in
    bits 0-4, the petition box, the map board and the party above), then chunks of a 16-bit length
    and the socket's bytes, a frame after each. The reproducers are the faults mended so far, as the
    frames that showed them: a petition's box, a logout and the fade that drew the box over the freed
    petition; characters and a body placed a billion units away, whose labels the next frame drew."""
    def frame(opcode, body=b""):
        return struct.pack("<HH", len(body) + 4, opcode) + body

    def chunk(*frames):
        data = b"".join(frames)
        return struct.pack("<H", len(data)) + data

    def enter(cid, x, y, z):
        return frame(0x0201, struct.pack("<IBHfffII", cid, 1, 90, x, y, z, 0, 0))

    def body(cid, x, y, z):
        return frame(0x0405, struct.pack("<IfffH7B8s8s21s", cid, x, y, z, 90, 0, 1, 1, 1, 1, 1, 0,
                                         bytes(8), bytes(8), b"Body"))

    def move(cid, x, y, z):
        return frame(0x0501, struct.pack("<IBHfff", cid, 0x02, 180, x, y, z))

    def petition(text):
        return frame(0xF201, struct.pack("<HII21sH", 3, 11, 22, b"Ann", len(text)) + text)

    def party_position(cid, x, z):
        return frame(0x0C07, struct.pack("<IHfff", cid, 1, x, 3.0, z))

    services, petition_box, map_board, party = 0, 0x20, 0x40, 0x80
    put("live_services", "windows-open", bytes([5 | petition_box | map_board | party]) +
        chunk(enter(50, 101, 0, 91), enter(51, 99, 0, 92), body(60, 102, 3, 92)) +
        chunk(move(50, 105, 3, 95), party_position(2, 95, 95), party_position(3, 2000, -5)) +
        chunk(petition(b"where is my horse"), frame(0x0406, struct.pack("<I", 60))))
    put("live_services", "shop", bytes([services]) + chunk(enter(52, 100, 0, 100)) + chunk())
    repro = os.path.join(HERE, "repro", "live_services")
    os.makedirs(repro, exist_ok=True)
    for name, data in (("petition-box-after-logout",
                        bytes([services]) + chunk(petition(b"help me")) + chunk(frame(0x0107))),
                       ("characters-a-billion-units-away",
                        bytes([services]) + chunk(enter(50, 1e9, 0, 91), enter(51, 99, 0, -1e9),
                                                  body(60, 102, -3e38, 92)) + chunk())):
        with open(os.path.join(repro, name), "wb") as f:
            f.write(data)


def chat_lines():
    """The first byte chooses the region (bits 0-1), the message type (bits 2-4) and the viewer's
    chat colour (bits 5-7); the rest are received lines, a zero byte between two."""
    def seed(region, type_index, colour, *lines):
        return bytes([region | type_index << 2 | colour << 5]) + b"\0".join(lines)

    put("chat_line", "tagged", seed(0, 0, 3, b"Ann : <<005c03hello world", b"Bob : plain"))
    put("chat_line", "tags-not-valid", seed(0, 1, 1, b"<<000c03x", b"<<005x03hello", b"<<005c9", b"<<999c99short",
                                            b"a <<005c42 b <<003c01cde"))
    put("chat_line", "channel-tags", seed(0, 3, 0, b"[Party]Ann : hi", b"[Whisper]: empty", b"[Nope]Bob : x",
                                          b"[Guild", b"Ann:", b": starts"))
    put("chat_line", "long-wrapped", seed(0, 2, 2, b"Ann : <<200c05" + b"word " * 60))
    put("chat_line", "double-byte", seed(2, 0, 4, b"\xb0\xa1\xb0\xa1 : <<004c03\xb0\xa1\xb0\xa1" + b"\xb0\xa1" * 100,
                                         b"\xb0"))
    put("chat_line", "region-three-words", seed(1, 5, 6, b"Monster : " + b"grr " * 80))


def gm_world():
    """Streams for net_frames' populated world: GM replies that move, summon and watch the own
    character (1) and character 2, also to positions that are not numbers, petitions (one whose text
    runs past its payload), a character query, cleared bags with a large extra bag count, "/set"
    values, and a kick, encoded by the test peer's layouts."""
    nan = float("nan")
    inf = float("inf")
    place = lambda char_id, x, y, z, m=1: {"char_id": char_id, "map": m, "x": x, "y": y, "z": z}
    put("net_frames", "gm_moves", bytes([5]) + peer_stream(
        ("Gm_MoveToChar", place(1, 10.0, 0.0, 10.0)),
        ("Gm_MoveTo", place(1, 12.0, 0.0, 12.0, 2)),
        ("Gm_MoveMap", place(2, 20.0, 0.0, 20.0)),
        ("Gm_SummonChar", place(1, nan, 0.0, 1.0)),
        ("Gm_SummonCharTo", place(2, 1.0, inf, 1.0)),
        ("Gm_SummonParty", place(1, 3.0, 0.0, -inf)),
        ("Gm_Watch", {"map": 1, "x": nan, "y": 0.0, "z": 1.0e38}),
        ("Gm_Watch", {"map": 65535, "x": -3.0e9, "y": 0.0, "z": 3.0e9})))
    put("net_frames", "gm_replies", bytes([9]) + peer_stream(
        ("Gm_F501", {"code": 0}),
        ("Gm_F501", {"code": 0xF90C}),
        ("Gm_UqGet", {"petition": 4, "value1": 1, "value2": 2, "name": "Ann", "text": "25732570"}),
        ("Gm_UqGet", {"petition": 0}),
        ("Gm_UqCount", {"count": 2}),
        ("Gm_Query", {"grow": 7, "level": 3, "items": [{"slot": 1, "type": 1, "type_id": 1, "gem1": 1},
                                                       {"type": 30, "type_id": 3, "craft": "%s%n"}]}),
        ("Gm_Warning", {"text": "256e"}),
        ("Gm_Command", {"text": "25732573"}),
        ("Gm_SetStat", {"stat": 0, "value": 0xFFFFFFFF}),
        ("Gm_SetStat", {"stat": 200, "value": 1}),
        ("Gm_ClearInventory", {}),
        ("Gm_ClearEquipment", {}),
        ("Gm_GivePower", {"authority": 255}),
        ("Gm_Ban", {"days": 7}),
        ("Gm_Kick", {})) + struct.pack("<H", 2 + 4 + 31 + 2 + 3) + bytes.fromhex("01f20500") + bytes(8)
        + b"Bob".ljust(21, b"\0") + struct.pack("<H", 900) + b"abc")


def gm_commands():
    """The first byte chooses the region (bits 0-1); the rest are typed GM lines, a zero byte
    between two, Korean words in code page 949."""
    def seed(region, *lines):
        return bytes([region]) + b"\0".join(line if isinstance(line, bytes) else line.encode("cp949") for line in lines)

    put("gm_command", "moves", seed(0, "/bmove 10 20", "/bmove 1 99999999999 3", "/cmove 9", "/amove Bob",
                                    "/partysummon Bob 1 2 3", "/bsummon Bob -1 2", "/gmove 1 2 3 Guild"))
    put("gm_command", "names", seed(0, "/kick ABCDEFGHIJKLMNOPQRSTU", "/ban 7 Bob", "/ban 70000 Bob", "/set Bob STR 5",
                                    "/cwatch Bob", "/cwatch off", "/apower 260 Bob", "/silence 12 Bob"))
    put("gm_command", "korean", seed(1, "/명령어 hello %s%n", "/종족공지 빛 5 \"hi\"", "/킥 Bob", "/몹정보 5",
                                     "/서버제한", "/NPC생성 \"x\" 2", "/퀘스트추가 Bob \"q\""))
    put("gm_command", "quoted", seed(0, "/guildgrade \"My Guild\" Bob 3", "/notice 3 \"a \"\"b\"\"", "/imake \"Short Sword\" 2",
                                     "/mob \"5\"", "/eventadd w \"t x\"", "/wnotice Bob 4 \"unterminated"))


def mail():
    """Streams for net_frames' populated world: the mailbox opened with and without an account,
    letters listed and arriving (texts filling their fields, a payment letter), every answer with
    successes and refusals, bags and slots outside the inventory, money past the limit, encoded by
    the test peer's layouts; a second stream cut short inside a letter."""
    letter = {"letter_lo": 7, "letter_hi": 8, "text1": "x" * 21, "sender": "s" * 21, "text2": "y" * 21,
              "text": "%s%n" * 70, "item_type": 1, "item_type_id": 1, "item_count": 5, "durability": 9,
              "gems": "ffffffffffff", "craft": "c" * 21, "money": 4294967295, "payment": 1, "kind": 3,
              "sent": 0xFFFFFFFF, "read": 0}

    def sent(name, result, bag, slot, count):
        fields = {"result": result, "bag": bag, "slot": slot, "count": count}
        if name != "Letter_PaymentSent":
            fields["money"] = 4294967295
        return (name, fields)

    def ids(name, result):
        fields = {"result": result, "letter_lo": 7, "letter_hi": 8}
        if name == "Letter_Paid":
            fields["money"] = 5
        return (name, fields)

    put("net_frames", "mail_answers", bytes([5]) + peer_stream(
        ("Letter_Opened", {"result": 1}), ("Letter_Opened", {"result": 0, "account": "a" * 21}),
        ("Letter_Listed", letter), ("Letter_Arrived", dict(letter, read=1, kind=0)),
        ("Letter_AccountCreated", {"result": 0, "bag": 6, "slot": 0}),
        ("Letter_AccountCreated", {"result": 0, "bag": 1, "slot": 0}),
        sent("Letter_Sent", 0, 1, 0, 255), sent("Letter_Sent", 0, 0, 24, 1), sent("Letter_ReplySent", 6, 1, 0, 1),
        sent("Letter_PaymentSent", 0, 5, 23, 1), sent("Letter_PaymentSent", 9, 1, 0, 1),
        ids("Letter_Paid", 0), ids("Letter_Paid", 7), ids("Letter_Returned", 3), ("Letter_1D13", {}),
        ("Letter_MoneyTaken", {"amount": 4294967295}), ("Letter_MoneyTaken", {"amount": 1}),
        ("Letter_ItemTaken", {"bag": 5, "slot": 23, "count": 3, "type": 1, "type_id": 1, "craft": "z" * 21}),
        ("Letter_ItemTaken", {"bag": 255, "slot": 255}),
        ids("Letter_AttachmentCleared", 0), ids("Letter_AttachmentCleared", 2), ids("Letter_Deleted", 0),
        ids("Letter_Deleted", 1), ids("Letter_Returned", 0), ("Letter_AllDeleted", {"result": 1}),
        ("Letter_AllDeleted", {"result": 0})))
    whole = peer_stream(("Letter_Listed", letter))
    put("net_frames", "mail_short_letter", bytes([7]) + whole[:200] + peer_stream(("Letter_Opened", {"result": 0})))


def auction():
    """Seeds of auction_records (opcode index, window state, body) for every auction answer, and a
    net_frames stream of them: pages with records whose texts fill their fields, a previous page
    with an id 0, every result, claims naming places outside the bags, counts promising more than
    the body holds, encoded by the test peer's layouts."""
    sys.path.insert(0, os.path.join(HERE, "..", "peer"))
    import codec
    import messages
    offer = {"auction_id": 1, "price": 4294967295, "buyout": 4294967295, "end": 0xFFFFFFFF, "item_type": 1,
             "item_type_id": 1, "durability": 65535, "gems": "ffffffffffff", "count": 255, "craft": "c" * 21}
    claim = {"auction_id": 1, "state": 255, "end": 0x24DCF25A, "item_type": 1, "item_type_id": 1, "count": 9,
             "craft": "d" * 21}
    money = dict(claim, first=4294967295, second=1, unused=7)
    del money["state"]
    money["state"] = 3
    answers = [
        ("Auction_SearchPage", {"previous": 1, "next": 1, "offers": [offer, dict(offer, auction_id=2)]}),
        ("Auction_SimilarPage", {"count": 3, "offers": [offer]}),
        ("Auction_TurnedPage", {"previous": 1, "offers": [dict(offer, auction_id=0), offer]}),
        ("Auction_SellingListed", {"offers": [dict(offer, extra=5)]}),
        ("Auction_BiddingListed", {"offers": [offer]}),
        ("Auction_ItemClaimsListed", {"claims": [claim, claim]}),
        ("Auction_MoneyClaimsListed", {"claims": [money]}),
        ("Auction_Registered", dict(offer, result=0, bag=1, slot=0, taken=255, money=5)),
        ("Auction_Registered", dict(offer, result=0, bag=6, slot=24, taken=1, money=5)),
        ("Auction_Registered", {"result": 1}),
        ("Auction_SaleCancelled", dict(claim, result=0)),
        ("Auction_BoughtOut", dict(claim, result=0, money=0)),
        ("Auction_BoughtOut", {"result": 3}),
        ("Auction_BidAnswer", dict(offer, bid_auction_id=1, result=0, money=1)),
        ("Auction_BidAnswer", {"bid_auction_id": 1, "result": 5, "current": 4294967295}),
        ("Auction_ItemClaimed", {"result": 0, "auction_id": 1, "bag": 5, "slot": 23, "type": 1, "type_id": 1,
                                 "count": 1, "craft": "e" * 21}),
        ("Auction_ItemClaimed", {"result": 0, "auction_id": 1, "bag": 9, "slot": 99, "type": 1, "type_id": 1}),
        ("Auction_ItemClaimed", {"result": 2}),
        ("Auction_MoneyClaimed", {"result": 0, "auction_id": 1, "money": 0}),
        ("Auction_MoneyClaimed", {"result": 1}),
        ("Auction_OfferSold", money),
        ("Auction_OfferReturned", claim),
        ("Auction_OfferBid", {"auction_id": 1, "price": 4294967295, "item_type": 1, "item_type_id": 1}),
        ("Auction_BidWon", dict(claim, item_type=250)),
        ("Auction_BidReturned", money),
        ("Auction_ServerNotice", {"kind": 1}),
        ("Auction_InterestListed", {"offers": [offer]}),
        ("Auction_InterestAdded", dict(offer, result=0)),
        ("Auction_InterestAdded", {"result": 3}),
        ("Auction_InterestRemoved", {"auction_id": 1}),
        ("Auction_InterestCleared", {}),
    ]
    for i, (name, fields) in enumerate(answers):
        message = messages.find(messages.SERVER, name)
        payload = codec.encode_payload(message, fields)
        opcode = payload[0] | payload[1] << 8
        state = [0x01, 0x03, 0x0D, 0x21, 0x31, 0x02][i % 6]
        put("auction_records", "%02d_%s" % (i, name), bytes([opcode - 0x1C01, state]) + payload[2:])
    put("net_frames", "auction_answers", bytes([5]) + peer_stream(*answers))
    # A money-claim list promising four records and holding one and a half, framed whole.
    listed = codec.encode_payload(messages.find(messages.SERVER, "Auction_MoneyClaimsListed"),
                                  {"count": 4, "claims": [money, money]})[:3 + 53 + 26]
    put("net_frames", "auction_over_counted", bytes([3]) + struct.pack("<H", len(listed) + 2) + listed
        + peer_stream(("Auction_ServerNotice", {})))


def mall_bank_gifts():
    """A stream for net_frames' populated world: item-mall points, purchases (records in the
    equipment and outside the bags) and gifts, gift notices with and without items, bank and gift
    entries at and past 240, take-outs into bag 0 and slot 24, the item-mall button's answers, the
    timed-service notices and product texts filling their fields, encoded by the test peer's
    layouts."""
    def entries(*indices):
        return [{"slot": i, "type": 1, "type_id": 1, "count": 255} for i in indices]

    def take(name, field, index, bag, slot):
        return (name, {field: index, "bag": bag, "slot": slot})

    put("net_frames", "mall_bank_gifts", bytes([5]) + peer_stream(
        ("PointShop_List", {"points": 4294967295, "count": 2,
                            "records": [{"product": "p" * 21, "value1": 1, "value2": 2}] * 2}),
        ("PointShop_Buy", {"result": 0, "balance": 1, "product": "PACK1", "count": 4, "items": [
            {"bag": b, "slot": s, "type": 1, "type_id": 1, "count": 9} for b, s in ((0, 0), (1, 0), (6, 1), (5, 24))]}),
        ("PointShop_Buy", {"result": 3}), ("PointShop_Buy", {"result": 200}),
        ("PointShop_Gift", {"result": 0, "receiver": "r" * 21, "points": 5, "product": "PACK2"}),
        ("PointShop_Gift", {"result": 9}),
        ("PointShop_2604", {"sender": "s" * 21, "product": "PACK1", "count": 0}),
        ("PointShop_2604", {"sender": "s", "product": "PACK1", "count": 3, "gifts": entries(0, 240, 255)}),
        ("PointShop_Points", {"points": 0}),
        ("Gift_Slot", {"count": 3, "slots": entries(4, 239, 240)}),
        take("Gift_Take", "gift_slot", 4, 1, 0), take("Gift_Take", "gift_slot", 239, 0, 0),
        take("Gift_Take", "gift_slot", 250, 1, 1), take("Gift_Take", "gift_slot", 5, 1, 24),
        ("Gift_SlotClear", {"count": 2, "slots": [239, 255]}),
        ("Bank_Slot", {"count": 3, "slots": entries(3, 239, 255)}),
        take("Bank_TakeItem", "bank_slot", 3, 2, 23), take("Bank_TakeItem", "bank_slot", 240, 2, 2),
        take("Bank_TakeItem", "bank_slot", 239, 9, 9),
        ("ItemBox_Open", {"result": 1}), ("ItemBox_Open", {"result": 0}),
        ("Bank_Time", {"kind": 1, "time": 4294967295}), ("Bank_Time", {"kind": 4, "time": 93784}),
        ("Bank_Time", {"kind": 255, "time": 0}),
        ("Bank_B104", {"seconds": 4294967295}), ("Bank_B104", {"seconds": 60}),
        ("Bank_B105", {"seconds": 4294967295}),
        ("Bank_B106", {"count": 2, "records": [{"product": "PACK1", "text": "t" * 51, "value": 7},
                                                {"product": "q" * 21, "text": "", "value": 0}]})))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    for target in ("net_frames", "tables", "tq_command", "tq_ini", "archive_index", "zip", "unpack", "wav", "dds", "image",
                   "sys_msg", "word_filter", "config_ini", "deployment", "smodel", "smodelanimation",
                   "smeshanimation", "terrain_field", "water", "sdungeonscene", "entity_group", "static_text", "world_file", "zone_tables",
                   "sort_list", "live_world", "live_services", "quest_reply", "chat_line", "gm_command"):
        shutil.rmtree(os.path.join(CORPUS, target), ignore_errors=True)
    frames(sys.argv[1])
    own_world()
    monsters_and_npcs()
    shop_and_trade()
    self_shops()
    crafting()
    guild_and_community()
    duels()
    gamble_game()
    party_world()
    revival()
    items_world()
    combat_world()
    gm_world()
    mail()
    auction()
    mall_bank_gifts()
    data_folder(sys.argv[2])
    scenery(sys.argv[2])
    actor_models()
    item_models(sys.argv[2])
    dungeons()
    scenery_sections()
    zips()
    unpacks()
    waves()
    ddses()
    terrain()
    images(sys.argv[3:])
    static_texts()
    quest_replies()
    world_files()
    sort_lists()
    live_world()
    live_services()
    chat_lines()
    gm_commands()


if __name__ == "__main__":
    main()
