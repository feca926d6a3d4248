#pragma once

#include <cstdint>

#include "engine/SCamera.h"

// The game camera: the engine camera that follows where the control step wants it. Each frame the
// world update hands it the renderer's eye and target as where to go (shaking them while a shake
// runs), and the world render's Update moves it there: the eye at a fixed rate, the look-at point
// at FollowRate, pulled in front of walls and kept off the water surface. One instance for the
// whole run (TheGameCamera); main thread only.
class CCamera : public SCamera
{
public:
    void SetEyeTarget(const Vec3& eye, const Vec3& target);
    // A shorter request never cuts a running shake short.
    void Shake(float seconds);
    // Needs the own character and the world; the world render calls it once per frame.
    void Update();

    Vec3 DesiredEye{0, 0, 0};
    Vec3 DesiredTarget{0, 0, 1};
    Vec3 EyeDelta{0, 0, 0};    // DesiredEye - eye at the last SetEyeTarget
    Vec3 TargetDelta{0, 0, 0}; // DesiredTarget - target at the same time
    float FollowRate = 1.0f;
    float EyeDistance = 0.0f;
    float TargetDistance = 0.0f;
    float ShakeTime = 0.0f; // seconds of shaking left
    // 0 follow view (the camera orbits the character), 1 first-person view; the camera keys change it.
    int32_t ViewMode = 0;

    // Rates and limits of the follow.
    static constexpr float EyeRate = 10.0f;
    static constexpr float SnapMargin = 0.005f;
    static constexpr float SettlingRate = 1.5f; // the look-at point stops short instead of snapping
    static constexpr float ShakeAmplitude = 0.2f;
    static constexpr float WaterGap = 0.3f;
    static constexpr float NearestEye = 0.3f;

private:
    // Pulls the eye to the first wall between the anchor and the renderer's eye; false when none.
    bool CollideEye(const Vec3& anchor);
    void MoveEye();
    void KeepOffWater();
    void MoveTarget();
    void KeepEyeAway(const Vec3& anchor, const Vec3& facing);
    void UpdateSunVisibility();
};

// The one game camera. The process makes it with its other objects, before any scene (the login,
// card-game and world scenes all look through it), and deletes it at exit.
extern CCamera* TheGameCamera;
void CreateGameCamera();
void DestroyGameCamera();
