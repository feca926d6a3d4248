// The own character: built from the player data when the world is entered.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "platform/region/IGlobalDefine.h"
#include "shell/SysMsg.h"
#include "world/CWorldFacts.h"
#include "world/CWorldMgr.h"
#include "world/PlayerDataWorldHooks.h"

namespace
{

constexpr uint8_t kPlayerKind = 2;
constexpr uint16_t kStateSkillKind = 90;
constexpr uint16_t kSkillKind88 = 88;
constexpr int32_t kSkillKind88State = 13;
constexpr uint8_t kNpcTableLevel = 100;
constexpr int32_t kFeatureGrowReminder = 8;
constexpr uint8_t kProtectiveAbility = 46;
constexpr uint8_t kProtectiveItemKind = 37;
constexpr int32_t kHeldState = 7;

const SKILL_INFO* EffectSkill(const CPlayerData& pd, const SETSKILL_DATA& effect)
{
    if (effect.Level == kNpcTableLevel)
        return pd.NpcSkillTable.GetSkillInfo(effect.SkillId, 1);
    return pd.GameTables.GetSkillInfo(effect.SkillId, effect.Level);
}

// Step 11: a character of the last grow type without protection is reminded once on entry.
bool NeedsProtectionReminder(CPlayerData& pd)
{
    IGlobalDefine* features = pd.FeatureTable();
    if (!features || !features->IsDefined(kFeatureGrowReminder) || pd.Grow != 3)
        return false;
    for (pd.ActiveEffects.First(); !pd.ActiveEffects.AtEnd(); pd.ActiveEffects.Next())
    {
        const SETSKILL_DATA* effect = pd.ActiveEffects.Current();
        const SKILL_INFO* skill = effect ? EffectSkill(pd, *effect) : nullptr;
        if (skill && skill->Ability1 == kProtectiveAbility)
            return false;
    }
    for (int bag = 1; bag < BagCount; ++bag)
        for (const ITEM_DATA& item : pd.Bags[bag])
        {
            const ITEM_INFO* info = item.Type ? pd.GameTables.GetItemInfo(item.Type, item.TypeId) : nullptr;
            if (info && info->Kind == kProtectiveItemKind)
                return false;
        }
    return true;
}

} // namespace

CCharacter* CWorldMgr::CreateOwnCharacter()
{
    if (OwnCharacter)
        return OwnCharacter;
    if (!ThePlayerData)
        return nullptr;
    CPlayerData& pd = *ThePlayerData;

    auto own = std::make_unique<CCharacter>();
    CCharacter& c = *own;
    c.Kind = kPlayerKind;
    c.Id = pd.OwnId;
    c.Active = 1;
    c.Faction = pd.Faction;
    c.Race = pd.Race;
    c.Hair = pd.Hair;
    c.Face = pd.Face;
    c.Height = pd.Height;
    c.Sex = pd.Sex;
    c.Class = pd.Class;
    c.Grow = pd.Grow;
    std::memcpy(c.LookTypes, pd.LookTypes, sizeof(c.LookTypes));
    std::memcpy(c.LookTypeIds, pd.LookTypeIds, sizeof(c.LookTypeIds));
    c.Kills = pd.Kills;
    c.CloakData = pd.CloakData;
    c.CloakEmblem = pd.CloakEmblem;
    c.WeaponGrade = CPlayerData::ParseCraftDigits(18, pd.Bags[0][5].CraftText);
    c.RebuildParts();

    const float radians = static_cast<float>(pd.Direction) * 0.017453292f;
    for (int i = 0; i < 3; ++i)
    {
        c.Position[i] = pd.Position[i];
        c.TargetPosition[i] = pd.Position[i];
        c.PreviousPosition[i] = pd.Position[i];
    }
    c.Facing[0] = std::sin(radians);
    c.Facing[1] = 0.0f;
    c.Facing[2] = std::cos(radians);

    std::memcpy(c.Name, pd.CharacterName, sizeof(c.Name));
    c.Name[sizeof(c.Name) - 1] = '\0';
    c.GuildName = pd.GuildName;

    const uint32_t current[3] = {pd.Hp, pd.Mp, pd.Sp};
    const uint32_t maxima[3] = {pd.MaxHp, pd.MaxMp, pd.MaxSp};
    for (int i = 0; i < 3; ++i)
    {
        c.MaxVitals[i] = static_cast<int32_t>(std::min<uint32_t>(maxima[i], INT32_MAX));
        c.Vitals[i] = static_cast<int32_t>(std::min(current[i], static_cast<uint32_t>(c.MaxVitals[i])));
    }
    c.InfoBytes[0] = pd.InfoByteA;
    c.InfoBytes[1] = pd.InfoByteB;
    if (pd.IsGM)
        c.GmFlag = 1;

    if (pd.MoveMode == 0 || pd.MoveMode == 1)
    {
        c.MovementMode = pd.MoveMode;
        pd.MoveMode = 2;
    }
    CCharacter* added = AddCharacter(std::move(own));
    OwnCharacter = added;

    for (pd.ActiveEffects.First(); !pd.ActiveEffects.AtEnd(); pd.ActiveEffects.Next())
    {
        const SETSKILL_DATA* effect = pd.ActiveEffects.Current();
        if (!effect || effect->Level == kNpcTableLevel)
            continue;
        const SKILL_INFO* skill = pd.GameTables.GetSkillInfo(effect->SkillId, effect->Level);
        if (!skill)
            continue;
        if (skill->SkillKind == kStateSkillKind)
            added->SetCharacterState(skill->Value112);
        else if (skill->SkillKind == kSkillKind88)
            added->SetCharacterState(kSkillKind88State);
    }

    if (NeedsProtectionReminder(pd) && pd.Hooks.PrintMessage)
        pd.Hooks.PrintMessage(GetMsg(838), 8);
    return added;
}

void InstallPlayerDataWorldHooks(PlayerDataHooks& hooks)
{
    hooks.ReleaseHeldCharacter = [](uint32_t id)
    {
        CCharacter* character = TheWorldMgr.GetCharacter(id);
        if (character && character->State == kHeldState)
        {
            character->State = 0;
            character->SetMotion(0);
        }
    };
    hooks.PlayCameraSound = [](const char* wave, float distance)
    {
        if (!TheSoundManager)
            return;
        SoundVec eye{};
        if (!TheWorldFacts.GetCameraEye(eye) && TheWorldMgr.OwnCharacter)
        {
            // Until the game camera exists the sound is heard where the own character stands.
            const float* p = TheWorldMgr.OwnCharacter->Position;
            eye = SoundVec{p[0], p[1], p[2]};
        }
        TheSoundManager->PlaySound3D(wave, eye, distance, false);
    };
}
