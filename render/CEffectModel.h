#pragma once

// An effect model (.3DE): a small triangle mesh whose vertices are key-framed (position and
// texture coordinates per key frame). It names no texture: it is drawn with whatever the caller
// bound. Shared through TheEffectModelList; the animation time belongs to the caller.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/GfxDevice.h"

struct EffectVertex;

struct EffectKeyFrame
{
    std::vector<float> positions; // 3 per vertex
    std::vector<float> u, v;
    int32_t frame = 0;
};

class CEffectModel
{
public:
    // The largest model: what the renderer's shared coloured vertex buffer holds.
    static constexpr int32_t MaxVertices = 10000;
    static constexpr int32_t MaxKeyFrames = 150;

    CEffectModel() = default;
    ~CEffectModel();
    CEffectModel(const CEffectModel&) = delete;
    CEffectModel& operator=(const CEffectModel&) = delete;

    // Counts a reference; the first one loads the file at path. Later ones return true.
    bool AddRef(const char* path);
    // True when no reference is left (the cache then deletes the model).
    bool DecRef();
    bool Load(const char* path);
    // The same over the file's bytes (path only names the file in reports).
    bool LoadFromMemory(const uint8_t* data, size_t size, const char* path);

    // Advances a caller's animation time by the frame time at the rate of the speed type.
    void AdvanceFrame(int32_t loop, float& time, uint8_t speedType) const;
    // Writes the mesh at `time`, tinted and scaled, into the renderer's shared coloured buffer.
    void Animate(const float& time, const float colour[4], float scale);
    // The same into a caller's array of VertexCount vertices (Animate's body).
    void BuildVertices(float time, const float colour[4], float scale, EffectVertex* out);
    // Draws the mesh last written by Animate with the caller's texture and blend factors.
    void Draw();
    // Index of the key frame Animate starts from at `time`.
    int32_t FindKeyFrame(float time) const;

    std::vector<EffectKeyFrame> KeyFrames;
    int32_t AniMax = 0;
    int32_t KeyFrameCount = 0;
    float Radius = 0.0f;
    float Anchor[3] = {0, 0, 0};
    GfxIndexBuffer* IndexBuffer = nullptr;
    int32_t VertexCount = 0;
    int32_t FaceCount = 0;
    int32_t IndexCount = 0;
    uint16_t RefCount = 0;

private:
    void Free();
};

// Frames per second of a model speed type; 0 for the types that do not advance.
float EffectSpeedTypeRate(uint8_t speedType);
