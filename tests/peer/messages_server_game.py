"""Server message layouts of the game families (own character and items onward), read from the
protocol's message tables. Rows have the form of messages.py's `msg` (opcode, name, fields, note);
messages.py adds them to SERVER. Body fields follow codec.py's kinds.
"""

from codec import array, block, char, f32, f64, i32, sized, u8, u16, u32


def msg(opcode, name, fields=(), note=""):
    return (opcode, name, list(fields), note)


# ---------------------------------------------------------------------------------------------
# Shared records

# Item record, 34 bytes (money items: bytes +5..+8 hold the uint32 amount)
ITEM = [u8("bag"), u8("slot"), u8("type"), u8("type_id"), u8("count"), u16("durability"),
        u8("gem1"), u8("gem2"), u8("gem3"), u8("gem4"), u8("gem5"), u8("gem6"), char("craft", 21)]


def item(prefix, when=None):
    return [type(f)(prefix + f.name, f.kind, f.size, when=when) for f in ITEM]


SAVED_PLACE = [u8("index"), u16("map"), f32("x"), f32("y"), f32("z")]  # 15 bytes


def _move_has_extra(v):
    a, b = v.get("a_bag", 0), v.get("b_bag", 0)
    if a == 100:
        return b != 100
    if a == 255:
        return b not in (255, 100)
    if a == 200:
        return b != 200
    return False


def _pickup_ok(v):
    return v.get("bag", 0) != 0


def _pickup_failed(v):
    return v.get("bag", 0) == 0


def _result_is_1(v):
    return v.get("result", 0) == 1


# ---------------------------------------------------------------------------------------------
# Own character, items, money and stats (family 0x02)

ROWS_OWN = [
    msg(0x0201, "Zone_CharEnter", [u32("char_id"), u8("entry"), u16("direction"), f32("x"), f32("y"), f32("z"),
                                   u32("value"), u32("transform")]),
    msg(0x0202, "Zone_CharLeave", [u32("char_id")]),
    msg(0x0204, "Item_Move", item("a_") + item("b_") + [u32("extra", when=_move_has_extra)],
        "nine receiver operations chosen by the two bags"),
    msg(0x0205, "Item_Pickup", [u8("bag"), u8("reason", when=_pickup_failed)]
        + [type(f)(f.name, f.kind, f.size, when=_pickup_ok) for f in ITEM[1:]]),
    msg(0x0206, "Item_SlotChange", [u8("bag"), u8("slot"), u8("type"), u8("type_id"), u8("count")]),
    msg(0x0207, "Char_ExpChange", [i32("change"), u32("bonus")],
        "feature 17 on, as in the sample's region: a uint32 bonus (counted from 1 to 64999) follows"),
    msg(0x0208, "Char_SetStats", [u16("str"), u16("dex"), u16("rec"), u16("int"), u16("wis"), u16("luc")]),
    msg(0x0209, "Skill_Learn", [u8("result"), u8("value"), u16("skill_id"), u8("level")]),
    msg(0x020A, "Char_EnterPortal", [u8("value"), u8("result")]),
    msg(0x020B, "Char_Teleport", [u32("char_id"), u16("map"), f32("x"), f32("y"), f32("z")]),
    msg(0x020C, "GateKeeper_Move", [u8("result"), u32("money")]),
    msg(0x020D, "Store_Money", [u8("result"), u32("amount")]),
    msg(0x020E, "Char_020E", [u8("index"), u32("value")]),
    msg(0x020F, "Char_EtainBless", [u8("faction"), u32("value")]),
    msg(0x0210, "Char_MoveMode", [u8("mode")]),
    msg(0x0211, "Char_BlessTime", [u8("faction"), u32("gauge"), u32("time")]),
    msg(0x0212, "Char_0212"),
    msg(0x0213, "Char_SetMoney", [u32("money")]),
    msg(0x0214, "Char_ResetStats", [u8("result")] + [u16(n, when=_result_is_1) for n in
                                                     ("points", "str", "rec", "int", "wis", "dex", "luc")]),
    msg(0x0215, "Skill_Reset", [u8("result"), u16("points", when=_result_is_1), u8("free", when=_result_is_1)],
        "the flag byte may be missing"),
    msg(0x0216, "Char_0216", [u8("result"), u8("flag")]),
    msg(0x0217, "Char_0217", [u32("char_id")]),
    msg(0x0218, "Char_0218", [u8("kind"), u8("result")]),
    msg(0x0219, "War_0219", [u8("result"), u8("value")]),
    msg(0x021A, "War_021A", [u8("result"), u32("value")]),
    msg(0x021B, "Char_021B", [u8("stat_resets"), u8("skill_resets")]),
    msg(0x021C, "Char_Transform", [u32("char_id"), u32("target")]),
    msg(0x021D, "Char_021D", [u32("char_id")]),
    msg(0x021E, "Char_021E", [u8("answer")]),
    msg(0x0220, "SavePos_Save", [u8("result"), u8("slot"), u16("map"), f32("x"), f32("y"), f32("z")]),
    msg(0x0221, "Char_0221", [u32("char_id")]),
    msg(0x0222, "Char_0222", [u32("char_id"), u8("index")]),
    msg(0x0223, "Char_0223", [u32("char_id")]),
    msg(0x0224, "Char_0224", [u32("char_id"), u8("flag")]),
    msg(0x0225, "Char_0225", [u8("count"), array("places", "count", SAVED_PLACE)]),
    msg(0x0226, "Char_ChangeLook", [u32("char_id"), u8("hair"), u8("face"), u8("height"), u8("sex")]),
    msg(0x0228, "Char_0228"),
    msg(0x0230, "Char_0230", [u16("value")]),
]

# Messages the dispatcher reads itself, kept with their families.
ROWS_DISPATCH = [
    msg(0x0527, "Char_ReplyPending"),
    msg(0x0B09, "Party_RequestByName", [char("name", 21)]),
    msg(0x0B16, "UnionParty_Break", note="the receiver gets 1 (broken by the server)"),
    msg(0x0B18, "UnionParty_RequestByName", [char("name", 21)]),
    msg(0x0D0D, "Guild_0D0D"),
    msg(0x0D0E, "Guild_0D0E"),
    msg(0x2202, "Friend_Add", [char("name", 21)]),
    msg(0x2301, "SelfShop_Open"),
    msg(0x2302, "SelfShop_Close"),
    msg(0x2303, "SelfShop_Start"),
    msg(0x2304, "SelfShop_Stop"),
    msg(0x230A, "SelfShop_ViewClose"),
    msg(0x230C, "SelfShop_230C"),
    msg(0x2404, "Duel_2404"),
    msg(0x2504, "GuildDuel_2504"),
    msg(0x3105, "Gamble_3105"),
    msg(0x3109, "Gamble_3109"),
    msg(0x3110, "Gamble_BetCosts", [block("costs", 28)]),
    msg(0xF107, "GmChat_F107", [char("name", 21)]),
    msg(0xF109, "GmChat_F109", [char("name", 21)]),
]

# Capacity of the client's receiving buffer of each counted array: name -> {array field: records}.
SERVER_CAPACITY = {
    "Char_0225": {"places": 4},
}


# ---------------------------------------------------------------------------------------------
# Details of others, ground items, time and weather (families 0x03 and 0x04)

LOOK_GROUP = [u8("type"), u8("type_id"), u8("enchant")]  # one per equipment slot 0..7

INSPECT_RECORD = [u8("slot"), u8("type"), u8("type_id"), u16("durability"),
                  u8("gem1"), u8("gem2"), u8("gem3"), u8("gem4"), u8("gem5"), u8("gem6"), char("craft", 21)]  # 32


def _appearance_has_emblem(v):
    looks = v.get("looks") or []
    return len(looks) >= 8 and looks[7].get("type", 0) != 0


ROWS_OTHERS = [
    msg(0x0301, "User_Info", [u32("char_id"), u32("max_hp"), u32("hp"), u8("value1"), u8("value2")]),
    msg(0x0302, "User_Target", [u32("char_id"), u32("max_hp"), u32("hp")]),
    msg(0x0303, "User_Appearance", [u32("char_id"), u8("dead"), u8("seated"), u8("faction"), u8("race"), u8("hair"),
                                    u8("face"), u8("height"), u8("class"), u8("sex"), u8("value1"), u8("value2"),
                                    u32("value3"), array("looks", 8, LOOK_GROUP), char("name", 21),
                                    block("emblem", 6, when=_appearance_has_emblem), char("guild", 25)]),
    msg(0x0304, "User_MobInfo", [u32("mob_id"), u32("hp"), u8("value1"), u8("value2")]),
    msg(0x0305, "User_MobTarget", [u32("mob_id"), u32("hp")]),
    msg(0x0307, "User_Inspect", [u8("count"), array("items", "count", INSPECT_RECORD)]),
    msg(0x0401, "World_ItemDrop", [u32("item_id"), u8("drop"), u8("type"), u8("type_id"), u8("unused"),
                                   f32("x"), f32("y"), f32("z")]),
    msg(0x0402, "World_ItemRemove", [u32("item_id")]),
    msg(0x0403, "World_0403", [u8("value1"), u8("value2")]),
    msg(0x0404, "World_GameTime", [u32("seconds")]),
    msg(0x0405, "World_CharAppear", [u32("char_id"), f32("x"), f32("y"), f32("z"), u16("direction"), u8("faction"),
                                     u8("race"), u8("hair"), u8("face"), u8("height"), u8("class"), u8("sex"),
                                     block("item_types", 8), block("item_ids", 8), char("name", 21)]),
    msg(0x0406, "World_CharRemove", [u32("char_id")]),
    msg(0x0451, "World_Weather", [u8("unused"), u8("kind"), u8("count")]),
]

# ---------------------------------------------------------------------------------------------
# Movement, combat and skills (family 0x05)

ATTACK = [u8("result"), u32("attacker"), u32("target"), u16("hp"), u16("sp"), u16("mp")]
SKILL = [u8("result"), u32("attacker"), u32("target"), u16("skill_id"), u8("level"), u16("hp"), u16("sp"), u16("mp")]
SKILL_EXTRA = SKILL + [u16("extra1"), u16("extra2"), u16("extra3")]
SKILL_NO_RESULT = SKILL[1:]
PLAIN_HIT = [u32("attacker"), u32("target"), u16("hp"), u16("sp"), u16("mp")]
LEVEL = [u32("char_id"), u16("level"), u16("stat_points"), u16("skill_points"), u32("exp_level"), u32("exp_next")]


def _cloak(v):
    return v.get("type", 0) in (24, 39)


def _shop_open(v):
    return v.get("open", 0) != 0


ROWS_COMBAT = [
    msg(0x0501, "Char_Move", [u32("char_id"), u8("flags"), u16("direction"), f32("x"), f32("y"), f32("z")]),
    msg(0x0502, "Attack_User", ATTACK),
    msg(0x0503, "Attack_Mob", ATTACK),
    msg(0x0504, "Char_Death", [u32("char_id"), u8("killer_kind"), u32("killer_id")]),
    msg(0x0505, "Char_VitalsChange", [u32("char_id"), i32("hp"), i32("mp"), i32("sp")]),
    msg(0x0506, "Char_Motion", [u32("char_id"), u8("motion")]),
    msg(0x0507, "Char_Equipment", [u32("char_id"), u8("slot"), u8("type"), u8("type_id"), u8("enchant"),
                                   block("emblem", 6, when=_cloak)]),
    msg(0x0508, "Char_Level", LEVEL, "without the level-up effect"),
    msg(0x050A, "Item_Use", [u32("char_id"), u8("bag"), u8("slot"), u8("type"), u8("type_id"), u8("count")]),
    msg(0x050B, "Char_VitalMax", [u32("char_id"), u8("vital"), u32("maximum")]),
    msg(0x050C, "Char_VitalsUse", [u32("sp"), u32("mp")]),
    msg(0x050D, "Char_BuffAdd", [u32("char_id"), u16("skill_id"), u8("level")]),
    msg(0x050E, "Char_BuffRemove", [u32("key")]),
    msg(0x050F, "Skill_050F", [u32("target"), u16("skill_id"), u8("level"), u16("hp"), u16("sp"), u16("mp")]),
    msg(0x0510, "Skill_0510", [u32("source"), u32("target"), u16("skill_id"), u8("level")]),
    msg(0x0511, "Skill_Use", SKILL),
    msg(0x0512, "Skill_0512", SKILL_EXTRA),
    msg(0x0513, "Skill_0513", SKILL),
    msg(0x0514, "Skill_0514", SKILL_NO_RESULT),
    msg(0x0515, "Skill_0515", PLAIN_HIT),
    msg(0x0516, "Skill_0516", [u32("caster"), u32("mob_id"), u16("skill_id"), u8("level")]),
    msg(0x0517, "Skill_UseOnMob", SKILL),
    msg(0x0518, "Skill_0518", SKILL_EXTRA),
    msg(0x0519, "Skill_0519", SKILL),
    msg(0x051A, "Skill_051A", SKILL_NO_RESULT),
    msg(0x051B, "Skill_051B", PLAIN_HIT),
    msg(0x051C, "Char_051C", [u32("char_id"), u8("value1"), u8("value2")]),
    msg(0x051D, "Char_State", [u32("char_id"), u8("state")]),
    msg(0x051E, "Char_Level", LEVEL, "with the level-up effect"),
    msg(0x051F, "Char_VitalMaxAll", [u32("char_id"), u32("max_hp"), u32("max_mp"), u32("max_sp")]),
    msg(0x0520, "Char_0520", [u32("char_id"), u8("value")]),
    msg(0x0521, "Char_Vitals", [u32("hp"), u32("mp"), u32("sp")]),
    msg(0x0522, "Char_0522", [u32("char_id"), u32("value")]),
    msg(0x0523, "Char_0523", [u32("char_id"), u8("open"), u8("length", when=_shop_open),
                              sized("title", "length", when=_shop_open)]),
    msg(0x0524, "Char_MotionState", [u32("char_id"), u8("state"), u16("value")]),
    msg(0x0525, "Char_0525", [u16("number")]),
    msg(0x0526, "Char_0526", [u32("value%d" % i) for i in range(12)]),
    msg(0x0551, "Char_Warp", [u32("char_id"), u8("kind"), u32("exp"), f32("x"), f32("y"), f32("z")]),
    msg(0x0554, "Item_Repair", [u8("bag"), u8("slot"), u32("money")]),
    msg(0x0555, "Char_0555", [u16("value")]),
    msg(0x0558, "Char_0558", [u32("target"), u16("value1"), u8("value2")]),
]

SERVER_CAPACITY.update({
    "User_Inspect": {"items": 13},
    "Char_0523": {"title": 124},
})


# ---------------------------------------------------------------------------------------------
# Monsters (family 0x06)

MOB_SKILL = [u8("result"), u32("mob_id"), u32("target"), u8("variant"), u16("skill_id"), u8("level"),
             u16("hp"), u16("sp"), u16("mp")]

ROWS_MONSTERS = [
    msg(0x0601, "Mob_Appear", [u32("mob_id"), u8("appear"), u16("mob_type"), f32("x"), f32("z")]),
    msg(0x0602, "Mob_Remove", [u32("mob_id")]),
    msg(0x0603, "Mob_Move", [u32("mob_id"), u8("mode"), f32("x"), f32("z")]),
    msg(0x0604, "Mob_Delete", [u32("mob_id")]),
    msg(0x0605, "Mob_Attack", ATTACK),
    msg(0x0606, "Mob_Death", [u32("mob_id"), u8("killer_kind"), u32("killer_id")]),
    msg(0x0607, "Mob_State", [u32("mob_id"), u16("skill_id"), u8("level"), u16("hp"), u16("sp"), u16("mp")]),
    msg(0x0608, "Mob_Health", [u32("mob_id"), u32("max_hp"), u32("hp")]),
    msg(0x0609, "Mob_0609", [u32("mob_id"), u8("value1"), u8("value2")]),
    msg(0x060B, "Mob_Skill060B", MOB_SKILL),
    msg(0x060C, "Mob_Skill060C", MOB_SKILL + [u16("extra1"), u16("extra2"), u16("extra3")]),
    msg(0x060D, "Mob_Skill060D", SKILL),
    msg(0x060E, "Mob_Skill060E", SKILL_NO_RESULT),
    msg(0x060F, "Mob_Skill060F", PLAIN_HIT),
    msg(0x0610, "Mob_HealthChange", [u32("mob_id"), i32("hp")]),
]

# ---------------------------------------------------------------------------------------------
# NPC shop, storage, crafting, gems, emblems and quests (families 0x07, 0x08, 0x09)

# Inventory record, 34 bytes: bag, slot, type, type id, durability, six gems, count, craft text
INVENTORY = [u8("bag"), u8("slot"), u8("type"), u8("type_id"), u16("durability"), u8("gem1"), u8("gem2"),
             u8("gem3"), u8("gem4"), u8("gem5"), u8("gem6"), u8("count"), char("craft", 21)]
STORAGE_RECORD = INVENTORY[1:]  # 33 bytes: without the bag


def _result_is_0(v):
    return v.get("result", 0) == 0


def _nonzero_count(v):
    return v.get("count", 0) != 0


def _has_position(v):
    return "position" in v


def _after_zero_result(fields):
    return [type(f)(f.name, f.kind, f.size, when=_result_is_0) for f in fields]


ROWS_NPC = [
    msg(0x0701, "Shop_List", [u8("count"), array("goods", "count", [u8("type"), u8("type_id")])]),
    msg(0x0702, "Shop_Buy", [u8("result"), u8("bag"), u8("slot"), u8("type"), u8("type_id"), u8("count"),
                             u32("money")]),
    msg(0x0703, "Shop_Sell", [u8("result"), u8("bag"), u8("slot"), u8("type"), u8("type_id"), u8("count"),
                              u32("money")]),
    msg(0x0711, "Shop_0711", [u32("money"), u8("count"), array("items", "count", STORAGE_RECORD)]),
    msg(0x0801, "Gem_Insert", [u8("result"), u8("gem_bag"), u8("gem_slot"), u8("gem_count"), u8("target_bag"),
                               u8("target_slot"), u8("position"), u8("gem_type_id"), u8("return_bag"),
                               u8("return_slot"), u8("return_type_id"), u8("return_count"), u32("money")]),
    msg(0x0802, "Gem_Remove", [u8("result"), u8("bag"), u8("slot"), u8("position", when=_has_position),
                               block("bags", 6), block("slots", 6), block("type_ids", 6), block("counts", 6),
                               u32("money")],
        "feature 0 off; with it on a uint8 gem position (255 all) follows the slot: give \"position\""),
    msg(0x0803, "Emblem_Make", [u8("result"), u8("value1"), u8("value2"), block("emblem", 6), u32("money")]),
    msg(0x0804, "Emblem_Remove", [u8("value1"), u8("value2")]),
    msg(0x0805, "Craft_0805", [u8("result"), u8("stone_bag"), u8("stone_slot"), u8("stone_count"),
                               u8("material_bag"), u8("material_slot"), u8("material_count"), u8("item_bag"),
                               u8("item_slot"), u32("money"), char("craft", 21)]),
    msg(0x0806, "ItemRemodel_Make", [u8("result"), u8("bag"), u8("slot"), char("craft", 21)]),
    msg(0x0807, "ItemMix_Make", [u8("result")] + INVENTORY),
    msg(0x0808, "ItemCompose_Make", [u8("result")] + _after_zero_result([u8("bag"), u8("slot"), char("craft", 21)])),
    msg(0x0809, "Gem_InsertPriceAnswer", [u8("unused"), f64("rate"), u32("price")],
        "the rate is truncated toward zero"),
    msg(0x080A, "Gem_RemovePriceAnswer", [u8("unused"), f64("rate"), u32("price")]),
    msg(0x080B, "Craft_080B", [u8("result")] + _after_zero_result(INVENTORY)),
    msg(0x080C, "Craft_080B", [u8("result")] + _after_zero_result(INVENTORY), "read as 0x080B"),
    msg(0x080D, "Craft_080D", [u8("result")] + _after_zero_result(INVENTORY)),
    msg(0x0901, "Quest_List", [u8("count"), array("quests", "count",
                                                  [u16("quest_id"), u16("value"), u8("c1"), u8("c2"), u8("c3")])]),
    msg(0x0902, "Quest_Start", [u32("unused"), u16("quest_id")]),
    msg(0x0903, "Quest_Finish", [u32("npc_id"), u16("quest_id"), u8("success"), u8("choice"), u32("unused"),
                                 u32("money"), u8("bag"), u8("slot"), u8("type"), u8("type_id")]),
    msg(0x0905, "Quest_Progress", [u16("quest_id"), u8("index"), u8("value")]),
    msg(0x0906, "Quest_0906", [u8("count"), array("quests", "count", [u16("quest_id"), u8("success")])]),
    msg(0x0907, "Quest_Giveup", [u16("quest_id")]),
]

# ---------------------------------------------------------------------------------------------
# Trade, duels and duel stakes (families 0x0A, 0x24, 0x25)

TRADE_OTHER_ITEM = [u8("position"), u8("type"), u8("type_id"), u8("count"), u16("durability"), block("gems", 6),
                    char("craft", 21)]

ROWS_TRADE = [
    msg(0x0A01, "Trade_Request", [u32("char_id")]),
    msg(0x0A03, "Trade_0A03", [u32("partner"), u8("result")]),
    msg(0x0A04, "Trade_0A04", [u8("outcome")]),
    msg(0x0A05, "Trade_Confirm", [u8("side"), u8("state")]),
    msg(0x0A06, "Trade_AddItem", [u8("bag"), u8("slot"), u8("count"), u8("position")]),
    msg(0x0A07, "Trade_RemoveItem", [u8("side"), u8("position")]),
    msg(0x0A08, "Trade_Money", [u8("side"), u32("money")]),
    msg(0x0A09, "Trade_OtherItem", TRADE_OTHER_ITEM),
    msg(0x0A0A, "Trade_Lock", [u8("side"), u8("state")]),
    msg(0x2401, "Duel_Request", [u32("requester"), u32("requested")]),
    msg(0x2402, "Duel_Answer", [u8("answer"), u32("char_id")]),
    msg(0x2403, "Duel_Start", [f32("x"), f32("z")]),
    msg(0x2405, "Duel_2405", [u8("code")]),
    msg(0x2406, "Duel_End", [u8("outcome"), u32("char_id")]),
    msg(0x2407, "Duel_2407", [u32("partner"), u8("result")]),
    msg(0x2408, "Duel_2408", [u8("result")]),
    msg(0x2409, "Trade_Confirm", [u8("side"), u8("state")], "duel stake"),
    msg(0x240A, "Trade_AddItem", [u8("bag"), u8("slot"), u8("count"), u8("position")], "duel stake"),
    msg(0x240B, "Trade_RemoveItem", [u8("side"), u8("position")], "duel stake"),
    msg(0x240C, "Trade_Money", [u8("side"), u32("money")], "duel stake"),
    msg(0x240D, "Trade_OtherItem", TRADE_OTHER_ITEM, "duel stake"),
    msg(0x2501, "GuildDuel_Request", [u32("requester"), u32("requested")]),
    msg(0x2502, "GuildDuel_Answer", [u8("answer"), u32("char_id")]),
    msg(0x2503, "GuildDuel_Start", [f32("x"), f32("z"), u32("value")]),
    msg(0x2505, "GuildDuel_2505", [u8("code")]),
    msg(0x2506, "GuildDuel_End", [u8("outcome"), u32("char_id")]),
]

SERVER_CAPACITY.update({
    "Shop_List": {"goods": 20},
    "Quest_List": {"quests": 256},
    "Quest_0906": {"quests": 256},
})


# ---------------------------------------------------------------------------------------------
# Party, union party and party member status (families 0x0B, 0x0C)

PARTY_BUFF = [u16("skill_id"), u8("level"), u32("remaining")]  # 7 bytes
PARTY_MEMBER = [  # 67 + 7m bytes
    u32("char_id"), char("name", 21), u16("level"), u8("value"),
    u32("vital0"), u32("vital0_max"), u32("vital1"), u32("vital1_max"), u32("vital2"), u32("vital2_max"),
    u16("map"), f32("x"), f32("y"), f32("z"), u8("buff_count"), array("buffs", "buff_count", PARTY_BUFF),
]
UNION_MEMBER = [u16("position")] + PARTY_MEMBER


def _both(opcode_party, opcode_union, name, fields):
    return [msg(opcode_party, name, fields, "own party"), msg(opcode_union, name, fields, "union party")]


ROWS_PARTY = [
    msg(0x0B01, "Party_Join", [u8("leader"), u8("count"), array("members", "count", PARTY_MEMBER)]),
    msg(0x0B02, "Party_Request", [u32("char_id")]),
    msg(0x0B03, "Party_Answer", [u8("answer"), u32("char_id")]),
    msg(0x0B04, "Party_0B04", PARTY_MEMBER),
    msg(0x0B05, "Party_Leave", [u32("char_id")]),
    msg(0x0B06, "Party_Expel", [u32("char_id")]),
    msg(0x0B07, "Party_ChangeLeader", [u32("char_id")]),
    msg(0x0B08, "Party_ItemGet", [u32("char_id"), u8("type"), u8("type_id")], "own party"),
    msg(0x0B0B, "Party_0B0B", [u8("leader"), u8("sub_leader"), u8("value1"), u16("division"), u8("value2"),
                               u8("auto_join"), u8("count"), array("members", "count", UNION_MEMBER)]),
    msg(0x0B0C, "UnionParty_Join", UNION_MEMBER),
    msg(0x0B0D, "UnionParty_Leave", [u32("char_id")]),
    msg(0x0B0E, "UnionParty_Create", [u8("unused"), u8("auto_join"), u32("division"), u32("leader"),
                                      u32("sub_leader")]),
    msg(0x0B0F, "UnionParty_SetDivType", [u32("division")]),
    msg(0x0B10, "UnionParty_SetAutoJoin", [u8("auto_join")]),
    msg(0x0B12, "UnionParty_ChangeGroup", [u32("slot_a"), u32("slot_b"), u32("value1"), u32("value2")]),
    msg(0x0B13, "UnionParty_ChangeSubLeader", [u32("char_id")]),
    msg(0x0B14, "UnionParty_Request", [u32("char_id")]),
    msg(0x0B15, "Party_Answer", [u8("answer"), u32("char_id")], "union party"),
    msg(0x0B17, "UnionParty_ChangeLeader", [u32("char_id")]),
    msg(0x0B19, "UnionParty_0B19", [u32("result")]),
    msg(0x0B1A, "UnionParty_Expel", [u32("char_id")]),
    msg(0x0B1C, "Party_MapAlarm", [u32("char_id"), u32("value1"), u32("value2")]),
    msg(0x0C14, "Party_ItemGet", [u32("char_id"), u8("type"), u8("type_id")], "union party"),
] + (
    _both(0x0C01, 0x0C0A, "PartyMember_VitalMax", [u32("char_id"), u8("vital"), u32("maximum")])
    + _both(0x0C02, 0x0C0B, "PartyMember_Vital", [u32("char_id"), u8("vital"), u16("value")])
    + _both(0x0C03, 0x0C0C, "PartyMember_VitalMaxAll", [u32("char_id"), u32("max0"), u32("max1"), u32("max2")])
    + _both(0x0C04, 0x0C0E, "PartyMember_Buff", [u32("char_id"), u16("skill_id"), u8("level")])
    + _both(0x0C05, 0x0C10, "PartyMember_BuffRemove", [u32("char_id"), u16("skill_id"), u8("level")])
    + _both(0x0C06, 0x0C11, "PartyMember_BuffClear", [u32("char_id")])
    + _both(0x0C07, 0x0C12, "PartyMember_Position", [u32("char_id"), u16("map"), f32("x"), f32("y"), f32("z")])
    + _both(0x0C08, 0x0C0D, "PartyMember_Vitals", [u32("char_id"), u32("value0"), u32("value1"), u32("value2")])
    + _both(0x0C09, 0x0C13, "PartyMember_0C09", [u32("char_id"), u16("level")])
)

# ---------------------------------------------------------------------------------------------
# Guild (family 0x0D)

GUILD_RECORD = [u32("guild_id"), char("name", 25), char("master", 21)]  # 50
GUILD_RANKING = GUILD_RECORD + [char("text", 65), u8("position"), u32("points")]  # 120
GUILD_MEMBER = [u32("char_id"), u8("rank"), u16("level"), u8("class"), char("name", 21)]  # 29
GUILD_APPLICANT = [u32("char_id"), u16("level"), u8("value"), char("name", 21)]  # 28
WAREHOUSE = [u8("slot"), u8("type"), u8("type_id"), u16("durability"), u8("gem1"), u8("gem2"), u8("gem3"),
             u8("gem4"), u8("gem5"), u8("gem6"), u8("count"), char("craft", 21)]  # 33


def _list(name, record):
    return [u8("count"), array(name, "count", record)]


ROWS_GUILD = [
    msg(0x0D01, "Guild_Create", [u8("result"), u32("guild_id"), u8("value"), char("guild", 25)]),
    msg(0x0D02, "Guild_0D02", [u32("id"), char("guild", 25)]),
    msg(0x0D03, "Guild_0D03", [u8("code")]),
    msg(0x0D04, "Guild_InviteAnswer", [u32("id")]),
    msg(0x0D05, "Guild_Invite", [u32("id")]),
    msg(0x0D06, "Guild_0D06", [u8("code"), u32("value")]),
    msg(0x0D07, "Guild_0D07", [u8("code")]),
    msg(0x0D08, "Guild_JoinAnswer", [u8("result"), u32("guild_id"), u8("value"), char("guild", 25)]),
    msg(0x0D09, "Guild_0D09", [u8("code")]),
    msg(0x0D0A, "Guild_0D0A", [u8("code"), u32("char_id")]),
    msg(0x0D0B, "Guild_0D0B", [u32("id"), u8("value1"), u8("value2"), char("name", 21)]),
    msg(0x0D0C, "Guild_0D0C", [u8("code"), u32("char_id")]),
    msg(0x0D0F, "Guild_List", _list("guilds", GUILD_RECORD)),
    msg(0x0D10, "Guild_Info", [block("record", 50)]),
    msg(0x0D11, "Guild_0D11", [u32("id")]),
    msg(0x0D12, "Guild_UserAdd", _list("members", GUILD_MEMBER)),
    msg(0x0D13, "Guild_UserAdd2", _list("members", GUILD_MEMBER)),
    msg(0x0D14, "Guild_UserInfo", [u8("state"), block("record", 29)]),
    msg(0x0D15, "Guild_UserRemove", [u32("char_id")]),
    msg(0x0D16, "Guild_JoinUserAdd", _list("applicants", GUILD_APPLICANT)),
    msg(0x0D17, "Guild_JoinUserInfo", [block("record", 28)]),
    msg(0x0D18, "Guild_JoinUserRemove", [u32("char_id")]),
    msg(0x0D19, "Guild_UserAdd3", _list("members", GUILD_MEMBER)),
    msg(0x0D20, "Guild_Notice", [u8("value"), char("notice", 65)]),
    msg(0x0D21, "Guild_0D21", [u8("result"), u32("guild_id"), u8("value"), char("guild", 25), char("text", 65)]),
    msg(0x0D22, "Guild_0D02", [u32("id"), char("guild", 25)], "read as 0x0D02"),
    msg(0x0D23, "Guild_RankList", [u32("guild_id")]),
    msg(0x0D24, "Guild_RankRecords", _list("npcs", [u16("npc"), u8("level"), u8("value")])),
    msg(0x0D25, "Guild_HouseService", [u8("result"), u16("npc"), u8("level"), u8("value")]),
    msg(0x0D26, "Guild_0D26", [u16("unused"), u8("code")]),
    msg(0x0D27, "Guild_0D27", [u32("value1"), u32("value2"), u32("value3")]),
    msg(0x0D28, "Guild_0D28", [u8("result"), u8("value")]),
    msg(0x0D29, "Guild_StoreItem", _list("items", WAREHOUSE)),
    msg(0x0D2F, "Guild_0D2F", _list("guilds", GUILD_RANKING)),
    msg(0x0D30, "Guild_0D30", [block("record", 120)]),
    msg(0x0D31, "Guild_StoreItem2", WAREHOUSE + [u32("value")]),
    msg(0x0D32, "Guild_0D32", WAREHOUSE + [u32("value")]),
    msg(0x0D34, "Guild_EtinService", [u8("result"), u32("money")]),
    msg(0x0D35, "Guild_EtinList", _list("items", [u8("bag"), u8("slot")])),
    msg(0x0D36, "Guild_0D36", [u8("code")]),
    msg(0x0D37, "Guild_0D37", _list("guilds", [u32("guild_id"), u32("points"), u8("place")])),
    msg(0x0D38, "Guild_0D38", [u32("guild_id")]),
]

SERVER_CAPACITY.update({
    "Party_Join": {"members": 8},
    "Party_0B0B": {"members": 30},
    "Guild_List": {"guilds": 40},
    "Guild_UserAdd": {"members": 80},
    "Guild_UserAdd2": {"members": 80},
    "Guild_UserAdd3": {"members": 80},
    "Guild_JoinUserAdd": {"applicants": 80},
    "Guild_0D2F": {"guilds": 40},
    "Guild_RankRecords": {"npcs": 32},
    "Guild_EtinList": {"items": 240},
    "Guild_0D37": {"guilds": 40},
})


# ---------------------------------------------------------------------------------------------
# NPCs and priest (families 0x0E, 0x0F)


def _priest_ok(v):
    return v.get("result", 0) == 1


ROWS_NPCS = [
    msg(0x0E01, "Npc_Appear", [u32("npc_id"), u8("kind"), u16("type_id"), f32("x"), f32("y"), f32("z"),
                               u16("direction")]),
    msg(0x0E02, "Npc_Remove", [u32("npc_id")]),
    msg(0x0E03, "Npc_Move", [u32("npc_id"), u8("moving"), f32("x"), f32("y"), f32("z")]),
    msg(0x0E04, "Npc_Talk", [u32("npc_id")]),
    msg(0x0E05, "Npc_AttackUser", [u8("result"), u32("npc_id"), u32("target"), u16("hp")]),
    msg(0x0E06, "Npc_AttackMob", [u8("result"), u32("npc_id"), u32("target"), u16("hp")]),
    msg(0x0F01, "Priest_0F01", [u8("result"), u16("value1", when=_priest_ok), u16("value2", when=_priest_ok),
                                u8("value3", when=_priest_ok), u8("value4", when=_priest_ok),
                                u8("value5", when=_priest_ok)]),
    msg(0x0F02, "Priest_0F02", [u8("result")]),
]

# ---------------------------------------------------------------------------------------------
# Chat (families 0x11 and 0xF1)

SAID = [u32("speaker"), u8("length"), sized("text", "length")]
WHISPER = [u8("echo"), char("name", 21), u8("length"), sized("text", "length")]
NAMED = [char("name", 21), u8("length"), sized("text", "length")]

ROWS_CHAT = [
    msg(0x1101, "Chat_Normal", SAID),
    msg(0x1102, "Chat_Whisper", WHISPER),
    msg(0x1103, "Chat_Whisper", NAMED, "variant 1"),
    msg(0x1104, "Chat_Whisper", NAMED, "variant 2"),
    msg(0x1105, "Chat_Normal", SAID, "party"),
    msg(0x1106, "Chat_1106", [u8("value")]),
    msg(0x1107, "Chat_Area", SAID),
    msg(0x1108, "Chat_Whisper", NAMED, "variant 3"),
    msg(0x1109, "Chat_Whisper", [u8("pane"), u32("mob_id"), u8("length"), sized("text", "length")],
        "monster speech: variant 4, or 5 with a pane"),
    msg(0x110A, "Chat_MobSay", [u32("mob_id"), u16("text_id")]),
    msg(0x110B, "Chat_MobSound", [u32("mob_id"), char("file", 32)]),
    msg(0x1111, "Chat_1111", NAMED),
    msg(0x1112, "Chat_1112", [u32("id"), u8("length"), sized("text", "length")]),
    msg(0xF101, "Chat_Normal", SAID, "GM"),
    msg(0xF102, "Chat_Whisper", WHISPER, "GM"),
    msg(0xF103, "Chat_Whisper", NAMED, "GM, variant 1"),
    msg(0xF104, "Chat_Whisper", NAMED, "GM, variant 2"),
    msg(0xF105, "Chat_Normal", SAID, "GM party"),
    msg(0xF106, "GmChat_F106", [u16("length"), sized("text", "length")]),
    msg(0xF10A, "Chat_1112", [u32("id"), u8("length"), sized("text", "length")], "GM"),
]

SERVER_CAPACITY.update({
    "Chat_Normal": {"text": 128},
    "Chat_Whisper": {"text": 128},
    "Chat_Area": {"text": 128},
    "Chat_1111": {"text": 128},
    "Chat_1112": {"text": 1024},
    "GmChat_F106": {"text": 2000},
})


# ---------------------------------------------------------------------------------------------
# Community, personal shops, point shop, gift box, item box, gambling and warehouse

FRIEND_ENTRY = [u32("char_id"), u8("value"), u8("state"), char("name", 21), u8("memo_length"),
                sized("memo", "memo_length")]  # 28 + m
BLOCK_ENTRY = [u32("char_id"), char("name", 21), u8("memo_length"), sized("memo", "memo_length")]  # 26 + m
SLOT_ENTRY = [u8("slot"), u8("type"), u8("type_id"), u8("count")]
SHOP_GOODS = [u8("index"), u32("price"), u8("type"), u8("type_id"), u8("count"), u16("durability"), u8("gem1"),
              u8("gem2"), u8("gem3"), u8("gem4"), u8("gem5"), u8("gem6"), char("craft", 21)]  # 37
POINT_RECORD = [char("product", 21), u32("value1"), u32("value2")]  # 29


def _result_is_1(v):
    return v.get("result", 0) == 1


def _on(pred, fields):
    return [type(f)(f.name, f.kind, f.size, f.count, f.fields, when=pred) for f in fields]


ROWS_COMMUNITY = [
    msg(0x2101, "AttackAlert_List", [u8("count"), array("alerts", "count",
                                                        [u32("key"), u8("state"), u32("value1"), u32("value2")])]),
    msg(0x2102, "AttackAlert_Set", [u32("key"), u8("state")]),
    msg(0x2103, "AttackAlert_2103", [u16("mob_type"), u8("kind"), u8("faction")]),
    msg(0x2104, "AttackAlert_2104", [u16("id"), u8("unused"), u8("state")]),
    msg(0x2201, "Friend_List", [u8("count"), array("friends", "count", FRIEND_ENTRY)]),
    msg(0x2203, "Friend_AddAnswer", [u8("result")]),
    msg(0x2204, "Friend_Added", [u32("char_id"), u8("value"), char("name", 21)]),
    msg(0x2205, "Friend_Remove", [u32("char_id")]),
    msg(0x2206, "Friend_Memo", [u32("char_id"), u8("length"), sized("memo", "length")]),
    msg(0x2207, "Friend_State", [u32("char_id"), u8("state")]),
    msg(0x2208, "Block_List", [u8("count"), array("blocked", "count", BLOCK_ENTRY)]),
    msg(0x2209, "Block_Add", [u32("char_id"), char("name", 21)]),
    msg(0x220A, "Block_Remove", [u32("char_id")]),
    msg(0x220B, "Block_Memo", [u32("char_id"), u8("length"), sized("memo", "length")]),
    msg(0x220C, "PartyFinder_Request", [u8("result")]),
    msg(0x220D, "PartyFinder_Entry", [u8("count"), array("entries", "count",
                                                         [u8("value1"), u8("value2"), block("data", 21)])]),
    msg(0x220E, "Friend_220E", [u8("result")]),
    msg(0x2305, "SelfShop_AddItem", [u8("bag"), u8("slot"), u8("index"), u32("price")]),
    msg(0x2306, "SelfShop_RemoveItem", [u8("index")]),
    msg(0x2307, "SelfShop_2307", [u8("index"), u32("price")]),
    msg(0x2308, "SelfShop_Sold", [u8("index"), u8("count_left"), u32("money")]),
    msg(0x2309, "SelfShop_View", [u8("unused"), u32("seller")]),
    msg(0x230B, "SelfShop_ViewItems", [u8("count"), array("goods", "count", SHOP_GOODS)]),
    msg(0x230D, "SelfShop_Buy", [u8("result")] + _on(_result_is_1, [
        u32("money"), u8("index"), u8("goods_left"), u8("bag"), u8("slot"), u8("type"), u8("type_id"), u8("count"),
        u16("durability"), block("gems", 6), char("craft", 21)])),
    msg(0x230E, "SelfShop_230E", [u8("index"), u8("count_left")]),
    msg(0x2601, "PointShop_List", [u32("points"), u8("count"), array("records", "count", POINT_RECORD)]),
    msg(0x2602, "PointShop_Buy", [u8("result")] + _on(_result_is_0, [
        u32("balance"), char("product", 21), u32("value1"), u32("value2"), u8("count"),
        array("items", "count", [u8("bag"), u8("slot"), u8("type"), u8("type_id"), u8("count")])])),
    msg(0x2603, "PointShop_Gift", [u8("result")] + _on(_result_is_0, [
        char("receiver", 21), u32("points"), char("product", 21), u32("value1"), u32("value2")])),
    msg(0x2604, "PointShop_2604", [char("sender", 21), char("product", 21), u8("count"),
                                   array("gifts", "count", SLOT_ENTRY)]),
    msg(0x2605, "PointShop_Points", [u32("points")]),
    msg(0x2606, "Gift_Slot", [u8("count"), array("slots", "count", SLOT_ENTRY)]),
    msg(0x2607, "Gift_Take", [u8("gift_slot"), u8("bag"), u8("slot")]),
    msg(0x2609, "Gift_SlotClear", [u8("count"), array("slots", "count", "u8")]),
    msg(0x2701, "ItemBox_Item", [u8("count"), array("items", "count", WAREHOUSE)]),
    msg(0x2702, "ItemBox_2702", WAREHOUSE),
    msg(0x2703, "ItemBox_2703", [u8("value")]),
    msg(0x2704, "ItemBox_Open", [u8("result")]),
    msg(0x3101, "Gamble_Bet", [u8("result")]),
    msg(0x3102, "Gamble_3102", [u8("result"), u32("amount"), u32("amount2")]),
    msg(0x3103, "Gamble_3103", [u8("result"), block("cards", 9), u8("card"), u32("amount"), u8("extra")]),
    msg(0x3104, "Gamble_3104", [u8("card")]),
    msg(0x3106, "Gamble_3106", [u32("amount")]),
    msg(0x3107, "Gamble_3107", [u8("card"), u8("result"), u32("amount")]),
    msg(0x3108, "Gamble_3108", [u8("card")]),
    msg(0xB101, "Bank_Slot", [u8("count"), array("slots", "count", SLOT_ENTRY)]),
    msg(0xB102, "Bank_TakeItem", [u8("bank_slot"), u8("bag"), u8("slot")]),
    msg(0xB103, "Bank_Time", [u8("kind"), u32("time")]),
    msg(0xB104, "Bank_B104", [u32("seconds")]),
    msg(0xB105, "Bank_B105", [u32("seconds")]),
    msg(0xB106, "Bank_B106", [u8("count"), array("records", "count",
                                                 [char("product", 21), char("text", 51), u32("value")])]),
]

SERVER_CAPACITY.update({
    "AttackAlert_List": {"alerts": 100},
    "SelfShop_ViewItems": {"goods": 20},
    "PointShop_List": {"records": 100},
    "PointShop_Buy": {"items": 24},
    "Bank_B106": {"records": 64},
    "Friend_Memo": {"memo": 51},
    "Block_Memo": {"memo": 51},
})


# ---------------------------------------------------------------------------------------------
# GM command replies (families 0xF2 to 0xFA)

GM_PLACE = [u32("char_id"), u16("map"), f32("x"), f32("y"), f32("z")]
NOTICE = [u8("length"), sized("text", "length")]


def _petition(v):
    return v.get("petition", 0) != 0


ROWS_GM = [
    msg(0xF201, "Gm_UqGet", [u16("petition"), u32("value1", when=_petition), u32("value2", when=_petition),
                             char("name", 21, when=_petition), u16("length", when=_petition),
                             sized("text", "length", when=_petition)]),
    msg(0xF204, "Gm_UqCount", [u16("count")]),
    msg(0xF501, "Gm_F501", [u16("code")]),
    msg(0xF601, "Gm_GivePower", [u8("authority")]),
    msg(0xF602, "Gm_CancelPower", [u8("value")]),
    msg(0xF603, "Gm_Command", NOTICE),
    msg(0xF701, "Gm_SetStat", [u8("stat"), u32("value")]),
    msg(0xF709, "Gm_AccountKick"),
    msg(0xF70A, "Gm_AccountBan", [u16("days")]),
    msg(0xF802, "Gm_ClearInventory"),
    msg(0xF803, "Gm_ClearEquipment"),
    msg(0xF804, "Gm_Kick"),
    msg(0xF805, "Gm_Ban", [u16("days")]),
    msg(0xF80B, "Gm_QuestAdd", [u16("value")]),
    msg(0xF80C, "Gm_QuestRemove", [u16("value")]),
    msg(0xF80F, "Gm_EventAdd", [u16("value")]),
    msg(0xF810, "Gm_EventRemove", [u16("value")]),
    msg(0xF901, "Gm_Query", [u8("grow"), u16("level"), u32("exp"), u32("money"), u16("stat_points"),
                             u16("skill_points"), u16("str"), u16("dex"), u16("rec"), u16("int"), u16("luc"),
                             u16("wis"), u16("hg"), u16("vg"), u8("cg"), u8("og"), u8("ig"), u8("count"),
                             array("items", "count", INSPECT_RECORD)]),
    msg(0xF904, "Gm_SummonChar", GM_PLACE),
    msg(0xF905, "Gm_SummonCharTo", GM_PLACE),
    msg(0xF906, "Gm_NoticeGm", NOTICE),
    msg(0xF907, "Gm_NoticeChat", NOTICE),
    msg(0xF908, "Gm_NoticeWhisper", NOTICE),
    msg(0xF909, "Gm_NoticeZone", NOTICE),
    msg(0xF90A, "Gm_NoticeCountry", NOTICE),
    msg(0xF90B, "Gm_Notice", NOTICE),
    msg(0xF90C, "Gm_SummonParty", GM_PLACE),
    msg(0xFA07, "Gm_Warning", NOTICE),
    msg(0xFA08, "Gm_Watch", [u16("map"), f32("x"), f32("y"), f32("z")]),
    msg(0xFA09, "Gm_MoveToChar", GM_PLACE),
    msg(0xFA0A, "Gm_MoveTo", GM_PLACE),
    msg(0xFA0D, "Gm_Silence"),
    msg(0xFA0E, "Gm_SilenceOff"),
    msg(0xFA0F, "Gm_StopOn"),
    msg(0xFA10, "Gm_StopOff"),
    msg(0xFA11, "Gm_MoveMap", GM_PLACE),
    msg(0xFA12, "Gm_MoveMap", GM_PLACE, "read as 0xFA11"),
]

# ---------------------------------------------------------------------------------------------
# Mail (family 0x1D, read by the client's mail handler from the raw payload)

LETTER = [u32("letter_lo"), u32("letter_hi"), char("text1", 21), char("sender", 21), char("text2", 21),
          char("text", 257), u8("item_type"), u8("item_type_id"), u8("item_count"), u16("durability"),
          block("gems", 6), char("craft", 21), u32("money"), u8("payment"), u8("kind"), u32("sent"),
          u32("read")]  # 374
LETTER_ID = [u8("result"), u32("letter_lo"), u32("letter_hi")]
LETTER_SENT = [u8("result"), u8("bag"), u8("slot"), u8("count")]

ROWS_MAIL = [
    msg(0x1D02, "Letter_Opened", [u8("result"), char("account", 21), block("unused", 5)],
        "result 1: no mailbox account yet"),
    msg(0x1D03, "Letter_Listed", LETTER),
    msg(0x1D05, "Letter_AccountCreated", [u8("result"), u8("bag"), u8("slot")]),
    msg(0x1D09, "Letter_Sent", LETTER_SENT + [u32("money")]),
    msg(0x1D0B, "Letter_ReplySent", LETTER_SENT + [u32("money")]),
    msg(0x1D0D, "Letter_PaymentSent", LETTER_SENT + [block("unused", 4)]),
    msg(0x1D0F, "Letter_Paid", LETTER_ID + [u32("money")]),
    msg(0x1D11, "Letter_Returned", LETTER_ID),
    msg(0x1D13, "Letter_1D13", [block("unused", 396)]),
    msg(0x1D15, "Letter_MoneyTaken", [block("unused", 8), u32("amount"), block("unused2", 4)]),
    msg(0x1D16, "Letter_ItemTaken", [block("unused", 8), u8("bag"), u8("slot"), u8("count"), u8("type"),
                                     u8("type_id"), u16("durability"), block("gems", 6), char("craft", 21),
                                     u8("unused2")]),
    msg(0x1D17, "Letter_AttachmentCleared", LETTER_ID),
    msg(0x1D19, "Letter_Deleted", LETTER_ID),
    msg(0x1D1B, "Letter_AllDeleted", [u8("result")]),
    msg(0x1D1C, "Letter_Arrived", LETTER),
]

# ---------------------------------------------------------------------------------------------
# Auction house (family 0x1C, read by the client's auction handler from the raw payload)

AUCTION_ITEM = [u8("item_type"), u8("item_type_id"), u16("durability"), block("gems", 6), u8("count"),
                char("craft", 21)]  # 32
AUCTION_OFFER = [u32("auction_id"), u32("price"), u32("buyout"), u32("end")] + AUCTION_ITEM  # 48
AUCTION_SELLING = AUCTION_OFFER + [u32("extra")]  # 52
AUCTION_ITEM_CLAIM = [u32("auction_id"), u8("state"), u32("end")] + AUCTION_ITEM  # 41
AUCTION_MONEY_CLAIM = [u32("auction_id"), u32("unused"), u8("state"), u32("first"), u32("second"),
                       u32("end")] + AUCTION_ITEM  # 53


def _auction_result_is(n):
    return lambda v: v.get("result", 0) == n


def _auction_after(fields, n=0):
    return [type(f)(f.name, f.kind, f.size, when=_auction_result_is(n)) for f in fields]


ROWS_AUCTION = [
    msg(0x1C01, "Auction_SearchPage", [u8("previous"), u8("next"), u8("count"),
                                       array("offers", "count", AUCTION_OFFER)]),
    msg(0x1C02, "Auction_SimilarPage", [u8("previous"), u8("next"), u8("count"),
                                        array("offers", "count", AUCTION_OFFER)]),
    msg(0x1C03, "Auction_TurnedPage", [u8("previous"), u8("next"), u8("count"),
                                       array("offers", "count", AUCTION_OFFER)]),
    msg(0x1C04, "Auction_SellingListed", [u8("count"), array("offers", "count", AUCTION_SELLING)]),
    msg(0x1C05, "Auction_BiddingListed", [u8("count"), array("offers", "count", AUCTION_OFFER)]),
    msg(0x1C06, "Auction_ItemClaimsListed", [u8("count"), array("claims", "count", AUCTION_ITEM_CLAIM)]),
    msg(0x1C07, "Auction_MoneyClaimsListed", [u8("count"), array("claims", "count", AUCTION_MONEY_CLAIM)]),
    msg(0x1C08, "Auction_Registered", [u8("result")] + _auction_after(
        [u8("bag"), u8("slot"), u8("taken"), u32("money")] + AUCTION_SELLING),
        "the rest only with result 0"),
    msg(0x1C09, "Auction_SaleCancelled", [u8("result")] + _auction_after(AUCTION_ITEM_CLAIM)),
    msg(0x1C0A, "Auction_BoughtOut", [u8("result")] + _auction_after([u32("money")] + AUCTION_ITEM_CLAIM)),
    msg(0x1C0B, "Auction_BidAnswer", [u32("bid_auction_id"), u8("result")]
        + _auction_after([u32("money")] + AUCTION_OFFER) + _auction_after([u32("current")], 5),
        "result 0: money and the bid's record; result 5: the current price"),
    msg(0x1C0C, "Auction_ItemClaimed", [u8("result")] + _auction_after(
        [u32("auction_id"), u8("bag"), u8("slot"), u8("type"), u8("type_id"), u8("count"), u16("durability"),
         block("gems", 6), char("craft", 21)])),
    msg(0x1C0D, "Auction_MoneyClaimed", [u8("result")] + _auction_after([u32("auction_id"), u32("money")])),
    msg(0x1C0E, "Auction_OfferSold", AUCTION_MONEY_CLAIM),
    msg(0x1C0F, "Auction_OfferReturned", AUCTION_ITEM_CLAIM),
    msg(0x1C10, "Auction_OfferBid", [u32("auction_id"), u32("price"), u8("item_type"), u8("item_type_id"),
                                     u8("unused")]),
    msg(0x1C11, "Auction_BidWon", AUCTION_ITEM_CLAIM),
    msg(0x1C12, "Auction_BidReturned", AUCTION_MONEY_CLAIM),
    msg(0x1C13, "Auction_ServerNotice", [u8("kind")]),
    msg(0x1C14, "Auction_InterestListed", [u8("count"), array("offers", "count", AUCTION_OFFER)]),
    msg(0x1C15, "Auction_InterestAdded", [u8("result")] + _auction_after(AUCTION_OFFER)),
    msg(0x1C16, "Auction_InterestRemoved", [u32("auction_id"), u8("result")]),
    msg(0x1C17, "Auction_InterestCleared", [u8("result")]),
]

ROWS = (ROWS_GM + ROWS_COMMUNITY + ROWS_NPCS + ROWS_CHAT + ROWS_OWN + ROWS_OTHERS + ROWS_COMBAT + ROWS_MONSTERS + ROWS_NPC + ROWS_TRADE + ROWS_PARTY + ROWS_GUILD
        + ROWS_DISPATCH + ROWS_MAIL + ROWS_AUCTION)
