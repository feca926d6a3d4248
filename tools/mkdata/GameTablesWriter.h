#pragma once

// The sample game tables of the data folder: a few items of every family the rules tell apart,
// monsters, skills and NPC skills, cash products, NPCs and quests, kill ranks and the guild
// house.

#include "tools/mkdata/SDataWriter.h"

#include <cstdint>

namespace mkdata
{

class DataFolder;

// Gate keeper 1's third destination: the sample zone's copy as map 50 (the guild war map, where
// the test server sends the guild point alarm).
constexpr uint16_t kGuildWarMapId = 50;
constexpr const char* kGuildWarMapName = "Guild War Field";

// An item of the sample table by its type and type id.
struct SampleItem
{
    uint8_t type, typeId;
};

// Sample items for the item-use rules, each showing one rule: kinds free in the restricted
// states, the state exemption, gem values, cooldown groups at and past the last, a required
// level, the kinds with rules of their own, and the targeted kinds of types 100 to 103.
namespace UseSamples
{
constexpr SampleItem Potion{26, 1};         // cooldown group 1, level 1: a plain use
constexpr SampleItem GroupTwo{26, 2};       // cooldown group 2, level 20
constexpr SampleItem FreeKind{26, 4};       // kind 20: usable in the restricted states
constexpr SampleItem StateExempt{26, 5};    // byte 32 is 199
constexpr SampleItem GemValued{26, 6};      // a gem bonus value of 3
constexpr SampleItem GroupTwenty{26, 7};    // the last cooldown group
constexpr SampleItem GroupPastLast{26, 8};  // group 21: counts as none
constexpr SampleItem LevelTwentyOne{26, 9}; // required level 21
constexpr SampleItem Summoning{26, 10};     // kind 31
constexpr SampleItem BagsEmptied{26, 11};   // kind 33
constexpr SampleItem RemoteStorage{26, 12}; // kind 35
// The waystones are of type 78: a type of the usable set (a right click or a quick-bar key uses
// it; type 26 is not one) with no rule of its own besides, and the stones' icon atlas.
constexpr SampleItem SavePoints{78, 1};        // kind 39, four save points
constexpr SampleItem SavePointsUnset{78, 2};   // kind 39, the count byte 0
constexpr SampleItem WindowTwenty{26, 15};     // kind 44
constexpr SampleItem WindowTwentyOne{26, 16};  // kind 45
constexpr SampleItem WindowTwentyTwo{26, 17};  // kind 50
constexpr SampleItem AimedPlain{26, 18};       // kind 41 of a type that is not aimed
constexpr SampleItem MoveToMember{100, 3};     // kind 32
constexpr SampleItem AimedAtCharacter{101, 1}; // kind 41
constexpr SampleItem AimedOfType102{102, 1};   // kind 41
constexpr SampleItem MoveOfType103{103, 1};    // kind 32
// Type 100 ids 177 to 180 mark the pending use; 176 and 181 beside them do not.
constexpr uint8_t PendingUseFirst = 177, PendingUseLast = 180;
} // namespace UseSamples

// Items the potion slots and the quick bars use: two draughts of a usable type, in cooldown
// groups 1 and 2.
namespace SlotSamples
{
constexpr SampleItem HealingDraught{41, 1}; // cooldown group 1
constexpr SampleItem ManaDraught{41, 2};    // cooldown group 2
} // namespace SlotSamples

// A plain sample item of the type: a name and icon, family rules open to all, sockets and
// durability by type id, a price.
ItemRow MakeItem(int type, int typeId);
ItemTable SampleItemTable();
std::vector<MonsterRow> SampleMonsters();
std::vector<SkillRow> SampleSkills();
std::vector<SkillRow> SampleNpcSkills();
std::vector<CashRow> SampleCashProducts();
NpcQuestTable SampleNpcQuests();
std::vector<KillRankRow> SampleKillRanks();
GuildHouseTable SampleGuildHouse();

// Adds every table file to the archive of the data folder.
void WriteGameTables(DataFolder& folder);

} // namespace mkdata
