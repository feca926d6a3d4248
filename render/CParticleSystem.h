#pragma once

// A running particle system made from a definition of an effect list: it waits its start delay,
// emits while its emission time lasts (or forever when looping), ages, moves, recolours, resizes
// and spins its particles, and is drawn as camera-facing quads or as copies of its effect model.
// The owner updates it once per frame and deletes it when Update returns false.

#include <cstdint>
#include <vector>

#include "platform/gfx/GfxTypes.h"
#include "render/CArray.h"
#include "render/CParticle.h"
#include "render/CParticleData.h"

class CEffectModel;
struct EffectVertex;

class CParticleSystem : public CParticleData
{
public:
    static constexpr int32_t PoolSize = 1000;
    static constexpr size_t MaxActive = 200;
    static constexpr int32_t MaxEmitPerFrame = 200;

    CParticleSystem() = default;
    ~CParticleSystem() override;

    // Empties the active list and detaches the model.
    virtual void Reset();

    // One frame; false when the system has finished.
    bool Update();
    bool UpdateParticles();
    // For systems carried by a moving frame: new particles are spawned through the matrix and
    // live in world space; particles that never age stay glued to the moving spawn point.
    bool UpdateWithMatrix(const GfxMatrix& matrix);

    // Drawing (CParticleSystemRender.cpp).
    void Render();
    void RenderWithMatrix(const GfxMatrix& matrix);
    void RenderBillboards();
    void RenderModels();
    // The texture of the current frame from the system's effect row (loaded on demand) on stage
    // 0 and the system's own blend factors, for a caller that places the system itself.
    void SetFrameTextureAndBlend();

    // The four corners of a particle's quad in the quad's own plane, before orientation.
    void BuildQuad(const CParticle& p, EffectVertex out[4]) const;
    // The world matrix of a particle's quad given the world transform of its positions.
    GfxMatrix QuadMatrix(const CParticle& p, const GfxMatrix& world) const;

    CArray<CParticle, PoolSize> Pool;
    std::vector<CParticle*> Active; // emission order
    uint32_t CurFrame = 0;
    float FrameTimer = 0;
    CEffectModel* Model = nullptr; // held by the effect list
    int32_t Drawn = 0;             // set by Render; owners that prune clear it
    int32_t Finished = 0;          // set once an update has reported the end
    int32_t Visible = 1;           // cleared while the world update finds it out of view

private:
    bool UpdateBody(const GfxMatrix* matrix);
    void UpdateParticle(CParticle& p, float dt, bool withMatrix);
    bool Emit(float dt, const GfxMatrix* matrix);
    void InitParticle(CParticle& p, const GfxMatrix* matrix);
    void SetTextureAndBlend();
    void RenderBillboardsThrough(const GfxMatrix& world);
};
