#pragma once

#include <cstdint>

#include "shell/PendingUiRequest.h"

// The codes of PendingUiRequest by name: the popups and player-to-player windows, then the NPC
// dialog and the NPC service windows.
enum class UiRequest : int32_t
{
    None = 0,
    GuildConfirm = 1,
    GuildInvitation = 2,
    GuildJoin = 3,
    PartyInvitation = 4,
    TradeQuestion = 5,
    DuelIncoming = 6,
    DuelOwnRequest = 7,
    GuildDuelIncoming = 8,
    GuildDuelOwnRequest = 9,
    Char021DQuestion = 10,
    FriendRequest = 11,
    Trade = 12,
    SelfShop = 13,
    SelfShopView = 14,
    StakeTrade = 15,
    MemberRequest = 16,
    SavePoint = 17,
    ItemMall = 18,
    Gift = 19,
    AppearanceChange = 20,
    SexChange = 21,
    ItemUseQuestion = 22,
    PortalQuestion = 23,
    ItemBox = 24,
    UnionPartyInvitation = 25,
    Inspection = 26,
    Mailbox = 27,
    MailAccountCreate = 28,
    MailAccountQuestion = 29,
    NpcDialog = 100,
    Shop = 101,
    Repair = 102,
    Storage = 103,
    Gem = 104,
    Priest = 105,
    Gambler = 106,
    GateKeeper = 107,
    WarManager = 108,
    EmblemShop = 109,
    Bank = 110,
    Guild = 111,
    QuestDialog = 112,
    GuildManager = 113,
    GuildStore = 114,
    EtinManager = 115,
    Auction = 117,
    Lapisian = 119,
    RemakeMenu = 120,
    Remodeling = 121,
    ItemMix = 122,
    Compensation = 123,
    LapisMix = 124,
    LapisianMix = 125,
    RuneMix = 126,
};

// The pending request, set and asked.
inline bool RequestIs(UiRequest request)
{
    return PendingUiRequest == request;
}
inline void SetUiRequest(UiRequest request)
{
    PendingUiRequest = request;
}

// A request as its code, the number it is stored and indexed by.
constexpr int32_t CodeOf(UiRequest request)
{
    return static_cast<int32_t>(request);
}
