/*
 * Runs one particle emitter. Update turns elapsed time into a number of Emit calls, and each call
 * claims a dead slot in the fixed particle array and fills it from the emitter's settings and the
 * shape chosen by EmitType. Render sets blending from BlendType, then fades, moves and draws live
 * particles. It draws each one from a shared four-vertex quad buffer, or draws all of them as one
 * batched triangle list. The quad buffer is made on the first emission, so nothing draws before
 * then. Release, also run by the destructor, frees the particles, the texture and both buffers.
 */
#include "render/CSeffEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/SAFTexture.h"
#include "platform/gfx/GfxMath.h"
#include "platform/sys/Clock.h"
#include "platform/sys/CrtRand.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "render/EffectFileReader.h"
#include "render/EffectShared.h"

namespace
{
// The ring angle wraps back by this amount once it passes it.
constexpr float kTwoPi = 6.2831855f;

// A float truncated to an int, with what no int holds (NaN, huge values) taken as 0 or clamped.
int32_t TruncToInt(float v)
{
    // Only NaN compares unequal to itself.
    if (!(v == v))
        return 0;
    // Clamped well inside the int range so the cast stays defined.
    v = std::clamp(v, -1.0e9f, 1.0e9f);
    return int32_t(v);
}

// rand() % n, where an empty range draws 0.
int32_t RandMod(int32_t n)
{
    // A zero n would otherwise divide by zero.
    return n != 0 ? platform::Rand() % n : 0;
}
} // namespace

// LastTick starts at construction time.
CSeffEmitter::CSeffEmitter() : LastTick(platform::GetTickCount()) {}

CSeffEmitter::~CSeffEmitter()
{
    Release();
}

void CSeffEmitter::Release()
{
    // With the array gone, the next Update with a rate of 1 or more makes a fresh one.
    Particles.reset();
    if (Texture)
        Texture->Release();
    Texture = nullptr;
    if (QuadBuffer)
        QuadBuffer->Release();
    QuadBuffer = nullptr;
    if (ParticleBuffer)
        ParticleBuffer->Release();
    ParticleBuffer = nullptr;
    // A capacity of 0 makes the next batch create a new buffer.
    ParticleBufferCapacity = 0;
    batch = {};
}

void CSeffEmitter::SetColor(uint8_t r, uint8_t g, uint8_t b)
{
    Red = r;
    Green = g;
    Blue = b;
}

void CSeffEmitter::SetTextureW(const char16_t* name)
{
    // The old texture is released first, so a null name, a rejected name or a failed load leaves
    // no texture.
    if (Texture)
        Texture->Release();
    Texture = nullptr;
    if (!name)
        return;
    std::u16string_view wide(name);
    char narrow[256];
    int codePage = platform::text::RegionCodePage();
    // The name is narrowed through the region code page into 256 bytes, then must pass
    // IsPlainFileName before loading from data/effect/dds.
    platform::text::CopyToField(narrow, platform::text::FromUtf16(wide, codePage), codePage);
    if (!IsPlainFileName(narrow) || !TheRenderer.Device())
        return;
    char path[300];
    std::snprintf(path, sizeof(path), "data/effect/dds/%s", narrow);
    if (GfxFailed(SAFCreateTextureFromFile(TheRenderer.Device(), path, &Texture)))
        Texture = nullptr;
}

void CSeffEmitter::ResetParticles()
{
    // Makes ParticleCount slots, each value-initialised.
    Particles = std::make_unique<SeffParticle[]>(ParticleCount);
}

void CSeffEmitter::Update(float dt)
{
    // A rate below 1 neither makes the array nor emits.
    if (!Particles && EmitRate >= 1)
        ResetParticles();
    if (EmitRate < 1)
        return;
    // Type 5 remakes its single particle on every call, whatever the elapsed time.
    if (EmitType == 5)
    {
        Emit();
        return;
    }
    // Seconds become milliseconds added to the carry-over, floored at 0 and capped below the
    // uint32 limit.
    float total = float(Accumulator) + dt * 1000.0f;
    Accumulator = total > 0.0f ? uint32_t(std::min(total, 4.0e9f)) : 0;
    // A rate above 1000 per second would make the interval 0 and the loop endless.
    uint32_t interval = std::max<uint32_t>(1, uint32_t(1000 / EmitRate));
    bool ring = EmitType >= 6 && EmitType <= 8;
    int32_t last = -1;
    int32_t attempts = 0;
    while (interval < Accumulator)
    {
        // After MaxEmitAttempts emissions, the rest of the backlog is dropped instead of carried.
        if (attempts++ == MaxEmitAttempts)
        {
            Accumulator = 0;
            break;
        }
        int32_t i = Emit();
        // The interval is spent even when no slot was free, so time does not pile up while the
        // array is full.
        Accumulator -= interval;
        if (i >= 0)
        {
            last = i;
            if (ring)
                PlaceOnRing(Particles[i]);
        }
    }
    LastTick = platform::GetTickCount();
    // Ring types 6 to 8 turn Angle by AngularSpeed per second and place the newest particle at the
    // new angle.
    if (ring)
    {
        Angle += dt * AngularSpeed;
        if (Angle > kTwoPi)
            Angle -= kTwoPi;
        if (last >= 0)
            PlaceOnRing(Particles[last]);
    }
}

void CSeffEmitter::PlaceOnRing(SeffParticle& p) const
{
    // The radius is Scale / 50, so Scale 5 gives 0.1. Type 6 turns (0, r, 0) about X, type 7 turns
    // (r, 0, 0) about Y and the rest about Z. The result replaces the particle's Offset
    // translation.
    float r = Scale * 100.0f / 5000.0f;
    float a = Angle > kTwoPi ? Angle - kTwoPi : Angle;
    GfxVector3 at;
    if (EmitType == 6)
        at = Vec3TransformCoord(GfxVector3(0, r, 0), MatrixRotationX(a));
    else if (EmitType == 7)
        at = Vec3TransformCoord(GfxVector3(r, 0, 0), MatrixRotationY(a));
    else
        at = Vec3TransformCoord(GfxVector3(r, 0, 0), MatrixRotationZ(a));
    p.Offset = MatrixTranslation(at.x, at.y, at.z);
}

// Failure releases and nulls the buffer. QuadSize records Size at creation, and both drawing paths
// use that size.
bool CSeffEmitter::CreateQuadBuffer()
{
    if (!TheRenderer.Device() ||
        GfxFailed(TheRenderer.Device()->CreateVertexBuffer(4 * sizeof(EffectVertex), 0, EffectVertexFvf,
                                                           GFX_POOL_MANAGED, &QuadBuffer)))
    {
        QuadBuffer = nullptr;
        return false;
    }
    void* locked = nullptr;
    if (GfxFailed(QuadBuffer->Lock(0, 0, &locked, 0)) || !locked)
    {
        QuadBuffer->Release();
        QuadBuffer = nullptr;
        return false;
    }
    float s = Size;
    QuadSize = s;
    const EffectVertex fan[4] = {{-s, -s, 0, 0xFFFFFFFF, 0, 1},
                                 {-s, s, 0, 0xFFFFFFFF, 0, 0},
                                 {s, s, 0, 0xFFFFFFFF, 1, 0},
                                 {s, -s, 0, 0xFFFFFFFF, 1, 1}};
    std::copy(fan, fan + 4, static_cast<EffectVertex*>(locked));
    QuadBuffer->Unlock();
    return true;
}

int32_t CSeffEmitter::Emit()
{
    // Returns the slot used, or -1 when stopped, without particles, with no dead slot, or when the
    // quad buffer cannot be made.
    if (Stopped || !Particles)
        return -1;
    int32_t index = -1;
    if (EmitType == 5)
    {
        // Type 5 keeps exactly one particle, made anew every update; no other slot is ever used,
        // so remaking slot 0 is remaking the array.
        Particles[0] = SeffParticle{};
        index = 0;
    }
    else
        for (int32_t i = 0; i < ParticleCount; ++i)
            if (Particles[i].Dead)
            {
                index = i;
                break;
            }
    if (index < 0)
        return -1;

    // Speed 0.2 gives n = 20 and s from 0 to 19, and the particle's speed is s / 30.
    int32_t n = TruncToInt(Speed * 100.0f);
    int32_t s = n > 0 ? platform::Rand() % n : (n < 0 ? -(platform::Rand() % n) : 0);

    float m = Scale * 100.0f;
    int32_t mi = TruncToInt(m);
    // q draws from -m/2 up to below m/2, where m is Scale * 100. axis draws from -100 to 99.
    auto q = [&]() { return float(RandMod(mi)) - m * 0.5f; };
    auto axis = [&]() { return float(platform::Rand() % 200 - 100); };
    GfxVector3 d(0.0f), at(Offset[0], Offset[1], Offset[2]);
    switch (EmitType)
    {
    // Random direction, starting at the origin and ignoring Offset.
    case 0:
        d.x = axis();
        d.y = axis();
        d.z = axis();
        at = GfxVector3(0.0f);
        break;
    case 1:
    {
        d.x = q() * 0.001f;
        d.y = q() * 0.001f;
        d.z = q() * 0.001f;
        // The start lies along the direction at a distance below Scale / 5.
        at = Vec3Normalize(d) * (float(RandMod(mi)) / 500.0f);
        break;
    }
    // Types 2 to 4 and 9 spread ten times wider along x, y, z, or x and z, and start where the
    // direction points.
    case 2:
        d = GfxVector3(q() * 0.002f, q() * 0.0002f, q() * 0.0002f);
        at = d;
        break;
    case 3:
        d = GfxVector3(q() * 0.0002f, q() * 0.002f, q() * 0.0002f);
        at = d;
        break;
    case 4:
        d = GfxVector3(q() * 0.0002f, q() * 0.0002f, q() * 0.002f);
        at = d;
        break;
    case 5:
        at = GfxVector3(0.0f);
        break;
    // Ring types keep this start only until PlaceOnRing overwrites the particle's Offset.
    case 6:
    case 7:
        d.x = axis();
        d.y = axis();
        d.z = axis();
        break;
    case 8:
        d.x = axis();
        d.y = axis();
        d.z = axis();
        at = GfxVector3(1, 0, 0);
        break;
    case 9:
        d = GfxVector3(q() * 0.002f, q() * 0.0002f, q() * 0.002f);
        at = d;
        break;
    default:
        break;
    }
    // Without Follow, these types are fixed in world space at emission. With Follow,
    // ParticleMatrix applies Offset and Matrix at draw time instead.
    if ((EmitType >= 2 && EmitType <= 4) || EmitType == 9)
        if (!Follow)
            at = Vec3TransformCoord(at + GfxVector3(Offset[0], Offset[1], Offset[2]), Matrix);

    // SizeJitter 0.3 gives g = 30 and a draw from -30 to 29, so the height scale runs from 0.7 to
    // 1.29. A draw of 0 keeps 1.
    int32_t g = std::clamp(TruncToInt(SizeJitter * 100.0f), -100000, 100000);
    float h = 1.0f;
    if (g != 0)
    {
        int32_t r = platform::Rand() % (2 * g) - g;
        if (r != 0)
            h = float(r) / 100.0f + 1.0f;
    }
    if (GroundSnap)
    {
        // Takes the emitter's ground or else the renderer's world. A failed height lookup keeps y.
        IRenderWorld& ground = Ground ? *Ground : *TheRenderer.settings.world;
        if (float height = 0.0f; ground.GetGroundHeight(at.x, at.z, height))
            at.y = height;
    }

    SeffParticle& p = Particles[index];
    p = SeffParticle{};
    p.Alpha = 1.0f;
    p.BirthTick = platform::GetTickCount();
    p.Dead = 0;
    p.Fade = 1;
    p.Speed = float(s) / 30.0f;
    p.Lifetime = Lifetime;
    // A zero direction stays zero.
    GfxVector3 unit = Vec3Normalize(d);
    p.Direction[0] = unit.x;
    p.Direction[1] = unit.y;
    p.Direction[2] = unit.z;
    p.Red = Red;
    p.Green = Green;
    p.Blue = Blue;
    p.Alpha = Alpha;
    p.Offset = MatrixTranslation(at.x, at.y, at.z);
    p.Size = Size;
    p.HeightScale = h;
    // Mode 3 narrows the width to a tenth.
    if (Mode == 3)
        p.WidthScale = 0.1f;
    p.Rise = Rise;

    if (!QuadBuffer && !CreateQuadBuffer())
        return -1;
    return index;
}

void CSeffEmitter::FadeParticle(SeffParticle& p, float dt) const
{
    if (p.Dead)
        return;
    // Unsigned subtraction gives the right age even after the tick counter wraps.
    uint32_t age = platform::GetTickCount() - p.BirthTick;
    bool expired = int64_t(age) > int64_t(p.Lifetime);
    // Fading particles gain 3 alpha per second while young and below 1, lose 2 per second once
    // expired, and die at 0. Alpha 0.5 at expiry lasts 0.25 s. Non-fading particles die on expiry.
    if (p.Fade)
    {
        if (p.Alpha > 0.0f)
        {
            if (expired)
                p.Alpha -= 2.0f * dt;
            else if (p.Alpha < 1.0f)
                p.Alpha = std::min(1.0f, p.Alpha + 3.0f * dt);
        }
        if (p.Alpha <= 0.0f)
            p.Dead = 1;
    }
    else if (expired)
        p.Dead = 1;
}

GfxMatrix CSeffEmitter::ParticleMatrix(const SeffParticle& p) const
{
    // Type 5 and Follow particles move with the emitter, with Offset and Matrix applied on every
    // draw.
    bool local = EmitType == 5 || Follow;
    GfxVector3 w(p.Position[0], p.Position[1], p.Position[2]);
    if (local)
    {
        w += GfxVector3(Offset[0], Offset[1], Offset[2]);
        w = Vec3TransformCoord(Vec3TransformCoord(w, p.Offset), Matrix);
    }
    else
        w = Vec3TransformCoord(w, p.Offset);
    GfxMatrix billboard = Billboard ? *Billboard : TheRenderer.inverseView;
    // The billboard turns the quad toward the camera, scaled by width and height. The computed
    // point replaces the translation row.
    GfxMatrix m = MatrixMultiply(billboard, MatrixScaling(p.WidthScale, p.HeightScale, p.WidthScale));
    m[3][0] = w.x;
    m[3][1] = w.y;
    m[3][2] = w.z;
    return m;
}

uint32_t CSeffEmitter::ParticleColour(const SeffParticle& p) const
{
    float a = p.Alpha * 255.0f;
    // Alpha is clamped to 0 to 255 and packed as ARGB, so alpha 0.5 puts 0x7F in the top byte.
    uint32_t alpha = a >= 255.0f ? 255u : (a > 0.0f ? uint32_t(a) : 0u);
    return (alpha << 24) | (uint32_t(p.Red) << 16) | (uint32_t(p.Green) << 8) | p.Blue;
}

bool CSeffEmitter::MoveParticle(SeffParticle& p, float dt) const
{
    // Rise scales with the frame time, not dt.
    float k = p.Speed * dt * 0.3f;
    for (int a = 0; a < 3; ++a)
        p.Position[a] += p.Direction[a] * k;
    p.Position[1] += EffectFrameTime() * 0.1f * p.Rise;
    // Where the factor's alpha weighs the colour (blend types 0 and 1), an alpha that rounds to 0
    // changes no pixel: the quad would cost vertices and nothing more.
    return !((BlendType == 0 || BlendType == 1) && (ParticleColour(p) >> 24) == 0);
}

void CSeffEmitter::DrawParticle(SeffParticle& p, float dt)
{
    if (!MoveParticle(p, dt))
        return;
    GfxDevice* d = TheRenderer.Device();
    // Draws the fan from the quad buffer that Render bound, with this particle's transform and
    // factor colour.
    d->SetTransform(GFX_TS_WORLD, ParticleMatrix(p));
    d->SetRenderState(GFX_RS_TEXTUREFACTOR, ParticleColour(p));
    d->DrawPrimitive(GFX_PT_TRIANGLEFAN, 0, 2);
}

void CSeffEmitter::AppendParticle(const SeffParticle& p, uint32_t colour)
{
    // Corners are transformed on the CPU into world space, so the batch draws with an identity
    // world matrix.
    const GfxMatrix m = ParticleMatrix(p);
    const float s = QuadSize;
    const float corner[4][4] = {{-s, -s, 0, 1}, {-s, s, 0, 0}, {s, s, 1, 0}, {s, -s, 1, 1}};
    EffectVertex v[4];
    for (int i = 0; i < 4; ++i)
    {
        const GfxVector3 at = Vec3TransformCoord(GfxVector3(corner[i][0], corner[i][1], 0.0f), m);
        v[i] = {at.x, at.y, at.z, colour, corner[i][2], corner[i][3]};
    }
    // The fan's two triangles, as the quad buffer is drawn.
    for (int i : {0, 1, 2, 0, 2, 3})
        batch.push_back(v[i]);
}

bool CSeffEmitter::ReserveParticleBuffer(int32_t particles)
{
    if (ParticleBuffer && particles <= ParticleBufferCapacity)
        return true;
    // Doubling: an emitter that fills up makes a few buffers, then keeps the last one.
    int32_t capacity = std::max(ParticleBufferCapacity, 32);
    while (capacity < particles)
        capacity *= 2;
    capacity = std::min(capacity, ParticleCount);
    GfxDevice* d = TheRenderer.Device();
    if (ParticleBuffer)
        ParticleBuffer->Release();
    ParticleBuffer = nullptr;
    ParticleBufferCapacity = 0;
    if (!d ||
        GfxFailed(d->CreateVertexBuffer(uint32_t(capacity) * 6 * sizeof(EffectVertex), GFX_USAGE_WRITEONLY,
                                        EffectVertexFvf, GFX_POOL_SYSTEMMEM, &ParticleBuffer)))
    {
        ParticleBuffer = nullptr;
        return false;
    }
    ParticleBufferCapacity = capacity;
    return true;
}

void CSeffEmitter::DrawBatch(float dt, bool colourFromFactor)
{
    // Fading and moving happen here, once per frame, as in the per-particle path.
    batch.clear();
    const SeffParticle* last = nullptr;
    for (int32_t i = 0; i < ParticleCount; ++i)
    {
        SeffParticle& p = Particles[i];
        if (EmitType != 5)
            FadeParticle(p, dt);
        if (p.Dead || !(p.Alpha > 0.0f) || !MoveParticle(p, dt))
            continue;
        // The quad buffer's corners are white: where the stage takes its current colour (blend
        // types 2 and 3) the factor never reaches the pixel.
        AppendParticle(p, colourFromFactor ? ParticleColour(p) : 0xFFFFFFFFu);
        last = &p;
    }
    const int32_t particles = int32_t(batch.size() / 6);
    GfxDevice* d = TheRenderer.Device();
    void* locked = nullptr;
    // Returning when no particle was added also keeps last, which is null only then, from being
    // used.
    if (particles == 0 || !ReserveParticleBuffer(particles) ||
        GfxFailed(ParticleBuffer->Lock(0, uint32_t(batch.size() * sizeof(EffectVertex)), &locked,
                                       GFX_LOCK_DISCARD)) ||
        !locked)
        return;
    std::copy(batch.begin(), batch.end(), static_cast<EffectVertex*>(locked));
    ParticleBuffer->Unlock();
    // The factor moves into the vertices' diffuse colour, which lighting would replace.
    const uint32_t lighting = d->GetRenderState(GFX_RS_LIGHTING);
    if (colourFromFactor)
    {
        // Lighting is switched off for the draw and its previous value restored after.
        d->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
        d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
        d->SetRenderState(GFX_RS_LIGHTING, 0);
    }
    d->SetTransform(GFX_TS_WORLD, GfxMatrix(1.0f));
    d->SetStreamSource(0, ParticleBuffer, 0, sizeof(EffectVertex));
    d->DrawPrimitive(GFX_PT_TRIANGLELIST, 0, uint32_t(particles) * 2);
    d->SetRenderState(GFX_RS_LIGHTING, lighting);
    // What draws next finds the world transform and factor a draw per particle left behind.
    d->SetTransform(GFX_TS_WORLD, ParticleMatrix(*last));
    d->SetRenderState(GFX_RS_TEXTUREFACTOR, ParticleColour(*last));
}

void CSeffEmitter::Render(float dt)
{
    GfxDevice* d = TheRenderer.Device();
    // Nothing draws before the first emission has made the quad buffer.
    if (!QuadBuffer || !d || !Particles)
        return;
    d->SetTexture(0, Texture);
    d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
    d->SetRenderState(GFX_RS_FILLMODE, GFX_FILL_SOLID);
    d->SetSamplerState(0, GFX_SAMP_MAGFILTER, GFX_TEXF_LINEAR);
    d->SetSamplerState(0, GFX_SAMP_MINFILTER, GFX_TEXF_LINEAR);
    d->SetSamplerState(0, GFX_SAMP_MIPFILTER, GFX_TEXF_LINEAR);
    // Types 0 and 1 modulate by the factor, adding for 0 and blending for 1. Types 2 and 3 use the
    // current colour with an alpha test at 80, blending for 2 and adding for 3. Other types keep
    // the factor.
    uint32_t arg2 = GFX_TA_TFACTOR;
    switch (BlendType)
    {
    case 0:
    case 1:
        d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
        d->SetRenderState(GFX_RS_DESTBLEND, BlendType == 0 ? GFX_BLEND_ONE : GFX_BLEND_INVSRCALPHA);
        break;
    case 2:
    case 3:
        arg2 = GFX_TA_CURRENT;
        d->SetRenderState(GFX_RS_DESTBLEND, BlendType == 2 ? GFX_BLEND_INVSRCALPHA : GFX_BLEND_ONE);
        d->SetRenderState(GFX_RS_ALPHATESTENABLE, 1);
        d->SetRenderState(GFX_RS_ALPHAREF, 80);
        d->SetRenderState(GFX_RS_ALPHAFUNC, GFX_CMP_GREATEREQUAL);
        break;
    default:
        break;
    }
    d->SetTextureStageState(0, GFX_TSS_COLORARG2, arg2);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, arg2);
    if (DrawEachParticle)
    {
        d->SetStreamSource(0, QuadBuffer, 0, sizeof(EffectVertex));
        for (int32_t i = 0; i < ParticleCount; ++i)
        {
            SeffParticle& p = Particles[i];
            if (EmitType != 5)
                FadeParticle(p, dt);
            if (p.Dead || !(p.Alpha > 0.0f))
                continue;
            DrawParticle(p, dt);
        }
    }
    else
        DrawBatch(dt, arg2 == GFX_TA_TFACTOR);
    // Puts back z writes, stage arguments and destination blend. Alpha blending, alpha test and
    // the texture stay as set here.
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
    d->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_CURRENT);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_CURRENT);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
}
