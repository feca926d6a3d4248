"""Message layouts of the wire protocol, read from the protocol's message tables.

CLIENT holds what the client sends, SERVER what the servers send; both map opcode -> Message.
To add a message, add one row with `msg(...)` to the right list; the peer, its log and its script
steps pick it up by name or opcode. Body fields follow codec.py's kinds; offsets are implied by the
order (fields follow each other without gaps).
"""

from codec import (Message, array, block, char, cstr, decode_body, encode_body, f32, i32, ipv4, rest_text, sized, u8, u16,
                   u32)
from messages_client_game import ROWS as _CLIENT_GAME_ROWS
from messages_server_game import ROWS as _SERVER_GAME_ROWS


def msg(opcode, name, fields=(), note=""):
    return (opcode, name, list(fields), note)


# ---------------------------------------------------------------------------------------------
# Shared records

QUICKSLOT = [u8("bar"), u8("position"), u8("bag"), u16("slot")]  # 5 bytes; bag 255 marks a selection entry

SERVER_RECORD = [u8("id"), u8("state"), u16("users"), u16("capacity"), char("name", 32)]  # 38 bytes

INVENTORY_RECORD = [  # 34 bytes
    u8("bag"), u8("slot"), u8("type"), u8("type_id"), u16("durability"),
    u8("gem1"), u8("gem2"), u8("gem3"), u8("gem4"), u8("gem5"), u8("gem6"),
    u8("count"), char("craft", 21),
]

SKILL_RECORD = [u16("skill_id"), u8("level"), u8("extra"), u32("cooldown")]  # 8 bytes

BUFF_RECORD = [u32("key"), u16("skill_id"), u8("level"), u32("remaining")]  # 11 bytes


def _listed(values):
    return values.get("char_id", 0) != 0


def _has_emblem(values):
    types = bytes.fromhex(values.get("item_types", "") or "") if isinstance(values.get("item_types"), str) \
        else bytes(values.get("item_types") or b"")
    return _listed(values) and len(types) >= 8 and types[7] != 0


CHAR_LIST_ENTRY = [
    u8("slot"), u32("char_id"),
    # everything below only for a taken slot (char_id != 0)
    u32("time", when=_listed), u16("level", when=_listed),
    u8("race", when=_listed), u8("grow", when=_listed), u8("hair", when=_listed), u8("face", when=_listed),
    u8("height", when=_listed), u8("class", when=_listed), u8("sex", when=_listed),
    u16("map", when=_listed),
    u16("str", when=_listed), u16("dex", when=_listed), u16("rec", when=_listed),
    u16("int", when=_listed), u16("wis", when=_listed), u16("luc", when=_listed),
    u16("hp", when=_listed), u16("mp", when=_listed), u16("sp", when=_listed),
    block("item_types", 8, when=_listed), block("item_ids", 8, when=_listed),
    # 21-byte name block: name in bytes 0..17, byte 18 unused, deleted flag, rename flag
    char("name", 18, when=_listed), u8("name_pad", when=_listed),
    u8("deleted", when=_listed), u8("rename", when=_listed),
    block("emblem", 6, when=_has_emblem),
]

# ---------------------------------------------------------------------------------------------
# Client messages: connection, login, characters, own character, details of others

_CLIENT_ROWS = [
    msg(0x0003, "Conn_KeepAlive"),
    msg(0xA101, "Login_KeyExchange", [u8("length"), block("answer", 128)]),
    # The password block is 33 bytes with feature 9, else 16: its width is what the body has left.
    msg(0xA102, "Login_Account", [char("account", 32), rest_text("password", 33)]),
    msg(0xA106, "Login_Account", [char("account", 32), rest_text("password", 33)], "second form"),
    msg(0xA105, "Login_CardAnswer", [u8("count"), block("answers", 20)]),
    msg(0xA108, "Login_OtpAnswer", [u8("flag"), u32("otp")]),
    msg(0xA202, "Server_Select", [u8("server_id"), u32("version")]),
    msg(0xA301, "GameServer_Login", [u32("user_id"), block("session", 16)]),

    msg(0x0102, "Char_Create", [u8("slot"), u8("race"), u8("mode"), u8("hair"), u8("face"),
                                u8("height"), u8("class"), u8("sex"), cstr("name")]),
    msg(0x0103, "Char_Delete", [u32("char_id")]),
    msg(0x0104, "Char_Select", [u32("char_id")]),
    msg(0x0107, "Char_Logout"),
    msg(0x0109, "Char_SelectCountry", [u8("faction")]),
    msg(0x010B, "Char_QuickSlots", [u8("count"), array("slots", "count", QUICKSLOT)]),
    msg(0x010D, "Char_Quit"),
    msg(0x010E, "Char_Rename", [u32("char_id"), char("name", 21)]),
    msg(0x010F, "Char_Restore", [u32("char_id")]),
    msg(0x0201, "Zone_CharEnter"),

    msg(0x0204, "Item_Move", [u8("from_bag"), u8("from_slot"), u8("to_bag"), u8("to_slot")]),
    msg(0x0205, "Item_Pickup", [u32("item_id")]),
    msg(0x0206, "Item_SlotChange", [u8("bag"), u8("slot"), u8("count")]),
    # stat-sheet rows in wire order: first, fifth, second, third, fourth, sixth
    msg(0x0208, "Char_SetStats", [u16("row1"), u16("row5"), u16("row2"), u16("row3"), u16("row4"), u16("row6")]),
    msg(0x0209, "Skill_Learn", [u16("skill_id"), u8("level")]),
    msg(0x020A, "Char_EnterPortal", [u8("portal")]),
    msg(0x020C, "GateKeeper_Move", [u32("keeper"), u8("destination")]),
    msg(0x020D, "Store_Money", [u8("direction"), u32("amount")]),
    msg(0x0210, "Char_MoveMode"),
    msg(0x0212, "Char_0212"),
    msg(0x0214, "Char_ResetStats"),
    msg(0x0215, "Skill_Reset"),
    msg(0x0216, "Char_0216"),
    msg(0x0218, "Char_0218"),
    msg(0x0219, "War_0219"),
    msg(0x021A, "War_021A"),
    msg(0x021C, "Char_Transform"),
    msg(0x021D, "Char_021D", [u32("char_id")]),
    msg(0x021E, "Char_021E", [u8("answer")]),
    msg(0x0220, "SavePos_Save", [u8("slot"), u16("map"), f32("x"), f32("y"), f32("z")]),
    msg(0x0224, "Char_0224", [u8("answer")]),
    msg(0x0226, "Char_ChangeLook", [u8("bag"), u8("slot"), u8("look1"), u8("look2"), u8("preview"), u8("sex")]),
    msg(0x0227, "Char_0227", [u8("value")]),

    msg(0x0301, "User_Info", [u32("char_id")]),
    msg(0x0302, "User_Target", [u32("char_id")]),
    msg(0x0303, "User_Appearance", [u32("char_id")]),
    msg(0x0304, "User_MobInfo", [u32("mob_id")]),
    msg(0x0305, "User_MobTarget", [u32("mob_id")]),
    msg(0x0307, "User_Inspect", [u32("char_id")]),

    msg(0x0B1B, "Party_Echo", [u32("value"), u8("flag")], "answer to the server's probe"),
]

# ---------------------------------------------------------------------------------------------
# Server messages: connection, login and characters

_SERVER_ROWS = [
    msg(0x0002, "Conn_Disconnect"),
    msg(0x0004, "Conn_Kick", [u8("reason")]),
    msg(0x0101, "Char_ListEntry", CHAR_LIST_ENTRY, "5, 75 or 81 bytes"),
    msg(0x0102, "Char_Create", [u8("result")]),
    msg(0x0103, "Char_Delete", [u8("result"), u32("char_id")]),
    msg(0x0104, "Char_Select", [u8("result"), u32("char_id")]),
    msg(0x0105, "Char_Details", [
        u16("stat_points"), u16("skill_points"), u32("max_hp"), u32("max_mp"), u32("max_sp"),
        u16("direction"), u32("exp_level"), u32("exp_next"), u32("exp"), u32("money"),
        f32("x"), f32("y"), f32("z"),
        u32("kills"), u32("deaths"), u32("duels_won"), u32("duels_lost"),
        char("guild", 25)]),
    msg(0x0106, "Char_Inventory", [u8("count"), array("items", "count", INVENTORY_RECORD)]),
    msg(0x0107, "Char_Logout", note="restores the receive cipher mode"),
    msg(0x0108, "Char_Skills", [u8("count"), array("skills", "count", SKILL_RECORD)]),
    msg(0x0109, "Char_SelectCountry", [u8("faction"), u8("second")]),
    msg(0x010A, "Char_ActiveBuffs", [u8("count"), array("buffs", "count", BUFF_RECORD)]),
    msg(0x010B, "Char_QuickSlots", [u8("count"), array("slots", "count", QUICKSLOT)],
        "applies the stored receive cipher mode to the frames after it"),
    msg(0x010D, "Char_Quit"),
    msg(0x010E, "Char_Rename", [u8("result")]),
    msg(0x010F, "Char_Restore", [u8("result"), u32("char_id")]),
    msg(0x0110, "Char_0110", [u8("result")]),
    msg(0x0111, "Char_ServerMove", [ipv4("address"), block("material", 32)],
        "installs the material as the AES key of both directions"),
    msg(0x0112, "Char_SetZone", [u32("object_id"), u16("map")]),
    msg(0x0113, "Char_CipherMode", note="applies the stored receive cipher mode to the frames after it"),
    msg(0x0114, "Char_ServerTime", [u32("packed")],
        "the server's local time: (year - 2000) << 26 | month << 22 | day << 17 | hour << 12 | minute << 6 | second"),
    msg(0x0116, "Char_0116", [array("values", 21, "u16")]),
    msg(0x0117, "Char_GuildUserInfo", [u32("char_id"), block("info", 21)]),

    msg(0xA101, "Login_KeyExchange", [u8("kind"), u8("exponent_length"), u8("modulus_length"),
                                      block("exponent", 64), block("modulus", 128)]),
    msg(0xA102, "Login_Account", [u8("result"), u32("user_id"), u8("admin"), block("session", 16)]),
    msg(0xA104, "Login_CardChallenge", [char("text", 15), u8("count"), array("cells", "count", "u16")]),
    msg(0xA105, "Login_CardAnswer", [u8("result")]),
    msg(0xA107, "Login_OtpRequest"),
    msg(0xA108, "Login_OtpAnswer", [u8("result"), u8("code")]),
    msg(0xA201, "Server_List", [u8("count"), array("servers", "count", SERVER_RECORD)]),
    msg(0xA202, "Server_Select", [u8("status"), ipv4("address")]),
    msg(0xA301, "GameServer_Login", [u8("result"), u8("mode"), block("seed", 16)],
        "result 0: the seed builds the receive XOR table and the mode is stored"),
    msg(0xA302, "GameServer_A302", [u32("v0"), u32("v1"), u32("v2"), u32("v3")]),
    msg(0xA303, "GameServer_A303", [u16("length"), sized("data", "length")]),

    msg(0x0B1B, "Party_Probe", [u32("value"), u8("flag")], "the client answers with Party_Echo"),
]


def _table(rows, direction):
    table = {}
    for opcode, name, fields, note in rows:
        if opcode in table:
            raise ValueError("opcode 0x%04X listed twice" % opcode)
        table[opcode] = Message(opcode, name, direction, fields, note)
    return table


CLIENT = _table(_CLIENT_ROWS + _CLIENT_GAME_ROWS, "client")
SERVER = _table(_SERVER_ROWS + _SERVER_GAME_ROWS, "server")


def find(table, key):
    """Message by opcode (int or "0x1234") or by name (first opcode with that name); None if absent."""
    if isinstance(key, int):
        return table.get(key)
    text = str(key)
    if text.lower().startswith("0x"):
        return table.get(int(text, 16))
    for opcode in sorted(table):
        if table[opcode].name == text:
            return table[opcode]
    return None


def roundtrip_sent(sent):
    """The server's sends as the client reads them: each (name, fields) of `sent` encoded and decoded
    again by the server layouts, as (name, values); `sent` is emptied."""
    out = []
    for name, fields in sent:
        message = find(SERVER, name)
        out.append((name, decode_body(message, encode_body(message, fields)).values))
    sent.clear()
    return out


# Server messages after which the client changes how it deciphers what follows.
SWITCHES_RECEIVE_MODE = (0x010B, 0x0113)
RESTORES_RECEIVE_MODE = (0x0107,)
SERVER_MOVE = 0x0111
