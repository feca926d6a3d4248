#!/usr/bin/python3
"""Writes the frames table of the server-message unpacker test from the test peer's layouts.

    gen_server_frames.py OUTPUT

For every server message of the peer's SERVER table that the client unpacks, a few cases: sample
values, texts that fill their whole field, boundary record counts (at the capacity and one above),
and truncated bodies. Each case is one line:

    label <TAB> payload hex <TAB> expected receiver call <TAB> 1 if a packet error is expected, else 0

The expected call is "On<Name>" followed by the arguments, each as the recording receiver writes it:
integers in decimal, floats as "f" and their bit pattern in hex, texts as "t:" and the hex of their
bytes up to the terminator, blocks as "b:" and their hex, record arrays as "r:" and the hex of the
records kept. A short body reads as zeros; a count is cut to the records that fit the receiving
buffer and the payload (that is an error too); a text field reports only when none of it arrived.
"""

import os
import random
import struct
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "peer"))

import codec  # noqa: E402
import messages  # noqa: E402
import messages_server_game  # noqa: E402

# Opcodes the dispatcher handles itself or passes to OnUnhandledPacket unread (the mail family
# and the auction family among them: their handlers read the bodies).
NOT_UNPACKED = ({0x0B1B, 0x0509, 0x0114, 0x0115, 0x0809, 0x080A} | set(range(0x1D02, 0x1D1D))
                | set(range(0x1C01, 0x1C18)))

# The largest payload a frame carries (opcode included).
MAX_PAYLOAD = 8192

# Capacity of the receiving buffer of each counted array: message name -> {array field: records}.
CAPACITY = {
    "Server_List": {"servers": 48},
    "Login_CardChallenge": {"cells": 20},
    "GameServer_A303": {"data": 4092},
    "Char_ActiveBuffs": {"buffs": 256},
    "Char_QuickSlots": {"slots": 256},
    "Char_Skills": {"skills": 300},
    "Char_Inventory": {"items": 255},
}
CAPACITY.update(messages_server_game.SERVER_CAPACITY)


class Expect:
    """Reads a body as the client's packet reader does (zeros past the end) and notes errors."""

    def __init__(self, body):
        self.body = body
        self.pos = 0
        self.error = False

    def left(self):
        return max(0, len(self.body) - self.pos)

    def take(self, n):
        chunk = self.body[self.pos:self.pos + n]
        self.pos += len(chunk)
        if len(chunk) < n:
            self.error = True
            chunk += bytes(n - len(chunk))
        return chunk

    def text(self, n):
        if self.left() == 0:
            self.error = True
            return bytes(n)
        return self.take(min(n, self.left())).ljust(n, b"\0")


def record_size(fields):
    if isinstance(fields, str):
        return codec.struct.calcsize(codec._NUMBERS[fields])
    return sum(f.size for f in fields)


def number_arg(kind, raw):
    v = struct.unpack(codec._NUMBERS[kind], raw)[0]
    if kind == "f32":
        return "f%08x" % struct.unpack("<I", raw)[0]
    return str(v)


def text_arg(raw):
    zero = raw.find(b"\0")
    return "t:" + (raw if zero < 0 else raw[:zero]).hex()


def generic_args(message, body):
    """Arguments of a message whose receiver operation takes its fields in wire order."""
    r = Expect(body)
    args = []
    values = {}
    count_at = {}
    caps = CAPACITY.get(message.name, {})
    for f in message.fields:
        if f.when is not None and not f.when(values):
            continue
        k = f.kind
        if k in codec._NUMBERS:
            raw = r.take(f.size)
            values[f.name] = struct.unpack(codec._NUMBERS[k], raw)[0]
            count_at[f.name] = len(args)
            args.append(number_arg(k, raw))
        elif k == "char":
            raw = r.text(f.size)
            values[f.name] = raw
            args.append(text_arg(raw))
        elif k == "block":
            args.append("b:" + r.take(f.size).hex())
        elif k == "ipv4":
            args.append(str(struct.unpack("<I", r.take(4))[0]))
        elif k in ("array", "sized"):
            size = 1 if k == "sized" else record_size(f.fields)
            wanted = values[f.count] if isinstance(f.count, str) else f.count
            kept = min(wanted, caps.get(f.name, wanted), r.left() // size)
            if kept != wanted:
                r.error = True
            data = r.take(kept * size)
            r.pos += min((wanted - kept) * size, r.left())
            if isinstance(f.count, str):
                args[count_at[f.count]] = str(kept)
            args.append("r:" + data.hex())
        else:
            raise ValueError("%s: no generic arguments for field kind %s" % (message.name, k))
    return args, r.error


# ---- messages whose receiver arguments are not their fields in wire order ----

def args_list_entry(message, body):
    r = Expect(body)
    slot = r.take(1)[0]
    char_id = struct.unpack("<I", r.take(4))[0]
    args = [str(slot), str(char_id)]
    if char_id == 0:
        args += ["0"] * 19 + ["b:" + bytes(8).hex(), "b:" + bytes(8).hex(), "b:" + bytes(21).hex(),
                              "b:" + bytes(6).hex()]
        return args, r.error
    args.append(str(struct.unpack("<I", r.take(4))[0]))
    args.append(str(struct.unpack("<H", r.take(2))[0]))
    args += [str(b) for b in r.take(7)]
    args += [str(v) for v in struct.unpack("<10H", r.take(20))]
    types = r.take(8)
    args += ["b:" + types.hex(), "b:" + r.take(8).hex()]
    name = bytearray(r.take(21))
    name[18] = 0  # kept zero so that the name always ends
    args.append("b:" + bytes(name).hex())
    args.append("b:" + (r.take(6) if types[7] else bytes(6)).hex())
    return args, r.error


def args_details(message, body):
    args, error = generic_args(message, body)
    # the four counters go to the receiver as one 16-byte block
    counters = b"".join(struct.pack("<I", int(a)) for a in args[13:17])
    return args[:13] + ["b:" + counters.hex()] + args[17:], error


def args_inventory(message, body):
    r = Expect(body)
    wanted = r.take(1)[0]
    kept = min(wanted, r.left() // 34)
    if kept != wanted:
        r.error = True
    cells = 144
    types, ids, counts = bytearray(cells), bytearray(cells), bytearray(cells)
    dur = [0] * cells
    gems = [bytearray(cells) for _ in range(6)]
    texts = [b""] * cells
    for _ in range(kept):
        rec = r.take(34)
        bag, slot = rec[0], rec[1]
        if bag >= 6 or slot >= 24:
            r.error = True
            continue
        at = bag * 24 + slot
        types[at], ids[at] = rec[2], rec[3]
        dur[at] = struct.unpack_from("<H", rec, 4)[0]
        for g in range(6):
            gems[g][at] = rec[6 + g]
        counts[at] = rec[12]
        texts[at] = rec[13:33]
    args = ["6", "b:" + types.hex(), "b:" + ids.hex(), "b:" + counts.hex(),
            "w:" + ",".join(str(d) for d in dur)]
    args += ["b:" + g.hex() for g in gems]
    args.append("T:" + ",".join(text_arg(t.ljust(21, b"\0"))[2:] for t in texts))
    return args, r.error


def args_skills(message, body):
    r = Expect(body)
    wanted = r.take(1)[0]
    kept = min(wanted, 300, r.left() // 8)
    if kept != wanted:
        r.error = True
    recs = [struct.unpack("<HBBI", r.take(8)) for _ in range(kept)]
    return [str(kept),
            "w:" + ",".join(str(x[0]) for x in recs),
            "b:" + bytes(x[1] for x in recs).hex(),
            "b:" + bytes(x[2] for x in recs).hex(),
            "d:" + ",".join(str(x[3]) for x in recs)], r.error


def args_0116(message, body):
    r = Expect(body)
    return ["w:" + ",".join(str(v) for v in struct.unpack("<21H", r.take(42)))], r.error


def args_card_challenge(message, body):
    r = Expect(body)
    text = r.take(15)
    wanted = r.take(1)[0]
    kept = min(wanted, 20, r.left() // 2)
    if kept != wanted:
        r.error = True
    cells = struct.unpack("<%dH" % kept, r.take(2 * kept))
    return [text_arg(text), str(kept), "w:" + ",".join(str(c) for c in cells)], r.error


def args_server_move(message, body):
    r = Expect(body)
    address = struct.unpack("<I", r.take(4))[0]
    r.take(32)
    return [str(address)], r.error


SPECIAL = {
    "Char_ListEntry": args_list_entry,
    "Char_Details": args_details,
    "Char_Inventory": args_inventory,
    "Char_Skills": args_skills,
    "Char_0116": args_0116,
    "Login_CardChallenge": args_card_challenge,
    "Char_ServerMove": args_server_move,
}
SPECIAL.update(getattr(messages, "SERVER_SPECIAL_ARGS", {}))

# Receiver operation of messages whose operation is not On<Name>, with constant arguments.
OPERATION = {}
OPERATION.update(getattr(messages, "SERVER_OPERATION", {}))


# ---- own character family ----

def item_args(r, with_bag=True):
    bag, slot, typ, tid, count = r.take(5)
    dur = struct.unpack("<H", r.take(2))[0]
    gems = list(r.take(6))
    craft = r.text(21)
    out = [str(bag)] if with_bag else []
    return out + [str(x) for x in (slot, typ, tid, count, dur)] + [str(g) for g in gems] + [text_arg(craft)], bag


def args_item_move(message, body):
    r = Expect(body)
    a, bag_a = item_args(r)
    b, bag_b = item_args(r)
    tail_a, tail_b = a[1:], b[1:]

    def extra():
        return [str(struct.unpack("<I", r.take(4))[0])]

    if bag_a == 100:
        if bag_b != 100:
            return [a[1]] + b + extra(), r.error, "OnItem_MoveFrom100"
        return tail_a + tail_b, r.error, "OnItem_MoveIn100"
    if bag_a == 255:
        if bag_b == 255:
            return tail_a + tail_b, r.error, "OnItem_MoveIn255"
        if bag_b == 100:
            return None, r.error, None
        return [a[1]] + b + extra(), r.error, "OnItem_MoveFrom255"
    if bag_a == 200:
        if bag_b == 200:
            return None, r.error, None
        return [a[1]] + b + extra(), r.error, "OnItem_MoveFrom200"
    to = {100: "OnItem_MoveTo100", 255: "OnItem_MoveTo255", 200: "OnItem_MoveTo200"}
    if bag_b in to:
        return a[:2] + tail_b, r.error, to[bag_b]
    return a + b, r.error, "OnItem_Move"


def args_pickup(message, body):
    r = Expect(body)
    bag = r.take(1)[0]
    if bag == 0:
        return ["0", str(r.take(1)[0])] + ["0"] * 10 + ["t:"], r.error
    rest = Expect(body)
    rest.pos = 0
    out, _ = item_args(rest)
    return out, rest.error


def args_reset_stats(message, body):
    r = Expect(body)
    result = r.take(1)[0]
    values = struct.unpack("<7H", r.take(14)) if result == 1 else (0,) * 7
    return [str(result)] + [str(v) for v in values], r.error


def args_skill_reset(message, body):
    r = Expect(body)
    result = r.take(1)[0]
    points = flag = 0
    if result == 1:
        points = struct.unpack("<H", r.take(2))[0]
        if r.left() > 0:
            flag = r.take(1)[0]
    return [str(result), str(points), str(flag)], r.error


def args_exp_change(message, body):
    # The peer speaks the sample region's layout (feature 17: a bonus after the change); this test
    # runs without a feature table, so the client reads the change alone and leaves the bonus.
    r = Expect(body)
    return [str(struct.unpack("<i", r.take(4))[0])], r.error


SPECIAL.update({
    "Char_ExpChange": args_exp_change,
    "Item_Move": args_item_move,
    "Item_Pickup": args_pickup,
    "Char_ResetStats": args_reset_stats,
    "Skill_Reset": args_skill_reset,
})
OPERATION["UnionParty_Break"] = ("OnUnionParty_Break", ["1"])


# ---- details of others, movement and combat ----

def u8s(r, n):
    return [str(b) for b in r.take(n)]


def args_appearance(message, body):
    r = Expect(body)
    args = [str(struct.unpack("<I", r.take(4))[0])] + u8s(r, 11) + [str(struct.unpack("<I", r.take(4))[0])]
    groups = r.take(24)
    types, ids, enchants = groups[0::3], groups[1::3], groups[2::3]
    name = r.text(21)
    emblem = r.take(6) if types[7] else bytes(6)
    guild = r.text(25)
    return args + ["b:" + types.hex(), "b:" + ids.hex(), "b:" + enchants.hex(), text_arg(name), text_arg(guild),
                   "b:" + emblem.hex()], r.error


def args_inspect(message, body):
    r = Expect(body)
    wanted = r.take(1)[0]
    kept = min(wanted, 13, r.left() // 32)
    if kept != wanted:
        r.error = True
    block = bytes([0, 0, kept]) + r.take(kept * 32)
    return ["b:" + block.ljust(3 + 13 * 32, b"\0").hex()], r.error


def args_move(message, body):
    r = Expect(body)
    char_id = struct.unpack("<I", r.take(4))[0]
    flags = r.take(1)[0]
    direction = struct.unpack("<H", r.take(2))[0]
    xyz = [number_arg("f32", r.take(4)) for _ in range(3)]
    return [str(char_id), str(flags & 0x3F), str((flags >> 6) & 1), "0" if flags & 0x80 else "1",
            str(direction)] + xyz, r.error


def args_equipment(message, body):
    r = Expect(body)
    char_id = struct.unpack("<I", r.take(4))[0]
    slot, typ, tid, enchant = r.take(4)
    emblem = r.take(6) if typ in (24, 39) else bytes(6)
    return [str(char_id), str(slot), str(typ), str(tid), str(enchant), "b:" + emblem.hex()], r.error


def args_0523(message, body):
    r = Expect(body)
    char_id = struct.unpack("<I", r.take(4))[0]
    flag = r.take(1)[0]
    title = b""
    if flag:
        wanted = r.take(1)[0]
        kept = min(wanted, 124, r.left())
        if kept != wanted:
            r.error = True
        title = r.take(kept)
    return [str(char_id), str(flag), text_arg(title)], r.error


SPECIAL.update({
    "User_Appearance": args_appearance,
    "User_Inspect": args_inspect,
    "Char_Move": args_move,
    "Char_Equipment": args_equipment,
    "Char_0523": args_0523,
})
OPERATION[0x0508] = ("OnChar_Level", ["0"])
OPERATION[0x051E] = ("OnChar_Level", ["1"])


# ---- NPC shop, storage, crafting and quests ----

def args_shop_list(message, body):
    r = Expect(body)
    wanted = r.take(1)[0]
    kept = min(wanted, 20, r.left() // 2)
    if kept != wanted:
        r.error = True
    pairs = r.take(2 * kept)
    return [str(kept), "b:" + pairs[0::2].ljust(20, b"\0").hex(), "b:" + pairs[1::2].ljust(20, b"\0").hex()], r.error


def inventory_args(r):
    bag, slot, typ, tid = r.take(4)
    dur = struct.unpack("<H", r.take(2))[0]
    gems = list(r.take(6))
    count = r.take(1)[0]
    craft = r.text(21)
    return [str(x) for x in [bag, slot, typ, tid, dur] + gems + [count]] + [text_arg(craft)]


def args_storage(message, body):
    r = Expect(body)
    money = struct.unpack("<I", r.take(4))[0]
    wanted = r.take(1)[0]
    kept = min(wanted, r.left() // 33)
    if kept != wanted:
        r.error = True
    calls = []
    for _ in range(kept):
        slot, typ, tid = r.take(3)
        dur = struct.unpack("<H", r.take(2))[0]
        gems = list(r.take(6))
        count = r.take(1)[0]
        craft = r.text(21)
        calls.append("OnShop_0711 " + " ".join([str(x) for x in [money, slot, typ, tid, count, dur] + gems]
                                               + [text_arg(craft)]))
    return calls, r.error, "*"


def args_compose(message, body):
    r = Expect(body)
    result = r.take(1)[0]
    if result != 0:
        return [str(result), "0", "0", "t:"], r.error
    bag, slot = r.take(2)
    return [str(result), str(bag), str(slot), text_arg(r.text(21))], r.error


def args_craft_result(message, body):
    r = Expect(body)
    result = r.take(1)[0]
    if result != 0:
        return [str(result)] + ["0"] * 12 + ["t:"], r.error
    return [str(result)] + inventory_args(r), r.error


def args_quest_0906(message, body):
    r = Expect(body)
    wanted = r.take(1)[0]
    if wanted == 0:
        return None, r.error, None
    kept = min(wanted, 256, r.left() // 3)
    if kept != wanted:
        r.error = True
    return [str(kept), "r:" + r.take(3 * kept).hex()], r.error


SPECIAL.update({
    "Shop_List": args_shop_list,
    "Shop_0711": args_storage,
    "ItemCompose_Make": args_compose,
    "Craft_080B": args_craft_result,
    "Craft_080D": args_craft_result,
    "Quest_0906": args_quest_0906,
})


# ---- party and guild ----

def member_image(r, capacity):
    head = bytearray(r.take(67))
    head[24] = 0  # the name is kept terminated
    wanted = head[66]
    kept = min(wanted, capacity, r.left() // 7)
    if kept != wanted:
        r.error = True
    head[66] = kept
    return bytes(head) + r.take(7 * kept)


def args_party_join(message, body):
    r = Expect(body)
    leader = r.take(1)[0]
    wanted = r.take(1)[0]
    kept = min(wanted, 8, r.left() // 67)
    if kept != wanted:
        r.error = True
    slots = b"".join(member_image(r, 256).ljust(1859, b"\0") for _ in range(kept))
    return [str(leader), str(kept), "b:" + slots.ljust(8 * 1859, b"\0").hex()], r.error


def args_member(message, body):
    r = Expect(body)
    return ["b:" + member_image(r, 255).ljust(67 + 255 * 7, b"\0").hex()], r.error


def args_union_member(message, body):
    r = Expect(body)
    position = r.take(2)
    return ["b:" + (position + member_image(r, 255)).ljust(2 + 67 + 255 * 7, b"\0").hex()], r.error


def args_0b0b(message, body):
    r = Expect(body)
    leader, sub, value1 = r.take(3)
    division = struct.unpack("<H", r.take(2))[0]
    value2, auto = r.take(2)
    wanted = r.take(1)[0]
    kept = min(wanted, 30, r.left() // 69)
    if kept != wanted:
        r.error = True
    slots = b""
    for _ in range(kept):
        slots += (r.take(2) + member_image(r, 256)).ljust(1861, b"\0")
    return [str(v) for v in (leader, sub, value1, division, value2, auto, kept)] + \
        ["b:" + slots.ljust(30 * 1861, b"\0").hex()], r.error


def args_0d21(message, body):
    args, error = generic_args(message, body)
    return args[:4], error


def warehouse_args(r):
    slot, typ, tid = r.take(3)
    dur = struct.unpack("<H", r.take(2))[0]
    gems = list(r.take(6))
    count = r.take(1)[0]
    craft = r.text(21)
    return [str(x) for x in [slot, typ, tid, count, dur] + gems] + [text_arg(craft)]


def args_guild_store(message, body):
    r = Expect(body)
    wanted = r.take(1)[0]
    kept = min(wanted, r.left() // 33)
    if kept != wanted:
        r.error = True
    return ["OnGuild_StoreItem " + " ".join(warehouse_args(r)) for _ in range(kept)], r.error, "*"


def args_guild_store2(message, body):
    r = Expect(body)
    args = warehouse_args(r)
    return args + [str(struct.unpack("<I", r.take(4))[0])], r.error


SPECIAL.update({
    "Party_Join": args_party_join,
    "Party_0B04": args_member,
    "UnionParty_Join": args_union_member,
    "Party_0B0B": args_0b0b,
    "Guild_0D21": args_0d21,
    "Guild_StoreItem": args_guild_store,
    "Guild_StoreItem2": args_guild_store2,
    "Guild_0D32": args_guild_store2,
})
# Party and union-party member status share their operations; a trailing flag tells them apart.
for party, union in ((0x0C01, 0x0C0A), (0x0C02, 0x0C0B), (0x0C03, 0x0C0C), (0x0C04, 0x0C0E), (0x0C05, 0x0C10),
                     (0x0C06, 0x0C11), (0x0C07, 0x0C12), (0x0C08, 0x0C0D), (0x0C09, 0x0C13), (0x0B08, 0x0C14)):
    name = "On" + messages.SERVER[party].name
    OPERATION[party] = (name, [], ["0"])
    OPERATION[union] = (name, [], ["1"])


# ---- NPCs, priest and chat ----

def args_priest(message, body):
    r = Expect(body)
    result = r.take(1)[0]
    values = [0] * 5
    if result == 1:
        values = list(struct.unpack("<HH", r.take(4))) + list(r.take(3))
    return [str(result)] + [str(v) for v in values], r.error


def chat_text(r, wanted, capacity):
    kept = min(wanted, capacity, r.left())
    if kept != wanted:
        r.error = True
    text = r.take(kept)
    r.pos += min(wanted - kept, r.left())
    return kept, text


CHAT_NORMAL_FLAGS = {0x1101: (0, 0), 0x1105: (0, 1), 0xF101: (1, 0), 0xF105: (1, 1)}
WHISPER_KIND = {0x1102: (0, None), 0xF102: (1, None), 0x1103: (0, 1), 0xF103: (1, 1), 0x1104: (0, 2),
                0xF104: (1, 2), 0x1108: (0, 3)}


def args_chat_normal(message, body):
    r = Expect(body)
    speaker = struct.unpack("<I", r.take(4))[0]
    n, text = chat_text(r, r.take(1)[0], 128)
    gm, party = CHAT_NORMAL_FLAGS[message.opcode]
    return [str(gm), str(party), str(speaker), str(n), text_arg(text)], r.error


def args_chat_whisper(message, body):
    r = Expect(body)
    if message.opcode == 0x1109:
        pane = r.take(1)[0]
        mob = r.take(4)
        n, text = chat_text(r, r.take(1)[0], 128)
        return ["0", "0", "4" if pane == 0 else "5", "b:" + mob.hex(), str(n), text_arg(text)], r.error
    gm, variant = WHISPER_KIND[message.opcode]
    echo = 0
    if variant is None:
        echo = r.take(1)[0]
        variant = 0
    name = r.text(21)
    n, text = chat_text(r, r.take(1)[0], 128)
    return [str(echo), str(gm), str(variant), text_arg(name), str(n), text_arg(text)], r.error


def args_chat_area(message, body):
    r = Expect(body)
    speaker = struct.unpack("<I", r.take(4))[0]
    n, text = chat_text(r, r.take(1)[0], 128)
    return [str(speaker), str(n), text_arg(text)], r.error


def args_chat_1111(message, body):
    r = Expect(body)
    name = r.text(21)
    n, text = chat_text(r, r.take(1)[0], 128)
    return [text_arg(name), str(n), text_arg(text)], r.error


def args_chat_1112(message, body):
    r = Expect(body)
    r.take(4)
    n, text = chat_text(r, r.take(1)[0], 1024)
    return [text_arg(text)], r.error


def args_gm_f106(message, body):
    r = Expect(body)
    n, text = chat_text(r, struct.unpack("<H", r.take(2))[0], 2000)
    return [str(n), text_arg(text)], r.error


SPECIAL.update({
    "Priest_0F01": args_priest,
    "Chat_Normal": args_chat_normal,
    "Chat_Whisper": args_chat_whisper,
    "Chat_Area": args_chat_area,
    "Chat_1111": args_chat_1111,
    "Chat_1112": args_chat_1112,
    "GmChat_F106": args_gm_f106,
})


# ---- community, shops, gift box, item box and warehouse ----

def memo_entry(r, head_size, name_end):
    head = bytearray(r.take(head_size))
    head[name_end] = 0
    kept, memo = chat_text(r, head[head_size - 1], 51)
    head[head_size - 1] = kept
    return bytes(head) + memo


def args_friend_list(message, body):
    r = Expect(body)
    wanted = r.take(1)[0]
    kept = min(wanted, r.left() // 28)
    if kept != wanted:
        r.error = True
    return ["OnFriend_List b:" + memo_entry(r, 28, 26).ljust(80, b"\0").hex() for _ in range(kept)], r.error, "*"


def args_block_list(message, body):
    r = Expect(body)
    wanted = r.take(1)[0]
    kept = min(wanted, r.left() // 26)
    if kept != wanted:
        r.error = True
    return ["OnBlock_List b:" + memo_entry(r, 26, 24).ljust(78, b"\0").hex() for _ in range(kept)], r.error, "*"


def args_memo(message, body):
    r = Expect(body)
    char_id = struct.unpack("<I", r.take(4))[0]
    n, memo = chat_text(r, r.take(1)[0], 51)
    return [str(char_id), str(n), text_arg(memo)], r.error


def per_entry(name, size, fmt):
    def fn(message, body):
        r = Expect(body)
        wanted = r.take(1)[0]
        kept = min(wanted, r.left() // size)
        if kept != wanted:
            r.error = True
        return [name + " " + fmt(r) for _ in range(kept)], r.error, "*"
    return fn


def slot_entry_text(r):
    return " ".join(str(b) for b in r.take(4))


def args_selfshop_buy(message, body):
    r = Expect(body)
    result = r.take(1)[0]
    if result != 1:
        return [str(result)] + ["0"] * 9 + ["b:" + bytes(6).hex(), "t:"], r.error
    money = struct.unpack("<I", r.take(4))[0]
    small = list(r.take(7))
    dur = struct.unpack("<H", r.take(2))[0]
    gems = r.take(6)
    craft = r.text(21)
    return [str(result), str(money)] + [str(v) for v in small] + [str(dur), "b:" + gems.hex(), text_arg(craft)], r.error


def args_point_buy(message, body):
    r = Expect(body)
    result = r.take(1)[0]
    if result != 0:
        return [str(result), "0", "t:", "0", "0", "0", "r:"], r.error
    balance = struct.unpack("<I", r.take(4))[0]
    product = r.text(21)
    v1, v2 = struct.unpack("<II", r.take(8))
    wanted = r.take(1)[0]
    kept = min(wanted, 24, r.left() // 5)
    if kept != wanted:
        r.error = True
    records = r.take(5 * kept)
    return [str(result), str(balance), text_arg(product), str(v1), str(v2), str(kept), "r:" + records.hex()], r.error


def args_point_gift(message, body):
    r = Expect(body)
    result = r.take(1)[0]
    if result != 0:
        return [str(result), "t:", "0", "t:", "0", "0"], r.error
    name = r.text(21)
    points = struct.unpack("<I", r.take(4))[0]
    product = r.text(21)
    v1, v2 = struct.unpack("<II", r.take(8))
    return [str(result), text_arg(name), str(points), text_arg(product), str(v1), str(v2)], r.error


def args_point_2604(message, body):
    r = Expect(body)
    sender = text_arg(r.text(21))
    product = text_arg(r.text(21))
    wanted = r.take(1)[0]
    kept = min(wanted, r.left() // 4)
    if kept != wanted:
        r.error = True
    calls = ["OnPointShop_2604 %s %s 255 0 0 %d" % (sender, product, kept)]
    calls += ["OnPointShop_2604 %s %s %s" % (sender, product, slot_entry_text(r)) for _ in range(kept)]
    return calls, r.error, "*"


def args_itembox_2702(message, body):
    r = Expect(body)
    return warehouse_args(r), r.error


SPECIAL.update({
    "Friend_List": args_friend_list,
    "Block_List": args_block_list,
    "Friend_Memo": args_memo,
    "Block_Memo": args_memo,
    "PartyFinder_Entry": per_entry("OnPartyFinder_Entry", 23, lambda r: "b:" + r.take(23).hex()),
    "SelfShop_Buy": args_selfshop_buy,
    "PointShop_Buy": args_point_buy,
    "PointShop_Gift": args_point_gift,
    "PointShop_2604": args_point_2604,
    "Gift_Slot": per_entry("OnGift_Slot", 4, slot_entry_text),
    "Bank_Slot": per_entry("OnBank_Slot", 4, slot_entry_text),
    "Gift_SlotClear": per_entry("OnGift_SlotClear", 1, lambda r: str(r.take(1)[0])),
    "ItemBox_Item": per_entry("OnItemBox_Item", 33, lambda r: " ".join(warehouse_args(r))),
    "ItemBox_2702": args_itembox_2702,
})
OPERATION["ItemBox_Open"] = ("OnItemBox_Open", ["0"])


# ---- GM command replies ----

def args_uq_get(message, body):
    r = Expect(body)
    petition = struct.unpack("<H", r.take(2))[0]
    if petition == 0:
        return None, r.error, None
    v1, v2 = struct.unpack("<II", r.take(8))
    name = r.text(21)
    n, text = chat_text(r, struct.unpack("<H", r.take(2))[0], 1000)
    return [str(petition), str(v1), str(v2), text_arg(name), str(n), text_arg(text)], r.error


def notice(capacity):
    def fn(message, body):
        r = Expect(body)
        n, text = chat_text(r, r.take(1)[0], capacity)
        return [text_arg(text)], r.error
    return fn


def args_query(message, body):
    r = Expect(body)
    head = r.take(34)
    wanted = r.take(1)[0]
    kept = min(wanted, 13, r.left() // 32)
    if kept != wanted:
        r.error = True
    image = head + bytes([kept]) + r.take(32 * kept)
    return ["b:" + image.ljust(35 + 13 * 32, b"\0").hex()], r.error


SPECIAL.update({
    "Gm_UqGet": args_uq_get,
    "Gm_Command": notice(256),
    "Gm_Query": args_query,
})
for _name in ("Gm_NoticeGm", "Gm_NoticeChat", "Gm_NoticeWhisper", "Gm_NoticeZone", "Gm_NoticeCountry", "Gm_Notice",
              "Gm_Warning"):
    SPECIAL[_name] = notice(1024)


def expected(message, body):
    if not message.fields:
        return [], False
    fn = SPECIAL.get(message.name)
    if fn is None:
        return generic_args(message, body)
    return fn(message, body)


def expected_call(message, body):
    """(the calls as one text, "-" when no operation is called; packet error expected)."""
    result = expected(message, body)
    operation = OPERATION.get(message.opcode) or OPERATION.get(message.name, ("On" + message.name, []))
    if len(result) == 3:
        args, error, name = result
        if name is None:
            return "-", error
        if name == "*":  # the special function wrote whole calls, one per record
            return " | ".join(args) if args else "-", error
        operation = (name, [])
    else:
        args, error = result
    suffix = list(operation[2]) if len(operation) > 2 else []
    return " ".join([operation[0]] + list(operation[1]) + args + suffix), error


# ---- sample values ----

def sample_value(f, rng, full_text, count_override):
    k = f.kind
    if k in ("u8", "u16", "u32"):
        return rng.randrange(0, 1 << (8 * f.size))
    if k in ("i8", "i16", "i32"):
        half = 1 << (8 * f.size - 1)
        return rng.randrange(-half, half)
    if k == "f32":
        return struct.unpack("<f", struct.pack("<f", rng.uniform(-5000, 5000)))[0]
    if k == "f64":
        return rng.uniform(-5000, 5000)
    if k == "char":
        n = f.size if full_text else rng.randrange(1, f.size)
        return "".join(chr(rng.randrange(0x21, 0x7F)) for _ in range(n))
    if k == "block":
        return bytes(rng.randrange(256) for _ in range(f.size)).hex()
    if k == "ipv4":
        return ".".join(str(rng.randrange(256)) for _ in range(4))
    if k == "sized":
        n = count_override if count_override is not None else rng.randrange(0, 12)
        return bytes(rng.randrange(256) for _ in range(n)).hex()
    if k == "array":
        n = count_override if count_override is not None else rng.randrange(1, 4)
        if isinstance(f.count, int):
            n = f.count
        if isinstance(f.fields, str):
            return [sample_value(codec.Field("", f.fields, record_size(f.fields)), rng, False, None)
                    for _ in range(n)]
        return [sample_values(f.fields, rng, full_text, None) for _ in range(n)]
    raise ValueError("no sample for kind " + k)


def sample_values(fields, rng, full_text, counts):
    values = {}
    count_names = {f.count for f in fields if f.kind in ("array", "sized") and isinstance(f.count, str)}
    for f in fields:
        if f.when is not None and not f.when(values):
            continue
        if f.name in count_names:
            continue
        values[f.name] = sample_value(f, rng, full_text, (counts or {}).get(f.name))
    return values


def adjust(message, values, rng):
    """Keeps sample values inside what a message means (places in the bags, a listed character)."""
    if message.name == "Char_Inventory":
        for item in values.get("items", []):
            item["bag"] = rng.randrange(6)
            item["slot"] = rng.randrange(24)
    if message.name == "Char_ListEntry":
        values["char_id"] = values.get("char_id") or 1
    return values


def cases_of(message, rng):
    out = []
    counted = [f for f in message.fields if f.kind in ("array", "sized") and isinstance(f.count, str)]
    texts = any(f.kind == "char" for f in message.fields)
    plans = [("sample", False, None)]
    if texts:
        plans.append(("full-texts", True, None))
    caps = CAPACITY.get(message.name, {})
    count_kind = {f.name: f.kind for f in message.fields}
    for f in counted:
        cap = caps.get(f.name)
        limit = (1 << (8 * message_field(message, f.count).size)) - 1
        if cap is None:
            continue
        if cap <= limit:
            plans.append(("at-capacity", False, {f.name: cap}))
        if cap + 1 <= limit:
            plans.append(("over-capacity", False, {f.name: cap + 1}))
    for label, full, counts in plans:
        values = adjust(message, sample_values(message.fields, rng, full, counts), rng)
        body = codec.encode_body(message, values)
        if len(body) + 2 > MAX_PAYLOAD:
            continue  # no frame can carry it
        out.append((label, body))
    # truncations of the first (sample) body
    body = out[0][1]
    if message.fields:
        cuts = sorted({0, len(body) // 2, max(0, len(body) - 1)})
        for cut in cuts:
            if cut < len(body):
                out.append(("cut-%d" % cut, body[:cut]))
    del count_kind
    return out


def message_field(message, name):
    for f in message.fields:
        if f.name == name:
            return f
    raise KeyError(name)


def extra_cases():
    """Cases the sample values do not reach: an empty character slot, an entry without emblem,
    inventory places outside the bags."""
    m = messages.SERVER[0x0101]
    out = [(m, "empty-slot", codec.encode_body(m, {"slot": 3, "char_id": 0}) + b"\x55" * 8)]
    types = "0102030405060700"
    out.append((m, "no-emblem", codec.encode_body(m, {"slot": 1, "char_id": 9, "item_types": types,
                                                      "name": "abc", "deleted": 1, "rename": 1})))
    inv = messages.SERVER[0x0106]
    items = [{"bag": 2, "slot": 5, "type": 7, "count": 1, "craft": "x" * 21},
             {"bag": 6, "slot": 0, "type": 9, "count": 1}, {"bag": 0, "slot": 24, "type": 9, "count": 1}]
    out.append((inv, "outside-bags", codec.encode_body(inv, {"items": items})))
    move = messages.SERVER[0x0204]
    for a, b in ((100, 3), (100, 100), (255, 255), (255, 100), (255, 4), (200, 200), (200, 1), (2, 100), (2, 255),
                 (2, 200), (1, 2)):
        values = {"a_bag": a, "a_slot": 1, "a_type": 3, "a_count": 2, "a_craft": "from", "b_bag": b, "b_slot": 7,
                  "b_type": 4, "b_durability": 999, "b_gem6": 5, "b_craft": "y" * 21, "extra": 0xA1B2C3D4}
        out.append((move, "bags-%d-%d" % (a, b), codec.encode_body(move, values)))
    pickup = messages.SERVER[0x0205]
    out.append((pickup, "failed", codec.encode_body(pickup, {"bag": 0, "reason": 4})))
    out.append((pickup, "failed-short", codec.encode_body(pickup, {"bag": 0, "reason": 4})[:1]))
    reset = messages.SERVER[0x0214]
    out.append((reset, "result-1", codec.encode_body(reset, {"result": 1, "points": 9, "str": 1, "luc": 6})))
    out.append((reset, "result-2-with-tail", codec.encode_body(reset, {"result": 2}) + b"\1\2"))
    skill = messages.SERVER[0x0215]
    out.append((skill, "result-1", codec.encode_body(skill, {"result": 1, "points": 300, "free": 1})))
    out.append((skill, "result-1-no-flag", codec.encode_body(skill, {"result": 1, "points": 300})[:3]))
    look = messages.SERVER[0x0303]
    looks = [{"type": i + 1, "type_id": 10 + i, "enchant": 20 + i} for i in range(8)]
    out.append((look, "emblem", codec.encode_body(look, {"char_id": 5, "looks": looks, "name": "n", "emblem": "0102030405ff",
                                                         "guild": "g" * 25})))
    looks[7]["type"] = 0
    out.append((look, "no-emblem", codec.encode_body(look, {"char_id": 5, "looks": looks, "name": "n", "guild": "gg"})))
    move = messages.SERVER[0x0501]
    out.append((move, "flags-c5", codec.encode_body(move, {"char_id": 1, "flags": 0xC5, "direction": 90, "x": 1.5})))
    equip = messages.SERVER[0x0507]
    for t in (24, 39, 23):
        out.append((equip, "type-%d" % t, codec.encode_body(equip, {"char_id": 2, "slot": 7, "type": t, "emblem": "aabbccddeeff"})))
    sign = messages.SERVER[0x0523]
    out.append((sign, "closed", codec.encode_body(sign, {"char_id": 3, "open": 0}) + b"\x05abc"))
    out.append((sign, "title", codec.encode_body(sign, {"char_id": 3, "open": 1, "title": b"Shop\0".hex()})))
    out.append((sign, "title-124", codec.encode_body(sign, {"char_id": 3, "open": 1, "title": (b"t" * 124).hex()})))
    out.append((sign, "title-200", codec.encode_body(sign, {"char_id": 3, "open": 1, "title": (b"u" * 200).hex()})))
    for op in (0x080B, 0x080C, 0x080D, 0x0808):
        m = messages.SERVER[op]
        out.append((m, "result-0", codec.encode_body(m, {"result": 0, "bag": 2, "slot": 3, "craft": "c" * 21})))
    quest = messages.SERVER[0x0906]
    out.append((quest, "none", codec.encode_body(quest, {"quests": []})))
    storage = messages.SERVER[0x0711]
    out.append((storage, "none", codec.encode_body(storage, {"money": 5})))
    member = {"char_id": 7, "name": "m" * 21, "level": 30, "buffs": [{"skill_id": 5, "level": 2, "remaining": 9}] * 2}
    join = messages.SERVER[0x0B01]
    out.append((join, "none", codec.encode_body(join, {"leader": 1, "members": []})))
    out.append((join, "two", codec.encode_body(join, {"leader": 1, "members": [member, dict(member, buffs=[])]})))
    out.append((join, "nine", codec.encode_body(join, {"leader": 1, "members": [member] * 9})))
    many = dict(member, buffs=[{"skill_id": 1}] * 255)
    out.append((messages.SERVER[0x0B04], "255-buffs", codec.encode_body(messages.SERVER[0x0B04], many)))
    short = codec.encode_body(messages.SERVER[0x0B04], member)
    out.append((messages.SERVER[0x0B04], "buff-cut", short[:-3]))
    union = messages.SERVER[0x0B0B]
    out.append((union, "thirty-one", codec.encode_body(union, {"members": [dict(member, position=3)] * 31})))
    store = messages.SERVER[0x0D29]
    out.append((store, "none", codec.encode_body(store, {"items": []})))
    for op in (0x1101, 0x1102, 0x1103, 0x1107, 0x1109, 0x1111):
        m = messages.SERVER[op]
        names = {f.name for f in m.fields}
        for n in (127, 128, 129, 200):
            values = {"speaker": 4, "echo": 1, "pane": 3, "mob_id": 0x01020304, "name": "who", "text": (b"w" * n).hex()}
            out.append((m, "text-%d" % n, codec.encode_body(m, {k: v for k, v in values.items() if k in names})))
    out.append((messages.SERVER[0x1109], "pane-0", codec.encode_body(messages.SERVER[0x1109], {"pane": 0, "mob_id": 9, "text": "6869"})))
    gm = messages.SERVER[0xF106]
    for n in (2000, 2001, 3000):
        out.append((gm, "text-%d" % n, codec.encode_body(gm, {"text": (b"g" * n).hex()})))
    priest = messages.SERVER[0x0F01]
    out.append((priest, "result-1", codec.encode_body(priest, {"result": 1, "value1": 500, "value2": 2, "value3": 3, "value4": 4, "value5": 5})))
    friends = messages.SERVER[0x2201]
    memo = (b"m" * 50).hex()
    out.append((friends, "three", codec.encode_body(friends, {"friends": [{"char_id": 1, "name": "f" * 21, "memo": memo}] * 3})))
    out.append((friends, "memo-60", codec.encode_body(friends, {"friends": [{"char_id": 1, "name": "f", "memo": (b"m" * 60).hex()}, {"char_id": 2}]})))
    out.append((friends, "none", codec.encode_body(friends, {"friends": []})))
    for op in (0x2206, 0x220B):
        m = messages.SERVER[op]
        for n in (50, 51, 52):
            out.append((m, "memo-%d" % n, codec.encode_body(m, {"char_id": 3, "memo": (b"q" * n).hex()})))
    buy = messages.SERVER[0x230D]
    out.append((buy, "result-1", codec.encode_body(buy, {"result": 1, "money": 77, "index": 2, "durability": 9, "gems": "010203040506", "craft": "k" * 21})))
    pbuy = messages.SERVER[0x2602]
    out.append((pbuy, "result-0", codec.encode_body(pbuy, {"result": 0, "balance": 10, "product": "p", "items": [{"bag": 1, "slot": 2}] * 3})))
    out.append((pbuy, "result-0-25", codec.encode_body(pbuy, {"result": 0, "items": [{"bag": 1, "slot": 2}] * 25})))
    gift = messages.SERVER[0x2603]
    out.append((gift, "result-0", codec.encode_body(gift, {"result": 0, "receiver": "r", "points": 5, "product": "p" * 21, "value1": 1, "value2": 2})))
    g2604 = messages.SERVER[0x2604]
    out.append((g2604, "two", codec.encode_body(g2604, {"sender": "s", "product": "p", "gifts": [{"slot": 1, "type": 2}, {"slot": 3}]})))
    clear = messages.SERVER[0x2609]
    out.append((clear, "none", codec.encode_body(clear, {"slots": []})))
    uq = messages.SERVER[0xF201]
    out.append((uq, "no-petition", codec.encode_body(uq, {"petition": 0}) + b"\1\2\3"))
    for n in (1000, 1001, 1500):
        out.append((uq, "text-%d" % n, codec.encode_body(uq, {"petition": 4, "name": "gm", "text": (b"e" * n).hex()})))
    note = messages.SERVER[0xF90B]
    out.append((note, "text-255", codec.encode_body(note, {"text": (b"n" * 255).hex()})))
    query = messages.SERVER[0xF901]
    out.append((query, "fourteen", codec.encode_body(query, {"level": 9, "items": [{"slot": 1, "craft": "c" * 21}] * 14})))
    out.append((query, "thirteen", codec.encode_body(query, {"level": 9, "items": [{"slot": 1, "craft": "c"}] * 13})))
    inspect = messages.SERVER[0x0307]
    out.append((inspect, "none", codec.encode_body(inspect, {"items": []})))
    return out


def main(argv):
    rng = random.Random(20261212)
    lines = []
    table = messages.SERVER
    entries = []
    for opcode in sorted(table):
        if opcode in NOT_UNPACKED:
            continue
        m = table[opcode]
        for label, body in cases_of(m, rng):
            entries.append((m, label, body))
    entries += extra_cases()
    for m, label, body in entries:
        call, error = expected_call(m, body)
        payload = struct.pack("<H", m.opcode) + body
        lines.append("%04X %s/%s\t%s\t%s\t%d" % (m.opcode, m.name, label, payload.hex(), call, 1 if error else 0))
    text = "\n".join(lines) + "\n"
    if len(argv) > 1:
        with open(argv[1], "w") as out:
            out.write(text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
