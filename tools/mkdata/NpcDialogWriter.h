#pragma once

// The NPCs and quests behind the NPC dialog and its service windows: the sample NPC table made
// complete for the dialog (a shop NPC of every shop kind the dialog tells apart, a gate keeper of
// each faction, a portrait on every record, quests with a follow-up) and the portraits it names.

#include <cstdint>

#include "tools/mkdata/SDataWriter.h"

namespace mkdata
{

class DataFolder;

// Shop NPCs (kind 1) by id: ids 1 to 3 sell goods (shop kinds 1 to 3); the others are the kinds
// the dialog sends elsewhere.
constexpr uint16_t kEmblemShopNpc = 4; // shop kind 8
constexpr uint16_t kBankNpc = 5;       // 9
constexpr uint16_t kRemodelNpc = 6;    // 15
constexpr uint16_t kMixNpc = 7;        // 16
constexpr uint16_t kCombineNpc = 8;    // 20
constexpr uint16_t kEtinNpc = 9;       // 100
constexpr uint16_t kAuctionNpc = 10;   // 117
// Ids 11 to 16 are plain shops of kinds 4, 5, 6, 7, 10 and 11 (every role title of a shop).
// Plain shops of 30 and 31 goods, and one selling a stack (goods index 0), the race charms of
// rules 0 to 6 (indexes 1 to 7), a plain good (8) and a good without an item record (9).
constexpr uint16_t kShopOf30 = 17;
constexpr uint16_t kShopOf31 = 18;
constexpr uint16_t kShopOfSamples = 19;
// Gate keepers (kind 2) by faction value: 0 none, 1 and 2 the two factions.
constexpr uint16_t kGateKeeperNoFaction = 1;
constexpr uint16_t kGateKeeperFaction1 = 2;
constexpr uint16_t kGateKeeperFaction2 = 3;
// Quest 1's results are followed by quest 2; quest 2's first result gives an item. Every quest is
// described where the table is made.
constexpr uint16_t kQuestWithFollowUp = 1;
constexpr uint16_t kFollowUpQuest = 2;
constexpr uint16_t kTotalQuest = 3, kPickupQuest = 4, kUseItemQuest = 5, kLimitedQuest = 6;
constexpr uint16_t kBranchQuestA = 7, kBranchQuestB = 8;
// The sample monster table's Field Rat (monster ids count from 0), which quest 1 counts.
constexpr uint16_t kFieldRat = 0;
// Quest 9 asks for a reply: a prompt and two replies in angle brackets (reply count 2).
constexpr uint16_t kReplyQuest = 9;

// Portrait numbers of the records and the colour of each "NpcFace/<n>.tga" (64 x 64). Face 1 is
// the interface writer's; 55 is the portrait of the windows opened without an NPC.
constexpr int32_t kShopNpcFace = 1, kGateKeeperFace = 2, kServiceNpcFace = 3, kNoNpcFace = 55;
constexpr uint32_t kGateKeeperFaceColour = 0xFF6080B0;
constexpr uint32_t kServiceNpcFaceColour = 0xFF80B060;
constexpr uint32_t kNoNpcFaceColour = 0xFFA06080;

// The game-tables writer's sample NPC table extended as above.
NpcQuestTable NpcDialogTable();
// "data/NPC/NpcQuest.SData" from NpcDialogTable (in place of the plain sample) and the portraits.
void WriteNpcDialogData(DataFolder& folder);

} // namespace mkdata
