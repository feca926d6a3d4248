#pragma once

// The reflecting sea of the "WATER" option: one quad at height 0 that shows the world mirrored at
// the water plane. Each frame the world is drawn a second time, from the camera mirrored at y = 0
// and clipped to what lies above the water, into a reflection texture; the quad then projects that
// texture onto itself, its coordinates rippled by a scrolling bump map.
//
// One object, the world manager's Water; it exists from start to exit and is ready only after a
// successful Init. Main thread only.

#include <cstdint>

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxTypes.h"

class CWorldMgr;
class SCamera;

class CWater
{
public:
    static constexpr uint32_t BumpSize = 256;
    static constexpr GfxColour SurfaceColour = 0x723F9E66;   // alpha 114 over the scene
    static constexpr GfxColour ReflectionShare = 0xF0000000; // 240 / 255 reflection, the rest tint
    static constexpr float BumpScroll = 0.7f;                // bump time per second
    static constexpr float BumpMatrixScale = 0.002f;
    static constexpr float NightDarkening = 0.7f; // the reflection loses up to 70 % in the dark

    CWater() = default;
    ~CWater() { ReleaseResources(); }
    CWater(const CWater&) = delete;
    CWater& operator=(const CWater&) = delete;

    // The target size from the screen and "TEXTURE", then the resources. On failure "WATER" goes
    // off for the run and the object stays not ready.
    bool Init();
    bool IsReady() const { return Ready != 0; }
    // The per-frame water: the reflection pass (re-entering the world render), then the surface.
    // Nothing when not ready or while the reflection pass runs. skyBrightness: 1 bright .. 0 dark.
    void Render(CWorldMgr& world, SCamera& camera, float skyBrightness);
    // User clip plane 0 while the reflection pass runs: the water plane (y >= 0) for the terrain
    // and the characters, the scene plane (y >= -0.25) for scenery, so shores just under the
    // surface still reflect.
    void SetClipPlane();
    void SetClipPlaneForCharacters();
    void SetClipPlaneForScene();
    // Every device object, the ready flag with them; the object can be initialised again.
    void ReleaseResources();

    // The blend factor of the darkening quad: b x 0x01010101, b = truncate((1 - s) x 0.7 x 255).
    static GfxColour DarkeningFactor(float skyBrightness);
    // The bump texel of row i, column j: f = 4 pi ((i / 256 - 0.5) + (j / 256 - 0.5)),
    // u = truncate(64 cos f), v = truncate(64 sin f).
    static void BumpTexel(uint32_t row, uint32_t column, int8_t& u, int8_t& v);
    // The scroll time of the surface (seconds x 0.7 since start); the world holds the one water.
    float BumpTime = 0.0f;

    int32_t Mode = 0; // 0: the fixed-function water (the only one)
    uint8_t Ready = 0;
    int32_t TargetWidth = 0, TargetHeight = 0;
    uint8_t ReflectionPassActive = 0;
    int32_t ReflectionSide = 0; // the eye above the water in every reflection pass
    GfxMatrix ReflectionView{1.0f};
    GfxMatrix ReflectMatrix{1.0f};
    GfxVector4 WaterPlane{0.0f, 1.0f, 0.0f, 0.0f};
    GfxVector4 ScenePlane{0.0f, 1.0f, 0.0f, 0.25f};
    GfxRef<GfxTexture> ReflectionTexture;
    GfxRef<GfxSurface> TargetSurface;
    GfxRef<GfxTexture> DepthTexture;
    GfxRef<GfxSurface> DepthSurface;
    GfxRef<GfxTexture> BumpTexture;
    GfxRef<GfxVertexBuffer> SurfaceBuffer;
    GfxRef<GfxVertexBuffer> DarkenQuad;

private:
    bool CreateResources(GfxDevice& device);
    bool FillBumpTexture();
    bool FillSurfaceBuffer();
    bool FillDarkenQuad();
    bool BeginTarget(GfxTexture* texture);
    bool EndTarget();
    void AnimateBumpMatrix(GfxDevice& device);
    bool RenderReflection(CWorldMgr& world, SCamera& camera, float skyBrightness);
    void Darken(GfxDevice& device, float skyBrightness);
    void DrawSurface(GfxDevice& device, SCamera& camera);
    void SetPlane(const GfxVector4& plane);

    GfxRef<GfxSurface> SavedTarget, SavedDepth;
};
