#pragma once

// Slot and element records of the player data. Records that a message or a file carries whole
// are packed and have their size fixed by a static_assert; the others only fix field order and
// widths.

#include "gamedata/CVector.h"

#include <cstdint>
#include <memory>

#include "shell/UiRequest.h"

// A request of another player that asks a question (an invitation, a trade, a friend request)
// and came while another request was pending: it waits its turn with the name it came with.
struct WAITING_REQUEST
{
    UiRequest Code = UiRequest::None;
    char RequesterName[24] = {};
};

// One inventory, storage, shop or trade slot. An empty slot has type 0.
struct ITEM_DATA
{
    uint8_t SocketValue = 0;
    uint8_t Type = 0;
    uint8_t TypeId = 0;
    uint8_t Count = 0;
    uint16_t Durability = 0;
    uint8_t Gems[6] = {};
    char CraftText[21] = {};
    uint32_t Extra = 0;

    // Clears the slot (type through craft text and Extra); SocketValue is left as it was.
    void Clear();
};
static_assert(sizeof(ITEM_DATA) == 40);

// One entry of the quick bar, the revolver bar or the potion bar.
struct QUICKSLOT_DATA
{
    uint8_t Bag = 0;   // inventory bag 0..5, 100 = a skill, 101 = a basic action
    uint16_t Slot = 0; // item slot, skill index in Skills, or action number
    uint32_t Used = 0; // 1 when set
    uint32_t ItemType = 0;
    uint32_t ItemTypeId = 0;
};

// One learned (or learnable) skill.
struct SKILL_DATA
{
    uint8_t Slot; // 255 = placeholder for a skill not learned yet
    uint16_t SkillId;
    uint8_t Level;
    uint32_t Cooldown;      // ms
    uint32_t CooldownStart; // tick
    uint32_t CooldownLeft;  // ms at CooldownStart
};

// An entry of the skill cooldown list of message 0x030B.
struct SKILL_COOLDOWN
{
    uint16_t SkillId;
    uint8_t Level; // 100 = the NPC-skill table
    uint32_t Duration;
    uint32_t StartTick;
};

// One active effect, keyed in ActiveEffects by the server's effect key.
struct SETSKILL_DATA
{
    uint32_t Key;
    uint16_t SkillId;
    uint8_t Level; // 100 = the NPC-skill table at level 1
    uint32_t Duration;
    uint32_t StartTick;
    uint32_t Remaining;
    uint32_t NoticeOn;
    uint32_t NoticeText;
    uint32_t NoticeValue;
};

// One active quest.
struct QUEST_DATA
{
    uint16_t QuestId;
    uint16_t Time;
    uint8_t Count1;
    uint8_t Count2;
    uint8_t Count3;
    uint8_t Failed;
    uint8_t Ready;
    // The quest tracker's unfolded flag and the quest sheet's record state (0 no record, 1 a
    // record with its flag set, 2 a record with flag 0), both kept by those windows.
    uint8_t Unfolded = 0;
    uint8_t RecordState = 0;
};

struct QUEST_FINISH_DATA
{
    uint16_t QuestId;
    uint16_t Result; // non-zero = finished successfully
};

struct PARTY_BUFF
{
    uint16_t SkillId;
    uint8_t Level;
    uint32_t Remaining;
};

// One party or union-party member. Destroying it destroys its buff records.
struct PARTY_DATA
{
    uint32_t CharId = 0;
    char Name[21] = {};
    uint16_t Level = 0;
    uint8_t Value = 0;
    uint32_t Vitals[6] = {};
    uint16_t MapId = 0;
    float Position[3] = {};
    CVector<PARTY_BUFF> Buffs;
};

struct GUILD_DATA
{
    uint32_t GuildId;
    char Name[25];
    char SecondName[21];
};

#pragma pack(push, 1)
// Guild list and ranking record, exactly as the guild messages carry it.
struct GUILD_DATA2
{
    uint32_t GuildId;
    char Name[25];
    char SecondName[21];
    char Text[65];
    uint8_t RankPos; // 31 = not ranked
    uint32_t Points;
};
static_assert(sizeof(GUILD_DATA2) == 120);

// One guild join applicant, as the applicant messages carry it.
struct GUILDJOINUSER_DATA
{
    uint32_t CharId;
    uint16_t Level;
    uint8_t Value;
    char Name[21];
};
static_assert(sizeof(GUILDJOINUSER_DATA) == 28);

// One party-finder entry.
struct FINDPARTY_DATA
{
    uint8_t Level;
    uint8_t Class;
    char Name[21];
};
static_assert(sizeof(FINDPARTY_DATA) == 23);
#pragma pack(pop)

struct GUILD_NPC_DATA
{
    uint16_t NpcCode;
    uint8_t Level;
    uint8_t Value;
};

// One member of the own guild.
struct GUILDUSER_DATA
{
    uint32_t CharId;
    uint8_t Rank;
    uint16_t Level;
    uint8_t Class;
    char Name[21];
    uint8_t Online;
};

struct FRIEND_DATA
{
    uint32_t CharId;
    uint8_t Value;
    uint8_t Online;
    char Name[21];
    char Memo[51];
};

struct BLOCK_DATA
{
    uint32_t CharId;
    char Name[21];
    char Memo[51];
};

struct OBELISK_DATA
{
    uint8_t State; // 101, 102 or 103
    uint32_t Value1;
    uint32_t Value2;
};

// One GM-queue entry; owns its text buffer, which goes with the entry.
struct USER_QUQUE
{
    uint16_t Kind = 0;
    uint32_t Value1 = 0;
    uint32_t Value2 = 0;
    char Name[22] = {};
    std::unique_ptr<char[]> Text;
};

// One centre-screen notice.
struct NOTICE_DATA
{
    char Text[260];
    uint32_t Tick;
    uint8_t Kind; // 0 normal, 1 for message type 30, 32 for message type 32
};

// One point-shop purchase.
struct POINTLOG_DATA
{
    char ProductName[21];
    uint32_t Date; // PackedTime
    uint32_t Value;
};

// A quest-target location on the map board.
struct MAP_MARK
{
    uint32_t Values[4];
};

// Calendar time with the field order of the Windows SYSTEMTIME record.
struct SYSTEM_TIME
{
    uint16_t Year;
    uint16_t Month;
    uint16_t DayOfWeek;
    uint16_t Day;
    uint16_t Hour;
    uint16_t Minute;
    uint16_t Second;
    uint16_t Milliseconds;
};

#pragma pack(push, 1)
// One letter: the 374-byte wire record of the mail messages, then the decoded send time.
struct POSTBOX_POSTINFO
{
    uint32_t LetterId1;
    uint32_t LetterId2;
    char Text1[21];
    char SenderName[21];
    char Text2[21];
    char LetterText[257];
    uint8_t ItemType;
    uint8_t ItemTypeId;
    uint8_t ItemCount;
    uint16_t ItemDurability;
    uint8_t ItemGems[6];
    char ItemCraftText[21];
    uint32_t Money;
    uint8_t PaymentState;
    uint8_t LetterKind; // 3 = cash on delivery
    uint32_t SendTime;  // PackedTime
    uint32_t ReadFlag;
    SYSTEM_TIME SendDate;
};
static_assert(sizeof(POSTBOX_POSTINFO) == 374 + sizeof(SYSTEM_TIME));
#pragma pack(pop)

// The game clock split into its calendar parts.
struct GAME_TIME_PARTS
{
    uint32_t Seconds;
    uint8_t Year;
    uint8_t Week;
    uint8_t Day;
    uint8_t Block; // four-hour block of the day
    uint32_t SecondsInBlock;
};

// One item of a personal shop being browsed.
struct SELFSHOP_VIEW_ITEM
{
    uint8_t Type;
    uint8_t TypeId;
    uint8_t Count;
    uint16_t Durability;
    uint8_t Gems[6];
    uint32_t UnitPrice;
    char CraftText[21];
};

// One saved position of the save-point service.
struct SAVE_POINT
{
    uint8_t Value8;
    uint16_t Value16;
    float Position[3];
};

// One guild-house NPC record (the 14-byte form in GuildHouse.SData has another field order).
struct GUILDHOUSE_NPC
{
    uint16_t NpcCode;
    uint8_t Level;
    uint8_t MaxRankPlace;
    uint8_t Percent;
    uint8_t ValueA;
    uint8_t ValueB;
    uint16_t CostA;
    uint16_t CostB;
    uint16_t Value16;
    uint16_t TextId;
};
