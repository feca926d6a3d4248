#pragma once

// The one object that holds everything the client knows about its own character and account.
// Every subsystem reads and writes its members directly; they are listed in groups.

#include "gamedata/CAuctionRecords.h"
#include "gamedata/CDataFile.h"
#include "gamedata/CInchentBox.h"
#include "gamedata/CKillStatusFile.h"
#include "gamedata/CList.h"
#include "gamedata/CMap.h"
#include "gamedata/CNPCFile.h"
#include "gamedata/CVector.h"
#include "gamedata/GambleState.h"
#include "gamedata/HighlightPulse.h"
#include "gamedata/PlayerDataHooks.h"
#include "gamedata/PlayerDataRecords.h"
#include "gamedata/SecondClockState.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

constexpr int BagCount = 6;
constexpr int BagSlotCount = 24;
constexpr int ShopGoodsCapacity = 256;
constexpr int StorageSlotCount = 240;
constexpr int GuildHouseNpcCount = 36;
constexpr int GuildHouseFacilityMapCount = 24;

// The trade and duel-stake window.
struct TRADE_STATE
{
    ITEM_DATA Own[8];
    ITEM_DATA Partner[8];
    struct
    {
        uint8_t Bag;
        uint8_t Slot;
        uint8_t Count;
    } Sources[8];
    uint32_t OwnConfirm;
    uint32_t PartnerConfirm;
    uint32_t OwnLock;
    uint32_t PartnerLock;
    uint32_t OwnMoney;
    uint32_t PartnerMoney;
};

// One slot of the own personal shop.
struct SELFSHOP_SLOT
{
    uint32_t InUse;
    uint8_t Bag;
    uint8_t Slot;
    uint32_t UnitPrice;
};

// One slot of the warehouse or the gift box.
struct BANK_SLOT
{
    uint8_t Type;
    uint8_t TypeId;
    uint8_t Count;
};

// Counters and times of the mailbox messages; the server date comes first.
struct MAILBOX_INFO
{
    SYSTEM_TIME ServerDate;
    uint32_t Values[8];
};

// The combat grade window's answer record: pending (1 = an answer to apply), kind, result, value.
// The grades answer (0x0218) leaves the two grades in kind and result for the window it opens.
struct WAR_MANAGER_ANSWER
{
    uint32_t Pending = 0;
    uint32_t Kind = 0;
    uint32_t Result = 0;
    uint32_t Value = 0;
};

// The emblem shop's answers, kept until the emblem window reads them: the flags are set by the handlers and
// cleared by the window; of the make answer the window reads the result and the money.
struct EMBLEM_ANSWER
{
    uint8_t MakeAnswered = 0;
    uint8_t RemoveAnswered = 0;
    uint8_t MakeResult = 0;
    uint32_t Money = 0;
    uint8_t MakeValues[2] = {};
    uint8_t Emblem[6] = {};
    uint8_t RemoveValues[2] = {};
};

class CPlayerData
{
public:
    // Builds every member with its start value, then applies Reset and the mail defaults.
    CPlayerData();
    ~CPlayerData();
    CPlayerData(const CPlayerData&) = delete;
    CPlayerData& operator=(const CPlayerData&) = delete;

    // Clears the per-login state (called at construction and when the server logs out).
    void Reset();

    // --- Equipment and inventory rules ---
    static uint8_t GetEquipSlotForItemType(uint8_t type);
    // Item types that a slot or a click uses rather than equips (potions, scrolls, boxes ...).
    static bool IsUsableItemType(uint8_t type);
    static bool IsTwoHandedWeaponType(uint8_t type);
    static bool IsRangedWeaponType(uint8_t type);
    static const char* EquipSoundForItemType(uint8_t type);
    void PlayEquipSound(uint8_t type);
    // Whether the own character may wear the item in that slot; a refusal shows its reason.
    bool CanEquip(int32_t bag, int32_t slot);
    // The reason CanEquip refuses (-1: may wear, -2: nothing there or not in the item table).
    int32_t EquipRefusal(int32_t bag, int32_t slot) const;
    void ShowEquipError(int32_t reason);
    void AddGemStats(int32_t equipmentSlot);
    void RemoveGemStats(int32_t equipmentSlot);
    void WearWeapon(int32_t hitKind, uint32_t attackerId);
    void WearArmor(int32_t hitKind, uint32_t targetId);
    bool HasFreeSlots(int32_t a, int32_t b, int32_t c) const;
    bool HasFreeSlotForReward(uint32_t rewardA, uint32_t rewardB, uint32_t rewardC) const;
    bool HasItemCount(uint8_t type, uint8_t typeId, uint32_t required, uint32_t& sum) const;
    bool AreExtraBagsEmpty() const;
    static uint8_t ItemTypeToPartIndex(uint8_t type);
    static int32_t GetWeaponStanceMotion(uint8_t type);
    static int32_t GetWeaponAttackMotion(uint8_t type);
    static int32_t GetWeaponMotionLast(uint8_t type);
    static int32_t ParseCraftDigits(int32_t position, const char* text);
    static uint32_t GetItemGradeValue(uint32_t grade);
    int32_t ComputeRate(int32_t value, int32_t level, int32_t index) const;

    // --- Quests at NPCs and items (PlayerDataQuests.cpp) ---
    // Recomputes the quest's Ready flag from its record, its counters and the bags.
    bool CheckQuestRequirements(QUEST_DATA* quest);
    void CheckAllQuestRequirements();
    // The mark over an NPC: 1 a quest can be completed here, 5 a delivery quest whose items are
    // missing, 3 a quest of this NPC is in progress, 2 a quest can be started here, 0 nothing.
    int32_t UpdateQuestMarks(const NPC_INFO& npc, int32_t kind, int32_t id);
    // The quest part of talking to an NPC: completes, informs or offers through the quest dialog.
    void TalkToQuestNpc(const NPC_INFO& npc, int32_t kind, int32_t id, uint32_t npcObjectId);
    // The quests attached to an item: verbose when the item is used, quiet after a pickup or a
    // move. True when the quest dialog was opened for the item.
    bool CheckItemQuests(bool verbose, uint8_t itemType, uint8_t itemTypeId);
    void CloseFinishedQuestDialog();
    // The item in (bag, slot) opened the quest dialog now showing: accepting that quest uses it.
    void RememberQuestItem(uint8_t bag, uint8_t slot);
    // The quest is accepted: the item that opened it (and no other) is used; either way the
    // remembered item is forgotten.
    void UseQuestItemFor(uint16_t questId);
    void ForgetQuestItem();
    // The window an item opened is gone: the item it remembered is not used by anything later.
    void ForgetPendingItem();
    // The active (not failed) quest of that id, or null.
    QUEST_DATA* FindActiveQuest(uint16_t questId);
    // Whether the finished list holds the quest (with a non-zero result when needSuccess).
    bool IsQuestFinished(uint16_t questId, bool needSuccess) const;

    // --- Item use (PlayerDataItemUse.cpp) ---
    // 0 when a use request was sent or the slot holds no known item, 1 when the use was refused or
    // opened a window instead.
    int32_t UseItem(int32_t bag, int32_t slot);
    bool CheckMapLevelLimit(const PARTY_DATA* member);
    bool CanSummonPartyMembers();
    bool CanMoveToPartyMember(uint32_t id);
    // True while a skill answer is pending; the world control, chat, message boxes and slot bars
    // ignore input then.
    bool IsBusy() const;
    // Repeats the slot use that waited for a transformation to end; fallback when none waited.
    int32_t ResumePendingSlotUse(int32_t fallback);
    // The remaining time of an item cooldown group (1 to 20); null for any other group, which
    // counts as none.
    uint32_t* ItemCooldownLeftOf(uint32_t group);

    // --- Skills, active effects and derived stats ---
    // The record of a skill level; level 100 is the NPC-skill table at level 1.
    const SKILL_INFO* SkillRecord(uint16_t skillId, uint8_t level) const;
    // Adds (or takes back) a skill level's abilities to the stat sums; learnedList is true for the
    // learned-skill list, false for an active effect.
    void AddSkillEffectStats(bool learnedList, uint16_t skillId, uint8_t level);
    void RemoveSkillEffectStats(uint16_t skillId, uint8_t level, bool learnedList);
    // SavePointCount from the active effects (with feature 30 only).
    void EvaluateActiveEffects();
    // Ends every effect that is not counted in hours and not protected (death, warp, duel end).
    void RemoveAllEffectStats();
    // 0 none or a protective effect (which marks the duel state), 1 or 2 a protective item.
    int32_t FindSpecialEffectItem();
    void AddSkill(SKILL_DATA* skill);
    // Index of a skill id in Skills, -1 when absent.
    int FindSkillIndex(uint16_t skillId);
    // Where a skill of that level-1 sort key goes: before the first entry with a greater key.
    int SkillInsertIndex(uint16_t sortKey);
    // Adds a placeholder for every skill the character could learn and has not.
    void RebuildSkillList();
    // Announces the skills whose next level becomes learnable at the current level.
    void NotifyLearnableSkills();

    // --- Display, text and map helpers ---
    // The text writers take their buffer's size: the copy is cut there, terminated, and never
    // splits a double-byte character.
    // "," every three digits from the right.
    static void InsertThousandsSeparators(char* text, size_t size);
    static void FormatNumber(uint32_t value, char* out, size_t size);
    static void FormatNumberEx(uint32_t value, char* out, size_t size, int32_t extra);
    // With appendZero 1 a value other than 0 is shown ten times larger.
    static void FormatMoney(uint32_t value, char* out, size_t size, int32_t appendZero);
    // The colour of a formatted amount by its length.
    static uint32_t GetColorByTextLength(const char* text);
    static bool GetRGBByTextLength(const char* text, uint8_t& r, uint8_t& g, uint8_t& b);
    // The colour of a target's level against the own level.
    uint32_t GetLevelDiffColor(uint16_t level) const;
    static void SubtractClampZero(uint32_t& counter, uint16_t amount);
    // An NPC's role title by its kind (and for shops, the shop subtype of npcId).
    void GetNpcRoleText(char* out, size_t size, int32_t kind, int32_t npcId) const;
    // The map's name; an unknown id writes its number and logs an error line.
    static void GetMapName(char* out, size_t size, uint16_t mapId);
    bool IsEnteringMap50(uint16_t newMapId) const;
    bool IsMapId100to120() const;
    bool IsMusicMutedMap() const;
    // Region 1 mutes the music on some maps and gives it back elsewhere.
    void UpdateMapBgmVolume();
    // One of five voice files of the NPC, tried in random order until one plays.
    void PlayNpcVoice(int32_t npcType, int32_t npcId);
    void SelectUnionPartyGroup(int32_t group);
    void AdvanceRevolverPage();
    void AddMapAlarm(float x, float y, int32_t kind);

    // --- Community lists, party and mailbox ---
    // Each add copies the record and inserts it at its place in the list's sort mode
    // (ListSortModes[0..4], GuildListSortMode); a mode without a rule appends.
    void AddGuildUser(GUILDUSER_DATA entry);
    void AddGuildJoinUser(GUILDJOINUSER_DATA entry);
    // Overwrites an entry of the same character id or name in place instead of adding.
    void AddFriend(FRIEND_DATA entry);
    void AddBlock(BLOCK_DATA entry);
    void AddFindParty(FINDPARTY_DATA entry);
    void AddGuildListEntry(const GUILD_DATA2* entry);
    // Store the mode and rebuild the list by adding its entries back in their old order.
    void ResortGuildUserList(uint32_t mode);
    void ResortGuildJoinUserList(uint32_t mode);
    void ResortFriendList(uint32_t mode);
    void ResortBlockList(uint32_t mode);
    void ResortFindPartyList(uint32_t mode);
    // Rebuilds GuildRankingSorted from GuildRanking in ascending guild-id order.
    void ResortGuildList(uint32_t mode);
    GUILDUSER_DATA* FindGuildUser(uint32_t id);
    GUILDJOINUSER_DATA* FindGuildJoinUser(uint32_t id);
    FRIEND_DATA* FindFriend(uint32_t id);
    BLOCK_DATA* FindBlock(uint32_t id);
    void RemoveGuildUser(uint32_t id);
    void RemoveGuildJoinUser(uint32_t id);
    void RemoveFriend(uint32_t id);
    void RemoveBlock(uint32_t id);
    bool IsPartyMember(uint32_t id);
    PARTY_DATA* FindUnionPartyMember(uint32_t id);
    // Remembers a new current target; the current one becomes the previous one. In a union party
    // the member's union slot becomes UnionTargetSlot. (Swapping the two asks the world whether a
    // character is hidden or dead: SwapTargets in world/PlayerCharacterState.h.)
    void SetTarget(int32_t kind, int32_t id);
    void MarkLetterRead(uint32_t id1, uint32_t id2);
    void ResetLetterFlags(uint32_t id1, uint32_t id2);
    void RemoveLetter(uint32_t id1, uint32_t id2);
    void ClearLetters();

    // --- Lifecycle ---
    // Sends the three slot bars back to the server (0x010B) and clears QuickSlotsDirty.
    void SaveQuickSlots();
    // The 5-byte records SaveQuickSlots sends, in order, without duplicates.
    std::vector<uint8_t> QuickSlotRecords();

    PlayerDataHooks Hooks;

    // Guild house: the 36 default records overlaid with data/Npc/GuildHouse.SData.
    bool LoadGuildHouseData();
    // The same overlay from the bytes of a guild-house file; false (defaults kept) when they are
    // not exactly one file's size.
    bool ApplyGuildHouseFile(const uint8_t* data, size_t size);
    // Allocates GuildHouseNpcs when needed and writes the 36 built-in records.
    void WriteDefaultGuildHouseNpcs();
    GUILDHOUSE_NPC* FindGuildHouseNpc(uint16_t code, uint8_t level);
    GUILD_NPC_DATA* GetGuildNpcData(GUILD_NPC_DATA* out, uint16_t code);
    bool CanUseGuildHouseFacility(uint32_t mapId);

    // The own character's guild id (0 = none), kept here for the guild-house rules by the code
    // that sets the guild id of the own character.
    uint32_t OwnGuildId = 0;

    // --- Account and identity ---
    uint8_t AdminLevel = 100;
    uint32_t IsGM = 0;

    // --- Money, level and stats ---
    uint32_t Money = 0;
    uint32_t StorageMoney = 0;
    uint32_t Level = 0;
    uint32_t MaxHp = 0, MaxMp = 0, MaxSp = 0;
    uint32_t Exp = 0;
    uint32_t ExpLevelStart = 0;
    uint32_t ExpLevelEnd = 0;
    uint16_t STR = 0, INT = 0, DEX = 0, WIS = 0, REC = 0, LUC = 0;
    uint16_t GemStatSums[3] = {};
    int32_t BonusSTR = 0, BonusINT = 0, BonusDEX = 0, BonusWIS = 0, BonusREC = 0, BonusLUC = 0;
    int32_t AttackBonus = 0, RangedAttackBonus = 0, MagicAttackBonus = 0;
    int32_t DefenseBonus = 0, Ability27Bonus = 0, MagicResistBonus = 0;
    uint16_t HG = 0, VG = 0;
    uint8_t CG = 0, OG = 0, IG = 0;
    uint16_t StatPoints = 0;
    uint16_t SkillPoints = 0;
    uint32_t OwnValues[12] = {};

    // --- Position and inventory ---
    uint16_t MapId = 0;
    float Position[3] = {};
    uint16_t Direction = 0;
    uint32_t OwnId = 0;
    ITEM_DATA Bags[BagCount][BagSlotCount];
    uint16_t RateTable[21] = {};
    uint32_t TargetKind = 0;
    uint8_t Country = 0;
    uint8_t Race = 0;
    uint8_t Grow = 0;
    uint8_t Hair = 0, Face = 0, Height = 0;
    uint8_t Class = 0;
    uint8_t Sex = 0;
    uint32_t Hp = 0, Mp = 0, Sp = 0;
    uint8_t LookTypes[13] = {};
    uint8_t LookTypeIds[13] = {};
    char CharacterName[21] = {};
    uint32_t NpcObjectId = 0;
    uint32_t DialogNpcObjectId = 0;
    uint32_t NpcFace = 0;
    // The portrait of the NPC being talked to as the NPC dialog (or the remake menu) loaded it: the
    // on-demand windows the dialog leads to show the same face. Unlike NpcFace, an item's quest or
    // the remote storage leaves it as it is; not by Reset.
    int32_t CurrentNpcFace = 0;
    ITEM_DATA ShopGoods[ShopGoodsCapacity];
    uint8_t ShopGoodsCount = 0;
    ITEM_DATA StorageSlots[StorageSlotCount];
    uint8_t StorageItemCount = 0;
    TRADE_STATE TradeSlots = {};
    int32_t TradePartnerId = -1; // -1 = none
    uint32_t QuestFinishPending = 0;
    uint8_t QuestDialogState = 0;
    uint16_t QuestDialogQuestId = 0;
    uint32_t QuestDialogIndex = 0;
    uint16_t QuestDialogValue = 0;
    // The item a window opened by an item (the save point, the appearance change, the item-use
    // question) acts on while it is open (bag 0: none).
    uint8_t PendingItemBag = 0, PendingItemSlot = 0;
    // The item whose use opened the quest dialog and the quest it opened (bag 0: none). Apart from
    // the pending item: a quest accept must not use an item some other window remembered.
    uint8_t QuestItemBag = 0, QuestItemSlot = 0;
    uint16_t QuestItemQuestId = 0;
    uint32_t NpcId = 0, NpcType = 0;

    // --- Static tables ---
    CDataFile GameTables;
    CDataFile NpcSkillTable;
    CNPCFile NpcFile;
    CKillStatusFile KillStatus;

    // --- Containers, party and interface state ---
    // Set when the title bar's close asked the server to end the game.
    uint8_t QuitPending = 0;
    uint8_t PendingAction = 0;
    uint8_t ActionLock = 0;
    CVector<SKILL_DATA> Skills;
    CVector<QUEST_DATA> Quests;
    CVector<QUEST_FINISH_DATA> FinishedQuests;
    CMap<uint32_t, SETSKILL_DATA> ActiveEffects;
    CVector<PARTY_DATA> PartyMembers;
    CMap<uint32_t, PARTY_DATA> UnionPartyMembers;
    int32_t UnionRole = -1;
    int32_t UnionGroup = -1;
    uint32_t UnionLeaderId = 0, UnionSubLeaderId = 0;
    uint32_t UnionDivType = 0;
    uint8_t UnionAutoJoin = 0;
    int32_t UnionTargetSlot = -1;
    int32_t UnionValue = -1;
    int32_t UnionSelectedGroup = -1;
    CMap<uint32_t, GUILD_DATA> Guilds;
    CVector<GUILDUSER_DATA> GuildMembers;
    CVector<GUILDJOINUSER_DATA> GuildApplicants;
    CVector<FRIEND_DATA> Friends;
    CVector<BLOCK_DATA> BlockList;
    CVector<FINDPARTY_DATA> PartyFinder;
    CMap<uint32_t, OBELISK_DATA> Obelisks;
    uint32_t PartyLeaderId = 0;
    uint32_t InParty = 0;
    uint8_t InUnionParty = 0;
    uint32_t UnionUiState = 0, UnionUiVisible = 0, UnionUiReady = 0;
    // The raid overview's mouse switch: on from the start of the program; while off the overview
    // ignores the mouse. The raid settings window's check box sets it (feature 29); not by Reset.
    uint8_t UnionOverviewMouseOn = 1;
    uint32_t PriestServiceState = 0;
    uint32_t InCombat = 0;
    uint8_t InfoByteA = 0, InfoByteB = 0;
    uint8_t Faction = 0;
    uint8_t FactionValue = 0;
    QUICKSLOT_DATA QuickSlots[5][10];
    uint8_t QuickSlotPage = 0;
    uint8_t QuickSlotPlusPage = 0;
    QUICKSLOT_DATA RevolverSlots[4][6];
    uint32_t RevolverIndex = 0;
    uint32_t RevolverPageCounts[4] = {};
    QUICKSLOT_DATA PotionSlots[2];
    uint8_t SpeechGarble = 0;
    uint8_t LanguageSkill = 0;
    uint8_t ExtraBags = 0;
    uint8_t Skill5Level = 0;
    int16_t Ability19Bonus = 0;
    uint32_t GameTime = 0;
    GAME_TIME_PARTS GameTimeParts = {};
    // The one-second game clock that moves GameTime on: tick count of its last step.
    uint32_t GameClockLastTick = 0;
    // The whole-second clock the active effects count down by, and the interface's blinking
    // highlight: both run on across a map change, where the interface manager is remade. Not by
    // Reset.
    SecondClockState EffectSecondClock;
    HighlightPulse Highlight;
    // 0 no context menu, 1 one asked for by the world's right click on a character (with its id
    // in ContextMenuTarget), 2 open.
    uint8_t ContextMenuState = 0;
    // Set once the guild rank window's hint was shown (its key shows it once per reset).
    uint8_t GuildRankHintShown = 0;
    uint32_t ContextMenuTarget = 0;
    // Splits the seconds of `t` into the game calendar: a year of 12 weeks, a week of 7 days, a
    // day of six four-hour blocks.
    static void SplitGameTime(GAME_TIME_PARTS& t)
    {
        const uint32_t s = t.Seconds;
        t.Year = uint8_t(s / 7257600u);
        t.Week = uint8_t((s % 7257600u) / 604800u);
        const uint32_t block = (s % 604800u) / 14400u;
        t.Block = uint8_t(block);
        t.Day = uint8_t(block / 6u);
        t.SecondsInBlock = (s % 604800u) - block * 14400u;
    }
    uint32_t QuickSlotsDirty = 0;
    uint32_t CastState[4] = {};
    CList<USER_QUQUE> GmUserQueue;
    CList<NOTICE_DATA> Notices;
    uint32_t ItemCooldownTimes[21] = {};
    uint32_t ItemCooldownStart[20] = {};
    uint32_t ItemCooldownLeft[20] = {};
    uint32_t ItemTimerDuration = 20000;
    uint32_t ItemTimerStart = 0;
    uint32_t ItemTimerLeft = 0;
    uint32_t Kills = 0, Deaths = 0;
    uint32_t DuelWins = 0, DuelLosses = 0;
    uint32_t PlayTime = 0;
    uint32_t InspectOpen = 0, InspectEntryCount = 0;
    // The character the last inspect request was about (0 none); the inspection window clears it
    // when it closes.
    uint32_t InspectTargetId = 0;
    ITEM_DATA InspectItems[13];
    uint8_t CraftNpcState = 0;
    uint32_t CraftNpcValue = 0;
    uint8_t CraftMode = 0;
    int32_t CraftBag = -1, CraftSlot = -1;
    SELFSHOP_SLOT SelfShopSlots[20] = {};
    SELFSHOP_VIEW_ITEM SelfShopViewItems[20] = {};
    uint32_t SelfShopState = 0, SelfShopOpen = 0, SelfShopStarted = 0, SelfShopStartedB = 0;
    uint32_t SelfShopViewClosed = 0, SelfShopViewGone = 0, SelfShopViewSeller = 0;
    uint16_t OwnActionRequest = 0;
    int16_t Ability15Bonus = 0;
    int32_t Targets[4] = {}; // current kind and id, previous kind and id
    char RequesterName[24] = {};
    // The questions of other players that came while another request was pending, oldest first.
    // The box on screen stays until it is answered, so that its click answers its own request;
    // each waiting one is asked in turn afterwards.
    std::deque<WAITING_REQUEST> WaitingRequests;
    static constexpr size_t kMaxWaitingRequests = 8;
    // A question of another player by its request code and the asker's name (a terminated field):
    // asked at once when no popup or player-to-player window is pending (an NPC dialog or service
    // window gives way to it, as before), else it waits (a question already asked or
    // waiting is not asked twice; past kMaxWaitingRequests it is dropped). True when asked now.
    bool AskRequest(UiRequest code, const char* requester);
    // Once no request is pending, the oldest waiting question is asked; true when one was.
    bool AskWaitingRequest();
    uint32_t BlessTime[2] = {};
    uint32_t BlessGauge[2] = {};
    uint32_t TimedNoticeTick = 0;
    char TimedNoticeImage[50] = {};
    uint32_t TimedNoticeSeconds = 0;
    uint8_t GuildRank = 255;
    std::string GuildName; // empty = no guild name
    char NpcName[128] = {};
    uint32_t ArmorWearIndex = 0;
    uint32_t ListSortModes[5] = {};
    uint32_t TimerA = 0;
    int32_t TimerB = -1;
    uint8_t FreeStatResets = 0, FreeSkillResets = 0;
    uint32_t CashPoints = 0;
    CList<POINTLOG_DATA> PointLog;
    uint8_t ServiceKind = 0;
    uint32_t ServiceSeconds = 0;
    uint32_t ServiceNotice = 0;
    uint8_t NoWeaponWear = 0;
    uint8_t RemoteStorageMode = 0;
    BANK_SLOT BankSlots[StorageSlotCount] = {};
    BANK_SLOT GiftSlots[StorageSlotCount] = {};
    uint32_t ChosenMemberId = 0;
    uint8_t SavePointCount = 0;
    SAVE_POINT SavePoints[4] = {};
    uint8_t Ability42Count = 0;
    uint8_t GiftFlag = 0, WorldFlag = 0;
    // The site id sent to the item mall's server (region 11), 255 until sent.
    uint8_t SentSiteId = 255;
    uint32_t CloakData = 0;
    uint16_t CloakEmblem = 0;
    uint32_t WindowLock = 0;
    CList<MAP_MARK> MapMarks;
    uint32_t SavedBgmVolume = 0, SavedBgmEnable = 0;
    ITEM_DATA GuildStorageSlots[StorageSlotCount];
    uint8_t GuildStorageItemCount = 0;
    CMap<uint32_t, GUILD_DATA2> GuildRanking;
    CVector<GUILD_DATA2> GuildRankingSorted;
    CVector<GUILD_NPC_DATA> GuildNpcLevels;
    uint32_t GuildListSortMode = 0;
    // Facility map ids from GuildHouse.SData, in the order NPC 257, 513, 769, 2; each group is
    // two triples (first, second, third map) for facility levels 1 to 3.
    uint32_t GuildHouseFacilityRanges[GuildHouseFacilityMapCount] = {};
    uint32_t GuildHouseValueA = 0, GuildHouseValueB = 0;
    uint32_t GuildValues[3] = {};
    uint8_t GuildWindowFlag = 0;
    uint32_t GuildRankValue = 0;
    std::unique_ptr<GUILDHOUSE_NPC[]> GuildHouseNpcs; // 36 records once loaded
    uint8_t GuildHouseLevel = 30;
    ITEM_DATA ItemBoxSlots[36];
    CInchentBox InchentBox;
    uint32_t StateValueA = 0;
    uint16_t StateValueB = 0;
    uint8_t StateValueC = 0, StateValueD = 0;
    uint8_t MoveMode = 0;
    uint8_t OwnStateResult = 0;
    uint32_t GmViewFlag = 0;
    uint8_t CraftLock[5] = {};
    MAILBOX_INFO MailboxInfo = {};
    int64_t ServerTimeOffset = 0;
    int64_t MailTimeB = 0;
    uint8_t MailMode = 6;
    char MailAccountName[21] = {};
    uint8_t MailFlag = 0;
    CVector<POSTBOX_POSTINFO> Letters;
    uint32_t ControlStateBlock[11] = {};
    uint32_t PendingSlotUse = 0;
    uint8_t PendingSlotKind = 0;
    uint32_t PendingSlotIndex = 0, PendingSlotIndex2 = 0;
    uint32_t PendingItemUse = 0;
    uint8_t AttackAlertState = 0;
    int32_t SkillCooldownOwnerId = -1;
    uint8_t SkillCooldownOwnerKind = 255;
    std::vector<SKILL_COOLDOWN> SkillCooldowns;

    // --- Interface questions ---
    // 2 on map 50, 1 on the guild-house maps 51 and 52, else 0.
    uint8_t GetMapKind() const { return MapId == 50 ? 2 : (MapId == 51 || MapId == 52) ? 1 : 0; }
    // index + 1 of a learned skill the skill bar wants cast on the target once in range; 0 none.
    uint8_t ArmedSkill = 0;
    // Set when a skill request went out on a target; the character waits for the server's answer
    // until it walks away.
    uint8_t SkillRequestPending = 0;
    // The NPC's greeting when its dialog opens; silent until the NPC voices exist.
    void PlayNpcVoice(int32_t type, int32_t typeId) const { (void)type, (void)typeId; }
    // Service region 2: F12 shows or hides the casting bar.
    uint8_t CastBarShown = 0;
    // The text of the last duel or guild-duel request, shown by the duel popups with their
    // countdown (written by the request handlers).
    char DuelRequestText[256] = {};
    // The object id of the NPC the player is talking to (written by the NPC click); the interface
    // clears it when no request is pending, and a shop sale needs it.
    uint32_t TalkNpcObjectId = 0;
    // 0 until the war grades were read once.
    uint8_t WarGradeFlag = 0;
    // The auction lists: emptied when the auction request ends and on a server move, not by Reset.
    CAuctionRecords Auctions;
    // The gamble answers and the card game's values, and the stake of each bet level; kept for
    // the whole run, not by Reset.
    GAMBLE_STATE Gamble;
    GambleBetCostTable GambleBetCosts = DefaultGambleBetCosts;
    // The answers of the combat grade window and of the emblem shop, left by the handlers until the
    // window applies them on its next frame (or reads them when it opens); kept for the whole run,
    // not by Reset, as a window made after the answer still takes it.
    WAR_MANAGER_ANSWER WarManagerAnswer;
    EMBLEM_ANSWER EmblemAnswer;

private:
    int32_t* AbilityMember(uint8_t code);
    void AddAbilityAmount(uint8_t code, int32_t amount);
    void ApplyKindAbilities(const SKILL_INFO& r, int32_t sign);
};

// The program's one player-data object: created at start-up, destroyed at exit. Tests make their
// own CPlayerData objects or create and destroy this one.
extern CPlayerData* ThePlayerData;
CPlayerData* CreatePlayerData();
void DestroyPlayerData();
