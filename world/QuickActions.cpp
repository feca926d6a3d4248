// The basic actions the quick-slot bars (and the attack and duel handlers) ask for: attack the
// nearest enemy, pick up the nearest item, emotes and the personal shop, and the skill bar's request
// to cast on the target once in range.
#include <cmath>

#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/region/ServiceRegion.h"
#include "render/CRenderer.h"
#include "shell/MessageLog.h"
#include "shell/PendingUiRequest.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "world/CWorldMgr.h"
#include "world/ControlKeys.h"
#include "world/TargetRules.h"

namespace
{

// Quick-slot codes read through controlkeys::QuickCode: 5 attacks the nearest enemy, 4 picks up
// the nearest item, 6 to 15 are emotes and 16 opens the personal shop. Codes 17 and above are
// cleared without doing anything.
constexpr uint16_t kAttackNearest = 5, kPickUpNearest = 4, kFirstEmote = 6, kLastEmote = 15, kOpenShop = 16;
// The motion sent for an emote is its code plus 110, so code 6 sends motion 116 and code 15 sends
// motion 125.
constexpr uint8_t kEmoteMotionBase = 110;
// Values of CPlayerData::TargetKind. kNone in SelectedTarget means that nothing is selected.
constexpr uint32_t kMonsterKind = 0, kItemKind = 1, kCharacterKind = 2;
constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr float kNoDistance = 999999.0f;
// The quick pick-up only takes items nearer than 30 in the ground plane. The search starts with
// this value as its best distance.
constexpr float kPickUpReach = 30.0f;
constexpr uint16_t kShopMap = 42, kFaction0ShopMap = 35, kFaction1ShopMap = 36;
constexpr uint8_t kSitDownMotion = 1;
constexpr int32_t kNoShopFaction0 = 459, kNoShopFaction1 = 460, kNoTargetMessage = 232, kRefusal = 17;
constexpr float kErrorSoundReach = 1000.0f;

void ShowRefusal(int32_t id)
{
    PrintText(kRefusal, GetMsg(id));
}

// The shop may open on map 42, on any map when ServiceRegion is 3, on map 35 for faction 0, or on
// map 36 for faction 1.
bool ShopAllowedHere(const CPlayerData& pd)
{
    return pd.MapId == kShopMap || ServiceRegion == 3 || (pd.MapId == kFaction0ShopMap && pd.Faction == 0) ||
           (pd.MapId == kFaction1ShopMap && pd.Faction == 1);
}

} // namespace

// Handles the attack and pick-up quick codes and clears each one, so it runs only once. Only the
// attack path returns true, which makes the control step end its frame. The pick-up path returns
// false even when it chose an item, so the frame goes on to movement.
bool CWorldMgr::RunQuickTargetActions()
{
    CCharacter* own = OwnCharacter;
    if (!own)
        return false;
    CPlayerData& pd = *ThePlayerData;
    if (controlkeys::QuickCode() == kAttackNearest)
    {
        controlkeys::ClearQuickCode();
        // A selected character that no longer counts as an enemy is dropped, so the search below
        // runs.
        if (pd.TargetKind == kCharacterKind)
        {
            const CCharacter* target = GetCharacter(own->SelectedTarget);
            if (target && !IsEnemyCharacter(*target))
                own->SelectedTarget = kNone;
        }
        // An item target is never attacked; it is replaced by the nearest enemy. When no enemy
        // qualifies, the previous target and kind stay as they were.
        if (own->SelectedTarget == kNone || pd.TargetKind == kItemKind)
            TargetNearestEnemy(*own, pd);
        // Every kind other than monster leads to the character approach, including an unchanged
        // item kind. Clearing the sent flags lets the approach send its action again.
        Control.ActionMode = pd.TargetKind == kMonsterKind ? ActionApproachMonster : ActionApproachCharacter;
        Control.ResetActionSentFlags();
        return true;
    }
    if (controlkeys::QuickCode() == kPickUpNearest)
    {
        controlkeys::ClearQuickCode();
        // An item kind without an id is what a finished pick-up leaves: look for the next one.
        if (pd.TargetKind == kItemKind && own->SelectedTarget != kNone)
        {
            // An item that is already selected is walked to and picked up without a new search.
            Control.ResetActionSentFlags();
            Control.ActionMode = ActionPickUpItem;
            return true;
        }
        // Finds the nearest item by a linear scan. A null entry gets kNoDistance, so it never
        // wins. Only a strictly smaller distance replaces the best, so on a tie the first item
        // found stays chosen.
        float best = kPickUpReach;
        uint32_t chosen = kNone;
        CMap<uint32_t, CItem>& items = Items();
        for (items.First(); !items.AtEnd(); items.Next())
        {
            const CItem* item = items.Current();
            const float d = item ? HorizontalDistance(own->Position, item->Position) : kNoDistance;
            if (d < best)
            {
                best = d;
                chosen = items.CurrentKey();
            }
        }
        // When no item lies within reach, the target, the kind and the action mode all stay
        // unchanged.
        if (chosen != kNone)
        {
            Control.ResetActionSentFlags();
            pd.TargetKind = kItemKind;
            own->SelectedTarget = chosen;
            Control.ActionMode = ActionPickUpItem;
        }
    }
    return false;
}

// The nearest living monster, replaced by a nearer living enemy character that is not hidden.
void CWorldMgr::TargetNearestEnemy(CCharacter& own, CPlayerData& pd)
{
    // Monsters are scanned first, and the characters then compete against the same best distance.
    // A character therefore replaces the monster only when it is strictly nearer: a monster at 12
    // and an enemy character at 12 keeps the monster.
    float best = kNoDistance;
    CMap<uint32_t, CMonster>& monsters = Monsters();
    for (monsters.First(); !monsters.AtEnd(); monsters.Next())
    {
        const CMonster* m = monsters.Current();
        if (!m || m->Dead)
            continue;
        const float d = HorizontalDistance(own.Position, m->Position);
        if (d < best)
        {
            best = d;
            own.SelectedTarget = monsters.CurrentKey();
            pd.TargetKind = kMonsterKind;
        }
    }
    CMap<uint32_t, CCharacter>& characters = Characters();
    for (characters.First(); !characters.AtEnd(); characters.Next())
    {
        const CCharacter* c = characters.Current();
        // Skips the own character, characters that are dead or dying, hidden characters, and
        // friends.
        if (!c || c->Id == own.Id || c->ActionState == CharacterAction::Dead || c->DeathState != 0 ||
            c->Stealth || !IsEnemyCharacter(*c))
            continue;
        const float d = HorizontalDistance(own.Position, c->Position);
        if (d < best)
        {
            best = d;
            own.SelectedTarget = characters.CurrentKey();
            pd.TargetKind = kCharacterKind;
        }
    }
}

// Runs only in frames where the interface left the mouse alone, in a fixed order. A click in the
// same frame clears PendingSkill and sets ActionMode after RunSkillRequest, so the click overrides
// the skill's approach.
void CWorldMgr::RunMouseActions()
{
    RunQuickEmotesAndShop();
    RunSkillRequest();
    RunClicks();
}

void CWorldMgr::RunQuickEmotesAndShop()
{
    CCharacter* own = OwnCharacter;
    if (!own)
        return;
    CPlayerData& pd = *ThePlayerData;
    const uint16_t code = controlkeys::QuickCode();
    // Codes below 6 are left in place for RunQuickTargetActions.
    if (code < kFirstEmote)
        return;
    // The code is consumed before the vehicle check. An emote or shop request made in a vehicle is
    // therefore dropped rather than kept for later.
    controlkeys::ClearQuickCode();
    if (own->VehicleModel)
        return;
    if (code == kOpenShop)
    {
        if (!ShopAllowedHere(pd))
        {
            if (TheSoundManager)
            {
                const Vec3& eye = TheRenderer.eye;
                TheSoundManager->PlaySound3D("ui_error001.wav", SoundVec{eye.x, eye.y, eye.z},
                                             kErrorSoundReach, false);
            }
            ShowRefusal(pd.Faction == 0 ? kNoShopFaction0 : kNoShopFaction1);
            return;
        }
        // The character sits unless it is already sitting down or seated. The shop request is
        // raised only when no other interface request is pending, and SelfShopState then restarts
        // at 0.
        if (own->ActionState != CharacterAction::SittingDown && own->ActionState != CharacterAction::Seated)
            SendChar_Motion(kSitDownMotion);
        if (RequestIs(UiRequest::None))
        {
            pd.SelfShopState = 0;
            SetUiRequest(UiRequest::SelfShop);
        }
    }
    else if (code <= kLastEmote)
        SendChar_Motion(uint8_t(code + kEmoteMotionBase));
}

// The skill bar's request waits for a frame in which the character stands still.
void CWorldMgr::RunSkillRequest()
{
    CCharacter* own = OwnCharacter;
    // Nothing happens while no skill is armed or while MovingFlag is 1. The armed skill waits for
    // a frame without movement.
    if (!own || ThePlayerData->ArmedSkill == 0 || MovingFlag == 1)
        return;
    CPlayerData& pd = *ThePlayerData;
    // The armed skill is cleared in every case below. A request with no target, or with an item or
    // NPC target, is dropped rather than retried.
    if (own->SelectedTarget == kNone)
        ShowRefusal(kNoTargetMessage);
    else if (pd.TargetKind == kMonsterKind)
    {
        // The approach carries the skill in PendingSkill. The action mode decides whether a
        // monster or a character is approached.
        Control.PendingSkill = pd.ArmedSkill;
        Control.ActionMode = ActionApproachMonster;
    }
    else if (pd.TargetKind == kCharacterKind)
    {
        Control.PendingSkill = pd.ArmedSkill;
        Control.ActionMode = ActionApproachCharacter;
    }
    pd.ArmedSkill = 0;
}
