// The shared steps of the skill handlers.
#include "net/handlers/SkillSteps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "net/handlers/LookWaits.h"
#include "platform/sys/Clock.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"
#include "world/CWorldMgr.h"

namespace skillsteps
{

namespace
{

// Zone type that FindTacticsZone reports for areas where BattleMusic stays silent.
constexpr uint8_t kQuietTacticsZone = 3;
// TargetKind value stored in the player data when skill kind 126 makes the attacker the selected
// target.
constexpr uint32_t kSelectedCharacterKind = 2;

// Vital 0 maps to Hp, 1 to Sp and any other value to Mp. It returns a reference, so callers change
// the field in place.
int32_t& VitalOf(CCharacter& c, int32_t vital)
{
    return vital == 0 ? c.Hp : vital == 1 ? c.Sp : c.Mp;
}

// Without a world manager no hit text is drawn. The value is narrowed to 16 bits and the result to
// 8 bits before they are passed on.
void HitText(const float* at, float height, uint32_t value, uint32_t result, uint8_t stat)
{
    if (TheWorldMgr)
        TheWorldMgr->AddHitRender(at, height, uint16_t(value), uint8_t(result), stat, nullptr);
}

// Sets the arguments the next Show reads. The value is clamped so that 3000000000 becomes
// 2147483647 instead of turning negative, and the vital index goes into MsgArgHp.
void SetArgs(int32_t vital, uint32_t value)
{
    MsgArgV = int32_t(std::min<uint32_t>(value, uint32_t(INT32_MAX)));
    MsgArgHp = uint8_t(vital);
}

// Copies the float's bit pattern into a uint32 so it can sit in the uint32 control-state block
// without casting through a pointer.
uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

} // namespace

// Reads exactly three consecutive entries, so the caller must supply at least three.
Values ValuesOf(const uint32_t* first)
{
    Values v;
    for (int i = 0; i < 3; ++i)
        v.d[i] = first[i];
    return v;
}

bool IsOwnId(uint32_t id)
{
    return id == ThePlayerData->OwnId;
}

bool InParty(uint32_t id)
{
    return ThePlayerData->IsPartyMember(id);
}

const SKILL_INFO* Record(uint16_t skillId, uint8_t level)
{
    return ThePlayerData->SkillRecord(skillId, level);
}

// Levels 0 and 1 both give variant 0, and level 5 gives 4.
int32_t Variant(uint8_t level)
{
    return level == 0 ? 0 : int32_t(level) - 1;
}

// Target kinds 1, 3 and 5 count as hostile, and every other kind, 0 included, does not.
bool IsHostile(const SKILL_INFO& record)
{
    return record.TargetKind == 1 || record.TargetKind == 3 || record.TargetKind == 5;
}

// Message 0 prints nothing. The reports rely on this when neither side is the own character or a
// party member.
void Show(int32_t message)
{
    if (message)
        PrintText(kReportType, GetMsg(message));
}

void SetNames(const char* skill, const char* attacker, const char* target)
{
    if (skill)
        SetMsgArg(MsgArgS, skill);
    if (attacker)
        SetMsgNameArg(MsgArgP, attacker);
    if (target)
        SetMsgNameArg(MsgArgT, target);
}

// Works in 64 bits, so Hp 50 minus 80 gives 0 rather than a negative or wrapped value.
void SubtractVital(CCharacter& c, int32_t vital, uint32_t amount)
{
    int32_t& v = VitalOf(c, vital);
    v = int32_t(std::max<int64_t>(0, int64_t(v) - int64_t(amount)));
}

// The same 64-bit path caps the result, so INT32_MAX - 10 plus 100 stays at INT32_MAX.
void AddVital(CCharacter& c, int32_t vital, uint32_t amount)
{
    int32_t& v = VitalOf(c, vital);
    v = int32_t(std::min<int64_t>(INT32_MAX, int64_t(v) + int64_t(amount)));
}

// Unlike character vitals, monster energy may go negative, and only the signed 32-bit minimum
// stops it.
void SubtractEnergy(CMonster& m, uint32_t amount)
{
    m.Energy = int32_t(std::max<int64_t>(INT32_MIN, int64_t(m.Energy) - int64_t(amount)));
}

void AddEnergy(CMonster& m, uint32_t amount)
{
    m.Energy = int32_t(std::min<int64_t>(INT32_MAX, int64_t(m.Energy) + int64_t(amount)));
}

// The message is chosen in this order: own attacker on own target (1308/1309), then own attacker
// (1101/1102), then own target (1301/1302), then a party member on either side unless the attacker
// hit itself (1200/1201). Otherwise it is 0 and nothing prints. Result 1 picks the critical
// message. The hit text is drawn in every case.
void DamageReport(const CCharacter* attacker, const CCharacter& target, uint32_t result, int32_t vital,
                  uint32_t value)
{
    SetArgs(vital, value);
    const bool crit = result == 1;
    // The id a is only read behind an attacker check, so the all-ones value never reaches IsOwnId
    // or InParty.
    const uint32_t a = attacker ? attacker->Id : 0xFFFFFFFFu;
    const bool ownA = attacker && IsOwnId(a), ownT = IsOwnId(target.Id);
    int32_t message = 0;
    if (ownA && ownT)
        message = crit ? 1309 : 1308;
    else if (ownA)
        message = crit ? 1102 : 1101;
    else if (ownT)
        message = crit ? 1302 : 1301;
    else if (attacker != &target && ((attacker && InParty(a)) || InParty(target.Id)))
        message = crit ? 1201 : 1200;
    Show(message);
    HitText(target.Position, -1.0f, value, result, uint8_t(vital));
}

// Uses the same order as DamageReport with messages 1103, 1104, 1303 and 1205 and no critical
// variant. The hit text stat is 3 + vital, so heals show as stats 3..5.
void HealReport(const CCharacter* attacker, const CCharacter& target, uint32_t result, int32_t vital,
                uint32_t value)
{
    SetArgs(vital, value);
    const uint32_t a = attacker ? attacker->Id : 0xFFFFFFFFu;
    const bool ownA = attacker && IsOwnId(a), ownT = IsOwnId(target.Id);
    int32_t message = 0;
    if (ownA && ownT)
        message = 1103;
    else if (ownA)
        message = 1104;
    else if (ownT)
        message = 1303;
    else if (attacker != &target && ((attacker && InParty(a)) || InParty(target.Id)))
        message = 1205;
    Show(message);
    HitText(target.Position, -1.0f, value, result, uint8_t(3 + vital));
}

// Only the attacker decides the message. The caller chooses the text height, while the heal report
// uses the monster's own Height.
void MonsterDamageReport(uint32_t attackerId, const CMonster& m, uint32_t result, int32_t vital,
                         uint32_t value, float height)
{
    SetArgs(vital, value);
    const bool crit = result == 1;
    Show(IsOwnId(attackerId) ? (crit ? 1102 : 1101) : InParty(attackerId) ? (crit ? 1201 : 1200) : 0);
    HitText(m.Position, height, value, result, uint8_t(vital));
}

void MonsterHealReport(uint32_t attackerId, const CMonster& m, uint32_t result, int32_t vital, uint32_t value)
{
    SetArgs(vital, value);
    Show(IsOwnId(attackerId) ? 1104 : InParty(attackerId) ? 1205 : 0);
    HitText(m.Position, m.Height, value, result, uint8_t(3 + vital));
}

// Mirrors MonsterDamageReport but keys the message on the target character.
void MonsterHitReport(const CCharacter& target, uint32_t result, int32_t vital, uint32_t value)
{
    SetArgs(vital, value);
    const bool crit = result == 1;
    Show(IsOwnId(target.Id) ? (crit ? 1302 : 1301) : InParty(target.Id) ? (crit ? 1201 : 1200) : 0);
    HitText(target.Position, -1.0f, value, result, uint8_t(vital));
}

// Each non-zero value is subtracted and shown with stat 0. Die is then called once after the loop,
// even when all three values are zero.
void PlainDamage(CCharacter& target, const Values& v, uint32_t result)
{
    for (int32_t i = 0; i < 3; ++i)
    {
        if (v.d[i] == 0)
            continue;
        SubtractVital(target, i, v.d[i]);
        HitText(target.Position, -1.0f, v.d[i], result, 0);
    }
    target.Die();
}

// Subtracts like PlainDamage, but each text carries its vital index as stat with hit kind 0, and
// Die is not called.
void LoseEachVital(CCharacter& target, const Values& v)
{
    for (int32_t i = 0; i < 3; ++i)
    {
        if (v.d[i] == 0)
            continue;
        SubtractVital(target, i, v.d[i]);
        HitText(target.Position, -1.0f, v.d[i], 0, uint8_t(i));
    }
}

// statOffset 3 turns vitals 0..2 into stats 3..5, as in the heal reports.
void MonsterHitTexts(const CMonster& m, const Values& v, uint32_t result, uint8_t statOffset)
{
    for (int32_t i = 0; i < 3; ++i)
        if (v.d[i])
            HitText(m.Position, m.Height, v.d[i], result, uint8_t(statOffset + i));
}

// Values are narrowed to 16 bits. A second call overwrites any hit still pending on the same
// attacker.
void StorePendingHit(CCharacter& a, uint32_t targetId, bool toCharacter, const Values& v, uint32_t result)
{
    a.ResultPending = 1;
    a.ResultTargetIsCharacter = toCharacter ? 1 : 0;
    a.ResultTargetId = targetId;
    a.DamageHp = uint16_t(v.d[0]);
    a.DamageSp = uint16_t(v.d[1]);
    a.DamageMp = uint16_t(v.d[2]);
    a.ResultKind = uint8_t(result);
}

// Height (y) is ignored. When both points share x and z it returns false without touching out,
// which also avoids dividing by a zero length. For example, (0,0,0) toward (3,5,4) gives (0.6, 0,
// 0.8).
bool FlatHeading(const float* from, const float* to, float* out)
{
    const float dx = to[0] - from[0], dz = to[2] - from[2];
    if (dx == 0.0f && dz == 0.0f)
        return false;
    const float length = std::sqrt(dx * dx + dz * dz);
    out[0] = dx / length;
    out[1] = 0.0f;
    out[2] = dz / length;
    return true;
}

// A target other than the attacker, with a position and a non-zero flat heading, gives that
// heading, and turn copies it into ServerFacing. A self-target takes the attacker's current
// Facing. Anything else falls back to +z (0,0,1), and turn has no effect in those cases.
void FaceTarget(CCharacter& a, const CCharacter* t, const float* to, bool turn, float* direction)
{
    if (t != &a && to && FlatHeading(a.Position, to, direction))
    {
        if (turn)
            std::copy(direction, direction + 3, a.ServerFacing);
        return;
    }
    if (t == &a)
        std::copy(a.Facing, a.Facing + 3, direction);
    else
    {
        direction[0] = direction[1] = 0.0f;
        direction[2] = 1.0f;
    }
}

// Class 5 is the baseline: the character's AttackSpeed minus the weapon's, plus 5. A speed of 12
// against a weapon's 10 gives 7. Without weapon info the class is 5.
uint8_t AttackSpeedClass(const CCharacter& a)
{
    const ITEM_INFO* weapon = ThePlayerData->GameTables.GetItemInfo(a.ItemType[CCharacter::WeaponSlot],
                                                                    a.ItemTypeId[CCharacter::WeaponSlot]);
    return weapon ? uint8_t(int32_t(a.AttackSpeed) - int32_t(weapon->AttackSpeed) + 5) : 5;
}

// Plays only when both a sound manager and a position exist. PlayKeyed uses type 0.
void PlayKeyedSet(int32_t type, int32_t number, const float* at, float range)
{
    if (TheSoundManager && at)
        TheSoundManager->PlayKeyedSound(type, number, SoundVec{at[0], at[1], at[2]}, range);
}

void PlayKeyed(int32_t number, const float* at, float range)
{
    PlayKeyedSet(0, number, at, range);
}

void RequestMotion(CCharacter& c, uint32_t motion, CharacterAction state)
{
    c.NextMotion = motion;
    c.BlendTime = 0.0f;
    c.MotionChangePending = 1;
    c.ActionState = state;
}

// Codes 100..110 are returned as the motion itself. Of these, only 100, 102, 103, 104 and 107 play
// a swing sound (39..43) for nearby listeners. Other codes take the weapon's attack motion and
// play no sound.
uint32_t SkillAttackMotion(const CCharacter& a, uint8_t animationCode)
{
    struct Swing
    {
        uint8_t Code;
        int32_t Sound;
    };
    static constexpr Swing kSwingSounds[] = {{100, 39}, {102, 40}, {103, 41}, {104, 42}, {107, 43}};
    if (animationCode < 100 || animationCode > 110)
        return uint32_t(CPlayerData::GetWeaponAttackMotion(a.ItemType[CCharacter::WeaponSlot]));
    for (const Swing& s : kSwingSounds)
        if (s.Code == animationCode)
            PlayKeyed(s.Sound, a.Position, kNearbyHears);
    return animationCode;
}

// whole zeroes every CastState entry, and otherwise only entry 0 is cleared.
void EndOwnCast(bool whole)
{
    ThePlayerData->InCombat = 0;
    if (whole)
        std::fill(std::begin(ThePlayerData->CastState), std::end(ThePlayerData->CastState), 0u);
    else
        ThePlayerData->CastState[0] = 0;
}

void EndOwnSkillUse()
{
    EndOwnCast(false);
    ThePlayerData->SkillRequestPending = 0;
}

// Only the first entry matching both id and level restarts. A cooldown of 8 with reduction 3
// becomes 5000 in both Cooldown and CooldownLeft, timed from the current tick count. A cooldown of
// 3 against reduction 3 restarts nothing, and neither does a missing record or entry.
void RestartCooldown(uint16_t skillId, uint8_t level, bool withReduction)
{
    CPlayerData* pd = ThePlayerData;
    const SKILL_INFO* record = Record(skillId, level);
    if (!record)
        return;
    const int32_t reduction = withReduction ? pd->Ability19Bonus : 0;
    if (int32_t(record->Cooldown) <= reduction)
        return;
    for (int i = 0; i < pd->Skills.GetCount(); ++i)
    {
        SKILL_DATA* s = pd->Skills.GetAt(i);
        if (!s || s->SkillId != skillId || s->Level != level)
            continue;
        s->Cooldown = s->CooldownLeft = uint32_t(int32_t(record->Cooldown) - reduction) * 1000u;
        s->CooldownStart = platform::GetTickCount();
        return;
    }
}

// Index 0 means no revolver skill is armed. RevolverIndex is cleared before the page advances, and
// results above 4 leave it as it is.
void RevolverStep(uint32_t attackerId, uint16_t skillId, uint32_t result)
{
    CPlayerData* pd = ThePlayerData;
    if (!IsOwnId(attackerId) || pd->RevolverIndex == 0 || pd->RevolverIndex != skillId || result > 4)
        return;
    pd->RevolverIndex = 0;
    pd->AdvanceRevolverPage();
}

// Needs an own attacker, a sound manager, a world manager and an own character. A tactics zone of
// type 3 at the own character's position keeps the music off.
void BattleMusic(uint32_t attackerId)
{
    if (!IsOwnId(attackerId) || !TheSoundManager || !TheWorldMgr || !TheWorldMgr->OwnCharacter)
        return;
    uint8_t type = 0, flag = 0;
    if (TheWorldMgr->FindTacticsZone(TheWorldMgr->OwnCharacter->Position, nullptr, type, flag) &&
        type == kQuietTacticsZone)
        return;
    TheSoundManager->PlayBattleMusic();
}

// d starts as +z, so when FlatHeading fails that default is stored. Word 2 is the flag and words
// 3..5 hold the direction bits; all other words of the 11 are zero.
void ControlStateC(const float* from, const float* to)
{
    uint32_t* block = ThePlayerData->ControlStateBlock;
    float d[3] = {0.0f, 0.0f, 1.0f};
    FlatHeading(from, to, d);
    std::fill(block, block + 11, 0u);
    block[2] = 1;
    for (int i = 0; i < 3; ++i)
        block[3 + i] = FloatBits(d[i]);
}

// Kinds 74, 75 and 76 each clear all 11 words first, so only one state stays set. 74 writes the
// flag and attacker id into words 0..1. 75 writes the flag, direction (0,0,1) and an all-ones word
// into words 6..10. 126 leaves the block untouched, and other kinds change nothing.
void ApplyControlStates(uint16_t skillKind, const CCharacter& a, const CCharacter& t, uint32_t attackerId)
{
    CPlayerData* pd = ThePlayerData;
    if (!IsOwnId(t.Id))
        return;
    uint32_t* block = pd->ControlStateBlock;
    switch (skillKind)
    {
    case 74:
        std::fill(block, block + 11, 0u);
        block[0] = 1;
        block[1] = attackerId;
        break;
    case 75:
        std::fill(block, block + 11, 0u);
        block[6] = 1;
        block[7] = FloatBits(0.0f);
        block[8] = FloatBits(0.0f);
        block[9] = FloatBits(1.0f);
        block[10] = 0xFFFFFFFFu;
        break;
    case 76:
        ControlStateC(a.Position, t.Position);
        break;
    case 126:
        pd->TargetKind = kSelectedCharacterKind;
        if (TheWorldMgr && TheWorldMgr->OwnCharacter)
            TheWorldMgr->OwnCharacter->SelectedTarget = attackerId;
        break;
    default:
        break;
    }
}

// Any negative row means no effect and is skipped.
void Attach(CCharacter& c, int32_t row, int32_t variant, float delay)
{
    if (row >= 0)
        c.AttachEffect(row, variant, delay);
}

void Attach(CMonster& m, int32_t row, int32_t variant)
{
    if (row >= 0)
        m.AttachEffect(row, variant);
}

// Needs a world manager. Every effect gets the up vector +y.
void Spawn(int32_t row, int32_t variant, const float* at, const float* direction, uint8_t rateClass)
{
    static const float kUp[3] = {0.0f, 1.0f, 0.0f};
    if (row >= 0 && TheWorldMgr)
        TheWorldMgr->SpawnEffectSet(row, variant, at, direction, kUp, rateClass);
}

void AreaOnMonsters(const CCharacter& a, const float* centre, float range, int32_t row, int32_t variant)
{
    if (row >= 0 && TheWorldMgr)
        TheWorldMgr->ApplyAreaEffectToMonsters(a.Faction, centre[0], centre[1], centre[2], range, row,
                                               variant);
}

// Unlike Attach and Spawn, the row is passed on even when it is negative.
void Meteor(const float* centre, const float* direction, int32_t spread, int32_t row)
{
    if (TheWorldMgr)
        TheWorldMgr->AddMeteorSystem(centre, direction, spread, row);
}

// Nothing launches without a world manager or a start position. Param becomes ImpactRange and
// Route becomes TargetKind. Values narrow to 16 bits and the result to 8 bits, as in
// StorePendingHit.
void Launch(const Shot& shot)
{
    if (!TheWorldMgr || !shot.From)
        return;
    CWorldMgr::ArrowCall call{};
    call.Index = shot.Index;
    call.ImpactRow = shot.ImpactRow;
    call.ImpactIndex = shot.ImpactVariant;
    std::copy(shot.From, shot.From + 3, call.Position);
    call.Kind = shot.Kind;
    call.ImpactRange = shot.Param;
    call.ShooterId = shot.ShooterId;
    call.TargetKind = shot.Route;
    call.TargetId = shot.TargetId;
    call.DamageHp = uint16_t(shot.V.d[0]);
    call.DamageSp = uint16_t(shot.V.d[1]);
    call.DamageMp = uint16_t(shot.V.d[2]);
    call.ResultKind = uint8_t(shot.Result);
    TheWorldMgr->AddArrow(call);
}

} // namespace skillsteps
