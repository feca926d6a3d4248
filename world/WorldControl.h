#pragma once

#include <cstdint>

#include "engine/SGeometry.h"

// The control state of the world control step: what the own character does on its own and what
// the step remembers between frames. Process-wide, main thread only; they live for the whole run.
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

extern int32_t ActionMode;
extern uint32_t PendingSkill; // index + 1 of a learned skill to cast in range; 0 none
extern int32_t AutoRun;
extern int32_t CharacterActionSent;
extern int32_t MonsterActionSent;
extern int32_t NpcApproachNear;
extern int32_t AttackBegun;
extern int32_t LastAttackTarget;
extern int32_t LastAttackKind;
extern uint32_t LastAttackTime;
extern uint32_t LastReportTime;
extern int32_t NotifiedTarget;
extern int32_t NotifiedKind;
extern int32_t TargetChangeTime;
extern int32_t StateAtFrameStart;
extern Vec3 TerrainHitPoint;

int32_t GetPlayerActionMode();
void ResetActionSentFlags();
// Every control value back to its start value (tests).
void ResetControlState();

// The pacing and distances of the step.
constexpr uint32_t ActingReportPeriodMs = 250;
constexpr uint32_t Map50PortalRetryMs = 15000;
constexpr float PortalRearmDistance = 10.0f;
constexpr float NpcWindowDistance = 3.0f;
constexpr float MouseRayStart = 2.0f;
