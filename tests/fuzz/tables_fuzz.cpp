// The game tables: the first byte picks the table (items, monsters, skills, cash, NPCs and quests,
// kill ranks, guild houses); the rest is its file. A file that begins with the .SData signature is
// deciphered and checked first, as the loaders do; anything else goes to the parser as a plain
// body. After a parse every record is looked up once.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gamedata/CDataFile.h"
#include "gamedata/CKillStatusFile.h"
#include "gamedata/CNPCFile.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/SDataFile.h"

namespace
{

// Item types run from 1 through the type count and ids from 1 upward while below 256, because both
// are narrowed to uint8_t. Each record that has a name is then looked up again by that name.
void Items(const uint8_t* body, size_t size)
{
    CDataFile tables;
    tables.ParseItemBody(body, size);
    for (int type = 1; type <= tables.GetItemTypeCount(); ++type)
        for (int id = 1; id <= tables.GetItemCount(type) && id < 256; ++id)
            if (const ITEM_INFO* item =
                    tables.GetItemInfo(static_cast<uint8_t>(type), static_cast<uint8_t>(id));
                item && item->Name)
                tables.FindItemInfoByName(item->Name);
    // The empty name is asked for as well, whatever the table holds.
    tables.FindItemInfoByName("");
}

void Monsters(const uint8_t* body, size_t size)
{
    CDataFile tables;
    tables.ParseMonsterBody(body, size);
    // Ids from 0 up to and including the monster count are asked for, each cast to uint16_t, and a
    // named record is looked up again by name.
    for (uint32_t id = 0; id <= tables.GetMonsterCount(); ++id)
        if (const MONSTER_INFO* m = tables.GetMonsterInfo(static_cast<uint16_t>(id)); m && m->Name)
            tables.FindMonsterInfoIndexByName(m->Name);
}

void Skills(const uint8_t* body, size_t size)
{
    CDataFile tables;
    tables.ParseSkillBody(body, size);
    // Each id from 0 through the count is asked for at levels 0 to 3.
    for (uint32_t id = 0; id <= tables.GetSkillCount(); ++id)
        for (int level = 0; level < 4; ++level)
            tables.GetSkillInfo(static_cast<uint16_t>(id), static_cast<uint8_t>(level));
}

void Cash(const uint8_t* body, size_t size)
{
    CDataFile tables;
    tables.ParseCashBody(body, size);
    for (uint32_t i = 0; i <= tables.GetCashProductCount(); ++i)
        tables.GetCashProductByIndex(static_cast<uint16_t>(i));
    tables.FindCashProductByName("a");
}

void Npcs(const uint8_t* body, size_t size)
{
    CNPCFile npcs;
    npcs.ParseBody(body, size);
    // Kinds run from 1 to 16. The id bound below 0x10000 keeps the uint16_t cast from wrapping
    // back onto an id already asked.
    for (int kind = 1; kind <= 16; ++kind)
        for (int id = 0; id <= npcs.GetNpcCount(kind) && id < 0x10000; ++id)
            if (const NPC_INFO* npc = npcs.GetNpc(kind, static_cast<uint16_t>(id)); npc && npc->Name)
            {
                // k and i only receive the kind and id FindNpcByName reports; they are not read
                // afterwards.
                uint8_t k;
                uint16_t i;
                npcs.FindNpcByName(npc->Name, k, i);
            }
    for (uint32_t q = 0; q <= npcs.GetQuestCount(); ++q)
        npcs.GetQuest(static_cast<uint16_t>(q));
    // Categories 0 to 4, each with the same fixed arguments 50 and 1.
    for (int category = 0; category < 5; ++category)
        npcs.LookupCategoryText(category, 50, 1);
    npcs.GetNpcQuestLists(3, 7);
}

void Kills(const uint8_t* body, size_t size)
{
    CKillStatusFile kills;
    kills.ParseRecords(body, size);
    // Factions 0, 1 and 2, each asked for the rank at 1000 kills and for its top kill count.
    for (int faction = 0; faction < 3; ++faction)
    {
        kills.FindRank(faction, 1000);
        kills.GetTopRankKills(faction);
    }
}

void GuildHouses(const uint8_t* body, size_t size)
{
    CPlayerData player;
    player.ApplyGuildHouseFile(body, size);
    for (uint16_t code : {0, 2, 3, 257, 513, 769, 1025})
        player.FindGuildHouseNpc(code, 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The remainder by 7 gives every first byte a table: for example, 9 % 7 = 2 picks skills, and
    // 6, 13 or 20 fall through to the default, guild houses.
    const uint8_t table = data[0] % 7;
    const uint8_t* body = data + 1;
    size_t bodySize = size - 1;
    std::vector<uint8_t> plain;
    // A body that carries the .SData signature must decipher with SDataResult::Ok, or the input is
    // dropped before any parser sees it. After that, body points into plain, so plain has to
    // outlive the switch below.
    if (SDataSignatureMatches(body, bodySize))
    {
        if (DecodeSData(body, bodySize, plain) != SDataResult::Ok)
            return 0;
        body = plain.data();
        bodySize = plain.size();
    }
    switch (table)
    {
    case 0:
        Items(body, bodySize);
        break;
    case 1:
        Monsters(body, bodySize);
        break;
    case 2:
        Skills(body, bodySize);
        break;
    case 3:
        Cash(body, bodySize);
        break;
    case 4:
        Npcs(body, bodySize);
        break;
    case 5:
        Kills(body, bodySize);
        break;
    default:
        GuildHouses(body, bodySize);
        break;
    }
    return 0;
}
