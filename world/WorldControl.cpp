// The world control step: the frame's gates, the mouse ray, the order of the sub-steps that turn
// keys and mouse into the own character's actions, and the checks at the end of every frame (the
// open NPC window's distance and the portal areas).
#include "world/CWorldControl.h"

#include <cmath>

#include "engine/CInput.h"
#include "engine/CSoundManager.h"
#include "engine/SceneMath.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/sys/Clock.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GameWindowState.h"
#include "shell/GlobalDefine.h"
#include "shell/MessageLog.h"
#include "shell/PendingUiRequest.h"
#include "shell/ScreenState.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "world/CWorldMgr.h"
#include "world/IWorldInterface.h"
#include "world/WorldVector.h"

// Used without a null check by the portal and right-click paths, so it must be set before those
// paths run.
IWorldInterface* WorldInterface = nullptr;

namespace
{

constexpr uint32_t kDashMotion = 101;
constexpr uint32_t kDeadMotion = 9;
constexpr uint16_t kMap50 = 50;
constexpr int32_t kQuestRoomMessage = 5174;
constexpr int32_t kQuestRoomMessageType = 17;
constexpr float kErrorSoundRange = 1000.0f;

// Movement and action modes run only while the character is alive (DeathState 0) and idle, moving,
// jumping or channelling.
bool MayMove(const CCharacter& own)
{
    const CharacterAction s = own.ActionState;
    return own.DeathState == 0 && (s == CharacterAction::Idle || s == CharacterAction::Moving ||
                                   s == CharacterAction::Jumping || s == CharacterAction::Channelling);
}

bool IsEnteringMap50(uint32_t destination)
{
    // True only when the portal leads into map 50 from another map.
    return destination == kMap50 && ThePlayerData->MapId != kMap50;
}

void PlayErrorSound()
{
    if (TheSoundManager)
    {
        const Vec3& eye = TheRenderer.eye;
        TheSoundManager->PlaySound3D("ui_error001.wav", SoundVec{eye.x, eye.y, eye.z}, kErrorSoundRange,
                                     false);
    }
}

// Walking away from the quest dialog of a quest whose flag byte is 0 starts that quest, when the
// bags have room for its items.
void StartQuestOnLeaving(CPlayerData& pd)
{
    const QUEST_INFO* quest = pd.NpcFile.GetQuest(pd.QuestDialogQuestId);
    if (!quest || quest->ByteO != 0)
        return;
    // The bags must have room for the three counts in the quest's BytesQ. Otherwise the player
    // gets a message and the error sound, and the quest does not start.
    if (!pd.HasFreeSlots(quest->BytesQ[0], quest->BytesQ[1], quest->BytesQ[2]))
    {
        PrintText(kQuestRoomMessageType, GetMsg(kQuestRoomMessage));
        PlayErrorSound();
        return;
    }
    // The quest's item is used before the start request is sent.
    pd.UseQuestItemFor(pd.QuestDialogQuestId);
    SendQuest_Start(pd.NpcObjectId, pd.QuestDialogQuestId);
}

} // namespace

void CWorldMgr::ClearPlayerActionMode()
{
    // Counts each clear. Auto-run stops together with the action mode.
    ++ActionModeClears;
    Control.ActionMode = ActionNone;
    Control.AutoRun = 0;
}

// Returns 1 on every path. A server move request or a pending own-state result skips the whole
// frame. An inactive application only clears MovingFlag. An open item mall without the point-shop
// feature holds the character idle.
int32_t CWorldMgr::Process(int32_t interfaceUsedMouse)
{
    if (WorldRequest == RequestServerMove || ThePlayerData->OwnStateResult)
        return 1;
    if (!AppActive)
    {
        MovingFlag = 0;
        return 1;
    }
    CCharacter* own = OwnCharacter;
    if (RequestIs(UiRequest::ItemMall) && !FeatureDefined(Feature::PointShop))
    {
        if (own)
        {
            own->SetMotion(0);
            own->ActionState = CharacterAction::Idle;
        }
        MovingFlag = 0;
        return 1;
    }
    // The mouse ray and the terrain pick are refreshed even when the frame stops right after, for
    // a missing own character or the dash motion.
    CastMouseRay();
    if (!own || own->Motion == kDashMotion)
        return 1;
    // Kept so that the end of the frame can notice a channel that stopped during this frame.
    Control.StateAtFrameStart = own->ActionState;
    if (own->OnLadder)
    {
        // On a ladder only the ladder keys run, and they do not run while text is being typed.
        if (!TheInput->textEntryActive)
            ProcessLadderKeys();
        return 1;
    }
    TurnAndMeasureSpeeds();
    // The movement state of the frame is cleared after TurnAndMeasureSpeeds and before the
    // keyboard commands, which fill it again.
    MovingFlag = 0;
    Movement = Vec3(0.0f);
    MovementKind = 0;
    TurnedByKeys = false;
    RunKeyboardCommands();
    if (own->DriverId != 0)
    {
        // A passenger, marked by a nonzero DriverId, only runs the passenger step.
        RunPassengerStep();
        return 1;
    }
    // An attack quick code ends the frame here. This frame skips movement, mouse actions, physics
    // and the portal checks.
    if (RunQuickTargetActions())
        return 1;
    if (RunPostureKeys())
        return 1;
    AutoRunWhileTyping();
    // A character that may not move only has its dead motion refreshed; all movement is skipped.
    if (!MayMove(*own))
    {
        if (own->ActionState == CharacterAction::Dead)
            own->SetMotion(kDeadMotion);
    }
    else
    {
        RunMovement();
        ReportWhileActing();
        ApproachFlag = 0;
        RunActionMode();
        SelectMotion();
    }
    // When channelling ended this frame, MovingFlag becomes 2 and the position is reported once.
    if (Control.StateAtFrameStart == CharacterAction::Channelling &&
        own->ActionState != CharacterAction::Channelling)
    {
        MovingFlag = 2;
        SendPlayerPosition();
    }
    if (!interfaceUsedMouse)
    {
        UpdateCamera(!TurnedByKeys);
        RunMouseActions();
    }
    AnnounceTarget();
    // A corpse state above 1 cancels the action. Only state 4 keeps walking to the body or to a
    // clicked point.
    if (own->CorpseState > 1 && !(own->CorpseState == 4 && (Control.ActionMode == ActionWalkToBody ||
                                                            Control.ActionMode == ActionWalkToPoint)))
        Control.ActionMode = ActionNone;
    RunPhysics();
    CheckNpcWindowDistance();
    CheckPortalAreas();
    EnterLadder();
    // The marker shows only while walking to a point. Sitting or a ladder hides it and cancels the
    // action.
    GroundMarkerVisible = Control.ActionMode == ActionWalkToPoint ? 1 : 0;
    if (own->ActionState == CharacterAction::Seated || own->OnLadder)
    {
        GroundMarkerVisible = 0;
        Control.ActionMode = ActionNone;
    }
    // This runs a second time in moving frames; its time check keeps reports to one per period.
    ReportWhileActing();
    return 1;
}

void CWorldMgr::CastMouseRay()
{
    const GfxMatrix& projection = TheRenderer.projection;
    const float mx = TheInput ? static_cast<float>(TheInput->GetMouseX()) : 0.0f;
    const float my = TheInput ? static_cast<float>(TheInput->GetMouseY()) : 0.0f;
    // A zero or negative screen size is taken as 1, so the division below never divides by zero.
    const float w = static_cast<float>(ScreenWidth > 0 ? ScreenWidth : 1);
    const float h = static_cast<float>(ScreenHeight > 0 ? ScreenHeight : 1);
    // The mouse pixel is mapped to -1..1 with y flipped, then divided by the projection scale to
    // give a view-space direction at depth 1. A mouse at x 400 on an 800-wide screen gives 0.
    const Vec3 view((2.0f * mx / w - 1.0f) / projection[0][0], -(2.0f * my / h - 1.0f) / projection[1][1],
                    1.0f);
    const GfxMatrix inverse = InverseAffine(TheRenderer.view);
    const Vec3 direction = TransformNormal(view, inverse);
    const Vec3 origin(inverse[3][0], inverse[3][1], inverse[3][2]);
    // The ray starts MouseRayStart along its direction from the camera position, which is the
    // translation row of the inverse view.
    MouseRay.Set(origin + direction * MouseRayStart, direction);
    // Stays at kNoHitDistance in dungeons or when the terrain is missed. The ground click reads
    // it.
    PickDistance = kNoHitDistance;
    Vec3 hit(0.0f);
    if (!Dungeon && Terrain.RayPick(&MouseRay, &hit))
    {
        Control.TerrainHitPoint = hit;
        PickDistance = Distance(hit, MouseRay.origin);
    }
}

// While an attack or skill was sent on an approach, a moving character reports where it stands
// at most every 250 ms.
void CWorldMgr::ReportWhileActing()
{
    // Does nothing unless the character moved this frame and an attack or skill was sent.
    if (MovementKind == 0 || !(Control.CharacterActionSent || Control.MonsterActionSent))
        return;
    const uint32_t now = platform::GetTickCount();
    // The unsigned subtraction survives a wrap of the tick count. Clearing both sent flags means a
    // new action is needed before the next report.
    if (now - Control.LastReportTime <= ActingReportPeriodMs)
        return;
    SendPlayerPosition();
    Control.LastReportTime = now;
    Control.CharacterActionSent = 0;
    Control.MonsterActionSent = 0;
}

void CWorldMgr::CheckNpcWindowDistance()
{
    // Checks only requests at or above NpcDialog. When the NPC is gone, the window stays open.
    if (PendingUiRequest < UiRequest::NpcDialog || !OwnCharacter)
        return;
    CPlayerData& pd = *ThePlayerData;
    const CNpc* npc = GetNpc(pd.NpcObjectId);
    if (!npc || Distance(VecOf(npc->Position), VecOf(OwnCharacter->Position)) <= NpcWindowDistance)
        return;
    // Leaving a quest dialog may start the quest, and the window closes either way.
    if (RequestIs(UiRequest::QuestDialog))
        StartQuestOnLeaving(pd);
    SetUiRequest(UiRequest::None);
}

void CWorldMgr::CheckPortalAreas()
{
    CCharacter* own = OwnCharacter;
    if (!own)
        return;
    const Vec3 position = VecOf(own->Position);
    if (const PortalArea* portal = WorldObjects.FindZone(position))
    {
        const bool toMap50 = IsEnteringMap50(static_cast<uint32_t>(portal->DestinationMap()));
        // One entry request for each stay in the area: a position report, the inventory closed,
        // then the request with the portal's index.
        if (!PortalRequestPending)
        {
            SendPlayerPosition();
            WorldInterface->CloseInventory();
            SendChar_EnterPortal(static_cast<uint8_t>(portal->index));
            PortalRequestPending = 1;
            CurrentPortal = portal;
            // For map 50 the time is kept so that the request can repeat after Map50PortalRetryMs.
            if (toMap50)
                PortalTime = platform::GetTickCount();
        }
        else if (toMap50 && platform::GetTickCount() - PortalTime > Map50PortalRetryMs)
            PortalRequestPending = 0; // asked again next frame
    }
    // Re-arms only when the character is outside the portal's box and also farther than
    // PortalRearmDistance from the centre of its corners.
    if (CurrentPortal && !IsPointInBox(CurrentPortal->box, position))
    {
        const Box around = BoxFromCorners(CurrentPortal->corners);
        const Vec3 centre = around.min + (around.max - around.min) * 0.5f;
        if (Distance(position, centre) > PortalRearmDistance)
        {
            PortalRequestPending = 0;
            CurrentPortal = nullptr;
        }
    }
}

bool CWorldMgr::ZoneAtOwnPosition(uint8_t& zone) const
{
    if (!OwnCharacter)
        return false;
    const PortalArea* portal = WorldObjects.FindZone(VecOf(OwnCharacter->Position));
    if (!portal)
        return false;
    // Reports the index of the portal area at the own position, cut to a byte.
    zone = static_cast<uint8_t>(portal->index);
    return true;
}
