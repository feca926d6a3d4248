/*
 * Draws a weapon trail. SolveNaturalSpline fits per-coordinate cubic segments. Start runs each
 * frame and decides whether the trail is active, copying the animation, matrix and time. Render
 * then samples two bone-fixed points over the last Samples whole frames, splines both paths, and
 * draws the band between them. Render relies on the Animation, Matrix and Time that Start left,
 * and returns 0 when Start turned the trail off.
 */
#include "actors/CSwordEffect.h"

#include "actors/models/CAnimation.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"

#include <cmath>

bool SolveNaturalSpline(SplineSegment* out, int32_t n, const float* values, size_t stride)
{
    // The work arrays hold indices 0..n, so n + 1 must fit in MaxSplinePoints.
    if (!out || !values || n < 1 || n + 1 > MaxSplinePoints)
        return false;
    float gamma[MaxSplinePoints], delta[MaxSplinePoints], slope[MaxSplinePoints];
    // stride counts floats, so 3 walks one coordinate through a list of packed three-float
    // vectors.
    const auto x = [&](int32_t i) { return values[size_t(i) * stride]; };
    gamma[0] = 0.5f;
    for (int32_t i = 1; i < n; ++i)
        gamma[i] = 1.0f / (4.0f - gamma[i - 1]);
    gamma[n] = 1.0f / (2.0f - gamma[n - 1]);
    delta[0] = 3.0f * (x(1) - x(0)) * gamma[0];
    for (int32_t i = 1; i < n; ++i)
        delta[i] = (3.0f * (x(i + 1) - x(i - 1)) - delta[i - 1]) * gamma[i];
    delta[n] = (3.0f * (x(n) - x(n - 1)) - delta[n - 1]) * gamma[n];
    slope[n] = delta[n];
    for (int32_t i = n - 1; i >= 0; --i)
        slope[i] = delta[i] - gamma[i] * slope[i + 1];
    for (int32_t i = 0; i < n; ++i)
    {
        const float step = x(i + 1) - x(i);
        // These are the Hermite coefficients on unit spacing, so At(0) = x(i) and At(1) = x(i +
        // 1), with slopes slope[i] and slope[i + 1].
        out[i] = {x(i), slope[i], 3.0f * step - 2.0f * slope[i] - slope[i + 1],
                  -2.0f * step + slope[i] + slope[i + 1]};
    }
    return true;
}

void CSwordEffect::Start(CAnimation* animation, const GfxMatrix& matrix, float time)
{
    Time = time;
    PointCount = 0;
    // The sampled frames and the bone must lie inside the working arrays and the skeleton;
    // anything else leaves the trail off rather than reading past either.
    const bool usable = animation && Samples >= MinSamples && Samples <= MaxSamples && Bone >= 0 &&
                        Bone < animation->boneCount && size_t(Bone) < animation->bones.size();
    // Render reads frames Time − i for i up to Samples − 1. With the default 5 samples, time >= 4
    // keeps the oldest frame, time − 4, at or above 0.
    if (usable && animation->trailStartFrame < time && time <= animation->trailEndFrame && time >= 4.0f)
    {
        Animation = animation;
        Matrix = matrix;
    }
    else
        Animation = nullptr;
}

namespace
{

uint32_t TrailColour(uint8_t alpha, uint8_t r, uint8_t g, uint8_t b)
{
    return uint32_t(alpha) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

} // namespace

int32_t CSwordEffect::Render()
{
    GfxDevice* d = TheRenderer.Device();
    if (!Animation || !d)
        return 0;
    static_assert(sizeof(TrailVertex) == 24);
    PointCount = Samples;
    edgeA.resize(size_t(Samples));
    edgeB.resize(size_t(Samples));
    const GfxVector3 pointA(0.0f, EdgeAHeight, -EdgeADepth), pointB(0.0f, EdgeBHeight, -EdgeBDepth);
    for (int32_t i = 0; i < Samples; ++i)
    {
        // Sample i = 0 is the newest frame. The bone pose is read right after each SamplePose, so
        // every sample sees its own frame.
        Animation->SamplePose(std::trunc(Time - float(i)));
        const GfxMatrix m = MatrixMultiply(Animation->bones[size_t(Bone)].pose, Matrix);
        edgeA[i] = Vec3TransformCoord(pointA, m);
        edgeB[i] = Vec3TransformCoord(pointB, m);
    }

    d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
    d->SetRenderState(GFX_RS_LIGHTING, 0);
    d->SetRenderState(GFX_RS_ZENABLE, 1);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_DIFFUSE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_DIFFUSE);
    d->SetTexture(0, nullptr);
    d->SetFVF(GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1);

    // Samples points give Samples − 1 segments. Samples >= 2 (checked in Start) keeps n >= 1, and
    // Samples <= 1000 keeps n + 1 inside MaxSplinePoints.
    const int32_t n = Samples - 1;
    for (std::vector<SplineSegment>& spline : splines)
        spline.resize(size_t(n));
    for (int axis = 0; axis < 3; ++axis)
    {
        // The x, y and z of edge A go into splines 0..2, and those of edge B into 3..5.
        SolveNaturalSpline(splines[axis].data(), n, &edgeA[0][axis], 3);
        SolveNaturalSpline(splines[3 + axis].data(), n, &edgeB[0][axis], 3);
    }
    // With 5 samples, n = 4 and t = 21 points, giving 42 vertices. The cap of 999 points allows at
    // most 199 segments, that is 200 samples.
    const int32_t t = n * StepsPerSegment + 1;
    if (t > MaxOutputPoints)
    {
        // Depth writes are restored here as on the normal exit.
        d->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
        return 0;
    }
    vertices.resize(size_t(2 * t));

    // Output point t - 1 is the newest sample, point 0 the oldest: segment w (from the newest)
    // fills the points before the one it starts at.
    const auto output = [&](int32_t point, int32_t segment, float f)
    {
        const float u = float(point) / float(t);
        // Integer division: with MaxAlpha 255 and t = 21 the step is 12, so the newest point (20)
        // gets 240. When t exceeds MaxAlpha the step is 0, and edge B is fully transparent. Edge A
        // keeps a fixed alpha of 10.
        const uint8_t alphaB = uint8_t((MaxAlpha / t) * point);
        vertices[2 * point] = {splines[0][segment].At(f),
                               splines[1][segment].At(f),
                               splines[2][segment].At(f),
                               TrailColour(10, Red, Green, Blue),
                               u,
                               0.0f};
        vertices[2 * point + 1] = {splines[3][segment].At(f),
                                   splines[4][segment].At(f),
                                   splines[5][segment].At(f),
                                   TrailColour(alphaB, Red, Green, Blue),
                                   u,
                                   1.0f};
    };
    // The newest point is segment 0 at f = 0, which is sample 0 itself.
    output(t - 1, 0, 0.0f);
    for (int32_t w = 0; w < n; ++w)
        for (int32_t k = 1; k <= StepsPerSegment; ++k)
            output(t - 1 - (w * StepsPerSegment + k), w, float(k) / float(StepsPerSegment));

    TheRenderer.SetWorldIdentity();
    const GfxResult result =
        d->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, uint32_t(2 * t - 2), vertices.data(), sizeof(TrailVertex));
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
    // The stage goes back to texture x diffuse: the particles drawn next expect it.
    UseTextureTimesDiffuse(*d);
    return GfxSucceeded(result) ? 1 : 0;
}
