#pragma once

// The ribbon behind a swung weapon: two points fixed to one bone of the wielder's animation are
// sampled at the last few whole frames, a natural cubic spline is passed through each point's
// path, and the band between the two curves is drawn as a triangle strip whose edge B fades with
// age. The owner starts the trail every frame with the current animation, world matrix and time,
// and renders it after the opaque geometry.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/GfxTypes.h"

class CAnimation;

// The four coefficients of one spline segment: value at f in 0..1 = a + f (b + f (c + f d)).
struct SplineSegment
{
    float a, b, c, d;
    float At(float f) const { return a + f * (b + f * (c + f * d)); }
};

// Natural cubic spline with unit spacing through the n + 1 values values[0], values[stride],
// ... (stride counted in floats; 3 reads one coordinate of a vector list). Writes n segments.
// False (nothing written) unless 1 <= n and n + 1 <= MaxSplinePoints.
constexpr int32_t MaxSplinePoints = 1000;
bool SolveNaturalSpline(SplineSegment* out, int32_t n, const float* values, size_t stride);

class CSwordEffect
{
public:
    static constexpr int32_t StepsPerSegment = 5;
    static constexpr int32_t MinSamples = 2;
    static constexpr int32_t MaxSamples = MaxSplinePoints;
    static constexpr int32_t MaxOutputPoints = 999;

    CSwordEffect() = default;
    virtual ~CSwordEffect() = default;

    // Active (animation kept, matrix copied) only while trailStart < time <= trailEnd of the
    // animation and time >= 4, with Samples in 2..1000 and Bone inside the animation's skeleton.
    void Start(CAnimation* animation, const GfxMatrix& matrix, float time);
    // Draws the ribbon: 1 when drawn, 0 when inactive, when the output would not fit the vertex
    // array or when the draw failed.
    int32_t Render();

    int32_t Samples = 5;
    float EdgeAHeight = 0.0f;
    float EdgeBHeight = 1.0f;
    float EdgeADepth = 0.0f;
    float EdgeBDepth = 0.0f;
    uint8_t MaxAlpha = 255;
    uint8_t Red = 255, Green = 255, Blue = 255;
    int32_t Bone = 0;
    int32_t PointCount = 0;
    float Time = 0.0f;
    CAnimation* Animation = nullptr; // the wielder's, not owned; null: inactive
    GfxMatrix Matrix{1.0f};

private:
    struct TrailVertex
    {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    // Working storage of Render, kept between frames so a trail allocates only when it grows.
    std::vector<GfxVector3> edgeA, edgeB;
    std::vector<SplineSegment> splines[6];
    std::vector<TrailVertex> vertices;
};
