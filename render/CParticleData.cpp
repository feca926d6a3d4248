/*
 * Holds a particle system's settings. Clear empties only the frame list and the three key lists,
 * and leaves the scalar settings as they are. CopyFileFields copies the listed settings field by
 * field from another object: the three-element vectors through std::copy_n and the lists by
 * assignment.
 */
#include "render/CParticleData.h"

#include <algorithm>

void CParticleData::Clear()
{
    Frames.clear();
    ColourKeys.clear();
    VelocityScaleKeys.clear();
    SizeKeys.clear();
}

void CParticleData::CopyFileFields(const CParticleData& f)
{
    JitterX = f.JitterX;
    JitterY = f.JitterY;
    JitterZ = f.JitterZ;
    Loop = f.Loop;
    DestBlend = f.DestBlend;
    MotionType = f.MotionType;
    SrcBlend = f.SrcBlend;
    AnimLoop = f.AnimLoop;
    ModelIndex = f.ModelIndex;
    ModelIsEmitter = f.ModelIsEmitter;
    FrameInterval = f.FrameInterval;
    EmitRateMax = f.EmitRateMax;
    LifeMax = f.LifeMax;
    EmitRateMin = f.EmitRateMin;
    LifeMin = f.LifeMin;
    EmitTime = f.EmitTime;
    OrbitSpeed = f.OrbitSpeed;
    Reserved = f.Reserved;
    // Each vector copies exactly three floats, x, y and z.
    std::copy_n(f.SpawnBox, 3, SpawnBox);
    std::copy_n(f.Gravity, 3, Gravity);
    std::copy_n(f.Origin, 3, Origin);
    std::copy_n(f.VelocityMin, 3, VelocityMin);
    std::copy_n(f.VelocityMax, 3, VelocityMax);
    BillboardMode = f.BillboardMode;
    GravityOn = f.GravityOn;
    AttractorOn = f.AttractorOn;
    std::copy_n(f.AttractorPoint, 3, AttractorPoint);
    AttractorStrength = f.AttractorStrength;
    RandomSpin = f.RandomSpin;
    SpinOn = f.SpinOn;
    SpinSpeed = f.SpinSpeed;
    SpinAxis = f.SpinAxis;
    // Vector assignment gives this object its own copies of the keys, so later changes to `f`
    // leave them alone.
    ColourKeys = f.ColourKeys;
    VelocityScaleKeys = f.VelocityScaleKeys;
    SizeKeys = f.SizeKeys;
    MirrorTexture = f.MirrorTexture;
    AngleAxis = f.AngleAxis;
    AngleMin = f.AngleMin;
    AngleMax = f.AngleMax;
    Frames = f.Frames;
}
