// What a blow shows when the swing reaches its hit frame: the damage on the target, the combat
// lines, the floating numbers, the flinch and the fall; the kill message; the character's voices,
// footsteps and weapon sounds.
#include <algorithm>
#include <cmath>

#include "actors/CCharacter.h"
#include "actors/CMonster.h"
#include "actors/ICharacterWorld.h"
#include "engine/CSoundManager.h"
#include "gamedata/CDataFile.h"
#include "gamedata/CPlayerData.h"
#include "platform/sys/CrtRand.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"

namespace
{

constexpr float kCombatSoundRange = 10.0f;
constexpr float kFlatSoundRange = 1000.0f;
constexpr float kCriticalCameraShake = 0.2f;
constexpr float kMonsterFlinchSeconds = 0.3f;
// Message id whose text stands in as the name of a monster with no record, or whose record has no
// name.
constexpr int32_t kNoRecordMonsterName = 5009;
constexpr int32_t kDamageCry = 20;
constexpr int32_t kAttackShout = 0;
constexpr int32_t kLevelUpEffectRow = 3;
constexpr uint32_t kDyingMotion = 9;
// Ground layers at or past this count give no mount footstep.
constexpr int32_t kMountLayers = 20;

// Combat lines by result kind (0 normal, 1 critical, 2 and 3 without a reaction) and by who is
// involved: own attacker, own target, attacker in the party, target in the party.
constexpr int32_t kCombatLines[3][4] = {
    {1000, 1001, 1006, 1007},
    {1002, 1003, 1008, 1009},
    {1004, 1005, 1010, 1010},
};

// The type is passed on to PrintText: combat lines use the column's parity (0 for attacker
// columns, 1 for target columns) and kill messages use 2.
void PrintCombatLine(int32_t id, int32_t type)
{
    PrintText(type, GetMsg(id));
}

bool IsOwn(const CCharacter& c)
{
    return CharacterWorld->IsOwnCharacter(c);
}

bool InParty(const CCharacter& c)
{
    return ThePlayerData->IsPartyMember(c.Id);
}

// Does nothing without a sound manager; the range defaults to the combat range of 10.
void PlayKeyedAt(int32_t type, int32_t id, const float* at, float range = kCombatSoundRange)
{
    if (TheSoundManager)
        TheSoundManager->PlayKeyedSound(type, id, SoundVec{at[0], at[1], at[2]}, range);
}

// The voice key of a race and sex: 2 Human, 4 Elf, 6 DeathEater, 8 Vile, one more for a woman.
// -1 for a race outside the four.
int32_t VoiceType(uint8_t race, uint8_t sex)
{
    // Example: race 1 (Elf) with a nonzero sex gives 4 + 1 = 5; race 3 gives 6.
    static constexpr int32_t kByRace[4] = {2, 4, 8, 6}; // Human, Elf, Vile, DeathEater
    return race < 4 ? kByRace[race] + (sex ? 1 : 0) : -1;
}

// A race outside the four has no cry, so EnterDeath plays nothing for it.
const char* DeathCry(uint8_t race, uint8_t sex)
{
    static const char* const kCries[4][2] = {{"ch_hum_die.wav", "ch_huw_die.wav"},
                                             {"ch_elm_die.wav", "ch_elw_die.wav"},
                                             {"ch_vim_die.wav", "ch_viw_die.wav"},
                                             {"ch_dem_die.wav", "ch_dew_die.wav"}};
    return race < 4 ? kCries[race][sex ? 1 : 0] : nullptr;
}

// The channelling an interruption ends; for the own character its markers go too.
void EndChannelling(CCharacter& c)
{
    c.ActionState = CharacterAction::Idle;
    if (IsOwn(c))
    {
        ThePlayerData->InCombat = 0;
        ThePlayerData->CastState[0] = 0;
    }
}

const char* MonsterDisplayName(const CMonster& m)
{
    const MONSTER_INFO* record = m.Record();
    return record && record->Name ? record->Name : GetMsg(kNoRecordMonsterName);
}

} // namespace

// Silent unless VoiceChar is set and the race has a voice key.
void CCharacter::PlayVoice(int32_t id)
{
    const int32_t type = VoiceType(Race, Sex);
    if (VoiceChar && type >= 0)
        PlayKeyedAt(type, id, Position);
}

// Applies a stored blow once: damage totals are added for every kind, but kind 4 touches no
// target. ResultPending 2 first adds the stored restoration. A character target is looked up first
// when ResultTargetIsCharacter is set, otherwise a monster; a target not found is skipped.
void CCharacter::ApplyHitResult()
{
    if (!ResultPending)
        return;
    // Cleared before the target is touched: a target that dies shows its own pending result,
    // which may strike this character back.
    const uint8_t pending = ResultPending;
    ResultPending = 0;
    AppliedDamage[0] += DamageHp;
    AppliedDamage[1] += DamageMp;
    AppliedDamage[2] += DamageSp;
    ++HitResultsApplied;
    if (ResultKind != 4)
    {
        if (pending == 2)
            ApplyRestoration();
        if (ResultTargetIsCharacter)
        {
            if (CCharacter* target = CharacterWorld->GetCharacter(ResultTargetId))
                HitCharacter(*target);
        }
        else if (CMonster* target = CharacterWorld->GetMonster(ResultTargetId))
            HitMonster(*target);
        // Setting ResultKind to 2 afterwards makes later readers, such as the damage reaction and
        // dash effects, treat it as a result without a reaction.
        ResultKind = 2;
    }
}

// All three stored amounts are added at once. Each nonzero one then prints its line (1103 for the
// own character, 1206 for a party member, none otherwise) and shows a floating number. Zeroing it
// means a second call adds nothing.
void CCharacter::ApplyRestoration()
{
    Hp += RestoreHp;
    Mp += RestoreMp;
    Sp += RestoreSp;
    uint16_t* amounts[3] = {&RestoreHp, &RestoreMp, &RestoreSp};
    for (uint8_t pool = 0; pool < 3; ++pool)
    {
        uint16_t& amount = *amounts[pool];
        if (amount == 0)
            continue;
        SetMsgNameArg(MsgArgP, Name);
        SetMsgArg(MsgArgS, EffectSourceName);
        MsgArgHp = pool;
        MsgArgV = amount;
        if (IsOwn(*this))
            PrintCombatLine(1103, 0);
        else if (InParty(*this))
            PrintCombatLine(1206, 0);
        // Restoration kinds 3, 4 and 5 (health, 1, 2) are kept apart from the damage kinds 0 to 2
        // used by HitCharacter.
        CharacterWorld->AddHitRender(Position, -1.0f, amount, ResultKind, uint8_t(3 + pool));
        amount = 0;
    }
}

void CCharacter::ShowCombatLines(const CCharacter& target)
{
    const bool ownAttacker = IsOwn(*this), ownTarget = IsOwn(target);
    // Kinds 2, 3 and 4 share the last row.
    const int32_t* lines = kCombatLines[std::min<uint8_t>(ResultKind, 2)];
    int32_t column = -1;
    if (ownAttacker)
        column = 0;
    else if (ownTarget)
        column = 1;
    else if (InParty(*this))
        column = 2;
    else if (InParty(target))
        column = 3;
    // The shake needs only own involvement; it does not depend on the column.
    if (ResultKind == 1 && (ownAttacker || ownTarget))
        CharacterWorld->ShakeCamera(kCriticalCameraShake);
    if (column < 0)
        return;
    // Health always, then the second further pool, then the first, each with its own amount.
    const struct
    {
        uint8_t pool;
        uint16_t amount;
        bool shown;
    } pools[3] = {{0, DamageHp, true}, {2, DamageSp, DamageSp != 0}, {1, DamageMp, DamageMp != 0}};
    for (const auto& p : pools)
    {
        if (!p.shown)
            continue;
        SetMsgNameArg(MsgArgP, Name);
        SetMsgNameArg(MsgArgT, target.Name);
        // Own target: both names are set to the attacker's. Party target: the names are swapped so
        // the victim leads.
        if (column == 1)
            SetMsgNameArg(MsgArgT, Name);
        else if (column == 3)
        {
            SetMsgNameArg(MsgArgP, target.Name);
            SetMsgNameArg(MsgArgT, Name);
        }
        MsgArgHp = p.pool;
        MsgArgV = p.amount;
        PrintCombatLine(lines[column], column % 2);
    }
}

void CCharacter::HitCharacter(CCharacter& target)
{
    // Each pool is clamped at zero rather than going negative.
    target.Hp = std::max(0, target.Hp - DamageHp);
    target.Mp = std::max(0, target.Mp - DamageMp);
    target.Sp = std::max(0, target.Sp - DamageSp);
    ShowCombatLines(target);
    if (ResultKind < 2)
        target.PlayDamageReaction(ResultKind);
    // A blow that does no damage still shows a zero health number, so a miss is visible.
    const bool nothing = DamageHp == 0 && DamageMp == 0 && DamageSp == 0;
    if (DamageHp != 0 || nothing)
        CharacterWorld->AddHitRender(target.Position, -1.0f, DamageHp, ResultKind, 0);
    if (DamageSp != 0)
        CharacterWorld->AddHitRender(target.Position, -1.0f, DamageSp, ResultKind, 2);
    if (DamageMp != 0)
        CharacterWorld->AddHitRender(target.Position, -1.0f, DamageMp, ResultKind, 1);
    // The kill runs only for a target the server has marked as dying (DeathState 1).
    if (target.DeathState == 1)
    {
        if (target.ActionState != CharacterAction::Dead)
            target.EnterDeath();
        // A character that kills itself skips this. Otherwise the victim shows its own pending
        // result and the kill message.
        if (&target != this)
        {
            target.ApplyHitResult();
            target.ShowKillMessage();
        }
    }
    // Kind 3 leaves a channelling target undisturbed; every other kind ends the channelling.
    if (ResultKind != 3 && target.ActionState == CharacterAction::Channelling)
        EndChannelling(target);
}

// Only the own attacker prints a line, using the same ids as column 0 of the combat table. The
// floating number uses the monster's own height.
void CCharacter::HitMonster(CMonster& target)
{
    target.Energy -= DamageHp;
    SetMsgNameArg(MsgArgP, Name);
    SetMsgArg(MsgArgT, MonsterDisplayName(target));
    MsgArgV = DamageHp;
    if (IsOwn(*this))
    {
        PrintCombatLine(ResultKind == 0 ? 1000 : ResultKind == 1 ? 1002 : 1004, 0);
        if (ResultKind == 1)
            CharacterWorld->ShakeCamera(kCriticalCameraShake);
    }
    CharacterWorld->AddHitRender(target.Position, target.Height, DamageHp, ResultKind, 0);
    // Die's result chooses what follows: 2 or more turns the corpse to face the attacker in the
    // ground plane, 0 lets a normal or critical hit flinch the monster.
    const int32_t died = target.Die();
    const float dx = Position[0] - target.Position[0], dz = Position[2] - target.Position[2];
    const float flat = std::hypot(dx, dz);
    // A zero flat distance is skipped so the division below never divides by zero.
    if (died >= 2 && flat > 0.0f)
    {
        target.Facing[0] = dx / flat;
        target.Facing[1] = 0.0f;
        target.Facing[2] = dz / flat;
    }
    else if (died == 0 && ResultKind < 2)
    {
        target.ShakeTime = kMonsterFlinchSeconds;
        // An attacking or special monster keeps its motion and only shakes.
        if (target.Action != CMonster::ActionAttacking && !target.IsSpecialKind())
        {
            target.IdleVariant = 1;
            target.AnimTime = 0.0f;
            target.PreviousAction = 0;
            target.Action = CMonster::ActionIdle;
            target.MotionChangePending = 0;
            target.Motion = CMonster::MotionHit;
        }
    }
    // A level-up pending on the attacker shows as soon as it hits a monster.
    PlayLevelUp();
}

void CCharacter::EnterDeath()
{
    ActionState = CharacterAction::Dead;
    SetMotion(kDyingMotion);
    const char* cry = DeathCry(Race, Sex);
    if (VoiceChar && cry && TheSoundManager)
        TheSoundManager->PlaySound3D(cry, SoundVec{Position[0], Position[1], Position[2]}, kCombatSoundRange,
                                     false);
}

// Only the living react. The own character's combat and cast flags are cleared even when it is
// busy.
void CCharacter::PlayDamageReaction(uint8_t kind)
{
    if (DeathState != 0)
        return;
    if (IsOwn(*this))
    {
        ThePlayerData->InCombat = 0;
        ThePlayerData->CastState[0] = 0;
    }
    if (ActionState == CharacterAction::Idle || ActionState == CharacterAction::Channelling)
    {
        // The reaction motion is set directly, with no blend, because MotionChangePending is
        // cleared.
        IdleAnimation = 1;
        AnimTime = 0.0f;
        PreviousState = CharacterAction::Idle;
        ActionState = CharacterAction::Idle;
        MotionChangePending = 0;
        Motion = DamageReactionMotion(ItemType[WeaponSlot]);
    }
    // A critical always cries; any other hit cries one time in three.
    if (kind == 1 || platform::Rand() % 3 == 0)
        PlayVoice(kDamageCry);
}

uint32_t CCharacter::DamageReactionMotion(uint8_t weaponType)
{
    // The reaction sits just before the block's run with the weapon drawn.
    if (CPlayerData::GetWeaponStanceMotion(weaponType) == 0)
        return 0;
    // Example: a weapon whose last motion is 40 reacts with motion 39. A weapon with no drawn
    // stance uses motion 0.
    return uint32_t(CPlayerData::GetWeaponMotionLast(weaponType) - 1);
}

// Returns false unless the server has marked the character as dying.
bool CCharacter::Die()
{
    if (DeathState != 1)
        return false;
    if (ActionState != CharacterAction::Dead)
    {
        // CorpseState 2 also hides the cloak through CloakShown.
        if (VehicleKind != 0)
            CorpseState = 2;
        EnterDeath();
    }
    ApplyHitResult();
    ShowKillMessage();
    return true;
}

void CCharacter::ShowKillMessage()
{
    const bool ownVictim = IsOwn(*this), partyVictim = !ownVictim && InParty(*this);
    int32_t line = 0;
    if (KillerKind == 1)
    {
        if (const CCharacter* killer = CharacterWorld->GetCharacter(KillerId))
        {
            if (IsOwn(*killer))
            {
                SetMsgNameArg(MsgArgT, Name);
                line = killer == this ? 1 : 8;
            }
            else if (InParty(*killer))
            {
                SetMsgArg(MsgArgP, partyVictim ? Name : killer->Name);
                if (!partyVictim)
                    SetMsgNameArg(MsgArgT, Name);
                line = partyVictim ? 2 : 4;
            }
            else if (ownVictim || partyVictim)
            {
                SetMsgNameArg(MsgArgT, killer->Name);
                SetMsgNameArg(MsgArgP, Name);
                line = ownVictim ? 9 : 10;
            }
        }
    }
    else if (KillerKind == 2)
    {
        const CMonster* killer = CharacterWorld->GetMonster(KillerId);
        if (killer && killer->Record() && (ownVictim || partyVictim))
        {
            SetMsgArg(MsgArgT, MonsterDisplayName(*killer));
            SetMsgNameArg(MsgArgP, Name);
            line = ownVictim ? 9 : 10;
        }
    }
    else if (KillerKind == 3 || KillerKind == 100)
    {
        SetMsgNameArg(MsgArgP, Name);
        line = ownVictim ? 1 : partyVictim ? 2 : 0;
    }
    if (line)
        PrintCombatLine(line, 2);
    // The duel check runs whether or not a line was printed.
    ProcessDuelResult();
    // 255 matches no branch, so a repeated call prints no line.
    KillerKind = 255;
}

void CCharacter::ProcessDuelResult()
{
    CharacterWorld->ProcessDuelResult();
}

// LevelUpShows counts every call, but the effect and sound play only once for each pending flag.
void CCharacter::PlayLevelUp()
{
    ++LevelUpShows;
    if (!LevelUpPending)
        return;
    LevelUpPending = 0;
    AttachEffect(kLevelUpEffectRow, Faction, 0.0f);
    if (!TheSoundManager)
        return;
    // The own level-up is heard at the camera eye with the wide range; any other is heard at the
    // character with the combat range.
    if (IsOwn(*this))
        TheSoundManager->PlaySound3D("ch_levup001.wav",
                                     SoundVec{TheRenderer.eye.x, TheRenderer.eye.y, TheRenderer.eye.z},
                                     kFlatSoundRange, false);
    else
        TheSoundManager->PlaySound3D("ch_levup001.wav", SoundVec{Position[0], Position[1], Position[2]},
                                     kCombatSoundRange, false);
}

void CCharacter::PlayHitVoice()
{
    PlayVoice(kAttackShout);
}

// The steps and weapon sounds draw their variant only when there is a manager to play it.
void CCharacter::PlayFootstep()
{
    // A game master in stealth makes no steps.
    if ((IsGameMaster && Stealth) || !TheSoundManager)
        return;
    const int32_t variant = platform::Rand() % 3;
    // Type 19 is for a character below the reference height, 20 for dungeons and objects, and 21
    // plus the ground layer otherwise. Example: layer 2 gives 23. A negative layer is silent.
    int32_t type = 19;
    if (CharacterWorld->InDungeon() || StandsOnObject)
        type = 20;
    else if (Position[1] - ReferenceHeight >= 0.0f)
    {
        const int32_t layer = CharacterWorld->GroundLayer(Position[0], Position[2]);
        if (layer < 0)
            return;
        type = 21 + layer;
    }
    PlayKeyedAt(type, variant, Position);
}

void CCharacter::PlayMountFootstep()
{
    if (!VehicleAltPose || !TheSoundManager)
        return;
    const int32_t variant = platform::Rand() % 3;
    // Sound ids 9 to 11 below the reference height, 6 to 8 in dungeons and on objects, otherwise
    // the layer's base plus the variant; the type is 40 plus the race.
    int32_t id = 9 + variant;
    if (CharacterWorld->InDungeon() || StandsOnObject)
        id = 6 + variant;
    else if (Position[1] - ReferenceHeight >= 0.0f)
    {
        const int32_t layer = CharacterWorld->GroundLayer(Position[0], Position[2]);
        if (layer < 0 || layer >= kMountLayers)
            return;
        id = CharacterWorld->MountStepBase(layer) + variant;
    }
    PlayKeyedAt(40 + Race, id, Position);
}

void CCharacter::PlaySwingSound()
{
    if (!TheSoundManager)
        return;
    // A critical uses type 12, any other result 10 or 11 at random. The id is the weapon's part
    // index.
    const int32_t type = ResultKind == 1 ? 12 : 10 + platform::Rand() % 2;
    PlayKeyedAt(type, CPlayerData::ItemTypeToPartIndex(ItemType[WeaponSlot]), Position);
}

void CCharacter::PlayHitSound(const float* at)
{
    if (!TheSoundManager)
        return;
    // Same choice as the swing: 15 for a critical, otherwise 13 or 14, played at the given point.
    const int32_t type = ResultKind == 1 ? 15 : 13 + platform::Rand() % 2;
    PlayKeyedAt(type, CPlayerData::ItemTypeToPartIndex(ItemType[WeaponSlot]), at);
}
