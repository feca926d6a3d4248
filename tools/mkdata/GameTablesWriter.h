#pragma once

// The sample game tables of the data folder: a few items of every family the rules tell apart,
// monsters, skills and NPC skills, cash products, NPCs and quests, kill ranks and the guild
// house.

#include "tools/mkdata/SDataWriter.h"

namespace mkdata
{

class DataFolder;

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
