#pragma once

// The sea of a field map: one large textured quad at height 0 of its world transform, animated by
// cycling through frame textures at a fixed period and blended with its vertex colour's alpha.

#include <cstdint>
#include <memory>

#include "engine/SBufferPair.h"
#include "engine/STexture.h"

// The plane holds this many frame textures.
constexpr int32_t kWaterFrameCapacity = 64;

class SWater
{
public:
    SWater() = default;
    ~SWater();
    SWater(const SWater&) = delete;
    SWater& operator=(const SWater&) = delete;

    // The plane from -2048 to size + 2048 with (size + 2048) / tileSize repeats, 64 empty frames.
    bool Create(float size, float tileSize, uint32_t colour, int32_t framePeriod);
    void SetSize(float size);
    void SetTileSize(float tileSize);
    void SetColor(uint32_t colour);
    void SetPeriod(int32_t ms) { framePeriod = ms; }
    void FreeFrames();
    // folder "/" name: tile size, colour, period, frame count (0 .. 64), then 256-byte frame names
    // (a tga extension loads the dds of that name) loaded from the same folder.
    bool Load(const char* folder, const char* name);
    // Advances the animation by elapsedMs and draws the plane with the current frame.
    void Render(int32_t elapsedMs);

    SBufferPair plane;
    float size = 1.0f;
    float tileSize = 0.0f;
    int32_t framePeriod = 100;
    uint32_t colour = 0;
    int32_t elapsed = 0;
    int32_t currentFrame = 0;
    int32_t frameCount = 32;
    std::unique_ptr<STexture[]> frames;

private:
    // Rewrites vertex fields through fn(vertex index, vertex).
    template <typename F> void EditVertices(F&& fn);
};
