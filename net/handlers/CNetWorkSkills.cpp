// The own character's learned skills with their cooldowns, the quick-slot layout, the active
// effects with their timers, and three small notices about characters.
#include "net/handlers/CNetWork.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "net/TollanNet.h"
#include "platform/sys/Clock.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"
#include "world/CWorldMgr.h"

namespace
{

// The distance passed to the camera sound hook for skill interface sounds.
constexpr float kSkillUiDistance = 1000.0f;
// Quick slot entries with bag 100 name skills. OnChar_QuickSlots turns their skill id into the
// skill's index in the learned list.
constexpr uint8_t kSkillSlotBag = 100;
// A quick slot record with bag 255 carries the page choice rather than an entry, unless its bar is
// the potion bar or a revolver bar, which are checked first.
constexpr uint8_t kPageRecordBag = 255;
constexpr uint32_t kPotionBar = 100;
// Bars 10 to 20 are revolver bars, but only pages 0 to 3 are kept, so bars 14 to 20 are dropped.
constexpr uint32_t kFirstRevolverBar = 10, kLastRevolverBar = 20;
// The page is bar minus 21, cut to 8 bits. Bar 23 gives page 2, while bar 5 gives 240, and any
// page of 5 or more is then reset to 0.
constexpr uint32_t kFirstPageCode = 21;
// Effects of this kind last a fixed 30 s whatever their record's duration.
constexpr uint16_t kNoLearnedStatsKind = 6;
constexpr uint32_t kStanceDurationMs = 30000;
// An effect with this first ability shows notice 861 while active and text 837 when removed.
constexpr uint8_t kProtectiveAbility = 46;
constexpr uint16_t kGuardianSkill = 374;
constexpr uint8_t kGuardianLevel = 8;
constexpr int32_t kLearnEffectRow = 12;
constexpr int32_t kAttributeEffectRow = 37;
constexpr uint32_t kAttributeCastMs = 5000;

// Seconds to milliseconds without wrapping into a short timer: the product saturates.
uint32_t SecondsToMs(uint64_t seconds)
{
    // A large count saturates rather than wrapping: 5,000,000 s would be 5e9 ms, above
    // 4,294,967,295, so it yields the maximum.
    return uint32_t(std::min<uint64_t>(seconds * 1000u, std::numeric_limits<uint32_t>::max()));
}

uint32_t HoursToSeconds(uint64_t hours)
{
    // Same saturation for hour-counted effects: 2 hours give 7200 seconds.
    return uint32_t(std::min<uint64_t>(hours * 3600u, std::numeric_limits<uint32_t>::max()));
}

void SkillText(int32_t type, int32_t id)
{
    PrintText(type, GetMsg(id));
}

void PlaySkillUiSound(const char* wave)
{
    if (ThePlayerData->Hooks.PlayCameraSound)
        ThePlayerData->Hooks.PlayCameraSound(wave, kSkillUiDistance);
}

// Skills 3, 4 and 5 keep their level in the player data (speech, extra bags, skill 5).
void StoreSkillLevel(CPlayerData& pd, uint32_t skillId, uint8_t level)
{
    if (skillId == 3)
        pd.LanguageSkill = level;
    else if (skillId == 4)
        pd.ExtraBags = level;
    else if (skillId == 5)
        pd.Skill5Level = level;
}

void FillSkill(SKILL_DATA& s, uint8_t serverByte, uint16_t id, uint8_t level, const SKILL_INFO& r,
               uint32_t seconds)
{
    // The full cooldown comes from the record, but the time left comes from the server's seconds,
    // both timed from now.
    s.Slot = serverByte;
    s.SkillId = id;
    s.Level = level;
    s.Cooldown = SecondsToMs(r.Cooldown);
    s.CooldownStart = platform::GetTickCount();
    s.CooldownLeft = SecondsToMs(seconds);
}

// The total time of an effect: its duration in ms, 30 s for kind 6, and for an effect counted
// in hours its duration x 3600 (seconds).
uint32_t EffectTotal(const SKILL_INFO& r)
{
    // The hours flag is checked first, so an hour-counted effect keeps seconds even if its kind is
    // 6. This total is not in ms, unlike the other two branches.
    if (r.HoursFlag == 1)
        return HoursToSeconds(r.Duration);
    if (r.SkillKind == kNoLearnedStatsKind)
        return kStanceDurationMs;
    return SecondsToMs(r.Duration);
}

void AddEffect(CPlayerData& pd, uint32_t key, uint16_t skillId, uint8_t level, const SKILL_INFO& r,
               uint32_t total, uint32_t remaining)
{
    // The new entry is handed to ActiveEffects under its key.
    auto* e = new SETSKILL_DATA{};
    e->Key = key;
    e->SkillId = skillId;
    e->Level = level;
    e->Duration = total;
    e->StartTick = platform::GetTickCount();
    e->Remaining = remaining;
    if (r.Ability1 == kProtectiveAbility)
        e->NoticeOn = 1, e->NoticeText = 861;
    // Skill 374 at level 8 overrides the protective notice text with 10109 when both apply.
    if (skillId == kGuardianSkill && level == kGuardianLevel)
        e->NoticeOn = 1, e->NoticeText = 10109;
    // A key the list already holds is replaced: its stats go before the new ones come.
    if (const SETSKILL_DATA* old = pd.ActiveEffects.Lookup(key))
    {
        pd.RemoveSkillEffectStats(old->SkillId, old->Level, false);
        pd.ActiveEffects.RemoveKey(key);
    }
    // The new stats are added and the entry inserted before EvaluateActiveEffects, which then sees
    // the full list.
    pd.AddSkillEffectStats(false, skillId, level);
    pd.ActiveEffects.Insert(key, e);
    pd.EvaluateActiveEffects();
}

uint32_t ReadLe(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    // Little-endian: the highest byte is read first and shifted up, so bytes 34 12 give 0x1234.
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

} // namespace

void CNetWork::OnChar_Skills(uint32_t count, const uint16_t* skillIds, const uint8_t* levels,
                             const uint8_t* extras, const uint32_t* cooldowns)
{
    CPlayerData* pd = ThePlayerData;
    // The four arrays are read in parallel for count entries each; a null array drops the whole
    // message.
    if (!skillIds || !levels || !extras || !cooldowns)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint16_t id = skillIds[i];
        const uint8_t level = levels[i];
        // The stored level and stats are applied for every entry, even one whose skill record is
        // missing.
        StoreSkillLevel(*pd, id, level);
        pd->AddSkillEffectStats(true, id, level);
        const SKILL_INFO* record = pd->GameTables.GetSkillInfo(id, level);
        const int listed = pd->FindSkillIndex(id);
        // A skill already in the list is refreshed in place, and only when its level's record
        // exists.
        if (listed >= 0 && record)
        {
            FillSkill(*pd->Skills.GetAt(listed), extras[i], id, level, *record, cooldowns[i]);
            continue;
        }
        // A new skill needs both its level-1 record, which supplies the sort key, and its current
        // level's record. It is inserted at the sorted position, or appended when that position is
        // past the end.
        const SKILL_INFO* first = pd->GameTables.GetSkillInfo(id, 1);
        if (!first || !record)
            continue;
        auto* s = new SKILL_DATA{};
        FillSkill(*s, extras[i], id, level, *record, cooldowns[i]);
        const int at = pd->SkillInsertIndex(first->SortKey);
        if (at >= pd->Skills.GetCount())
            pd->AddSkill(s);
        else
            pd->Skills.InsertAt(at, s);
    }
}

void CNetWork::OnSkill_Learn(uint32_t result, uint32_t value, uint32_t skillId, uint32_t level)
{
    CPlayerData* pd = ThePlayerData;
    if (result != 0)
    {
        // Result 1 shows 318, result 2 shows 319, and any other nonzero result shows 320.
        SkillText(17, result == 1 ? 318 : result == 2 ? 319 : 320);
        PlaySkillUiSound("ui_error001.wav");
        return;
    }
    // The learn effect plays on the own character before the record check, so it shows even when
    // the record is missing.
    if (CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr)
        own->AttachEffect(kLearnEffectRow, 0, 0.0f);
    StoreSkillLevel(*pd, skillId, uint8_t(level));
    const SKILL_INFO* r = pd->GameTables.GetSkillInfo(uint16_t(skillId), uint8_t(level));
    if (!r)
        return;
    // From level 2 on, the previous level's stats are removed before the new level's are added.
    if (level >= 2)
        pd->RemoveSkillEffectStats(uint16_t(skillId), uint8_t(level - 1), true);
    pd->AddSkillEffectStats(true, uint16_t(skillId), uint8_t(level));
    const int listed = pd->FindSkillIndex(uint16_t(skillId));
    // A skill not in the learned list keeps its new stats, but gets no slot or level update, no
    // message and no point deduction.
    if (listed < 0)
        return;
    SKILL_DATA* s = pd->Skills.GetAt(listed);
    s->Level = uint8_t(level);
    s->Slot = uint8_t(value);
    SetMsgArg(MsgArgS, r->Name);
    SkillText(3, 59);
    PlaySkillUiSound("ui_skillnew001.wav");
    pd->SkillPoints = uint16_t(pd->SkillPoints - r->SkillPointCost);
}

void CNetWork::OnChar_QuickSlots(uint32_t count, const uint8_t* records)
{
    CPlayerData* pd = ThePlayerData;
    if (!records)
        return;
    for (uint32_t n = 0; n < count; ++n)
    {
        // Each record is 5 bytes: bar, index, bag, and a 2-byte little-endian slot word.
        const uint8_t* r = records + size_t(n) * 5;
        const uint32_t bar = r[0], index = r[1];
        const uint8_t bag = r[2];
        const uint16_t word = uint16_t(ReadLe(r + 3, 2));
        // Records outside the tables are ignored.
        if (bar == kPotionBar)
        {
            // Potion slots take indexes 0 and 1 only, and copy the item's type and type id from
            // the bag at load time.
            if (index > 1 || bag >= BagCount || word >= BagSlotCount)
                continue;
            const ITEM_DATA& item = pd->Bags[bag][word];
            pd->PotionSlots[index] = QUICKSLOT_DATA{bag, word, 1, item.Type, item.TypeId};
        }
        else if (bar >= kFirstRevolverBar && bar <= kLastRevolverBar)
        {
            const uint32_t page = bar - kFirstRevolverBar;
            if (page > 3 || index > 5)
                continue;
            pd->RevolverSlots[page][index] = QUICKSLOT_DATA{bag, word, 1, 0, 0};
            // The page count is at least 3 and is set by each record, not kept as a maximum. Index
            // 4 gives 5, but a later index 0 on that page resets it to 3.
            pd->RevolverPageCounts[page] = std::max<uint32_t>(index + 1, 3);
        }
        else if (bag == kPageRecordBag)
        {
            pd->QuickSlotPage = uint8_t(bar - kFirstPageCode);
            pd->QuickSlotPlusPage = uint8_t(index);
        }
        else if (!(bag == 0 && word == 0))
        {
            if (bar > 4 || index > 9)
                continue;
            pd->QuickSlots[bar][index] = QUICKSLOT_DATA{bag, word, 1, 0, 0};
        }
    }
    // Page values of 5 or more, including those wrapped below bar 21, fall back to page 0.
    if (pd->QuickSlotPage >= 5)
        pd->QuickSlotPage = 0;
    // On the wire a skill entry names the skill; in memory it is its place in the learned list.
    auto toIndex = [pd](QUICKSLOT_DATA& e)
    {
        // Potion slots are not converted. A skill id that is not in the learned list keeps the id
        // as its slot.
        if (!e.Used || e.Bag != kSkillSlotBag)
            return;
        const int listed = pd->FindSkillIndex(e.Slot);
        if (listed >= 0)
            e.Slot = uint16_t(listed);
    };
    for (auto& page : pd->QuickSlots)
        std::for_each(std::begin(page), std::end(page), toIndex);
    for (auto& page : pd->RevolverSlots)
        std::for_each(std::begin(page), std::end(page), toIndex);
    pd->QuickSlotsDirty = 1;
}

void CNetWork::OnChar_ActiveBuffs(uint32_t count, const uint8_t* records)
{
    CPlayerData* pd = ThePlayerData;
    if (!records)
        return;
    for (uint32_t n = 0; n < count; ++n)
    {
        // Each record is 11 bytes: a 4-byte key, 2-byte skill id, 1-byte level, and 4-byte
        // seconds, all little-endian.
        const uint8_t* r = records + size_t(n) * 11;
        const uint32_t key = ReadLe(r, 4);
        const uint16_t skillId = uint16_t(ReadLe(r + 4, 2));
        const uint8_t level = r[6];
        const uint32_t seconds = ReadLe(r + 7, 4);
        const SKILL_INFO* info = pd->SkillRecord(skillId, level);
        // An unknown skill stops the loop, so none of the records after it are read.
        if (!info)
            break;
        // Hour-counted effects keep seconds as the time left, while the others are converted to
        // ms.
        const uint32_t remaining = info->HoursFlag == 1 ? seconds : SecondsToMs(seconds);
        AddEffect(*pd, key, skillId, level, *info, EffectTotal(*info), remaining);
    }
}

void CNetWork::OnChar_BuffAdd(uint32_t characterId, uint32_t skillId, uint32_t level)
{
    CPlayerData* pd = ThePlayerData;
    // The character id is used as the effect key, so each character id holds at most one effect.
    const uint32_t key = characterId; // the effect key
    const SKILL_INFO* info = pd->SkillRecord(uint16_t(skillId), uint8_t(level));
    if (!info)
        return;
    const uint32_t total = EffectTotal(*info), remaining = total;
    // A refresh does not remove or add stats, even when the skill or level changes.
    if (SETSKILL_DATA* listed = pd->ActiveEffects.Lookup(key))
    {
        // A refresh restarts the timer; the stats stay as they were added.
        listed->SkillId = uint16_t(skillId);
        listed->Level = uint8_t(level);
        listed->Duration = total;
        listed->Remaining = remaining;
        listed->StartTick = platform::GetTickCount();
        return;
    }
    AddEffect(*pd, key, uint16_t(skillId), uint8_t(level), *info, total, remaining);
}

void CNetWork::OnChar_BuffRemove(uint32_t effectKey)
{
    CPlayerData* pd = ThePlayerData;
    // Stats are removed and the notice shown only for a listed key. RemoveKey and the
    // re-evaluation run for any key.
    if (const SETSKILL_DATA* e = pd->ActiveEffects.Lookup(effectKey))
    {
        pd->RemoveSkillEffectStats(e->SkillId, e->Level, false);
        const SKILL_INFO* info = pd->SkillRecord(e->SkillId, e->Level);
        if (info && info->Ability1 == kProtectiveAbility)
            SkillText(8, 837);
    }
    pd->ActiveEffects.RemoveKey(effectKey);
    pd->EvaluateActiveEffects();
}

void CNetWork::OnChar_ReplyPending()
{
    TollanNet_SetReplyPending(1, 0);
}

void CNetWork::OnChar_0217(uint32_t characterId)
{
    CCharacter* c = TheWorldMgr ? TheWorldMgr->GetCharacter(characterId) : nullptr;
    // A character in SpecialMotion is left as it is.
    if (!c || c->ActionState == CharacterAction::SpecialMotion)
        return;
    c->AnimTime = 0.0f;
    c->ActionState = CharacterAction::Channelling;
    c->NextMotion = 85;
    // Motion 85 is set as the next motion with a change pending, after the animation time is
    // reset.
    c->MotionChangePending = 1;
    if (TheSoundManager)
        TheSoundManager->PlaySound3D("ef_in_atrbu01.wav",
                                     SoundVec{c->Position[0], c->Position[1] + 0.5f, c->Position[2]}, 10.0f,
                                     false);
    c->AttachBodyEffect(kAttributeEffectRow, 1);
    if (c == TheWorldMgr->OwnCharacter)
    {
        CPlayerData& pd = *ThePlayerData;
        // Own cast bar for 5 s, in the same four-field layout StartCast uses.
        pd.CastState[0] = 1;
        pd.CastState[1] = kAttributeCastMs;
        pd.CastState[2] = platform::GetTickCount();
        pd.CastState[3] = kAttributeCastMs;
    }
}

void CNetWork::OnChar_0221(uint32_t characterId)
{
    // Through the receiver interface, as the server's twin message is meant.
    static_cast<ITollanNet*>(this)->OnChar_0217(characterId);
}

void CNetWork::OnChar_0558(uint32_t targetId, uint32_t value1, uint32_t value2)
{
    CPlayerData* pd = ThePlayerData;
    // The target id is stored whole, value1 is cut to 16 bits and value2 to 8 bits. StateValueD is
    // set to 1 before the target bar is reset.
    pd->StateValueA = targetId;
    pd->StateValueB = uint16_t(value1);
    pd->StateValueC = uint8_t(value2);
    pd->StateValueD = 1;
    NetWorkInterface->ResetTargetBar();
}
