// The world's own keys: screenshots, the camera views, the interface toggle, the target keys
// (swap, party members, assist, cycling through enemies), the game master's detail display, sitting
// down and standing up, and the passenger's key.
#include <cmath>
#include <cstring>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/input/KeyCodes.h"
#include "platform/region/ServiceRegion.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"
#include "world/ControlKeys.h"
#include "world/IWorldInterface.h"
#include "world/PlayerCharacterState.h"
#include "world/TargetRules.h"
#include "world/WorldVector.h"

namespace
{

using namespace controlkeys;

constexpr uint8_t kGraveKey = 0x29;
constexpr uint8_t kAssistKey = 0x21;      // F
constexpr uint8_t kDetailKey = 0x23;      // H
constexpr uint8_t kQuickPickKey = 0x2C;   // Z, service region 2
constexpr uint8_t kQuickAttackKey = 0x14; // T, service region 2
constexpr uint8_t kF9 = 0x43;
constexpr int kScreenshotNameSize = 260;
constexpr int32_t kScreenshotSaved = 359, kScreenshotFailed = 360;
constexpr int32_t kNoticeType = 7, kRefusalType = 17;
// The target kinds the keys choose between (1, an item, is never a key's target).
constexpr uint32_t kTargetMonster = 0, kTargetCharacter = 2;
constexpr uint32_t kNoTarget = 0xFFFFFFFFu;
constexpr float kFarAway = 999999.0f;
constexpr uint8_t kQuickSit = 1, kQuickAutoRun = 3, kQuickPickUp = 4, kQuickAttack = 5;
constexpr uint8_t kSitDown = 1, kStandUp = 0;
constexpr float kPassengerEyeLift = 0.5f, kDungeonEyeRise = 3.0f, kPassengerTargetLift = 0.5f;
// The CONFIG.INI bindings these keys use.
constexpr int kTurnLeftKey = 0, kForwardKey = 1, kStrafeLeftKey = 2, kSitKey = 4, kTurnRightKey = 5,
              kBackwardKey = 6, kStrafeRightKey = 7, kJumpKey = 9;

void PrintSysMsg(int32_t id, int32_t type)
{
    PrintText(type, GetMsg(id));
}

bool CharacterIsDead(const CCharacter& c)
{
    return c.ActionState == CharacterAction::Dead || c.DeathState != 0;
}

// Region 4 reads some of its keys only while the chat line does not have the keyboard.
bool ChatLineClosed()
{
    return ServiceRegion != 4 || !Typing();
}

} // namespace

void CWorldMgr::RunScreenshotKeys()
{
    if (!ChatLineClosed())
        return;
    const bool f12 = Pressed(KeyCode::F12);
    if (ServiceRegion == 2 && f12)
    {
        ThePlayerData->CastBarShown = ThePlayerData->CastBarShown ? 0 : 1;
    }
    if (!(Pressed(KeyCode::SysRq) || (f12 && ServiceRegion != 2)))
        return;
    char name[kScreenshotNameSize] = {};
    TheRenderer.SaveScreenshot(name);
    if (name[0])
    {
        SetMsgArg(MsgArgB, name);
        PrintSysMsg(kScreenshotSaved, kNoticeType);
    }
    else
        PrintSysMsg(kScreenshotFailed, kRefusalType);
}

void CWorldMgr::RunKeyboardCommands()
{
    CCharacter* own = OwnCharacter;
    if (!own)
        return;
    CPlayerData& pd = *ThePlayerData;
    if (ServiceRegion == 2 && !Typing() && !KeyCaptureActive)
    {
        if (Pressed(kQuickPickKey))
            pd.PendingAction = kQuickPickUp;
        if (Pressed(kQuickAttackKey))
            pd.PendingAction = kQuickAttack;
    }
    RunScreenshotKeys();
    if (ChatLineClosed())
    {
        if (Pressed(kF9))
        {
            TheGameCamera->ViewMode = 0;
            SetCameraBehindPlayer(false);
        }
        if (Pressed(KeyCode::F10))
        {
            TheGameCamera->ViewMode = TheGameCamera->ViewMode == 0 ? 1 : 0;
            if (TheGameCamera->ViewMode == 0)
                SetCameraBehindPlayer(false);
        }
        if (Pressed(KeyCode::F11))
            ShowInterface = !ShowInterface;
    }
    if (Pressed(KeyCode::Back) && !Typing() && !KeyCaptureActive)
    {
        int32_t kind = int32_t(pd.TargetKind), id = int32_t(own->SelectedTarget);
        SwapTargets(&kind, &id);
        pd.TargetKind = uint32_t(kind);
        own->SelectedTarget = uint32_t(id);
    }
    if (ChatLineClosed())
        SelectPartyTarget(*own, pd);
    if (Pressed(kAssistKey) && !Typing())
        AssistPartyMember(*own, pd);
    const bool tabCycles = ServiceRegion == 2 || ServiceRegion == 4;
    if (tabCycles ? Pressed(KeyCode::Tab) : (Pressed(kGraveKey) && !Typing()))
        CycleEnemyTarget(*own, pd);
}

// F1..F8: a party member, also marked in the party bars (F1 alone the own character without a
// party), or in a union party the member of the selected group's slot. A key beyond the members
// selects nothing.
void CWorldMgr::SelectPartyTarget(CCharacter& own, CPlayerData& pd)
{
    int n = -1;
    for (int k = 0; k < 8 && n < 0; ++k)
        if (Pressed(KeyCode::F1 + k))
            n = k;
    if (n < 0)
        return;
    uint32_t id = 0;
    if (pd.InUnionParty)
    {
        if (n >= 6)
            return;
        const PARTY_DATA* member = pd.UnionPartyMembers.Lookup(uint32_t(n + 6 * pd.UnionSelectedGroup));
        if (!member)
            return;
        id = member->CharId;
    }
    else if (pd.PartyMembers.GetCount() == 0)
    {
        if (n != 0)
            return;
        id = own.Id;
    }
    else
    {
        const PARTY_DATA* member = pd.PartyMembers.GetAt(n);
        if (!member)
            return;
        id = member->CharId;
        WorldInterface->SelectPartySlot(n);
    }
    own.SelectedTarget = id;
    pd.TargetKind = kTargetCharacter;
    pd.SetTarget(int32_t(kTargetCharacter), int32_t(id));
}

// F: take over the target of the party member the own character has selected.
void CWorldMgr::AssistPartyMember(CCharacter& own, CPlayerData& pd)
{
    const uint32_t id = own.SelectedTarget;
    if (pd.TargetKind != kTargetCharacter || id == own.Id)
        return;
    if (!pd.FindUnionPartyMember(id) && !pd.IsPartyMember(id))
        return;
    const CCharacter* member = GetCharacter(id);
    if (!member)
        return;
    pd.TargetKind = uint32_t(member->ActionTargetKind);
    own.SelectedTarget = uint32_t(member->ActionTargetId);
}

// Each press selects the next enemy farther away than the current target, and wraps to the
// nearest one; an enemy character nearer than the monster found wins.
void CWorldMgr::CycleEnemyTarget(CCharacter& own, CPlayerData& pd)
{
    const uint32_t current = own.SelectedTarget;
    const uint32_t kind = pd.TargetKind;
    float c = 0.0f;
    if (kind == kTargetMonster)
    {
        if (const CMonster* m = GetMonster(current))
            c = HorizontalDistance(own.Position, m->Position);
    }
    else if (kind == kTargetCharacter)
    {
        if (const CCharacter* ch = GetCharacter(current))
            c = HorizontalDistance(own.Position, ch->Position);
    }
    float best = kFarAway;
    bool found = false;
    // Monsters: the next farther, else the nearest.
    for (const bool bounded : {true, false})
    {
        uint32_t chosen = kNoTarget;
        CMap<uint32_t, CMonster>& monsters = Monsters();
        for (monsters.First(); !monsters.AtEnd(); monsters.Next())
        {
            const uint32_t id = monsters.CurrentKey();
            const CMonster* m = monsters.Current();
            if (!m || m->Dead || m->IsFadedOut() || (bounded && kind == kTargetMonster && id == current))
                continue;
            const float d = HorizontalDistance(own.Position, m->Position);
            if ((!bounded || c < d) && d < best)
            {
                best = d;
                chosen = id;
            }
        }
        if (chosen != kNoTarget)
        {
            Control.ResetActionSentFlags();
            pd.TargetKind = kTargetMonster;
            own.SelectedTarget = chosen;
            pd.SetTarget(int32_t(kTargetMonster), int32_t(chosen));
            found = found || bounded;
            break;
        }
    }
    // Enemy characters, against the same best distance.
    for (const bool bounded : {true, false})
    {
        if (!bounded && found)
            break;
        uint32_t chosen = kNoTarget;
        CMap<uint32_t, CCharacter>& characters = Characters();
        for (characters.First(); !characters.AtEnd(); characters.Next())
        {
            const uint32_t id = characters.CurrentKey();
            const CCharacter* ch = characters.Current();
            if (!ch || id == own.Id || CharacterIsDead(*ch) || ch->Stealth ||
                (kind == kTargetCharacter && id == current) || !IsEnemyCharacter(*ch))
                continue;
            const float d = HorizontalDistance(own.Position, ch->Position);
            if ((!bounded || c < d) && d < best)
            {
                best = d;
                chosen = id;
            }
        }
        if (chosen != kNoTarget)
        {
            pd.TargetKind = kTargetCharacter;
            own.SelectedTarget = chosen;
            pd.SetTarget(int32_t(kTargetCharacter), int32_t(chosen));
            found = found || bounded;
            break;
        }
    }
}

void CWorldMgr::RunPassengerStep()
{
    CCharacter* own = OwnCharacter;
    if (!own)
        return;
    const CharacterAction s = own->ActionState;
    const bool mayLeave = !Typing() && KeyGuard() && s != CharacterAction::Jumping &&
                          s != CharacterAction::Attacking && s != CharacterAction::SpecialMotion;
    // A press is one frame long, so it asks to leave the vehicle once.
    if (mayLeave && Pressed(KeyBindings[kJumpKey]))
        SendChar_Transform();
    MovingFlag = s == CharacterAction::Moving ? 1 : 0;
    if (CCharacter* driver = GetCharacter(own->DriverId))
        driver->PassengerId = own->Id;
    const Vec3 position = VecOf(own->Position);
    TheRenderer.target = position + Vec3(0.0f, kPassengerTargetLift, 0.0f);
    Vec3& eye = TheRenderer.eye;
    const float ground = GetHeightAt(eye.x, position.y, eye.z) + kPassengerEyeLift;
    if (eye.y < ground)
        eye.y = Dungeon ? std::fmin(ground, position.y + kDungeonEyeRise) : ground;
    UpdateCamera(true);
}

// Sitting down and standing up, the game master's detail display and auto-run by quick code 3.
// True when a posture change ended the control step.
bool CWorldMgr::RunPostureKeys()
{
    CCharacter* own = OwnCharacter;
    if (!own)
        return false;
    if (Pressed(kDetailKey) && !Typing() && !KeyCaptureActive)
        GmDisplayToggle = GmDisplayToggle ? 0 : 1;
    if (!Typing() && !own->InWater)
    {
        const bool sitKey = Pressed(KeyBindings[kSitKey]) && KeyGuard();
        if ((sitKey || QuickCode() == kQuickSit) && own->ActionState != CharacterAction::Jumping)
        {
            if (QuickCode() == kQuickSit)
                ClearQuickCode();
            if (own->ActionState == CharacterAction::Idle)
            {
                SendChar_Motion(kSitDown);
                return true;
            }
            if (own->ActionState == CharacterAction::Seated)
            {
                SendChar_Motion(kStandUp);
                return true;
            }
        }
        if (own->ActionState == CharacterAction::Seated &&
            ((Pressed(KeyBindings[kTurnLeftKey]) && KeyGuard()) || Pressed(KeyBindings[kTurnRightKey]) ||
             Pressed(KeyBindings[kForwardKey]) || Pressed(KeyBindings[kBackwardKey]) ||
             Pressed(KeyBindings[kStrafeLeftKey]) || Pressed(KeyBindings[kStrafeRightKey])))
        {
            SendChar_Motion(kStandUp);
            return true;
        }
    }
    if (QuickCode() == kQuickAutoRun)
    {
        ClearQuickCode();
        Control.AutoRun = 1;
    }
    return false;
}
