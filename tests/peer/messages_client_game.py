"""Client message layouts of the world and the player-facing windows: movement, combat, skills,
shops, crafting, quests, trade, party, union party, guild, duels, chat, mail, friends, personal
shops, point shop, auction, gambling, warehouse and the GM commands.

ROWS has the row format of messages.py (opcode, name, fields, note); messages.py adds them to its
CLIENT table. Texts whose length the message carries are `sized` blocks (hex in dicts).
"""

from codec import char, f32, rest, sized, u8, u16, u32


def msg(opcode, name, fields=(), note=""):
    return (opcode, name, list(fields), note)


def _name(key="name"):
    return char(key, 21)


def _guild(key="guild"):
    return char(key, 25)


def _counted8():
    return [u8("length"), sized("text", "length")]


_LETTER = [_name("to"), char("text", 257), u8("bag"), u8("slot"), u8("attached"), u32("money")]
_LETTER_IDS = [u32("letter_lo"), u32("letter_hi")]
_SUMMON = [_name(), f32("x"), f32("z"), u16("map")]
_MOB_COUNT = [u16("mob_id"), u8("count")]
_NPC_COUNT = [u8("npc_type"), u16("npc_id"), u8("count")]
_ITEM = [u8("bag"), u8("slot")]
_TRADE_ITEM = [u8("bag"), u8("slot"), u8("count"), u8("trade_slot")]


def _empty(opcode, name):
    return msg(opcode, name)


ROWS = [
    # details of others, built by the world control step
    msg(0x0308, "User_0308", [u32("char_id")]),
    msg(0x0309, "User_0309", [u32("char_id")]),
    _empty(0x030A, "User_030A"),

    # movement, combat, skills and use
    msg(0x0501, "Char_Move", [u8("flags"), u16("heading"), f32("x"), f32("y"), f32("z")],
        "flags: bits 0-5 motion, bit 6 movement mode, bit 7 moving"),
    msg(0x0502, "Attack_User", [u32("char_id")]),
    msg(0x0503, "Attack_Mob", [u32("mob_id")]),
    msg(0x0506, "Char_Motion", [u8("motion")]),
    msg(0x050A, "Item_Use", _ITEM),
    msg(0x0511, "Skill_Use", [u8("skill"), u32("target")]),
    msg(0x0517, "Skill_UseOnMob", [u8("skill"), u32("mob_id")]),
    msg(0x0553, "Char_0553", [u8("answer")]),
    msg(0x0554, "Item_Repair", _ITEM),
    _empty(0x0555, "Char_0555"),
    _empty(0x0556, "Char_ToTown"),
    msg(0x0557, "Char_0557", _ITEM + [u32("value")]),

    # NPC shop
    msg(0x0702, "Shop_Buy", [u32("shop"), u8("index"), u8("count")]),
    msg(0x0703, "Shop_Sell", _ITEM + [u8("count")]),

    # crafting
    msg(0x0801, "Gem_Insert", [u8("gem_bag"), u8("gem_slot"), u8("item_bag"), u8("item_slot"),
                               u8("aux_bag"), u8("aux_slot")]),
    # 2 bytes (short form) or 6 (long form: mode, gem position, auxiliary bag and slot in "long_form")
    msg(0x0802, "Gem_Remove", _ITEM + [rest("long_form")]),
    msg(0x0803, "Emblem_Make", _ITEM + [u8("choice%d" % i) for i in range(1, 7)]),
    msg(0x0804, "Emblem_Remove", _ITEM),
    msg(0x0805, "Craft_0805", [u8("third_bag"), u8("third_slot"), u8("second_bag"), u8("second_slot"),
                               u8("count"), u8("first_bag"), u8("first_slot")]),
    msg(0x0806, "ItemRemodel_Make", [u8("used_bag"), u8("used_slot"), u8("first_bag"), u8("first_slot")]),
    msg(0x0807, "ItemMix_Make", [u8("bag1"), u8("bag2"), u8("bag3"), u8("slot1"), u8("slot2"), u8("slot3")]),
    msg(0x0808, "ItemCompose_Make", _ITEM),
    msg(0x0809, "Gem_InsertPrice", [u8("lapis_bag"), u8("lapis_slot"), u8("target_bag"), u8("target_slot"),
                                    u8("aid_bag"), u8("aid_slot")]),
    msg(0x080A, "Gem_RemovePrice", [u8("target_bag"), u8("target_slot"), u8("with_aid"), u8("socket"),
                                    u8("aid_bag"), u8("aid_slot")]),
    msg(0x080B, "Craft_080B", [u8("bag1"), u8("bag2"), u8("bag3"), u8("slot1"), u8("slot2"), u8("slot3"),
                               u8("bag4"), u8("slot4"), u8("value")]),
    msg(0x080C, "Craft_080B", [u8("bag1"), u8("bag2"), u8("bag3"), u8("slot1"), u8("slot2"), u8("slot3"),
                               u8("bag4"), u8("slot4"), u8("value")], "second form"),
    msg(0x080D, "Craft_080D", [u8("first_bag"), u8("first_slot"), u8("second_bag"), u8("second_slot")]),

    # quests
    msg(0x0902, "Quest_Start", [u32("npc_id"), u16("quest_id")]),
    msg(0x0903, "Quest_Finish", [u32("npc_id"), u16("quest_id")]),
    msg(0x0907, "Quest_Giveup", [u16("quest_id"), u8("value")]),
    msg(0x0908, "Quest_0908", [u16("quest_id")]),

    # trade
    msg(0x0A01, "Trade_Request", [u32("char_id")]),
    msg(0x0A02, "Trade_Answer", [u8("answer")]),
    msg(0x0A05, "Trade_Confirm", [u8("state")]),
    msg(0x0A06, "Trade_AddItem", _TRADE_ITEM),
    msg(0x0A07, "Trade_RemoveItem", [u8("trade_slot")]),
    msg(0x0A08, "Trade_Money", [u32("money")]),
    msg(0x0A0A, "Trade_Lock", [u8("locked")]),

    # party and union party
    msg(0x0B02, "Party_Request", [u32("char_id")]),
    msg(0x0B03, "Party_Answer", [u8("answer"), u32("char_id")]),
    _empty(0x0B05, "Party_Leave"),
    msg(0x0B06, "Party_Expel", [u32("char_id")]),
    msg(0x0B07, "Party_ChangeLeader", [u32("char_id")]),
    msg(0x0B09, "Party_RequestByName", [_name()]),
    _empty(0x0B0D, "UnionParty_Leave"),
    msg(0x0B0E, "UnionParty_Create", [u8("one"), u8("value1"), u32("value2")]),
    msg(0x0B0F, "UnionParty_SetDivType", [u32("div_type")]),
    msg(0x0B10, "UnionParty_SetAutoJoin", [u8("auto_join")]),
    msg(0x0B11, "UnionParty_AutoJoin", [_name()]),
    msg(0x0B12, "UnionParty_ChangeGroup", [u32("member"), u32("group")]),
    msg(0x0B13, "UnionParty_ChangeSubLeader", [u32("char_id")]),
    msg(0x0B14, "UnionParty_Request", [u32("char_id")]),
    msg(0x0B15, "UnionParty_Answer", [u8("answer"), u32("char_id")]),
    _empty(0x0B16, "UnionParty_Break"),
    msg(0x0B17, "UnionParty_ChangeLeader", [u32("char_id")]),
    msg(0x0B18, "UnionParty_RequestByName", [_name()]),
    msg(0x0B1A, "UnionParty_Expel", [u32("char_id")]),
    msg(0x0B1C, "Party_MapAlarm", [u32("x"), u32("y"), u32("map")]),

    # guild
    msg(0x0D01, "Guild_Create", [_guild()]),
    _empty(0x0D03, "Guild_0D03"),
    msg(0x0D04, "Guild_InviteAnswer", [u8("answer")]),
    msg(0x0D05, "Guild_Invite", [u32("char_id")]),
    msg(0x0D06, "Guild_0D06", [u8("answer")]),
    msg(0x0D07, "Guild_0D07", [u32("value")]),
    msg(0x0D08, "Guild_JoinAnswer", [u8("accept"), u32("applicant")]),
    _empty(0x0D09, "Guild_0D09"),
    msg(0x0D0A, "Guild_0D0A", [u32("member")]),
    msg(0x0D0C, "Guild_0D0C", [u8("action"), u32("member")]),
    msg(0x0D20, "Guild_Notice", [char("notice", 65)]),
    msg(0x0D21, "Guild_0D21", [_guild(), char("text", 65)]),
    msg(0x0D22, "Guild_0D22", [u8("answer")]),
    _empty(0x0D23, "Guild_RankList"),
    msg(0x0D25, "Guild_HouseService", [u16("service"), u8("value")]),
    msg(0x0D34, "Guild_EtinService", [u32("value")]),
    msg(0x0D35, "Guild_EtinList", [u32("value")]),

    # NPC talk and priest
    msg(0x0E04, "Npc_Talk", [u32("npc_id")]),
    _empty(0x0F01, "Priest_0F01"),
    _empty(0x0F02, "Priest_0F02"),

    # chat: the type picks the opcode, the GM flag adds 0xE000 (types 0 to 3)
    msg(0x1101, "Chat_Message", _counted8(), "type 0"),
    msg(0x1102, "Chat_Whisper", [_name("to")] + _counted8()),
    msg(0x1103, "Chat_1103", _counted8(), "also chat type 1"),
    msg(0x1104, "Chat_1104", _counted8(), "also chat type 2"),
    msg(0x1105, "Chat_Message", _counted8(), "type 3"),
    msg(0x1107, "Chat_Message", _counted8(), "type 4"),
    msg(0x1111, "Chat_1111", _counted8()),
    msg(0x1112, "Chat_1112", _counted8()),
    msg(0x1201, "Chat_1201", [u16("length"), sized("text", "length")]),
    msg(0xF101, "Chat_Message", _counted8(), "GM, type 0"),
    msg(0xF102, "Chat_Whisper", [_name("to")] + _counted8(), "GM"),
    msg(0xF103, "Chat_1103", _counted8(), "GM"),
    msg(0xF104, "Chat_1104", _counted8(), "GM"),
    msg(0xF105, "Chat_Message", _counted8(), "GM, type 3"),
    msg(0xF10A, "GmChat_1112", _counted8()),

    # auction
    msg(0x1C01, "Auction_Search", [u8("check_mode"), u8("min_level"), u8("max_level"), u8("category"),
                                   u8("grade"), char("name", 32)]),
    msg(0x1C02, "Auction_Similar", [u8("item_type"), u8("type_id")]),
    msg(0x1C03, "Auction_Page", [u8("direction")]),
    _empty(0x1C04, "Auction_SellingList"),
    _empty(0x1C05, "Auction_BiddingList"),
    _empty(0x1C06, "Auction_ItemClaimList"),
    _empty(0x1C07, "Auction_MoneyClaimList"),
    msg(0x1C08, "Auction_Register", _ITEM + [u8("count"), u8("duration"), u32("start_price"),
                                             u32("buy_out_price")]),
    msg(0x1C09, "Auction_CancelSale", [u32("auction_id")]),
    msg(0x1C0A, "Auction_BuyOut", [u32("auction_id")]),
    msg(0x1C0B, "Auction_Bid", [u32("auction_id"), u32("amount")]),
    msg(0x1C0C, "Auction_ClaimItem", [u32("auction_id")]),
    msg(0x1C0D, "Auction_ClaimMoney", [u32("auction_id")]),
    _empty(0x1C14, "Auction_InterestList"),
    msg(0x1C15, "Auction_InterestAdd", [u32("auction_id")]),
    msg(0x1C16, "Auction_InterestRemove", [u32("auction_id")]),
    _empty(0x1C17, "Auction_InterestClear"),

    # mail
    msg(0x1D04, "Letter_1D04", _ITEM + [_name()]),
    msg(0x1D08, "Letter_Write", _LETTER),
    msg(0x1D0A, "Letter_Write1D0A", _LETTER_IDS + _LETTER),
    msg(0x1D0C, "Letter_Write1D0C", _LETTER),
    msg(0x1D0E, "Letter_1D0E", _LETTER_IDS + [char("text", 257)]),
    msg(0x1D10, "Letter_1D10", _LETTER_IDS + [char("text", 257)]),
    msg(0x1D12, "Letter_1D12", _LETTER_IDS),
    msg(0x1D14, "Letter_1D14", _LETTER_IDS),
    msg(0x1D18, "Letter_1D18", _LETTER_IDS),
    _empty(0x1D1A, "Letter_DeleteAll"),

    # friends, block list and party finder
    msg(0x2202, "Friend_Add", [_name()]),
    msg(0x2203, "Friend_AddAnswer", [u8("answer")]),
    msg(0x2205, "Friend_Remove", [u32("friend_id")]),
    msg(0x2206, "Friend_Memo", [u32("friend_id")] + _counted8()),
    msg(0x2209, "Block_Add", [_name()]),
    msg(0x220A, "Block_Remove", [u32("blocked_id")]),
    msg(0x220B, "Block_Memo", [u32("blocked_id")] + _counted8()),
    _empty(0x220C, "PartyFinder_Request"),

    # personal shops
    _empty(0x2301, "SelfShop_Open"),
    _empty(0x2302, "SelfShop_Close"),
    msg(0x2303, "SelfShop_Start", _counted8()),
    _empty(0x2304, "SelfShop_Stop"),
    msg(0x2305, "SelfShop_AddItem", _ITEM + [u8("shop_slot"), u32("price")]),
    msg(0x2306, "SelfShop_RemoveItem", [u8("shop_slot")]),
    msg(0x2309, "SelfShop_View", [u32("seller_id")]),
    _empty(0x230A, "SelfShop_ViewClose"),
    msg(0x230D, "SelfShop_Buy", [u8("shop_slot"), u8("count")]),

    # duels and duel stakes
    msg(0x2401, "Duel_Request", [u32("char_id")]),
    msg(0x2402, "Duel_Answer", [u8("answer")]),
    _empty(0x2406, "Duel_End"),
    msg(0x2409, "DuelTrade_Confirm", [u8("state")]),
    msg(0x240A, "DuelTrade_AddItem", _TRADE_ITEM),
    msg(0x240B, "DuelTrade_RemoveItem", [u8("trade_slot")]),
    msg(0x240C, "DuelTrade_Money", [u32("money")]),
    msg(0x2501, "GuildDuel_Request", [u32("char_id")]),
    msg(0x2502, "GuildDuel_Answer", [u8("answer")]),

    # point shop, gift box and item box
    msg(0x2602, "PointShop_Buy", [char("product", 21)]),
    msg(0x2603, "PointShop_Gift", [char("product", 21), _name("to")]),
    _empty(0x2605, "PointShop_Points"),
    msg(0x2607, "Gift_Take", [u8("slot")]),
    msg(0x2608, "PointShop_SiteId", [u8("site_id"), u8("pad")]),
    _empty(0x2704, "ItemBox_Open"),
    _empty(0x2705, "ItemBox_2705"),

    # gambling and card game
    msg(0x3101, "Gamble_Bet", [u8("bet")]),
    _empty(0x3102, "Gamble_3102"),
    _empty(0x3103, "Gamble_3103"),
    _empty(0x3104, "Gamble_3104"),
    _empty(0x3105, "Gamble_3105"),
    _empty(0x3106, "Gamble_3106"),
    msg(0x3107, "Gamble_3107", [u8("card")]),
    _empty(0x3108, "Gamble_3108"),
    _empty(0x3109, "Gamble_3109"),

    # warehouse
    msg(0xB102, "Bank_TakeItem", [u8("slot")]),
    _empty(0xB106, "Bank_B106"),

    # GM: counts, server switches and rights
    _empty(0xF201, "Gm_UqGet"),
    msg(0xF202, "Gm_F202", [u8("value1"), u32("value2"), u16("length"), rest("text")],
        "length + 1 bytes of text"),
    msg(0xF203, "Gm_F203", [u32("value"), _name(), u16("length"), rest("text")], "length + 1 bytes of text"),
    _empty(0xF204, "Gm_UqCount"),
    msg(0xF601, "Gm_GivePower", [_name(), u8("level")]),
    msg(0xF602, "Gm_CancelPower", [_name()]),
    msg(0xF603, "Gm_Command", _counted8()),
    msg(0xF701, "Gm_SetStat", [u8("stat"), u32("value"), _name()]),
    msg(0xF702, "Gm_MakeItem", [u8("type"), u8("type_id"), u8("count")]),
    msg(0xF703, "Gm_RecallItem", [_name(), u8("value1"), u8("value2")]),
    msg(0xF704, "Gm_MakeMob", _MOB_COUNT),
    msg(0xF705, "Gm_EraseMob", _MOB_COUNT),
    _empty(0xF706, "Gm_ServerOn"),
    _empty(0xF707, "Gm_ServerOff"),
    _empty(0xF708, "Gm_Shutdown"),
    msg(0xF709, "Gm_AccountKick", [_name()]),
    msg(0xF70A, "Gm_AccountBan", [u16("days"), _name()]),
    msg(0xF70B, "Gm_AccountBanCancel", [_name()]),
    msg(0xF70C, "Gm_MakeNpc", _NPC_COUNT),
    msg(0xF70D, "Gm_EraseNpc", _NPC_COUNT),
    msg(0xF70E, "Gm_EraseTarget", [u32("mob_id")]),
    msg(0xF70F, "Gm_MakeMobAll", _MOB_COUNT),

    # GM: characters, quests and events
    msg(0xF801, "Gm_Cure", [_name()]),
    msg(0xF802, "Gm_ClearInventory", [_name()]),
    msg(0xF803, "Gm_ClearEquipment", [_name()]),
    msg(0xF804, "Gm_Kick", [_name()]),
    msg(0xF805, "Gm_Ban", [u16("days"), _name()]),
    msg(0xF806, "Gm_BanCancel", [_name()]),
    msg(0xF809, "Gm_QuestOn", [u16("quest_id")]),
    msg(0xF80A, "Gm_QuestOff", [u16("quest_id")]),
    msg(0xF80B, "Gm_QuestAdd", [_name(), u16("quest_id")]),
    msg(0xF80C, "Gm_QuestRemove", [_name(), u16("quest_id")]),
    msg(0xF80D, "Gm_EventOn", [_name("event")]),
    msg(0xF80E, "Gm_EventOff", [_name("event")]),
    msg(0xF80F, "Gm_EventAdd", [_name("name1"), _name("name2")]),
    msg(0xF810, "Gm_EventRemove", [_name("name1"), _name("name2")]),
    msg(0xF901, "Gm_Query", [_name()]),
    msg(0xF904, "Gm_SummonChar", [_name()]),
    msg(0xF905, "Gm_SummonCharTo", _SUMMON),
    msg(0xF906, "Gm_NoticeGm", _counted8()),
    msg(0xF907, "Gm_NoticeChat", [u16("value")] + _counted8()),
    msg(0xF908, "Gm_NoticeWhisper", [_name(), u16("value")] + _counted8()),
    msg(0xF909, "Gm_NoticeZone", [u16("value")] + _counted8()),
    msg(0xF90A, "Gm_NoticeCountry", [u8("faction"), u16("value")] + _counted8()),
    msg(0xF90B, "Gm_Notice", [u16("value")] + _counted8()),
    msg(0xF90C, "Gm_SummonParty", _SUMMON),

    # GM: watching, moving, switches and guilds
    _empty(0xFA01, "Gm_CharOn"),
    _empty(0xFA02, "Gm_CharOff"),
    _empty(0xFA05, "Gm_AttackOn"),
    _empty(0xFA06, "Gm_AttackOff"),
    msg(0xFA07, "Gm_Warning", [_name()] + _counted8()),
    msg(0xFA08, "Gm_Watch", [_name()]),
    msg(0xFA09, "Gm_MoveToChar", [_name()]),
    msg(0xFA0A, "Gm_MoveTo", [f32("x"), f32("z"), u16("map")]),
    msg(0xFA0B, "Gm_ChatWatch", [_name()]),
    _empty(0xFA0C, "Gm_ChatWatchOff"),
    msg(0xFA0D, "Gm_Silence", [u16("number"), _name()]),
    msg(0xFA0E, "Gm_SilenceOff", [_name()]),
    msg(0xFA0F, "Gm_StopOn", [u16("number"), _name()]),
    msg(0xFA10, "Gm_StopOff", [_name()]),
    msg(0xFA11, "Gm_MoveMap", [u16("map")]),
    msg(0xFA12, "Gm_GuildMove", [f32("x"), f32("z"), u16("map"), _guild()]),
    msg(0xFA13, "Gm_GuildGrade", [_guild(), _name(), u8("grade")]),
    msg(0xFA14, "Gm_GuildRank", [_guild(), u8("rank")]),
    msg(0xFA15, "Gm_GuildPoint", [_guild(), u32("points")]),
    _empty(0xFA16, "Gm_PvpOn"),
    _empty(0xFA17, "Gm_PvpOff"),
    msg(0xFA18, "Gm_CallCountry", [u8("faction")]),
    msg(0xFA19, "Gm_AuctionRecall", [_name(), u32("number")]),
    msg(0xFA1A, "Gm_AuctionSearch", [_name()]),
    msg(0xFA1B, "Gm_GuildGrade2", [_guild(), u32("value1"), u8("value2")]),
]
