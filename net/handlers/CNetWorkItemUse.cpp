// Items on the ground, picking them up, the answers to item uses (potions, cures, repair kits,
// fireworks, the portable storage) and repairs.
#include "net/handlers/CNetWork.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>

#include "actors/CCharacter.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "net/handlers/FinitePosition.h"
#include "net/handlers/ItemSlotWrites.h"
#include "net/handlers/LookWaits.h"
#include "platform/sys/Clock.h"
#include "render/CEffectData.h"
#include "shell/GlobalDefine.h"
#include "shell/MessageLog.h"
#include "shell/PendingUiRequest.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "world/CWorldMgr.h"

namespace
{
namespace itemuse
{
using namespace netitems;

// An item of type 44 with type id 246 takes the special drop path in OnWorld_ItemDrop; 100 is the
// drop count at which older special items start being removed.
constexpr uint8_t kSpecialType = 44, kSpecialTypeId = 246;
constexpr uint32_t kSpecialDropLimit = 100;
constexpr uint8_t kMoneyType = 26;
constexpr float kUiSoundDistance = 1000.0f, kObjectSoundRange = 10.0f;
constexpr int32_t kItemErrorType = 17, kAnnounceType = 3, kUseType = 4, kFireworkType = 8;
constexpr int32_t kWeaponSlot = 5;
constexpr uint32_t kLastWornSlot = 9; // repair-all spares slots 10 to 13
// Slot 255 in OnItem_Repair means every worn slot from 0 to kLastWornSlot, and the bag is then
// ignored.
constexpr uint32_t kRepairEverything = 255;
constexpr uint8_t kGemType = 30;
const char* const kEffectFolder = "data/Effect";

// Without the camera sound hook, no sound plays.
void UiSound(const CPlayerData& pd, const char* wave)
{
    if (pd.Hooks.PlayCameraSound)
        pd.Hooks.PlayCameraSound(wave, kUiSoundDistance);
}

void SoundAt(const float* position, const char* wave)
{
    // The sound plays at the given position with range 10 and is skipped when there is no sound
    // manager.
    if (TheSoundManager)
        TheSoundManager->PlaySound3D(wave, SoundVec{position[0], position[1], position[2]}, kObjectSoundRange,
                                     false);
}

void Line(int32_t id, int32_t type)
{
    ShowSysMsg(type, id);
}

bool InventoryPlace(uint32_t bag, uint32_t slot)
{
    // Both bounds must hold; a slot within range paired with a bag outside it is still rejected.
    return bag < uint32_t(BagCount) && slot < uint32_t(BagSlotCount);
}

// The colour markup before a name or amount when feature 11 asks for it.
void ColourMarked(char* out, size_t size, const char* text, uint32_t colour)
{
    if (FeatureDefined(Feature::ColourMarkup))
    {
        char mark[32];
        // The mark holds the text length plus 1 as three digits and the colour as two. For
        // example, "Sword" with colour 3 gives "<<006c03Sword"; snprintf truncates to the buffer
        // size.
        std::snprintf(mark, sizeof mark, "<<%03dc%02d", int(std::strlen(text) + 1), int(colour));
        std::snprintf(out, size, "%s%s", mark, text);
    }
    else
        std::snprintf(out, size, "%s", text);
}

// The repaired durability: the item's maximum plus the durability of each gem set in it.
uint32_t FullDurability(const CPlayerData& pd, const ITEM_DATA& item, const ITEM_INFO& info)
{
    // For example, a maximum of 100 with two gems of 20 each gives 140. A gem value of 0 is an
    // empty socket, and a gem with no table entry adds nothing.
    uint32_t full = info.MaxDurability;
    for (uint8_t gem : item.Gems)
        if (const ITEM_INFO* g = gem != 0 ? pd.GameTables.GetItemInfo(kGemType, gem) : nullptr)
            full += g->MaxDurability;
    return full;
}

void Repair(const CPlayerData& pd, ITEM_DATA& item)
{
    // An item with no table entry keeps its durability.
    if (const ITEM_INFO* info = pd.GameTables.GetItemInfo(item.Type, item.TypeId))
    {
        const uint32_t full = FullDurability(pd, item, *info);
        // The sum is capped at 65535 to fit the 16-bit field.
        item.Durability = uint16_t(full > 0xFFFFu ? 0xFFFFu : full);
    }
}

// The use announcement by the item's kind.
void AnnounceUse(CPlayerData& pd, const ITEM_INFO& info)
{
    SetMsgArg(MsgArgI, info.Name);
    if (info.Kind == 0 || info.Kind == 17)
    {
        // The first of the HP, SP and MP amounts the item restores.
        for (uint8_t i = 0; i < 3; ++i)
            if (const uint16_t amount = info.Values39[4 + i]; amount != 0)
            {
                MsgArgV = amount;
                MsgArgHp = i;
                Line(info.Kind == 0 ? 100 : 110, kUseType);
                return;
            }
        return;
    }
    if (info.Kind >= 18 && info.Kind <= 23)
    {
        static const std::initializer_list<uint8_t> kCured[6] = {{9, 10, 11}, {1, 2, 5, 6}, {3, 4},
                                                                 {14, 15},    {12, 13},     {7, 8}};
        const std::initializer_list<uint8_t>& codes = kCured[info.Kind - 18];
        for (pd.ActiveEffects.First(); !pd.ActiveEffects.AtEnd(); pd.ActiveEffects.Next())
        {
            const SETSKILL_DATA* effect = pd.ActiveEffects.Current();
            // An effect without a skill record is skipped.
            const SKILL_INFO* skill = effect ? pd.SkillRecord(effect->SkillId, effect->Level) : nullptr;
            if (!skill)
                continue;
            for (uint8_t code : codes)
                if (skill->Attribute == code)
                {
                    MsgArgZz = code;
                    Line(101, kUseType);
                }
        }
        return;
    }
    Line(111, kUseType);
}

// A firework's effect row and file by the item's grade; rows are loaded when first needed and
// tried again after a failed load.
void Firework(CPlayerData& pd, const ITEM_INFO& info, CCharacter& who)
{
    // The line names the character: none for a character without a name.
    lookwaits::ShowWithLooks({who.Id},
                             [id = who.Id]
                             {
                                 const CCharacter* named =
                                     TheWorldMgr ? TheWorldMgr->GetCharacter(id) : nullptr;
                                 if (!named || !named->Name[0])
                                     return;
                                 SetMsgNameArg(MsgArgP, named->Name);
                                 Line(835, kFireworkType);
                             });
    struct Grade
    {
        int32_t row;
        const char* file;
        const char* sound;
    };
    static const Grade kGrades[4] = {{210, "1flarebomb.EFT", "mob_explosion001.wav"},
                                     {211, "2flarebomb.EFT", "mob_explosion002.wav"},
                                     {212, "3flarebomb.EFT", "mob_explosion001.wav"},
                                     {213, "4flarebomb.EFT", "mob_explosion001.wav"}};
    const uint8_t grade = itemfields::Grade(info);
    // Grades 2 to 4 pick rows 1 to 3, and any other grade, 1 included, uses the first row; for
    // example, grade 3 gives effect row 212 with "3flarebomb.EFT".
    const Grade& g = grade >= 2 && grade <= 4 ? kGrades[grade - 1] : kGrades[0];
    // Loading is retried on every use while Loaded stays false.
    if (!EffectTable[g.row].Loaded)
        EffectTable[g.row].LoadFile(kEffectFolder, g.file);
    // The effect spawns only once the row is loaded, but the sound below plays either way.
    if (TheWorldMgr && EffectTable[g.row].Loaded)
        TheWorldMgr->SpawnEffectSet(g.row, 0, who.Position, who.Facing, who.Up, 0);
    (void)pd;
    SoundAt(who.Position, g.sound);
}

} // namespace itemuse
} // namespace

void CNetWork::OnWorld_ItemDrop(uint32_t itemId, uint32_t dropCode, uint32_t type, uint32_t typeId, uint32_t,
                                float x, float y, float z)
{
    using namespace itemuse;
    // Without a world the drop is ignored, and an id already present is not added twice.
    if (!TheWorldMgr || TheWorldMgr->GetItem(itemId))
        return;
    if (!FinitePosition(x, y, z))
    {
        DefaultLogger.PrintReport(TQLOG_WARN, __func__, __FILE__, __LINE__,
                                  "item %u dropped at a position that is not a number; ignored", itemId);
        return;
    }
    // A false result from OnTheMap drops the item without a log line here.
    if (!OnTheMap("CNetWork::OnWorld_ItemDrop", itemId, x, y, z))
        return;
    std::unique_ptr<CItem> item;
    if (type == kSpecialType && typeId == kSpecialTypeId)
    {
        item.reset(new (std::nothrow) CItem(kSpecialType, 0, kSpecialTypeId));
        // The counter grows only while the feature is defined and is not reset here, so every
        // special drop from the 100th on removes one older special item.
        if (FeatureDefined(Feature::SpecialDrop) && ++SpecialDropCount >= kSpecialDropLimit)
        {
            // World items hold the part index form of the type, so the comparison uses the
            // converted type.
            const uint8_t shownType = CPlayerData::ItemTypeToPartIndex(kSpecialType);
            CMap<uint32_t, CItem>& items = TheWorldMgr->Items();
            for (items.First(); !items.AtEnd(); items.Next())
            {
                const CItem* old = items.Current();
                if (old && old->ItemType == shownType && old->TypeId == kSpecialTypeId)
                {
                    // The search stops at the first match, even when that match has WorldId
                    // 0xFFFFFFFF and is therefore not removed.
                    if (old->WorldId != 0xFFFFFFFFu)
                        TheWorldMgr->RemoveItem(old->WorldId);
                    break;
                }
            }
        }
    }
    else
    {
        // A plain drop records only its type; typeId is not stored on the item.
        item.reset(new (std::nothrow) CItem());
        if (item)
            item->ItemType = uint8_t(type);
    }
    if (!item)
        return;
    item->WorldId = itemId;
    item->Position[0] = x;
    item->Position[1] = y;
    item->Position[2] = z;
    // AddItem takes the item by move; a null result stops before the drop delay is set.
    CItem* added = TheWorldMgr->AddItem(std::move(item));
    if (!added)
        return;
    // Drop codes 0 to 3 select these delays (for example, code 2 gives 1.0); codes 4 and above
    // leave DropDelay as constructed.
    static const float kDropTimes[4] = {0.0f, 0.1f, 1.0f, 2.0f};
    if (dropCode < 4)
        added->DropDelay = kDropTimes[dropCode];
}

void CNetWork::OnWorld_ItemRemove(uint32_t itemId)
{
    if (TheWorldMgr)
        TheWorldMgr->RemoveItem(itemId);
}

void CNetWork::OnItem_Pickup(uint32_t bag, uint32_t slot, uint32_t type, uint32_t typeId, uint32_t count,
                             uint32_t durability, uint32_t gem1, uint32_t gem2, uint32_t gem3, uint32_t gem4,
                             uint32_t gem5, uint32_t gem6, const char* craftText)
{
    using namespace itemuse;
    CPlayerData& pd = *ThePlayerData;
    // Bag 0 marks a failed pickup, and slot then carries the reason; reason 3 is silent, with no
    // sound and no line.
    if (bag == 0)
    {
        const uint32_t reason = slot;
        if (reason == 3)
            return;
        UiSound(pd, "ui_error001.wav");
        static const struct
        {
            uint32_t reason;
            int32_t message;
        } kReasons[] = {{0, 202}, {1, 406}, {2, 407}, {4, 408}, {5, 467}};
        // A reason not in the table plays the error sound but shows no line.
        for (const auto& r : kReasons)
            if (r.reason == reason)
                Line(r.message, kItemErrorType);
        return;
    }
    if (CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr)
        SoundAt(own->Position, "ch_pikup001.wav");
    if (type == kMoneyType)
    {
        // The money amount is built from the low 16 bits of durability and one byte each from gem1
        // and gem2. For example, durability 0x1234 with gem1 5 and gem2 0 gives 0x51234, which is
        // 332340.
        const uint32_t amount = (durability & 0xFFFFu) | (gem1 & 0xFFu) << 16 | (gem2 & 0xFFu) << 24;
        // Picked-up money is added to the current amount, whereas repairs and take-outs replace
        // it.
        pd.Money += amount;
        char formatted[64] = {};
        CPlayerData::FormatMoney(amount, formatted, sizeof formatted, 0);
        char marked[128] = {};
        ColourMarked(marked, sizeof marked, formatted, 0);
        SetMsgArg(MsgArgB, marked);
        Line(53, kAnnounceType);
    }
    else
    {
        // Only item pickups are bounds-checked, because the money path writes no slot.
        if (!InventoryPlace(bag, slot))
        {
            DefaultLogger.PrintReport(TQLOG_WARN, __func__, __FILE__, __LINE__,
                                      "pickup into bag %u slot %u outside the bags dropped", bag, slot);
            return;
        }
        FillWithDerivedByte(
            pd, pd.Bags[bag][slot],
            {type, typeId, count, durability, {gem1, gem2, gem3, gem4, gem5, gem6}, craftText});
        const ITEM_INFO* info = pd.GameTables.GetItemInfo(uint8_t(type), uint8_t(typeId));
        if (!info)
            return;
        char marked[160] = {};
        // The name's colour is the item's grade.
        ColourMarked(marked, sizeof marked, info->Name ? info->Name : "", itemfields::Grade(*info));
        SetMsgArg(MsgArgI, marked);
        Line(52, kAnnounceType);
    }
    // Both money and item pickups refresh quests; the failure paths return before this line.
    RefreshQuestsForItem(pd, type, typeId);
}

void CNetWork::OnItem_Use(uint32_t characterId, uint32_t bag, uint32_t slot, uint32_t type, uint32_t typeId,
                          uint32_t count)
{
    using namespace itemuse;
    CPlayerData& pd = *ThePlayerData;
    const ITEM_INFO* info = pd.GameTables.GetItemInfo(uint8_t(type), uint8_t(typeId));
    // Only the own character's uses change bags, cooldowns, the weapon or storage; other
    // characters get only the firework and the sound.
    if (characterId == pd.OwnId)
    {
        if (bag == 0)
        {
            UiSound(pd, "ui_error001.wav");
            Line(pd.PendingItemUse == 1 ? 488 : 227, kItemErrorType);
            pd.PendingItemUse = 0;
            return;
        }
        if (!InventoryPlace(bag, slot))
        {
            DefaultLogger.PrintReport(TQLOG_WARN, __func__, __FILE__, __LINE__,
                                      "item use in bag %u slot %u outside the bags dropped", bag, slot);
            pd.PendingItemUse = 0;
            return;
        }
        ITEM_DATA& item = pd.Bags[bag][slot];
        // Count 0 empties the slot; otherwise the count is stored truncated to 8 bits.
        if (count == 0)
            item.Clear();
        else
            item.Count = uint8_t(count);
        if (info)
        {
            AnnounceUse(pd, *info);
            // A group outside 1..20 is table data that names no cooldown.
            if (uint32_t* left = pd.ItemCooldownLeftOf(info->Duration))
            {
                // The start time is indexed by group minus 1 and the cooldown time by group; for
                // example, group 3 writes start slot 2 and reads time slot 3.
                pd.ItemCooldownStart[info->Duration - 1] = platform::GetTickCount();
                *left = pd.ItemCooldownTimes[info->Duration];
            }
            // Kind 25 raises the weapon's durability by Value16, capped at its full durability and
            // at 65535; for example, 80 + 50 with a full durability of 100 gives 100.
            if (info->Kind == 25)
            {
                ITEM_DATA& weapon = pd.Bags[0][kWeaponSlot];
                const ITEM_INFO* weaponInfo =
                    weapon.Type != 0 ? pd.GameTables.GetItemInfo(weapon.Type, weapon.TypeId) : nullptr;
                if (weaponInfo)
                {
                    const uint32_t full = FullDurability(pd, weapon, *weaponInfo);
                    const uint32_t raised = uint32_t(weapon.Durability) + info->Value16;
                    weapon.Durability = uint16_t(std::min<uint32_t>({raised, full, 0xFFFFu}));
                }
            }
            // The portable storage opens only when no other UI request is pending, in remote mode
            // 2 with no NPC id.
            if (info->Kind == 35 && RequestIs(UiRequest::None))
            {
                pd.RemoteStorageMode = 2;
                SetUiRequest(UiRequest::Storage);
                SetMsgArg(pd.NpcName, GetMsg(5299));
                pd.NpcType = 0;
                pd.NpcId = 0;
                pd.NpcFace = 55;
            }
        }
    }
    // Reached by every path that did not return early, so a use by another character also clears
    // the pending flag.
    pd.PendingItemUse = 0;
    CCharacter* who = TheWorldMgr ? TheWorldMgr->GetCharacter(characterId) : nullptr;
    if (!who)
        return;
    // A firework plays for any character found in the world, not only the own one.
    if (info && info->Kind == 46)
        Firework(pd, *info, *who);
    SoundAt(who->Position, "ch_potion01.wav");
}

void CNetWork::OnItem_Repair(uint32_t bag, uint32_t slot, uint32_t money)
{
    using namespace itemuse;
    CPlayerData& pd = *ThePlayerData;
    // Repair-all touches only worn slots 0 to 9 that hold an item, and bag is ignored.
    if (slot == kRepairEverything)
    {
        for (uint32_t s = 0; s <= kLastWornSlot; ++s)
            if (pd.Bags[0][s].Type != 0)
                Repair(pd, pd.Bags[0][s]);
    }
    else if (InventoryPlace(bag, slot))
        Repair(pd, pd.Bags[bag][slot]);
    else
    {
        DefaultLogger.PrintReport(TQLOG_WARN, __func__, __FILE__, __LINE__,
                                  "repair of bag %u slot %u outside the bags dropped", bag, slot);
        return;
    }
    // Money is replaced by the server's total only after a repair path ran.
    pd.Money = money;
    Line(65, kAnnounceType);
    UiSound(pd, "ui_repair001.wav");
}

void CNetWork::OnChar_0555(uint32_t value)
{
    // The value is stored truncated to 16 bits.
    ThePlayerData->VG = uint16_t(value);
}
