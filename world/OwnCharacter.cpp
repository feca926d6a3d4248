// The own character: built from the player data when the world is entered.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "shell/GlobalDefine.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"
#include "world/CWorldFacts.h"
#include "world/CWorldMgr.h"
#include "world/PlayerCharacterState.h"
#include "world/PlayerDataWorldHooks.h"

namespace
{

constexpr int kWeaponSlot = 5;
constexpr uint16_t kStateSkillKind = 90;
constexpr uint16_t kSkillKind88 = 88;
constexpr int32_t kSkillKind88State = 13;
constexpr uint8_t kNpcTableLevel = 100;
constexpr uint8_t kProtectiveAbility = 46;
constexpr uint8_t kProtectiveItemKind = 37;

const SKILL_INFO* EffectSkill(const CPlayerData& pd, const SETSKILL_DATA& effect)
{
    // Effects at level 100 are looked up in the NPC skill table at level 1; others in the game
    // tables at their own level.
    if (effect.Level == kNpcTableLevel)
        return pd.NpcSkillTable.GetSkillInfo(effect.SkillId, 1);
    return pd.GameTables.GetSkillInfo(effect.SkillId, effect.Level);
}

// Step 11: a character of the last grow type without protection is reminded once on entry.
bool NeedsProtectionReminder(CPlayerData& pd)
{
    // Due only with the feature defined and grow type 3. An active effect with ability 46, or an
    // item of kind 37 in bags 1 and up, cancels the reminder; bag 0 is not searched.
    if (!FeatureDefined(Feature::GrowReminder) || pd.Grow != 3)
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
    // A second call returns the character already made and changes nothing.
    if (OwnCharacter)
        return OwnCharacter;
    CPlayerData& pd = *ThePlayerData;

    auto own = std::make_unique<CCharacter>();
    CCharacter& c = *own;
    c.Id = pd.OwnId;
    c.Faction = pd.Faction;
    c.Race = pd.Race;
    c.Hair = pd.Hair;
    c.Face = pd.Face;
    c.BodySize = pd.Height;
    c.Sex = pd.Sex;
    c.CharClass = pd.Class;
    c.Grow = pd.Grow;
    std::memcpy(c.ItemType, pd.LookTypes, sizeof(c.ItemType));
    std::memcpy(c.ItemTypeId, pd.LookTypeIds, sizeof(c.ItemTypeId));
    c.KillCount = pd.Kills;
    c.CloakData = pd.CloakData;
    c.CloakEmblem = pd.CloakEmblem;
    // The weapon's enchant comes from the craft text of slot 5 in bag 0.
    c.Enchant[kWeaponSlot] =
        static_cast<uint8_t>(CPlayerData::ParseCraftDigits(18, pd.Bags[0][kWeaponSlot].CraftText));
    c.RebuildParts();
    // The look is complete here, from the player data (no look message ever comes for the own
    // character): the state the look message gives others, so that the own mount, vehicle and
    // disguise messages change the own model.
    c.AppearanceState = 2;

    // Direction is in degrees: 90 gives a facing of about (1, 0, 0), and 0 gives (0, 0, 1).
    const float radians = static_cast<float>(pd.Direction) * 0.017453292f;
    for (int i = 0; i < 3; ++i)
    {
        // The shown position and the server position start equal.
        c.Position[i] = pd.Position[i];
        c.ServerPosition[i] = pd.Position[i];
    }
    c.Facing[0] = std::sin(radians);
    c.Facing[1] = 0.0f;
    c.Facing[2] = std::cos(radians);

    // The name is read up to the first zero or the end of the buffer, so a name filling the buffer
    // without a terminator stays bounded.
    c.SetName(std::string_view(pd.CharacterName, strnlen(pd.CharacterName, sizeof(pd.CharacterName))));
    c.GuildName = pd.GuildName;

    // HP is held to HpMax, and MP and SP to their maximum and the int32 range; Hp 500 with MaxHp
    // 300 gives 300.
    c.HpMax = static_cast<int32_t>(std::min<uint32_t>(pd.MaxHp, INT32_MAX));
    c.Hp = static_cast<int32_t>(std::min<uint32_t>(pd.Hp, static_cast<uint32_t>(c.HpMax)));
    c.Mp = static_cast<int32_t>(std::min<uint32_t>({pd.Mp, pd.MaxMp, INT32_MAX}));
    c.Sp = static_cast<int32_t>(std::min<uint32_t>({pd.Sp, pd.MaxSp, INT32_MAX}));
    if (pd.IsGM)
        c.IsGameMaster = 1;

    // Modes 0 and 1 become the run mode, and the player data's mode is then set to 2; any other
    // mode leaves RunMode as constructed.
    if (pd.MoveMode == 0 || pd.MoveMode == 1)
    {
        c.RunMode = pd.MoveMode;
        pd.MoveMode = 2;
    }
    // Ownership passes to AddCharacter. If it fails, nothing is made own and null is returned.
    CCharacter* added = AddCharacter(std::move(own));
    if (!added)
        return nullptr;
    SetOwnCharacter(added);

    // Active effects restore character states: kind 90 sets the state held in Value112, and kind
    // 88 sets state 13. NPC-table effects are skipped here.
    for (pd.ActiveEffects.First(); !pd.ActiveEffects.AtEnd(); pd.ActiveEffects.Next())
    {
        const SETSKILL_DATA* effect = pd.ActiveEffects.Current();
        if (!effect || effect->Level == kNpcTableLevel)
            continue;
        const SKILL_INFO* skill = pd.GameTables.GetSkillInfo(effect->SkillId, effect->Level);
        if (!skill)
            continue;
        if (skill->SkillKind == kStateSkillKind)
            SetCharacterState(added->Id, skill->Value112);
        else if (skill->SkillKind == kSkillKind88)
            SetCharacterState(added->Id, kSkillKind88State);
    }

    // Checked after the character is added; message 838 prints with type 8, once per creation.
    if (NeedsProtectionReminder(pd))
        PrintText(8, GetMsg(838));
    return added;
}

// Wires the player data's hooks into the world. A missing world manager, own character or sound
// manager makes a hook do nothing, or answer false or -1.
void InstallPlayerDataWorldHooks(PlayerDataHooks& hooks)
{
    // Only a seated character is stood back to Idle with motion 0.
    hooks.ReleaseHeldCharacter = [](uint32_t id)
    {
        CCharacter* character = TheWorldMgr ? TheWorldMgr->GetCharacter(id) : nullptr;
        if (character && character->ActionState == CharacterAction::Seated)
        {
            character->ActionState = CharacterAction::Idle;
            character->SetMotion(0);
        }
    };
    hooks.PlayCameraSound = [](const char* wave, float distance)
    {
        if (!TheSoundManager)
            return;
        SoundVec eye{};
        const CCharacter* own = GetOwnCharacter();
        // With no camera eye and no own character, the eye stays zeroed and the sound plays at the
        // origin.
        if (!TheWorldFacts.GetCameraEye(eye) && own)
        {
            // The world's facts always know the game camera's eye; were there none, the sound
            // would be heard where the own character stands.
            const float* p = own->Position;
            eye = SoundVec{p[0], p[1], p[2]};
        }
        TheSoundManager->PlaySound3D(wave, eye, distance, false);
    };
    hooks.PlayCameraSoundChecked = [](const char* wave, float distance)
    {
        SoundVec eye{};
        // Unlike PlayCameraSound, no eye means no sound; otherwise it returns PlaySound3D's
        // result.
        if (!TheSoundManager || !TheWorldFacts.GetCameraEye(eye))
            return false;
        return TheSoundManager->PlaySound3D(wave, eye, distance, false);
    };
    hooks.EndOwnTransformation = []
    {
        if (CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr)
        {
            own->LeaveVehicle();
            own->RestoreAppearance();
            own->EndTransformation();
        }
    };
    hooks.ShowOwnCharacter = []
    {
        if (CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr)
            own->Stealth = 0;
    };
    hooks.IsDuelProtected = [] { return TheWorldMgr && TheWorldMgr->Duel.ProtectiveFlag != 0; };
    hooks.SetDuelProtected = []
    {
        if (TheWorldMgr)
            TheWorldMgr->Duel.ProtectiveFlag = 1;
    };
    hooks.OwnActionLimitsItemUse = [](bool attackingLimits)
    {
        const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
        return own && ActionLimitsItemUse(own->ActionState, attackingLimits);
    };
    hooks.OwnTargetId = []
    {
        const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
        // -1 when there is no own character; otherwise SelectedTarget read as signed.
        return own ? int32_t(own->SelectedTarget) : -1;
    };
}
