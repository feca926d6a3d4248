// The target actions of the world control step: every frame the own character walks to what the
// player chose (an item, a character, a monster, an NPC, its own body or a ground point) and
// sends the request that belongs to it once in range; and the announcement of the selected
// target to the server.
#include <cmath>

#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "net/TollanNet.h"
#include "platform/sys/Clock.h"
#include "shell/FrameTime.h"
#include "shell/GlobalDefine.h"
#include "shell/MessageLog.h"
#include "shell/PendingUiRequest.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "world/CWorldMgr.h"
#include "world/FacingHeading.h"
#include "world/TargetActionRange.h"
#include "world/TargetRules.h"
#include "world/WorldVector.h"

namespace targetactions
{

constexpr uint32_t kNoTarget = 0xFFFFFFFFu;
constexpr uint32_t kAttackPeriodMs = 250;
constexpr int32_t kAttackTargetKind = 2, kMonsterTargetKind = 3;
constexpr int32_t kZoneAttackMessage = 316, kZoneSkillMessage = 216, kControlRefusalType = 17;
constexpr float kPickUpReach = 1.0f;
constexpr float kNpcNear = 3.0f, kNpcTalkReach = 2.0f, kNpcWalkSpeed = 2.0f;
constexpr float kBodyReach = 0.3f;
constexpr float kRangeMargin = 0.3f;
constexpr uint8_t kNoTurnNpcKind = 12;
constexpr int32_t kAnnounceDelayMs = 500;
constexpr uint16_t kAnnounceCharacter = 0x0308, kAnnounceMonster = 0x0309, kAnnounceNone = 0x030A;
constexpr int32_t kMovementForward = 1, kMovementNpcApproach = 5;

void ShowZoneRefusal(int32_t id)
{
    PrintText(kControlRefusalType, GetMsg(id));
}

// The per-frame walk of one target action.
class ActionStep
{
public:
    ActionStep(CWorldMgr& world, CCharacter& own, CPlayerData& pd) : w(world), c(w.Control), me(own), pd(pd)
    {
    }

    void Run();

private:
    void PickUp();
    void Character();
    void Monster();
    void Npc();
    void Body();
    void GroundPoint();
    void AttackCharacter(const CCharacter& target, float range);
    void SkillOnCharacter(const CCharacter& target);
    void AttackMonster(CMonster& target);
    void SkillOnMonster(CMonster& target);
    void NoteTargetChange(uint32_t id, int32_t kind);

    // Sets the destination and turns toward it; r is the horizontal distance to it.
    void Aim(const float* destination);
    void TurnToward(const Vec3& d);
    // Walks toward the destination while farther than stop.
    void WalkToward(float stop, int32_t kind);
    void FaceDestination();
    void ReportPosition();
    bool ZoneForbids(const float* targetPosition) const;
    const SKILL_DATA* PendingSkill() const;

    CWorldMgr& w;
    CWorldControl& c;
    CCharacter& me;
    CPlayerData& pd;
    Vec3 direction{0.0f};
    float r = 0.0f;
    float step = 0.0f;
};

void ActionStep::Aim(const float* destination)
{
    me.ServerPosition[0] = destination[0];
    me.ServerPosition[1] = destination[1];
    me.ServerPosition[2] = destination[2];
    Vec3 d(destination[0] - me.Position[0], 0.0f, destination[2] - me.Position[2]);
    r = std::sqrt(d.x * d.x + d.z * d.z);
    direction = r > 0.0f ? d / r : Vec3(0.0f);
    TurnToward(direction);
}

void ActionStep::TurnToward(const Vec3& d)
{
    if (d.x == 0.0f || d.z == 0.0f)
        return;
    StoreVec(me.ServerFacing, d);
    const Vec3 v = VecOf(me.ServerFacing) - VecOf(me.Facing);
    const float s = Length(v);
    if (s - 0.005f <= step)
        StoreVec(me.Facing, VecOf(me.ServerFacing));
    else
    {
        StoreVec(me.Facing, VecOf(me.Facing) + v / s * step);
        if (c.ActionMode == ActionPickUpItem)
            w.MovingFlag = 1;
    }
    me.Facing[1] = 0.0f;
}

void ActionStep::WalkToward(float stop, int32_t kind)
{
    if (r <= stop)
        return;
    if (r - 0.005f <= step)
    {
        StoreVec(me.Position, VecOf(me.ServerPosition));
        return;
    }
    w.Movement = w.Movement + direction * step;
    if (me.ActionState != CharacterAction::Jumping)
        w.MovementKind = kind;
    w.MovingFlag = 1;
}

void ActionStep::FaceDestination()
{
    if (direction.x != 0.0f || direction.z != 0.0f)
    {
        StoreVec(me.Facing, direction);
        StoreVec(me.ServerFacing, direction);
    }
}

void ActionStep::ReportPosition()
{
    const uint32_t now = platform::GetTickCount();
    if (now - c.LastReportTime <= kAttackPeriodMs)
        return;
    SendChar_Move(c.AttackBegun ? 0 : 1, 4, me.StandsOnObject, PositionHeading(me.Facing), me.Position[0],
                  me.Position[1], me.Position[2]);
    c.LastReportTime = now;
}

bool ActionStep::ZoneForbids(const float* targetPosition) const
{
    uint8_t type = 0, flag = 0;
    return w.FindTacticsZone(me.Position, targetPosition, type, flag) && type == 1; // the first byte
}

const SKILL_DATA* ActionStep::PendingSkill() const
{
    if (c.PendingSkill == 0 || c.PendingSkill > uint32_t(pd.Skills.GetCount()))
        return nullptr;
    return pd.Skills.GetAt(int32_t(c.PendingSkill - 1));
}

void ActionStep::NoteTargetChange(uint32_t id, int32_t kind)
{
    if (c.LastAttackTarget == int32_t(id) && c.LastAttackKind == kind)
        return;
    c.AttackBegun = 0;
    w.AutoAttackOn = 0;
    SendChar_0212();
    c.LastAttackTarget = int32_t(id);
    c.LastAttackKind = kind;
}

void ActionStep::Run()
{
    step = w.Moves.StepLength;
    switch (c.ActionMode)
    {
    case ActionNone:
        c.ResetActionSentFlags();
        break;
    case ActionPickUpItem:
        PickUp();
        break;
    case ActionApproachCharacter:
        Character();
        break;
    case ActionApproachMonster:
        Monster();
        break;
    case ActionTalkToNpc:
        Npc();
        break;
    case ActionWalkToBody:
        Body();
        break;
    case ActionWalkToPoint:
        GroundPoint();
        break;
    default:
        break;
    }
}

void ActionStep::PickUp()
{
    c.AutoRun = 0;
    const CItem* item = me.SelectedTarget != kNoTarget ? w.GetItem(me.SelectedTarget) : nullptr;
    if (!item)
        return;
    StopAutoAttack(w);
    Aim(item->Position);
    if (r <= kPickUpReach)
    {
        FaceDestination();
        SendItem_Pickup(me.SelectedTarget);
        c.ActionMode = ActionNone;
        me.SelectedTarget = kNoTarget;
    }
    else
        WalkToward(kPickUpReach, kMovementForward);
}

void ActionStep::Character()
{
    c.AutoRun = 0;
    const uint32_t id = me.SelectedTarget;
    if (id == kNoTarget || id == me.Id)
        return;
    const CCharacter* target = w.GetCharacter(id);
    if (!target)
    {
        c.ActionMode = ActionNone;
        return;
    }
    const float range = TargetActionRange(me, pd, PendingSkill(), true, IsEnemyCharacter(*target), 0.0f);
    Aim(target->Position);
    NoteTargetChange(id, kAttackTargetKind);
    if (range < r)
    {
        StopAutoAttack(w);
        WalkToward(range, kMovementForward);
        if (me.ActionState != CharacterAction::Jumping)
            c.CharacterActionSent = 0;
        me.CombatTime = 0;
        if (c.AttackBegun)
            w.ApproachFlag = 1;
        return;
    }
    if (target->ActionState == CharacterAction::Dead)
    {
        c.ActionMode = ActionNone;
        return;
    }
    if (me.ActionState == CharacterAction::Attacking)
        return;
    if (c.CharacterActionSent != 1)
    {
        FaceDestination();
        ReportPosition();
    }
    w.MovingFlag = 2;
    if (c.PendingSkill == 0)
        AttackCharacter(*target, range);
    else
        SkillOnCharacter(*target);
}

void ActionStep::AttackCharacter(const CCharacter& target, float range)
{
    if (c.CharacterActionSent != 0 ||
        Distance(VecOf(me.Position), VecOf(target.Position)) >= range + kRangeMargin)
        return;
    if (!FeatureDefined(Feature::FriendAttack) && !IsEnemyCharacter(target))
    {
        c.CharacterActionSent = 1; // a friend is only approached
        return;
    }
    const uint32_t now = platform::GetTickCount();
    if (now - c.LastAttackTime > kAttackPeriodMs)
    {
        if (!w.CheckLineOfSight(VecOf(me.Position), VecOf(target.Position)))
            c.ActionMode = ActionNone;
        else
        {
            c.LastAttackTarget = int32_t(target.Id);
            c.AttackBegun = 1;
            c.LastAttackKind = kAttackTargetKind;
            if (ZoneForbids(target.Position))
            {
                ShowZoneRefusal(kZoneAttackMessage);
                c.ActionMode = ActionNone;
                return;
            }
            SendAttack_User(target.Id);
        }
        c.LastAttackTime = now;
    }
    c.CharacterActionSent = 1;
}

// Target types 2, 4 and 6 may be used where the zone forbids skills.
bool SkillAllowedInClosedZone(const SKILL_INFO* info)
{
    return info && (info->TargetKind == 2 || info->TargetKind == 4 || info->TargetKind == 6);
}

void ActionStep::SkillOnCharacter(const CCharacter& target)
{
    const SKILL_DATA* skill = PendingSkill();
    const SKILL_INFO* info = skill ? pd.GameTables.GetSkillInfo(skill->SkillId, skill->Level) : nullptr;
    if (ZoneForbids(target.Position) && !SkillAllowedInClosedZone(info))
    {
        ShowZoneRefusal(kZoneSkillMessage);
        c.PendingSkill = 0;
        if (!c.CharacterActionSent)
            c.ActionMode = ActionNone;
        return;
    }
    if (!w.CheckLineOfSight(VecOf(me.Position), VecOf(target.Position)))
    {
        c.ActionMode = ActionNone;
        c.PendingSkill = 0;
        return;
    }
    if (skill)
    {
        SendSkill_Use(skill->Slot, target.Id);
        pd.SkillRequestPending = 1;
    }
    if (!c.CharacterActionSent)
        c.ActionMode = ActionNone;
    c.PendingSkill = 0;
}

void ActionStep::Monster()
{
    c.AutoRun = 0;
    const uint32_t id = me.SelectedTarget;
    CMonster* target = id != kNoTarget ? w.GetMonster(id) : nullptr;
    if (!target || target->Dead)
        return;
    const float range = TargetActionRange(me, pd, PendingSkill(), false, true, target->BodyWidth);
    Aim(target->Position);
    NoteTargetChange(id, kMonsterTargetKind);
    if (range < r)
    {
        StopAutoAttack(w);
        WalkToward(range, kMovementForward);
        if (me.ActionState != CharacterAction::Jumping)
            c.MonsterActionSent = 0;
        if (c.AttackBegun)
            w.ApproachFlag = 1;
        return;
    }
    if (me.ActionState == CharacterAction::Attacking)
        return;
    if (c.MonsterActionSent != 1)
    {
        FaceDestination();
        ReportPosition();
    }
    w.MovingFlag = 2;
    if (c.PendingSkill == 0)
        AttackMonster(*target);
    else
        SkillOnMonster(*target);
}

// The monster's height is refreshed from the ground before the sight test.
void RefreshMonsterHeight(CWorldMgr& w, CMonster& m)
{
    m.Position[1] = std::max(w.GetHeight(m.Position[0], m.Position[2]) + 0.9f, -m.Height * 0.5f);
}

void ActionStep::AttackMonster(CMonster& target)
{
    if (c.MonsterActionSent != 0)
        return;
    const uint32_t now = platform::GetTickCount();
    if (now - c.LastAttackTime > kAttackPeriodMs)
    {
        RefreshMonsterHeight(w, target);
        if (!w.CheckLineOfSight(VecOf(me.Position), VecOf(target.Position)))
            c.ActionMode = ActionNone;
        else
        {
            c.LastAttackTarget = int32_t(target.WorldId);
            c.AttackBegun = 1;
            c.LastAttackKind = kMonsterTargetKind;
            if (ZoneForbids(target.Position))
            {
                ShowZoneRefusal(kZoneAttackMessage);
                c.ActionMode = ActionNone;
                c.MonsterActionSent = 1;
                return;
            }
            SendAttack_Mob(target.WorldId);
        }
        c.LastAttackTime = now;
    }
    c.MonsterActionSent = 1;
}

void ActionStep::SkillOnMonster(CMonster& target)
{
    const SKILL_DATA* skill = PendingSkill();
    const SKILL_INFO* info = skill ? pd.GameTables.GetSkillInfo(skill->SkillId, skill->Level) : nullptr;
    if (ZoneForbids(target.Position) && !SkillAllowedInClosedZone(info))
    {
        ShowZoneRefusal(kZoneSkillMessage);
        c.PendingSkill = 0;
        if (!c.MonsterActionSent)
            c.ActionMode = ActionNone;
        c.NpcApproachNear = 0;
        return;
    }
    RefreshMonsterHeight(w, target);
    if (!w.CheckLineOfSight(VecOf(me.Position), VecOf(target.Position)))
    {
        c.ActionMode = ActionNone;
        c.PendingSkill = 0;
        return;
    }
    if (skill)
    {
        SendSkill_UseOnMob(skill->Slot, target.WorldId);
        pd.SkillRequestPending = 1;
    }
    if (!c.MonsterActionSent)
        c.ActionMode = ActionNone;
    c.NpcApproachNear = 0;
    c.PendingSkill = 0;
}

void ActionStep::Npc()
{
    c.AutoRun = 0;
    const uint32_t id = me.SelectedTarget;
    CNpc* npc = id != kNoTarget ? w.GetNpc(id) : nullptr;
    if (!npc)
        return;
    StopAutoAttack(w);
    const float dx = npc->Position[0] - me.Position[0], dz = npc->Position[2] - me.Position[2];
    const float distance = std::sqrt(dx * dx + dz * dz);
    if (distance < kNpcNear || c.NpcApproachNear)
    {
        c.NpcApproachNear = 1;
        step = kNpcWalkSpeed * FrameElapsed;
    }
    Aim(npc->Position);
    if (r > kNpcTalkReach)
    {
        const bool jumping = me.ActionState == CharacterAction::Jumping;
        WalkToward(kNpcTalkReach, c.NpcApproachNear ? kMovementNpcApproach : kMovementForward);
        if (!jumping)
            c.MonsterActionSent = 0;
        me.CombatTime = 0;
        return;
    }
    if (npc->Moving || me.ActionState == CharacterAction::Attacking)
        return;
    if (c.PendingSkill == 0 && direction.x != 0.0f && direction.z != 0.0f && c.MonsterActionSent != 1)
        ReportPosition();
    w.MovingFlag = 2;
    if (!RequestIs(UiRequest::None))
    {
        c.ActionMode = ActionNone;
        c.MonsterActionSent = 1;
        return;
    }
    SetUiRequest(UiRequest::NpcDialog);
    pd.NpcType = npc->NpcType;
    pd.NpcId = npc->NpcId;
    pd.NpcObjectId = npc->WorldId;
    pd.DialogNpcObjectId = npc->WorldId;
    pd.TalkNpcObjectId = npc->WorldId;
    SetMsgArg(pd.NpcName, npc->Name);
    if (npc->NpcType != kNoTurnNpcKind)
        for (int i = 0; i < 3; ++i)
            npc->PredictedFacing[i] = me.Position[i] - npc->Position[i];
    c.ActionMode = ActionNone;
    pd.PlayNpcVoice(npc->NpcType, npc->NpcId);
    if (npc->Running)
        SendNpc_Talk(npc->WorldId);
    c.MonsterActionSent = 1;
}

void ActionStep::Body()
{
    c.AutoRun = 0;
    const CCharacter* body = w.GetCharacter2(me.SelectedTarget);
    if (!body)
    {
        c.ActionMode = ActionNone;
        return;
    }
    StopAutoAttack(w);
    Aim(body->Position);
    WalkToward(kBodyReach, kMovementForward);
}

void ActionStep::GroundPoint()
{
    StopAutoAttack(w);
    const float destination[3] = {me.ServerPosition[0], me.ServerPosition[1], me.ServerPosition[2]};
    Aim(destination);
    if (r - 0.005f > step)
    {
        WalkToward(0.0f, kMovementForward);
        return;
    }
    StoreVec(me.Position, VecOf(destination));
    w.MovingFlag = 2;
    w.SendPlayerPosition();
    c.ActionMode = ActionNone;
    StoreVec(me.ServerPosition, VecOf(me.Position));
}

} // namespace targetactions

void CWorldMgr::RunActionMode()
{
    using namespace targetactions;
    if (!OwnCharacter)
        return;
    ActionStep(*this, *OwnCharacter, *ThePlayerData).Run();
}

void CWorldMgr::AnnounceTarget()
{
    using namespace targetactions;
    const CCharacter* own = OwnCharacter;
    if (!own)
        return;
    const int32_t target = int32_t(own->SelectedTarget);
    const int32_t kind = int32_t(ThePlayerData->TargetKind);
    if (!FeatureDefined(Feature::TargetNotice))
    {
        Control.NotifiedTarget = target;
        return;
    }
    const bool announced = [](int32_t k) { return k == 0 || k == 2; }(Control.NotifiedKind);
    if (target != Control.NotifiedTarget)
    {
        if ((kind == 0 || kind == 2) && target != -1)
            Control.TargetChangeTime = int32_t(platform::GetTickCount());
        else
        {
            Control.TargetChangeTime = -1;
            if (announced)
            {
                const uint8_t none[2] = {uint8_t(kAnnounceNone & 0xFF), uint8_t(kAnnounceNone >> 8)};
                TollanNet_Send(none, sizeof none);
            }
        }
        Control.NotifiedTarget = target;
        Control.NotifiedKind = kind;
    }
    if (Control.TargetChangeTime == -1 || !(Control.NotifiedKind == 0 || Control.NotifiedKind == 2))
        return;
    if (platform::GetTickCount() - uint32_t(Control.TargetChangeTime) <= uint32_t(kAnnounceDelayMs))
        return;
    Control.TargetChangeTime = -1;
    const uint16_t op = Control.NotifiedKind == 0 ? kAnnounceMonster : kAnnounceCharacter;
    const uint32_t id = uint32_t(Control.NotifiedTarget);
    const uint8_t message[6] = {uint8_t(op & 0xFF),        uint8_t(op >> 8),           uint8_t(id & 0xFF),
                                uint8_t((id >> 8) & 0xFF), uint8_t((id >> 16) & 0xFF), uint8_t(id >> 24)};
    TollanNet_Send(message, sizeof message);
}
