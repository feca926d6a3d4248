#pragma once

#include <cstdint>

#include "engine/SGeometry.h"

class CCharacter;
class CWorldMgr;

// How the player's keys move the own character each frame: the speeds, the turn toward the wanted
// facing, the movement keys with their double taps, the control-loss effects, the choice of
// motion and the physics (jump, gravity, slope slide, collision, water, bounds, camera follow and
// the landing reports). The world manager owns one; its values live for the run.
class COwnMovement
{
public:
    COwnMovement();

    // The control step's sub-steps.
    void MeasureSpeedsAndTurn(CCharacter& own);
    void AutoRunWhileTyping(CWorldMgr& world, CCharacter& own);
    void RunControlLoss(CWorldMgr& world, CCharacter& own);
    void RunKeys(CWorldMgr& world, CCharacter& own);
    void SelectMotion(CWorldMgr& world, CCharacter& own);
    void RunPhysics(CWorldMgr& world, CCharacter& own);

    // Run speed by move-speed class 0..4 (255: none), riding 7.0 or 8.0; walking is half.
    static float RunSpeedOf(const CCharacter& own, float baseRunSpeed);
    // Strafe and backward speed per second by move-speed class 0..4; 0 for any other class.
    static float ClassSpeedOf(uint8_t moveSpeed);

    float BaseRunSpeed = 5.0f;
    float VerticalSpeed = -2.98f;
    float JumpSpeed = 9.0f;
    int32_t JumpRequested = 0;
    int32_t Jumping = 0;
    uint8_t JumpLatch = 0; // the jump key was handled and not yet released (shared with the passenger step)
    int32_t DodgeLeft = 0, DodgeRight = 0, DodgeBack = 0;
    uint32_t TapTimeLeft = 0, TapTimeRight = 0, TapTimeBack = 0, TapTimeAutoRun = 0;
    Vec3 DiagonalFacing{0, 0, 0};
    int32_t DiagonalLatch = 0;
    int32_t SlideCount = 1;
    int32_t HasSlid = 0;
    Vec3 SmallMove{0, 0, 0};
    float LandingHeight = 0.0f;
    float LastLandedHeight = 0.0f;
    int32_t AboveTerrain = 0;
    int32_t WasAboveTerrain = 0, WasJumping = 0;

    // This frame's speeds and step length.
    float RunSpeed = 0.0f, WalkSpeed = 0.0f, StepLength = 0.0f;

private:
    static void StepAlong(CWorldMgr& world, const Vec3& direction, float length, int32_t kind);
    void RunToggles(CCharacter& own);
    bool RunDiagonal(CWorldMgr& world, CCharacter& own);
    bool RunSide(CWorldMgr& world, CCharacter& own, bool left);
    void RunJump(CWorldMgr& world, CCharacter& own);
    void RunForwardAndBack(CWorldMgr& world, CCharacter& own);
    void RunTurns(CWorldMgr& world, CCharacter& own);
    Vec3 SlopeSlide(CWorldMgr& world, const CCharacter& own, float dy);
    Vec3 AccumulateSmallMove(const Vec3& movement);
    void LandOnGround(CWorldMgr& world, CCharacter& own);
    void FollowWithCamera(CWorldMgr& world, const CCharacter& own, const Vec3& before);
    void ReportLanding(CWorldMgr& world, const CCharacter& own);
};
