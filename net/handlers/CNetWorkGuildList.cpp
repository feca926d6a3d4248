// The server's guild directory, the guild ranking, the guild-house NPC levels, the guild values and
// the answers to the guild NPC windows' requests.
#include "net/handlers/CNetWork.h"

#include <cstdio>
#include <memory>

#include "actors/CCharacter.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/GuildRecords.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"
#include "world/CWorldMgr.h"

namespace
{
namespace guildlist
{

// Type 7 is the message type of every plain guild line shown through Text; type 24 is used only by
// the notices in OnGuild_0D26 and OnGuild_0D36.
constexpr int32_t kGuildTextType = 7, kGuildNoticeType = 24;
constexpr float kGuildUiSoundDistance = 1000.0f, kGuildHouseSoundRange = 10.0f;
// RankPos 1 to 30 are places; OnGuild_0D37 moves every RankPos at or below 30 (0 included) to 31
// before writing the new places, so a guild absent from the new list ends up unranked.
constexpr uint8_t kNotRanked = 31, kLastRankedPlace = 30;
constexpr int32_t kGuildHouseEffect = 37;
// A place record is 9 bytes: the guild id as 4 bytes, the points as 4 bytes at offset 4, and the
// place as 1 byte at offset 8.
constexpr size_t kPlaceRecord = 9;
// An NPC level record is 4 bytes: a 2-byte NPC code, then the level byte, then the value byte.
constexpr size_t kNpcLevelRecord = 4;

void Text(int32_t id)
{
    ShowSysMsg(kGuildTextType, id);
}

void UiSound(const char* wave)
{
    // Without the hook, no sound plays and nothing else happens.
    if (ThePlayerData->Hooks.PlayCameraSound)
        ThePlayerData->Hooks.PlayCameraSound(wave, kGuildUiSoundDistance);
}

// A directory record under its id; an id already held has its record replaced in place.
void PutDirectoryEntry(CPlayerData& pd, const uint8_t* record)
{
    const GUILD_DATA entry = guildrecords::ReadDirectoryEntry(record);
    if (GUILD_DATA* held = pd.Guilds.Lookup(entry.GuildId))
    {
        *held = entry;
        return;
    }
    // The map receives the released raw pointer, and the unique_ptr keeps nothing after release.
    pd.Guilds.Insert(entry.GuildId, std::make_unique<GUILD_DATA>(entry).release());
}

// A ranking record under its id and in the sorted list; an id already held keeps one record and
// one sorted row, both replaced in place.
void PutRankingEntry(CPlayerData& pd, const uint8_t* record)
{
    const GUILD_DATA2 entry = guildrecords::ReadRankingEntry(record);
    if (GUILD_DATA2* held = pd.GuildRanking.Lookup(entry.GuildId))
    {
        *held = entry;
        // The sorted list is searched linearly for the row with this id, and only the first such
        // row is overwritten.
        for (int i = 0; i < pd.GuildRankingSorted.GetCount(); ++i)
            if (GUILD_DATA2* row = pd.GuildRankingSorted.GetAt(i); row && row->GuildId == entry.GuildId)
            {
                *row = entry;
                return;
            }
        // An id still in the ranking map but with no sorted row gets a new row. OnGuild_0D11
        // leaves exactly that state, because it deletes rows but not the ranking map entry.
        pd.AddGuildListEntry(&entry);
        return;
    }
    pd.GuildRanking.Insert(entry.GuildId, std::make_unique<GUILD_DATA2>(entry).release());
    pd.AddGuildListEntry(&entry);
}

uint32_t OwnGuildId()
{
    const CCharacter* own = GetOwnCharacter();
    return own ? own->GuildId : 0;
}

// The points an item of this type id counts for when handed in.
uint32_t GuildPointValue(uint8_t typeId)
{
    // For example, a hand-in of 5 items with type id 3 counts 5 * 100 = 500 points in
    // OnGuild_EtinList; any type id outside 1 to 4 counts nothing.
    switch (typeId)
    {
    case 1:
        return 1;
    case 2:
        return 10;
    case 3:
        return 100;
    case 4:
        return 1000;
    default:
        return 0;
    }
}

} // namespace guildlist
} // namespace

void CNetWork::OnGuild_0D0D()
{
    // Only the directory map is emptied; the ranking map, the sorted ranking list and the NPC
    // levels keep their contents.
    ThePlayerData->Guilds.RemoveAll();
}

void CNetWork::OnGuild_List(uint32_t count, const uint8_t* records)
{
    if (!records)
        return;
    // Records lie back to back, kDirectoryRecord bytes each, so record i starts at records + i *
    // kDirectoryRecord; count is taken as sent.
    for (uint32_t i = 0; i < count; ++i)
        guildlist::PutDirectoryEntry(*ThePlayerData, records + i * guildrecords::kDirectoryRecord);
}

void CNetWork::OnGuild_Info(const uint8_t* record)
{
    if (record)
        guildlist::PutDirectoryEntry(*ThePlayerData, record);
}

void CNetWork::OnGuild_0D11(uint32_t id)
{
    CPlayerData& pd = *ThePlayerData;
    pd.Guilds.RemoveKey(id);
    // i advances only when no row was deleted, so the row that slides into position i is checked
    // too and every row with the id is removed.
    for (int i = 0; i < pd.GuildRankingSorted.GetCount();)
    {
        const GUILD_DATA2* row = pd.GuildRankingSorted.GetAt(i);
        if (row && row->GuildId == id)
            pd.GuildRankingSorted.DeleteAt(i);
        else
            ++i;
    }
}

void CNetWork::OnGuild_0D2F(uint32_t count, const uint8_t* records)
{
    if (!records)
        return;
    for (uint32_t i = 0; i < count; ++i)
        guildlist::PutRankingEntry(*ThePlayerData, records + i * guildrecords::kRankingRecord);
}

void CNetWork::OnGuild_0D30(const uint8_t* record)
{
    if (record)
        guildlist::PutRankingEntry(*ThePlayerData, record);
}

void CNetWork::OnGuild_0D37(uint32_t count, const uint8_t* records)
{
    if (!records)
        return;
    CPlayerData& pd = *ThePlayerData;
    CMap<uint32_t, GUILD_DATA2>& ranking = pd.GuildRanking;
    for (ranking.First(); !ranking.AtEnd(); ranking.Next())
        if (GUILD_DATA2* g = ranking.Current(); g && g->RankPos <= guildlist::kLastRankedPlace)
            g->RankPos = guildlist::kNotRanked;
    // The number of place records is stored truncated to 8 bits; a count of 300 would store 44.
    pd.GuildHouseLevel = uint8_t(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* r = records + i * guildlist::kPlaceRecord;
        // A place for an id missing from the ranking map is skipped, and its points and place are
        // lost.
        if (GUILD_DATA2* g = ranking.Lookup(guildrecords::ReadU32(r)))
        {
            g->Points = guildrecords::ReadU32(r + 4);
            g->RankPos = r[8];
        }
    }
    // The resort runs only after every place is written, so the sorted list sees the whole new
    // ranking at once.
    pd.ResortGuildList(1);
    NetWorkInterface->GuildRankingArrived(guildlist::OwnGuildId());
    guildlist::Text(8054);
}

void CNetWork::OnGuild_Notice(uint32_t value, const char* notice)
{
    (void)value;
    const CCharacter* own = GetOwnCharacter();
    // The value is ignored; without an own character or a notice, nothing changes.
    if (!own || !notice)
        return;
    // Only the own guild's ranking entry takes the notice, and CopyText is bounded by the size of
    // its Text field.
    if (GUILD_DATA2* guild = ThePlayerData->GuildRanking.Lookup(own->GuildId))
        guildrecords::CopyText(guild->Text, notice, sizeof guild->Text);
}

void CNetWork::OnGuild_RankList(uint32_t guildId)
{
    ThePlayerData->GuildRankValue = guildId;
}

void CNetWork::OnGuild_0D27(uint32_t value1, uint32_t value2, uint32_t value3)
{
    // The order is not positional: value2 goes to index 2 and value3 to index 1.
    ThePlayerData->GuildValues[0] = value1;
    ThePlayerData->GuildValues[2] = value2;
    ThePlayerData->GuildValues[1] = value3;
}

void CNetWork::OnGuild_RankRecords(uint32_t count, const uint8_t* records)
{
    if (!records)
        return;
    CVector<GUILD_NPC_DATA>& levels = ThePlayerData->GuildNpcLevels;
    // Every NPC is zeroed first, so an NPC that no record names ends at level 0 and value 0.
    for (int i = 0; i < levels.GetCount(); ++i)
        if (GUILD_NPC_DATA* npc = levels.GetAt(i))
            npc->Level = npc->Value = 0;
    for (uint32_t r = 0; r < count; ++r)
    {
        const uint8_t* record = records + r * guildlist::kNpcLevelRecord;
        const uint16_t code = guildrecords::ReadU16(record);
        // There is no break, so every NPC with a matching code takes the record;
        // OnGuild_HouseService, by contrast, stops at the first match.
        for (int i = 0; i < levels.GetCount(); ++i)
            if (GUILD_NPC_DATA* npc = levels.GetAt(i); npc && npc->NpcCode == code)
            {
                npc->Level = record[2];
                npc->Value = record[3];
            }
    }
}

void CNetWork::OnGuild_HouseService(uint32_t result, uint32_t npcCode, uint32_t level, uint32_t value)
{
    // Results 1 to 4 map to texts 8003 to 8006; for example, result 3 shows 8005.
    if (result >= 1 && result <= 4)
    {
        guildlist::Text(int32_t(8003 + result - 1));
        return;
    }
    // Results above 4 show nothing and change nothing.
    if (result != 0)
        return;
    CVector<GUILD_NPC_DATA>& levels = ThePlayerData->GuildNpcLevels;
    // Only the first NPC with the code is updated; an unknown code changes nothing, yet the
    // success sound still plays.
    for (int i = 0; i < levels.GetCount(); ++i)
        if (GUILD_NPC_DATA* npc = levels.GetAt(i); npc && npc->NpcCode == npcCode)
        {
            npc->Level = uint8_t(level);
            npc->Value = uint8_t(value);
            break;
        }
    guildlist::UiSound("ui_skillnew001.wav");
}

void CNetWork::OnGuild_0D38(uint32_t guildId)
{
    CVector<GUILD_NPC_DATA>& levels = ThePlayerData->GuildNpcLevels;
    // Only Level is reset here, and Value is kept, unlike OnGuild_RankRecords, which zeroes both.
    for (int i = 0; i < levels.GetCount(); ++i)
        if (GUILD_NPC_DATA* npc = levels.GetAt(i))
            npc->Level = 0;
    NetWorkInterface->GuildNpcLevelsReset();
    if (CCharacter* own = GetOwnCharacter())
    {
        // The sound and the effect are each skipped when their manager is absent; both are placed
        // at the own character's position.
        if (TheSoundManager)
            TheSoundManager->PlaySound3D("ch_maready01.wav",
                                         SoundVec{own->Position[0], own->Position[1], own->Position[2]},
                                         guildlist::kGuildHouseSoundRange, false);
        if (TheWorldMgr)
            TheWorldMgr->SpawnEffectSet(guildlist::kGuildHouseEffect, 0, own->Position, own->Facing, own->Up,
                                        0);
    }
    ThePlayerData->GuildHouseValueB = guildId;
    guildlist::Text(8057);
}

void CNetWork::OnGuild_0D28(uint32_t result, uint32_t value)
{
    (void)value;
    // The result indexes the table from 1, so result 4 shows 2038; results 0 and above 4 show
    // nothing.
    static constexpr int32_t kTexts[] = {8026, 8027, 8028, 2038};
    if (result >= 1 && result <= 4)
        guildlist::Text(kTexts[result - 1]);
}

void CNetWork::OnGuild_EtinService(uint32_t result, uint32_t money)
{
    // Only result 0 is a success, and there Money is replaced by the server's total rather than
    // having anything added to it.
    switch (result)
    {
    case 0:
        ThePlayerData->Money = money;
        guildlist::UiSound("ui_skillnew001.wav");
        guildlist::Text(8035);
        break;
    case 1:
        guildlist::Text(8029);
        break;
    case 2:
        guildlist::Text(303);
        break;
    case 3:
        guildlist::Text(2038);
        break;
    case 4:
        guildlist::Text(8030);
        break;
    default:
        break;
    }
}

void CNetWork::OnGuild_EtinList(uint32_t count, const uint8_t* records)
{
    if (!records)
        return;
    CPlayerData& pd = *ThePlayerData;
    uint32_t sum = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        // Each entry is two bytes, a bag and then a slot; an entry outside the bags is logged and
        // adds nothing.
        const uint32_t bag = records[i * 2], slot = records[i * 2 + 1];
        if (bag >= uint32_t(BagCount) || slot >= uint32_t(BagSlotCount))
        {
            DefaultLogger.PrintReport(TQLOG_WARN, __func__, __FILE__, __LINE__,
                                      "guild points naming bag %u slot %u outside the bags skipped", bag,
                                      slot);
            continue;
        }
        ITEM_DATA& item = pd.Bags[bag][slot];
        // The count is read before the slot is cleared; for example, 3 items with type id 2 add
        // 30.
        sum += uint32_t(item.Count) * guildlist::GuildPointValue(item.TypeId);
        item.Clear();
    }
    // The sum reaches text 8052 through MsgArgV.
    MsgArgV = int32_t(sum);
    guildlist::Text(8052);
}

void CNetWork::OnGuild_0D26(uint32_t unused, uint32_t code)
{
    (void)unused;
    guildlist::UiSound("ui_news001.wav");
    // Codes 0 to 23 are shown as a number in text 8000 (code 7 shows "7"); codes 100, 101 and 102
    // have texts of their own; any other code plays only the sound.
    if (code <= 23)
    {
        char number[16];
        std::snprintf(number, sizeof number, "%d", int(code));
        SetMsgArg(MsgArgB, number);
        ShowSysMsg(guildlist::kGuildNoticeType, 8000);
    }
    else if (code == 100)
        guildlist::Text(8001);
    else if (code == 101)
        guildlist::Text(8002);
    else if (code == 102)
        ShowSysMsg(guildlist::kGuildNoticeType, 8053);
}

void CNetWork::OnGuild_0D36(uint32_t code)
{
    (void)code;
    // The code is ignored, and the line always names the guild name held in player data.
    SetMsgArg(MsgArgB, ThePlayerData->GuildName.c_str());
    ShowSysMsg(guildlist::kGuildNoticeType, 8050);
}
