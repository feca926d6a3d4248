// The own character's numbers (experience, level, stats, money, vitals, resets, the faction
// blessing) and the values of other characters by id: state codes, transformations and small
// request and notice pairs. A line or question naming a character whose look has not come waits
// for it (net/handlers/LookWaits.h).
#include "net/handlers/CNetWork.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/ClampedValues.h"
#include "net/handlers/LookWaits.h"
#include "platform/sys/Clock.h"
#include "platform/text/TextCodec.h"
#include "shell/GlobalDefine.h"
#include "shell/MessageLog.h"
#include "shell/PendingUiRequest.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "world/CWorldMgr.h"
#include "world/PlayerCharacterState.h"

namespace
{

// Distance handed to the camera sound hook with every interface sound. Sounds tied to a character
// use kCharacterDistance at that character's position instead.
constexpr float kUiDistance = 1000.0f;
constexpr float kCharacterDistance = 10.0f;
// OnChar_ExpChangeEx ignores a bonus of zero or of this value and above. It neither adds it nor
// prints its line, even after the base change was shown.
constexpr uint32_t kBonusLimit = 65000;
constexpr int32_t kLevelUpEffectRow = 3;
constexpr int32_t kBlessEffectRow = 15;
// Bless time in milliseconds set by OnChar_EtainBless when the gauge reaches the top rank's kills.
// 600000 ms is ten minutes.
constexpr uint32_t kBlessTimeMs = 600000;
constexpr int32_t kTransformEffectRow = 124;
// OnChar_0216 reads the charm in slot kTimerItemSlot of the first bag and looks its record up
// under this item type to start the item timer.
constexpr uint8_t kTimerItemType = 42;
constexpr int kTimerItemSlot = 13;
// Quick slot and revolver slot entries whose bag equals this value point at skills. A skill reset
// empties them and leaves item entries alone.
constexpr uint8_t kSkillBag = 100;

// Returns the shared player data; the handlers below test it for null before use.
CPlayerData* OwnData()
{
    return ThePlayerData;
}

bool IsOwn(uint32_t id)
{
    return id == ThePlayerData->OwnId;
}

// Null when there is no world manager or when no character has that id.
CCharacter* Character(uint32_t id)
{
    return TheWorldMgr ? TheWorldMgr->GetCharacter(id) : nullptr;
}

void Print(int32_t id, int32_t type)
{
    PrintText(type, GetMsg(id));
}

// Without a hook set in the player data, no interface sound plays.
void PlayUiSound(const char* wave)
{
    if (ThePlayerData->Hooks.PlayCameraSound)
        ThePlayerData->Hooks.PlayCameraSound(wave, kUiDistance);
}

// The sound is placed at the character's position, raised by raise on the second coordinate.
// Without a sound manager nothing plays.
void PlayAt(const CCharacter& c, const char* wave, float raise)
{
    if (TheSoundManager)
        TheSoundManager->PlaySound3D(wave, SoundVec{c.Position[0], c.Position[1] + raise, c.Position[2]},
                                     kCharacterDistance, false);
}

// Experience moves by a signed amount and stays inside 0 .. 2^32 - 1.
void AddExperience(CPlayerData& pd, int64_t amount)
{
    // The sum is taken in 64 bits so a negative amount cannot wrap. Exp 100 with amount -250 gives
    // -150, which clamps to 0. Exp 4294967290 with +10 clamps to 4294967295.
    const int64_t sum = int64_t(pd.Exp) + amount;
    pd.Exp = uint32_t(std::clamp<int64_t>(sum, 0, std::numeric_limits<uint32_t>::max()));
}

// The experience is always changed first. Only then is one of two lines chosen: message 51 for a
// zero or negative change, message 50 for a positive one.
void AnnounceExperience(CPlayerData& pd, int32_t change)
{
    AddExperience(pd, change);
    if (change < 1)
    {
        // The shown loss is negated in 64 bits because negating INT32_MIN overflows int32. A
        // change of -2147483648 gives 2147483648, which is capped to 2147483647. A change of 0
        // shows 0.
        MsgArgV = int32_t(-int64_t(change) > std::numeric_limits<int32_t>::max()
                              ? std::numeric_limits<int32_t>::max()
                              : -int64_t(change));
        Print(51, 3);
        return;
    }
    // A positive change goes to the message as text written into MsgArgB by the money formatter,
    // not as the number in MsgArgV.
    CPlayerData::FormatMoney(uint32_t(change), MsgArgB, sizeof MsgArgB, 0);
    Print(50, 3);
}

// The main stat of a class: 0 STR, 1 REC, 2 DEX, 3 LUC, 4 INT, 5 WIS.
uint16_t* MainStat(CPlayerData& pd)
{
    // Classes outside 0..5 return null. OnChar_Level then leaves all stats as they were.
    switch (pd.Class)
    {
    case 0:
        return &pd.STR;
    case 1:
        return &pd.REC;
    case 2:
        return &pd.DEX;
    case 3:
        return &pd.LUC;
    case 4:
        return &pd.INT;
    case 5:
        return &pd.WIS;
    default:
        return nullptr;
    }
}

// A character's question to the player (its name, then message 5367), named once its look is
// there.
void AskGiftQuestion(uint32_t characterId)
{
    CPlayerData* pd = OwnData();
    // The question is only raised when no other UI request is pending. One arriving while another
    // request is open is dropped, not queued.
    if (!pd || !RequestIs(UiRequest::None))
        return;
    SetUiRequest(UiRequest::Char021DQuestion);
    // The character is looked up again because this runs after the looks arrive. If it has left by
    // then, the requester name is set from an empty view.
    const CCharacter* c = Character(characterId);
    // The name may fill its field: the copy is bounded and terminated.
    platform::text::CopyToField(pd->RequesterName,
                                c ? std::string_view(c->Name, strnlen(c->Name, sizeof c->Name))
                                  : std::string_view());
    PlayUiSound("ui_party001.wav");
}

} // namespace

void CNetWork::OnChar_ExpChange(int32_t change)
{
    if (CPlayerData* pd = OwnData())
        AnnounceExperience(*pd, change);
}

void CNetWork::OnChar_ExpChangeEx(int32_t change, uint32_t bonus)
{
    CPlayerData* pd = OwnData();
    if (!pd)
        return;
    AnnounceExperience(*pd, change);
    // The bonus is applied after the base change and gets its own line (66), so two lines can
    // appear for one message.
    if (bonus == 0 || bonus >= kBonusLimit)
        return;
    AddExperience(*pd, bonus);
    CPlayerData::FormatMoney(bonus, MsgArgB, sizeof MsgArgB, 0);
    Print(66, 3);
}

void CNetWork::OnChar_SetMoney(uint32_t money)
{
    if (CPlayerData* pd = OwnData())
        pd->Money = money;
}

// Result 0 moves amount from storage into carried money and prints 236. Result 1 moves it the
// other way and prints 237. Any other result returns before MsgArgV is touched.
void CNetWork::OnStore_Money(uint32_t result, uint32_t amount)
{
    CPlayerData* pd = OwnData();
    if (!pd || result > 1)
        return;
    // The unsigned amount is clamped into int range for the message argument.
    MsgArgV = ClampToInt(amount);
    if (result == 0)
    {
        pd->Money += amount;
        pd->StorageMoney -= amount;
        Print(236, 3);
    }
    else
    {
        pd->Money -= amount;
        pd->StorageMoney += amount;
        Print(237, 3);
    }
}

void CNetWork::OnChar_SetStats(uint32_t str, uint32_t dex, uint32_t rec, uint32_t intel, uint32_t wis,
                               uint32_t luc)
{
    CPlayerData* pd = OwnData();
    if (!pd)
        return;
    // Each amount is read as signed 16 bits, so 0xFFFF lowers a stat by 1. With amounts
    // 2,1,0,0,0,0 and 10 stat points, STR rises by 2, DEX by 1, and 7 points remain.
    const int16_t amounts[6] = {int16_t(str),   int16_t(dex), int16_t(rec),
                                int16_t(intel), int16_t(wis), int16_t(luc)};
    // The pointers follow the parameter order str, dex, rec, int, wis, luc. This is not the STR,
    // REC, DEX order of MainStat.
    uint16_t* stats[6] = {&pd->STR, &pd->DEX, &pd->REC, &pd->INT, &pd->WIS, &pd->LUC};
    int32_t sum = 0;
    for (int i = 0; i < 6; ++i)
    {
        *stats[i] = uint16_t(*stats[i] + amounts[i]);
        sum += amounts[i];
    }
    // A negative sum gives points back. The uint16 cast wraps rather than clamps.
    pd->StatPoints = uint16_t(pd->StatPoints - sum);
}

void CNetWork::OnChar_ResetStats(uint32_t result, uint32_t points, uint32_t str, uint32_t rec, uint32_t intel,
                                 uint32_t wis, uint32_t dex, uint32_t luc)
{
    CPlayerData* pd = OwnData();
    if (!pd)
        return;
    // Result 0 is a refusal: message 5240 is printed and neither the stats nor the free reset
    // count change.
    if (result == 0)
    {
        Print(5240, 17);
        return;
    }
    Print(5239, 7);
    // The reset writes absolute values, whereas OnChar_SetStats adds amounts.
    pd->StatPoints = uint16_t(points);
    pd->STR = uint16_t(str), pd->REC = uint16_t(rec), pd->INT = uint16_t(intel);
    pd->WIS = uint16_t(wis), pd->DEX = uint16_t(dex), pd->LUC = uint16_t(luc);
    // Each accepted reset uses one free stat reset while any remain; the count never goes below
    // zero.
    if (pd->FreeStatResets > 0)
        --pd->FreeStatResets;
}

void CNetWork::OnSkill_Reset(uint32_t result, uint32_t points, uint32_t freeReset)
{
    CPlayerData* pd = OwnData();
    if (!pd)
        return;
    if (result == 0)
    {
        Print(5242, 17);
        return;
    }
    Print(5241, 7);
    pd->SkillPoints = uint16_t(points);
    // The chained assignment sets all three fields to zero.
    pd->LanguageSkill = pd->ExtraBags = pd->Skill5Level = 0;
    // This walk must come before RemoveAll because it reads the list. Each skill whose record has
    // TargetKind 0 has its stat effect taken off so the stats lose bonuses from unlearned skills.
    // Empty entries with SkillId 0xFFFF are skipped.
    for (int i = 0; i < pd->Skills.GetCount(); ++i)
    {
        const SKILL_DATA* s = pd->Skills.GetAt(i);
        if (!s || s->SkillId == 0xFFFF)
            continue;
        const SKILL_INFO* r = pd->GameTables.GetSkillInfo(s->SkillId, s->Level);
        if (r && r->TargetKind == 0)
            pd->RemoveSkillEffectStats(s->SkillId, s->Level, true);
    }
    pd->Skills.RemoveAll();
    pd->RebuildSkillList();
    // Only used entries in the skill bag are replaced, with the value {1,0,0,0,0}; entries for
    // items keep their contents.
    auto clearSkills = [](QUICKSLOT_DATA& e)
    {
        if (e.Used && e.Bag == kSkillBag)
            e = QUICKSLOT_DATA{1, 0, 0, 0, 0};
    };
    for (auto& page : pd->QuickSlots)
        std::for_each(std::begin(page), std::end(page), clearSkills);
    for (auto& page : pd->RevolverSlots)
        std::for_each(std::begin(page), std::end(page), clearSkills);
    // Only a reset the server marks as free uses one up, and the count never goes below zero.
    if (freeReset && pd->FreeSkillResets > 0)
        --pd->FreeSkillResets;
}

// Both counts arrive as 32 bits and are stored in 8 bits, so 256 becomes 0.
void CNetWork::OnChar_021B(uint32_t statResets, uint32_t skillResets)
{
    if (CPlayerData* pd = OwnData())
    {
        pd->FreeStatResets = uint8_t(statResets);
        pd->FreeSkillResets = uint8_t(skillResets);
    }
}

void CNetWork::OnChar_Level(uint32_t withEffect, uint32_t characterId, uint32_t level, uint32_t statPoints,
                            uint32_t skillPoints, uint32_t expLevelStart, uint32_t expNextLevel)
{
    // A level change is dropped entirely when the character is not in the world, even for the own
    // character.
    CCharacter* c = Character(characterId);
    CPlayerData* pd = OwnData();
    if (!c || !pd)
        return;
    const bool own = IsOwn(characterId);
    SetMsgNameArg(MsgArgP, c->Name);
    MsgArgV = int32_t(level);
    if (withEffect)
    {
        // The level-up effect row is drawn in the character's faction. The own character hears the
        // sound through the camera hook, while others play it at their position.
        c->AttachEffect(kLevelUpEffectRow, c->Faction, 0.0f);
        if (own)
            PlayUiSound("ch_levup001.wav");
        else
            PlayAt(*c, "ch_levup001.wav", 0.0f);
    }
    else
    {
        c->QuietLevelUp = 1;
    }
    if (own)
    {
        NetWorkInterface->ShowLevelUpWindows();
        // The previous level is kept to move the class's main stat by the difference. Going from
        // level 10 to 12 adds 2, and a drop from 12 to 10 takes 2 away.
        const uint32_t previous = pd->Level;
        pd->StatPoints = uint16_t(statPoints);
        pd->SkillPoints = uint16_t(skillPoints);
        pd->Level = level;
        // The bounds are stored before the clamp on the next lines reads them. Exp 500 with bounds
        // 1000..2000 becomes 1000, and Exp 2500 becomes 2000. Crossed bounds 2000..1000 give 2000.
        pd->ExpLevelStart = expLevelStart;
        pd->ExpLevelEnd = expNextLevel;
        // The bounds may arrive crossed; the start wins then.
        pd->Exp = std::max(std::min(pd->Exp, pd->ExpLevelEnd), pd->ExpLevelStart);
        if (uint16_t* stat = MainStat(*pd))
            *stat = uint16_t(*stat + int64_t(level) - int64_t(previous));
        if (TheWorldMgr)
            TheWorldMgr->UpdateNpcQuestMarks();
        Print(217, 3);
        // The learnable-skill notice is only raised where the LearnableNotice feature is defined.
        if (FeatureDefined(Feature::LearnableNotice))
            pd->NotifyLearnableSkills();
        return;
    }
    // Other characters' levels get a line only when they are party members; anyone else gets just
    // the effect or the quiet flag.
    if (!pd->IsPartyMember(characterId))
        return;
    // The line waits for the member's look. Id and level are captured by value because this
    // handler returns before the call runs.
    lookwaits::ShowWithLooks({characterId},
                             [characterId, level]
                             {
                                 const CCharacter* member = Character(characterId);
                                 // If the member has left the world by the time the looks arrive,
                                 // the line is printed with an empty name.
                                 SetMsgNameArg(MsgArgP, member ? member->Name : "");
                                 MsgArgV = int32_t(level);
                                 Print(218, 3);
                             });
}

// The own maxima are kept unclamped in the player data. The world character's copy is clamped to
// int, and both are written when the own character is in view.
void CNetWork::OnChar_VitalMaxAll(uint32_t characterId, uint32_t maxHp, uint32_t maxMp, uint32_t maxSp)
{
    if (IsOwn(characterId))
    {
        ThePlayerData->MaxHp = maxHp, ThePlayerData->MaxMp = maxMp, ThePlayerData->MaxSp = maxSp;
    }
    if (CCharacter* c = Character(characterId))
    {
        c->HpMax = ClampToInt(maxHp), c->MpMax = ClampToInt(maxMp), c->SpMax = ClampToInt(maxSp);
    }
}

void CNetWork::OnChar_VitalMax(uint32_t characterId, uint32_t vital, uint32_t maximum)
{
    CCharacter* c = Character(characterId);
    if (!c)
        return;
    // Code 0 sets HP, code 1 sets SP and code 2 sets MP; any other vital code changes nothing.
    if (vital == 0)
        c->HpMax = ClampToInt(maximum);
    else if (vital == 1)
        c->SpMax = ClampToInt(maximum);
    else if (vital == 2)
        c->MpMax = ClampToInt(maximum);
}

void CNetWork::OnChar_VitalsChange(uint32_t characterId, int32_t hpChange, int32_t mpChange, int32_t spChange)
{
    CCharacter* c = Character(characterId);
    if (!c)
        return;
    AddClamped(c->Hp, hpChange);
    AddClamped(c->Mp, mpChange);
    AddClamped(c->Sp, spChange);
}

void CNetWork::OnChar_Vitals(uint32_t hp, uint32_t mp, uint32_t sp)
{
    // When the own character is in the world, its values are set clamped to int. Otherwise the
    // values are stored unclamped in the player data.
    CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    if (own)
    {
        own->Hp = ClampToInt(hp), own->Mp = ClampToInt(mp), own->Sp = ClampToInt(sp);
    }
    else if (CPlayerData* pd = OwnData())
    {
        pd->Hp = hp, pd->Mp = mp, pd->Sp = sp;
    }
}

void CNetWork::OnChar_VitalsUse(uint32_t spUsed, uint32_t mpUsed)
{
    CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    // Only the own character's values drop; when it is not in the world, the used amounts are not
    // kept anywhere.
    if (!own)
        return;
    // The amounts arrive as 32-bit values: they are taken whole, never cut to 16 bits.
    own->Sp = int32_t(std::max<int64_t>(0, int64_t(own->Sp) - int64_t(spUsed)));
    // MP gets the same floor as SP. Mp 30 with mpUsed 50 gives 0, not a wrapped value, and the
    // result never exceeds the old Mp, so the cast back to int32 fits.
    own->Mp = int32_t(std::max<int64_t>(0, int64_t(own->Mp) - int64_t(mpUsed)));
}

void CNetWork::OnUser_Info(uint32_t characterId, uint32_t maxHp, uint32_t hp, uint32_t value1,
                           uint32_t value2)
{
    // The own character's maximum HP and info bytes go into the player data. The world character,
    // when present, also gets its current HP and is flagged as having received its info.
    if (IsOwn(characterId))
    {
        ThePlayerData->MaxHp = maxHp;
        ThePlayerData->InfoByteA = uint8_t(value1), ThePlayerData->InfoByteB = uint8_t(value2);
    }
    if (CCharacter* c = Character(characterId))
    {
        c->HpMax = ClampToInt(maxHp), c->Hp = ClampToInt(hp);
        c->InfoBytes[0] = uint8_t(value1), c->InfoBytes[1] = uint8_t(value2);
        c->InfoReceived = 1;
    }
}

void CNetWork::OnUser_Target(uint32_t characterId, uint32_t maxHp, uint32_t hp)
{
    if (IsOwn(characterId))
        ThePlayerData->MaxHp = maxHp;
    if (CCharacter* c = Character(characterId))
    {
        c->HpMax = ClampToInt(maxHp), c->Hp = ClampToInt(hp);
    }
}

// Only the two info bytes change here; each is cut to 8 bits.
void CNetWork::OnChar_051C(uint32_t characterId, uint32_t value1, uint32_t value2)
{
    if (IsOwn(characterId))
    {
        ThePlayerData->InfoByteA = uint8_t(value1), ThePlayerData->InfoByteB = uint8_t(value2);
    }
    if (CCharacter* c = Character(characterId))
    {
        c->InfoBytes[0] = uint8_t(value1), c->InfoBytes[1] = uint8_t(value2);
    }
}

// The first extra value is cut to 8 bits, while OnChar_0522 stores the second one as it arrives.
void CNetWork::OnChar_0520(uint32_t characterId, uint32_t value)
{
    if (CCharacter* c = Character(characterId))
        c->ExtraValues[0] = uint8_t(value);
}

void CNetWork::OnChar_0522(uint32_t characterId, uint32_t value)
{
    if (CCharacter* c = Character(characterId))
        c->ExtraValues[1] = value;
}

void CNetWork::OnChar_State(uint32_t characterId, uint32_t state)
{
    SetCharacterState(characterId, int32_t(state));
}

void CNetWork::OnChar_MotionState(uint32_t characterId, uint32_t state, uint32_t value)
{
    SetCharacterMotionState(characterId, int32_t(state), int32_t(value));
}

// The mode goes to the own character's run mode when it is in the world, or else is kept in 8 bits
// in the player data.
void CNetWork::OnChar_MoveMode(uint32_t mode)
{
    CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    if (own)
        own->RunMode = int32_t(mode);
    else if (CPlayerData* pd = OwnData())
        pd->MoveMode = uint8_t(mode);
}

void CNetWork::OnChar_0212()
{
    if (TheWorldMgr)
        TheWorldMgr->AutoAttackOn = 1;
}

// Index 0 is kills, 1 deaths, 2 duel wins and 3 duel losses; an index above 3 is dropped.
void CNetWork::OnChar_020E(uint32_t index, uint32_t value)
{
    CPlayerData* pd = OwnData();
    if (!pd || index > 3)
        return;
    uint32_t* counters[4] = {&pd->Kills, &pd->Deaths, &pd->DuelWins, &pd->DuelLosses};
    *counters[index] = value;
}

// Only factions 0 and 1 are kept; any other value leaves both arrays unchanged.
void CNetWork::OnChar_BlessTime(uint32_t faction, uint32_t gauge, uint32_t time)
{
    CPlayerData* pd = OwnData();
    if (!pd || faction > 1)
        return;
    pd->BlessGauge[faction] = gauge;
    pd->BlessTime[faction] = time;
}

void CNetWork::OnChar_EtainBless(uint32_t faction, uint32_t value)
{
    CPlayerData* pd = OwnData();
    if (!pd || faction > 1)
        return;
    pd->BlessGauge[faction] = value;
    // The gauge is always stored. The blessing starts only when the top rank's kill count is not
    // negative and the gauge has reached it. With a top of 40, a value of 40 starts it and 39 does
    // not.
    const int32_t top = pd->KillStatus.GetTopRankKills(int(faction));
    if (top < 0 || value < uint32_t(top))
        return;
    pd->BlessTime[faction] = kBlessTimeMs;
    if (CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr)
        own->AttachEffect(kBlessEffectRow, int32_t(faction), 0.0f);
    PlayUiSound("ui_etainbless01.wav");
    NetWorkInterface->ShowTimedNotice("event.tga", 5.0f);
}

void CNetWork::OnChar_Transform(uint32_t characterId, uint32_t target)
{
    CCharacter* c = Character(characterId);
    if (!c)
        return;
    // A nonzero target marks the character as transformed into it with vehicle kind 2.
    if (target != 0)
    {
        c->EntryValues[1] = target;
        c->VehicleKind = 2;
    }
    else
    {
        // To undo a transformation, the position first returns to the character's remembered
        // position. If it is bound to a driver in view, it takes the driver's remembered position
        // and facing instead, and the driver's passenger link is cleared.
        std::memcpy(c->Position, c->RememberedPosition, sizeof c->Position);
        if (CCharacter* bound = Character(c->DriverId))
        {
            bound->PassengerId = 0;
            std::memcpy(c->Position, bound->RememberedPosition, sizeof c->Position);
            std::memcpy(c->Facing, bound->RememberedFacing, sizeof c->Facing);
        }
        // The restored position of the own character is sent so the server sees where it stands.
        if (IsOwn(characterId) && TheWorldMgr)
            TheWorldMgr->SendPlayerPosition();
        c->EntryValues[1] = 0;
        c->DriverId = 0;
        c->VehicleKind = 0;
        c->Motion = 0;
        c->ActionState = CharacterAction::Idle;
        c->VerticalSpeed = -2.98f;
    }
    // Both branches play the transformation sound half a unit above the character and attach the
    // same effect.
    PlayAt(*c, "ef_dmg_transf01.wav", 0.5f);
    c->AttachEffect(kTransformEffectRow, 0, 0.0f);
}

void CNetWork::OnChar_0216(uint32_t result, uint32_t flag)
{
    CPlayerData* pd = OwnData();
    if (!pd)
        return;
    // Result 0 prints 5245. A nonzero result prints 5243 when flag is set and 5244 when it is not;
    // only the 5243 case starts the item timer.
    if (result == 0)
    {
        Print(5245, 17);
    }
    else if (flag)
    {
        Print(5243, 7);
        const ITEM_DATA& charm = pd->Bags[0][kTimerItemSlot];
        if (const ITEM_INFO* info = pd->GameTables.GetItemInfo(kTimerItemType, charm.TypeId))
        {
            // The record's duration times 1000 fills both the total and the remaining time, so 30
            // gives 30000. The start tick is taken now. Without a record for the charm, no timer
            // starts.
            pd->ItemTimerDuration = pd->ItemTimerLeft = uint32_t(info->Duration) * 1000u;
            pd->ItemTimerStart = platform::GetTickCount();
        }
    }
    else
    {
        Print(5244, 7);
    }
    // Cast state entries 0, 1 and 3 are cleared after every outcome, including failure; entry 2
    // keeps its value.
    pd->CastState[0] = pd->CastState[1] = pd->CastState[3] = 0;
}

void CNetWork::OnChar_021D(uint32_t characterId)
{
    // The question waits until the asking character's look has arrived, so its name can be filled
    // in.
    lookwaits::ShowWithLooks({characterId}, [characterId] { AskGiftQuestion(characterId); });
}

void CNetWork::OnChar_021E(uint32_t answer)
{
    // Answer 0 prints 5369, answer 1 prints 5368 and answer 2 prints 5370; higher answers print
    // nothing.
    static constexpr int32_t texts[3] = {5369, 5368, 5370};
    if (answer <= 2)
        Print(texts[answer], 7);
}

void CNetWork::OnChar_0218(uint32_t kind, uint32_t result)
{
    // The answer is stored before the request is raised, so whatever handles UiRequest::WarManager
    // finds it already in place.
    ThePlayerData->WarManagerAnswer.Kind = kind;
    ThePlayerData->WarManagerAnswer.Result = result;
    SetUiRequest(UiRequest::WarManager);
}
