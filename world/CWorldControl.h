#pragma once

#include <cstdint>

#include "actors/CharacterAction.h"
#include "engine/SGeometry.h"

// What the own character does on its own.
enum PlayerActionMode : int32_t
{
    ActionNone = 0,
    ActionPickUpItem = 1,
    ActionApproachCharacter = 2,
    ActionApproachMonster = 3,
    ActionTalkToNpc = 4,
    ActionWalkToBody = 5,
    ActionWalkToPoint = 6,
};

// The state of the world control step: the own character's action mode and what the step
// remembers between frames. The world manager owns one; a new world starts from these values.
class CWorldControl
{
public:
    // The approach flags back to "nothing sent".
    void ResetActionSentFlags()
    {
        NpcApproachNear = 0;
        CharacterActionSent = 0;
        MonsterActionSent = 0;
    }

    int32_t ActionMode = ActionNone;
    uint32_t PendingSkill = 0; // index + 1 of a learned skill to cast in range; 0 none
    int32_t AutoRun = 0;
    int32_t CharacterActionSent = 0;
    int32_t MonsterActionSent = 0;
    int32_t NpcApproachNear = 0;
    int32_t AttackBegun = 0;
    int32_t LastAttackTarget = -1;
    int32_t LastAttackKind = 0;
    uint32_t LastAttackTime = 0;
    uint32_t LastReportTime = 0;
    int32_t NotifiedTarget = -1;
    int32_t NotifiedKind = -1;
    int32_t TargetChangeTime = -1;
    CharacterAction StateAtFrameStart = CharacterAction::Idle;
    Vec3 TerrainHitPoint{0, 0, 0};
};

// The pacing and distances of the step.
constexpr uint32_t ActingReportPeriodMs = 250;
constexpr uint32_t Map50PortalRetryMs = 15000;
constexpr float PortalRearmDistance = 10.0f;
constexpr float NpcWindowDistance = 3.0f;
constexpr float MouseRayStart = 2.0f;
