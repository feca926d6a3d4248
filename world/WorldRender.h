#pragma once

// The render half of every in-world frame (and of the scenes behind the login and character
// screens): camera, fog, sky, the world manager's passes, then the 2D layer. The world draws the
// interface above it through IWorldInterface (GameInit installs it, InstallSeams) and re-enters its
// passes for the world's own reflective water. Each step of a pass is named on the device
// (SetMarker), where a frame debugger or the recording backend shows it.

#include <cstdint>
#include <vector>

// The reflective water as the world render drives it. Render runs the refraction pass (mode 1
// only) and the reflection pass, each re-entering CWorldMgr::Render with InPass() true, then
// draws the surface.
class IWorldWater
{
public:
    virtual ~IWorldWater() = default;
    // The object exists and can run its passes.
    virtual bool Ready() const = 0;
    // 0: reflection pass only; 1: refraction and reflection.
    virtual int32_t Mode() const = 0;
    // Set only while Render runs its passes.
    virtual bool InPass() const = 0;
    // The reflection pass in particular (the character shaders clip by the water's side).
    virtual bool InReflectionPass() const = 0;
    // 0: the eye is above the water plane, 1: below.
    virtual int32_t Side() const = 0;
    virtual void Render() = 0;
    // The clip planes a pass needs around the scene and around the terrain.
    virtual void SetClipPlaneForScene() = 0;
    virtual void SetClipPlane() = 0;
};

// Camera, fog, sky, CWorldMgr::Render, then the 2D layer. Between the renderer's BeginFrame and
// EndFrame.
void RenderGameWorld();

// Step 2 of the frame (RenderGameWorld runs it): the current fog distances rise by 20 units per
// second and are held to their targets; in a field with feature 37 the start is then the sky's own
// fog start.
void StepFogDistances(float elapsed, bool dungeon, bool skyFog, float skyFogStart);

// The share of the frame time every world animation advances by in one pass: 1, or 1/2 or 1/3
// while the water passes really run (a field, the water ready, "WATER" on, in the world).
float WorldTimeShare();
