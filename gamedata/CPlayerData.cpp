/*
 * Holds the single player-state object and the guild-house tables it consults. CreatePlayerData
 * builds the global object once and DestroyPlayerData frees it; the constructor sets the item
 * cooldown lengths and the mail fields, which Reset leaves alone, and calls Reset for everything
 * else. Guild-house NPC records start from a built-in table, and LoadGuildHouseData overlays them,
 * together with the facility map ranges, from a fixed-size file. CanUseGuildHouseFacility combines
 * those records, the guild ranking and the guild NPC levels to answer for a map id, with one rule
 * set when file data is present and a built-in one otherwise.
 */
#include "gamedata/CPlayerData.h"

#include "engine/SFile.h"
#include "gamedata/GuildHouseFile.h"
#include "shell/GlobalDefine.h"

#include <cstdio>
#include <cstring>
#include <vector>

CPlayerData* ThePlayerData = nullptr;

CPlayerData* CreatePlayerData()
{
    // Repeated calls return the same object; only the first allocates.
    if (!ThePlayerData)
        ThePlayerData = new CPlayerData();
    return ThePlayerData;
}

void DestroyPlayerData()
{
    // Nulled after the delete so a later CreatePlayerData builds a new object instead of returning
    // the freed one.
    delete ThePlayerData;
    ThePlayerData = nullptr;
}

namespace
{

// Item cooldown lengths of groups 1 to 11 in milliseconds; groups 12 to 20 have none.
constexpr uint32_t DefaultItemCooldowns[11] = {15000,  20000,  25000,  30000,  60000, 120000,
                                               180000, 240000, 300000, 600000, 2000};

// Codes of the eight guild-house NPCs as GuildNpcLevels lists them after Reset.
constexpr uint16_t DefaultGuildNpcCodes[8] = {2, 257, 513, 6, 769, 0, 3, 1025};

// One row of the built-in guild-house table, with each cost given twice: the first used with the
// feature defined, the second without. The table holds levels 0 to 3 for codes 2, 257, 513, 769, 0
// and 1025 and levels 0 to 5 for codes 6 and 3, 36 rows, matching the clamps in FindGuildHouseNpc.
struct DefaultGuildHouseNpc
{
    uint16_t code;
    uint8_t level, maxRankPlace, percent, valueA, valueB;
    uint16_t costAWith, costAWithout, costBWith, costBWithout;
    uint16_t value16, textId;
};

// The built-in guild-house records; costs are given with feature 55 defined and without.
constexpr DefaultGuildHouseNpc DefaultGuildHouseNpcs[GuildHouseNpcCount] = {
    {2, 0, 30, 100, 0, 0, 0, 0, 0, 0, 24, 8011},
    {2, 1, 30, 100, 0, 0, 2000, 1000, 400, 200, 24, 8011},
    {2, 2, 30, 100, 0, 0, 3000, 1500, 1000, 500, 24, 8011},
    {2, 3, 30, 100, 0, 0, 4000, 2000, 1600, 800, 24, 8011},
    {257, 0, 30, 5, 0, 0, 0, 0, 0, 0, 19, 8012},
    {257, 1, 30, 10, 0, 0, 200, 100, 0, 0, 19, 8012},
    {257, 2, 30, 15, 0, 0, 400, 200, 0, 0, 19, 8012},
    {257, 3, 30, 20, 0, 0, 1000, 500, 0, 0, 19, 8012},
    {513, 0, 30, 5, 0, 0, 0, 0, 0, 0, 53, 8013},
    {513, 1, 30, 10, 0, 0, 200, 100, 0, 0, 53, 8013},
    {513, 2, 30, 15, 0, 0, 400, 200, 0, 0, 53, 8013},
    {513, 3, 30, 20, 0, 0, 1000, 500, 0, 0, 53, 8013},
    {769, 0, 30, 5, 0, 0, 0, 0, 0, 0, 247, 8014},
    {769, 1, 30, 10, 0, 0, 300, 150, 0, 0, 247, 8014},
    {769, 2, 30, 15, 0, 0, 400, 200, 0, 0, 247, 8014},
    {769, 3, 30, 20, 0, 0, 800, 400, 0, 0, 247, 8014},
    {6, 0, 30, 0, 0, 0, 0, 0, 0, 0, 248, 8015},
    {6, 1, 30, 0, 0, 0, 400, 200, 200, 100, 248, 8015},
    {6, 2, 30, 0, 0, 0, 1000, 500, 400, 200, 248, 8015},
    {6, 3, 30, 0, 0, 0, 2000, 1000, 1000, 500, 248, 8015},
    {6, 4, 30, 0, 0, 0, 4000, 2000, 1600, 800, 248, 8015},
    {6, 5, 30, 0, 0, 0, 10000, 5000, 2000, 1000, 248, 8015},
    {0, 0, 6, 1, 0, 0, 0, 0, 0, 0, 178, 8016},
    {0, 1, 6, 2, 0, 0, 100, 100, 0, 0, 178, 8016},
    {0, 2, 6, 5, 0, 0, 200, 200, 0, 0, 178, 8016},
    {0, 3, 6, 10, 0, 0, 500, 500, 0, 0, 178, 8016},
    {3, 0, 14, 1, 0, 10, 0, 0, 0, 0, 233, 8017},
    {3, 1, 14, 2, 0, 20, 1000, 500, 200, 100, 233, 8017},
    {3, 2, 14, 5, 1, 30, 2000, 1000, 400, 200, 233, 8017},
    {3, 3, 14, 10, 1, 40, 4000, 2000, 1000, 500, 233, 8017},
    {3, 4, 14, 10, 2, 50, 20000, 10000, 1600, 800, 233, 8017},
    {3, 5, 14, 10, 2, 90, 30000, 15000, 3000, 1500, 233, 8017},
    {1025, 0, 6, 10, 0, 0, 0, 0, 0, 0, 192, 8018},
    {1025, 1, 6, 20, 0, 0, 2000, 2000, 50, 50, 192, 8018},
    {1025, 2, 6, 30, 0, 0, 5000, 5000, 200, 200, 192, 8018},
    {1025, 3, 6, 40, 0, 0, 10000, 10000, 500, 500, 192, 8018},
};

// Works on a flat run of slots, which lets Reset pass the two-dimensional Bags as one block.
void ClearSlots(ITEM_DATA* slots, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        slots[i].Clear();
        slots[i].SocketValue = 0;
    }
}

uint16_t PlayerLe16(const uint8_t* p)
{
    // Little-endian: bytes 0x34, 0x12 give 0x1234; assembling byte by byte keeps the result
    // independent of alignment and host byte order.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t PlayerLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

CPlayerData::CPlayerData()
{
    // Groups 1 to 11 take the defaults; index 0 is not set here, and Reset does not touch these
    // lengths.
    for (int group = 1; group <= 11; ++group)
        ItemCooldownTimes[group] = DefaultItemCooldowns[group - 1];
    // Runs before the mail fields are set; those, like the cooldown lengths, are left alone by
    // later Reset calls.
    Reset();
    MailMode = 6;
    std::memset(MailAccountName, 0, sizeof(MailAccountName));
    MailFlag = 0;
    SkillCooldownOwnerId = -1;
    SkillCooldownOwnerKind = 255;
}

CPlayerData::~CPlayerData() = default;

void CPlayerData::Reset()
{
    // 1
    GuildName.clear();
    ArmorWearIndex = 0;
    GuildRank = 255;
    // 2
    ClearSlots(StorageSlots, StorageSlotCount);
    ClearSlots(GuildStorageSlots, StorageSlotCount);
    // The bag array is contiguous, so it is cleared as one run of BagCount x BagSlotCount slots.
    ClearSlots(&Bags[0][0], BagCount * BagSlotCount);
    ClearSlots(ItemBoxSlots, 36);
    for (auto& page : QuickSlots)
        for (QUICKSLOT_DATA& e : page)
            e = QUICKSLOT_DATA{};
    for (auto& page : RevolverSlots)
        for (QUICKSLOT_DATA& e : page)
            e = QUICKSLOT_DATA{};
    for (QUICKSLOT_DATA& e : PotionSlots)
        e = QUICKSLOT_DATA{};
    GuildStorageItemCount = 0;
    StorageItemCount = 0;
    // 3
    GuildRanking.RemoveAll();
    GuildRankingSorted.RemoveAll();
    Skills.RemoveAll();
    Quests.RemoveAll();
    FinishedQuests.RemoveAll();
    ActiveEffects.RemoveAll();
    PartyMembers.RemoveAll();
    UnionPartyMembers.RemoveAll();
    Guilds.RemoveAll();
    GuildMembers.RemoveAll();
    GuildApplicants.RemoveAll();
    Friends.RemoveAll();
    BlockList.RemoveAll();
    PartyFinder.RemoveAll();
    Obelisks.RemoveAll();
    GmUserQueue.RemoveAll();
    MapMarks.RemoveAll();
    Letters.RemoveAll();
    SkillCooldowns.clear();
    // 4
    if (GuildNpcLevels.GetCount() == 0)
    {
        for (uint16_t code : DefaultGuildNpcCodes)
            GuildNpcLevels.Add(new GUILD_NPC_DATA{code, 0, 0});
    }
    // 5
    GuildListSortMode = 0;
    GuildWindowFlag = 0;
    GuildValues[0] = 0;
    GuildValues[2] = 0;
    GuildRankValue = 0;
    // 6
    RevolverIndex = 0;
    for (uint32_t& count : RevolverPageCounts)
        count = 3;
    QuickSlotPage = 0;
    QuickSlotPlusPage = 1;
    // 7
    Level = Money = StorageMoney = 0;
    MaxHp = MaxMp = MaxSp = 0;
    Exp = ExpLevelStart = ExpLevelEnd = 0;
    STR = INT = DEX = WIS = REC = LUC = 0;
    std::memset(GemStatSums, 0, sizeof(GemStatSums));
    BonusSTR = BonusINT = BonusDEX = BonusWIS = BonusREC = BonusLUC = 0;
    AttackBonus = RangedAttackBonus = MagicAttackBonus = 0;
    DefenseBonus = Ability27Bonus = MagicResistBonus = 0;
    HG = VG = 0;
    CG = OG = IG = 0;
    StatPoints = SkillPoints = 0;
    Position[0] = Position[1] = Position[2] = 0.0f;
    Direction = 0;
    OwnId = 0;
    MapId = 0;
    TargetKind = 0;
    // 8: no trade partner is -1 everywhere, also after Reset.
    NpcObjectId = DialogNpcObjectId = 0;
    TradeSlots = TRADE_STATE{};
    TradePartnerId = -1;
    QuestFinishPending = 0;
    QuestDialogState = 0;
    QuestDialogQuestId = 0;
    QuestDialogIndex = 0;
    QuestDialogValue = 0;
    PendingItemBag = PendingItemSlot = 0;
    ForgetQuestItem();
    NpcId = 0;
    // 9
    InParty = 0;
    InUnionParty = 0;
    GuildRankHintShown = 0;
    UnionUiState = UnionUiVisible = UnionUiReady = 0;
    PriestServiceState = 0;
    PendingAction = 0;
    SkillRequestPending = 0;
    ActionLock = 0;
    InCombat = 0;
    InfoByteA = 3;
    InfoByteB = 2;
    FactionValue = 0;
    // 10
    SpeechGarble = LanguageSkill = ExtraBags = Skill5Level = 0;
    Ability19Bonus = Ability15Bonus = 0;
    OwnActionRequest = 0;
    QuickSlotsDirty = 0;
    std::memset(CastState, 0, sizeof(CastState));
    // 11
    std::memset(ItemCooldownStart, 0, sizeof(ItemCooldownStart));
    std::memset(ItemCooldownLeft, 0, sizeof(ItemCooldownLeft));
    ItemTimerStart = ItemTimerLeft = 0;
    Kills = Deaths = DuelWins = DuelLosses = 0;
    // 12
    Targets[0] = 0;
    Targets[1] = -1;
    Targets[2] = 0;
    Targets[3] = -1;
    AttackAlertState = 0;
    // 13
    std::memset(BlessGauge, 0, sizeof(BlessGauge));
    std::memset(BlessTime, 0, sizeof(BlessTime));
    TimedNoticeTick = 0;
    std::memset(TimedNoticeImage, 0, sizeof(TimedNoticeImage));
    NoWeaponWear = RemoteStorageMode = Ability42Count = GiftFlag = 0;
    std::memset(BankSlots, 0, sizeof(BankSlots));
    std::memset(GiftSlots, 0, sizeof(GiftSlots));
    ChosenMemberId = 0;
    WorldFlag = 1;
    SavePointCount = 1;
    CloakData = 0;
    CloakEmblem = 0;
    // 14
    StateValueA = 0;
    StateValueB = 0;
    StateValueC = StateValueD = 0;
    MoveMode = 2;
    GmViewFlag = 0;
    InspectOpen = InspectEntryCount = 0;
    InspectTargetId = 0;
    CraftNpcState = 0;
    CraftNpcValue = 0;
    CraftMode = 0;
    CraftBag = CraftSlot = -1;
    WindowLock = 0;
    // 15
    std::memset(ControlStateBlock, 0, sizeof(ControlStateBlock));
    SkillCooldownOwnerId = -1;
    SkillCooldownOwnerKind = 255;
}

// --- Guild house ---

void CPlayerData::WriteDefaultGuildHouseNpcs()
{
    // Allocated once and reused; later calls overwrite the records in place.
    if (!GuildHouseNpcs)
        GuildHouseNpcs = std::make_unique<GUILDHOUSE_NPC[]>(GuildHouseNpcCount);
    const bool withFeature = FeatureDefined(Feature::HalfGuildHouseCosts);
    for (int i = 0; i < GuildHouseNpcCount; ++i)
    {
        const DefaultGuildHouseNpc& d = DefaultGuildHouseNpcs[i];
        GUILDHOUSE_NPC& r = GuildHouseNpcs[i];
        // Zeroed first so fields the table does not give stay 0.
        r = GUILDHOUSE_NPC{};
        r.NpcCode = d.code;
        r.Level = d.level;
        r.MaxRankPlace = d.maxRankPlace;
        r.Percent = d.percent;
        r.ValueA = d.valueA;
        r.ValueB = d.valueB;
        // Example: the second row gives CostA 2000 and CostB 400 with the feature defined, 1000
        // and 200 without.
        r.CostA = withFeature ? d.costAWith : d.costAWithout;
        r.CostB = withFeature ? d.costBWith : d.costBWithout;
        r.Value16 = d.value16;
        r.TextId = d.textId;
    }
}

bool CPlayerData::LoadGuildHouseData()
{
    // Ranges are zeroed and the defaults written before the file is tried, so on any failure below
    // the built-in records stay in use and every range stays 0.
    std::memset(GuildHouseFacilityRanges, 0, sizeof(GuildHouseFacilityRanges));
    WriteDefaultGuildHouseNpcs();

    SFile file;
    if (!file.Open(GuildHouseFilePath, 0) || !file.IsOpen())
        return false;
    std::vector<uint8_t> bytes(GuildHouseFileSize);
    // Only the first GuildHouseFileSize bytes are read; a shorter file fails and a longer file's
    // tail is ignored.
    const bool read = file.Size() >= GuildHouseFileSize && file.Read(bytes.data(), GuildHouseFileSize);
    file.Close();
    return read && ApplyGuildHouseFile(bytes.data(), bytes.size());
}

bool CPlayerData::ApplyGuildHouseFile(const uint8_t* data, size_t size)
{
    if (!data || size < GuildHouseFileSize)
        return false;
    // Makes sure the array exists before the file's records are written into it.
    if (!GuildHouseNpcs)
        WriteDefaultGuildHouseNpcs();
    // These two values decide in CanUseGuildHouseFacility whether the ranges read below or the
    // built-in rules apply.
    GuildHouseValueA = PlayerLe32(data + 4);
    GuildHouseValueB = PlayerLe32(data + 8);
    for (int i = 0; i < GuildHouseNpcCount; ++i)
    {
        // Records replace the defaults by position, NpcCode included, so the file's order becomes
        // the search order of FindGuildHouseNpc; 14 bytes of each record are read at fixed
        // offsets.
        const uint8_t* p = data + GuildHouseRecordsOffset + i * GuildHouseRecordSize;
        GUILDHOUSE_NPC& r = GuildHouseNpcs[i];
        r.Percent = p[0];
        r.Level = p[1];
        r.ValueA = p[2];
        r.ValueB = p[3];
        r.MaxRankPlace = p[4];
        r.Value16 = p[5];
        r.TextId = PlayerLe16(p + 6);
        r.CostA = PlayerLe16(p + 8);
        r.CostB = PlayerLe16(p + 10);
        r.NpcCode = PlayerLe16(p + 12);
    }
    // File order: NPC 2, 257, 513, 769; kept in the order 257, 513, 769, 2.
    static constexpr int fileGroupToStored[4] = {3, 0, 1, 2};
    // Example: file group 0, NPC 2, lands at stored indices 18 to 23, the slot groupCodes gives
    // code 2 in CanUseGuildHouseFacility. Each group is two triples of map ids.
    for (int g = 0; g < 4; ++g)
        for (int k = 0; k < 6; ++k)
            GuildHouseFacilityRanges[fileGroupToStored[g] * 6 + k] =
                PlayerLe32(data + GuildHouseMapsOffset + (g * 6 + k) * 4);
    return true;
}

GUILDHOUSE_NPC* CPlayerData::FindGuildHouseNpc(uint16_t code, uint8_t level)
{
    if (!GuildHouseNpcs)
        return nullptr;
    // Levels above the table's highest are clamped to it: level 7 looks up level 3 for code 257
    // and level 5 for code 6. Other codes are searched as given.
    switch (code)
    {
    case 0:
    case 2:
    case 257:
    case 513:
    case 769:
    case 1025:
        if (level > 2)
            level = 3;
        break;
    case 3:
    case 6:
        if (level > 4)
            level = 5;
        break;
    default:
        break;
    }
    // Returns the first record matching both code and level, or null when none does.
    for (int i = 0; i < GuildHouseNpcCount; ++i)
        if (GuildHouseNpcs[i].NpcCode == code && GuildHouseNpcs[i].Level == level)
            return &GuildHouseNpcs[i];
    return nullptr;
}

GUILD_NPC_DATA* CPlayerData::GetGuildNpcData(GUILD_NPC_DATA* out, uint16_t code)
{
    *out = GUILD_NPC_DATA{code, 0, 0};
    for (int i = 0; i < GuildNpcLevels.GetCount(); ++i)
    {
        const GUILD_NPC_DATA* entry = GuildNpcLevels.GetAt(i);
        if (entry && entry->NpcCode == code)
        {
            *out = *entry;
            break;
        }
    }
    return out;
}

namespace
{

// Level of the guild NPC a facility map needs: the first, second and third map of a triple need
// levels 1, 2 and 3.
struct FacilityRule
{
    uint32_t map;
    int level;
};

} // namespace

bool CPlayerData::CanUseGuildHouseFacility(uint32_t mapId)
{
    // A guild absent from the ranking counts as place 31, larger than every MaxRankPlace in the
    // built-in table.
    int place = 31;
    if (const GUILD_DATA2* guild = GuildRanking.Lookup(OwnGuildId))
        place = guild->RankPos;

    GUILD_NPC_DATA npcData;
    // File rules apply only when the guild-house file gave both values; otherwise the built-in
    // table further down decides.
    if (GuildHouseValueA > 0 && GuildHouseValueB != 0)
    {
        static constexpr uint16_t groupCodes[4] = {257, 513, 769, 2};
        for (int g = 0; g < 4; ++g)
        {
            const uint32_t* maps = &GuildHouseFacilityRanges[g * 6];
            for (int t = 0; t < 2; ++t)
            {
                const uint32_t* triple = maps + t * 3;
                // A map between the first and third id of a triple, inclusive, belongs to that
                // group; the first group and triple containing it decide, and no later one is
                // checked.
                if (mapId < triple[0] || mapId > triple[2])
                    continue;
                const GUILDHOUSE_NPC* npc = FindGuildHouseNpc(groupCodes[g], 1);
                // A lower place number is the better rank: the level-1 record's MaxRankPlace is
                // the largest place still let in.
                if (npc && npc->MaxRankPlace < place)
                    return false;
                const int level = GetGuildNpcData(&npcData, groupCodes[g])->Level;
                // Example: with the triple 195, 196, 197, map 196 needs guild NPC level 2; a map
                // strictly inside the range but equal to none of the three is let in.
                for (int k = 0; k < 3; ++k)
                    if (mapId == triple[k])
                        return level >= k + 1;
                return true;
            }
        }
        uint16_t code;
        switch (mapId)
        {
        case 35:
        case 36:
            code = 3;
            break;
        case 72:
        case 73:
            // No built-in record has code 9999, so these maps are refused only when the file
            // supplied such a record.
            code = 9999;
            break;
        case 203:
        case 214:
            code = 1025;
            break;
        default:
            return true;
        }
        const GUILDHOUSE_NPC* npc = FindGuildHouseNpc(code, 1);
        // No record for the code means no rank limit.
        return !(npc && npc->MaxRankPlace < place);
    }

    // Built-in rules.
    static constexpr struct
    {
        uint16_t code;
        FacilityRule rules[8];
    } npcRows[4] = {
        {257, {{195, 0}, {196, 1}, {197, 3}, {198, 2}, {206, 0}, {207, 1}, {208, 3}, {209, 2}}},
        {513, {{199, 0}, {200, 1}, {201, 2}, {202, 3}, {210, 1}, {211, 0}, {212, 2}, {213, 3}}},
        {2, {{36, 0}, {37, 1}, {38, 2}, {39, 3}, {40, 0}, {41, 1}, {42, 2}, {43, 3}}},
        {769, {{204, 0}, {215, 0}, {220, 1}, {221, 2}, {222, 3}, {223, 1}, {224, 2}, {225, 3}}},
    };
    for (const auto& row : npcRows)
    {
        for (const FacilityRule& rule : row.rules)
        {
            if (rule.map != mapId)
                continue;
            // Every listed map first needs a place no larger than GuildHouseLevel; a rule level of
            // 0 then accepts any NPC level.
            if (GuildHouseLevel < place)
                return false;
            // Example: map 197 sits in NPC 257's row with level 3, so the guild's NPC 257 must be
            // at level 3 or above.
            return GetGuildNpcData(&npcData, row.code)->Level >= rule.level;
        }
    }
    // Maps outside the table: 35 needs a place below 15, 72 and 73 below 7, 203 and 214 below 3;
    // any other map is let in. Map 36 is in NPC 2's row, so the table decides it.
    if (mapId == 35)
        return place < 15;
    if (mapId == 72 || mapId == 73)
        return place < 7;
    if (mapId == 203 || mapId == 214)
        return place < 3;
    return true;
}
