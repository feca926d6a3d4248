#pragma once

// One emitter of an emitter effect: sprays textured camera-facing quads at a fixed rate from a
// point, a line, a plane, a sphere or a rotating ring; each particle fades in, lives its
// lifetime and fades out. Particles move only while they are drawn. A frame's particles are drawn
// together from one vertex buffer of the emitter's.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/GfxDevice.h"
#include "render/EffectShared.h"

class IRenderWorld;

struct SeffParticle
{
    GfxMatrix Offset{1.0f}; // translation to the spawn point
    float Position[3] = {0, 0, 0};
    uint8_t Red = 255, Green = 255, Blue = 255;
    float Alpha = 0;
    float Direction[3] = {0, 0, 0};
    float Speed = 0;
    uint32_t BirthTick = 0;
    uint8_t Dead = 1;
    int32_t Lifetime = 0;
    uint8_t Fade = 0;
    float Size = 0.1f;
    float HeightScale = 1;
    float WidthScale = 1;
    float Rise = 0;
};

class CSeffEmitter
{
public:
    static constexpr int32_t ParticleCount = 2000;
    // An update never tries more emissions than this; the rest of the time is dropped.
    static constexpr int32_t MaxEmitAttempts = 2000;
    static constexpr size_t TextureNameUnits = 128;

    CSeffEmitter();
    virtual ~CSeffEmitter();
    CSeffEmitter(const CSeffEmitter&) = delete;
    CSeffEmitter& operator=(const CSeffEmitter&) = delete;

    void StopEmission() { Stopped = 1; }
    void ResumeEmission() { Stopped = 0; }
    // Loads data/effect/dds/<name> (the name converted to the region's code page), releasing
    // the previous texture first. A name that is not a plain file name loads nothing.
    void SetTextureW(const char16_t* name);
    void SetColor(uint8_t r, uint8_t g, uint8_t b);
    void Update(float dt);
    // A new particle's index, or -1 (stopped, all particles alive, no quad buffer).
    int32_t Emit();
    // Fades, moves and draws the live particles: in one draw, or one per particle under
    // DrawEachParticle.
    void Render(float dt);
    // Releases the particles, the texture and the quad and particle buffers.
    void Release();

    // Runs the fade step of one particle (Render does it before drawing).
    void FadeParticle(SeffParticle& p, float dt) const;
    // The world matrix a live particle is drawn with (after its move of this frame).
    GfxMatrix ParticleMatrix(const SeffParticle& p) const;
    // The texture factor a live particle is drawn with.
    uint32_t ParticleColour(const SeffParticle& p) const;

    int32_t EmitRate = 0;
    float Speed = 0;
    int32_t BlendType = 0;
    int32_t EmitType = 0;
    int32_t Lifetime = 1000;
    float Alpha = 0;
    char16_t TextureName[TextureNameUnits] = {};
    uint32_t LastTick = 0;
    std::unique_ptr<SeffParticle[]> Particles;
    uint8_t Red = 0, Green = 0, Blue = 0;
    GfxTexture* Texture = nullptr;
    GfxVertexBuffer* QuadBuffer = nullptr;
    const GfxMatrix* Billboard = nullptr;
    float Offset[3] = {0, 0, 0};
    float Scale = 5;
    int32_t Index = -1;
    float Size = 0;
    float Angle = 0;
    float AngularSpeed = 1;
    uint8_t Follow = 0;
    float SizeJitter = 0.01f;
    float Rise = 0;
    uint32_t Accumulator = 0;
    uint8_t Mode = 1;
    int32_t Stopped = 0;
    int32_t GroundSnap = 0;
    // The ground a snapping emitter asks; null: the renderer's world.
    IRenderWorld* Ground = nullptr;
    GfxMatrix Matrix{1.0f};
    // Draws each particle with its own world transform and texture factor, the quad buffer's
    // way; the tests compare it with the one draw of all particles.
    uint8_t DrawEachParticle = 0;
    // The frame's particles as triangles already in world space; capacity in particles.
    GfxVertexBuffer* ParticleBuffer = nullptr;
    int32_t ParticleBufferCapacity = 0;

private:
    void PlaceOnRing(SeffParticle& p) const;
    void ResetParticles();
    bool CreateQuadBuffer();
    // Moves a live particle by its frame's step; false when it changes no pixel and is not drawn.
    bool MoveParticle(SeffParticle& p, float dt) const;
    void DrawParticle(SeffParticle& p, float dt);
    // Appends the particle's two triangles, in the quad buffer's corner order, to batch.
    void AppendParticle(const SeffParticle& p, uint32_t colour);
    bool ReserveParticleBuffer(int32_t particles);
    void DrawBatch(float dt, bool colourFromFactor);

    // Half the edge of the quad buffer, fixed when it was made.
    float QuadSize = 0;
    std::vector<EffectVertex> batch;
};
