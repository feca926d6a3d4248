/*
 * Builds, edits and animates the water plane. Create fills plane with a six-vertex quad from the
 * geometry builder and allocates all frame textures, and the setters rewrite that quad's vertices
 * in place through EditVertices. Load reads tile size, colour, period and frame names, then loads
 * each frame texture. Render advances a millisecond counter and draws the current frame. Load's
 * setters only reach the vertices once Create has built the buffer; without one they just update
 * the stored fields.
 */
#include "engine/SWater.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/GeometryBuilder.h"
#include "engine/PlainName.h"
#include "engine/SAReport.h"
#include "engine/SFile.h"
#include "engine/SGraphic.h"

SWater::~SWater()
{
    FreeFrames();
}

bool SWater::Create(float newSize, float newTileSize, uint32_t newColour, int32_t period)
{
    size = newSize;
    tileSize = newTileSize;
    colour = newColour;
    elapsed = currentFrame = frameCount = 0;
    framePeriod = period;
    // The u and v repeat is the length from 0 to the far edge over the tile size: size 8192 with
    // tile 256 gives (8192 + 2048) / 256 = 40.
    const float repeat = (newSize + 2048.0f) / newTileSize;
    const bool built = GetGeometryBuilder().BuildGroundQuad(
        -2048.0f, -2048.0f, newSize + 2048.0f, newSize + 2048.0f, repeat, repeat, newColour, plane);
    // All 64 slots are allocated whatever the frame count, so any currentFrame that Render keeps
    // below frameCount indexes a real texture.
    frames.reset(new (std::nothrow) STexture[kWaterFrameCapacity]);
    return built && frames != nullptr;
}

template <typename F> void SWater::EditVertices(F&& fn)
{
    // Without a buffer, or when the lock fails, the vertices stay as they were and nothing is
    // reported.
    if (!plane.vertexBuffer)
        return;
    void* data = nullptr;
    if (GfxFailed(plane.vertexBuffer->Lock(0, 0, &data, 0)))
        return;
    auto* v = static_cast<GroundQuadVertex*>(data);
    for (int i = 0; i < 6; ++i)
        fn(i, v[i]);
    plane.vertexBuffer->Unlock();
}

// Vertices 2 and 3 have the far x, 1, 3 and 5 the far z (the table of BuildGroundQuad).
void SWater::SetSize(float newSize)
{
    size = newSize;
    EditVertices(
        [&](int i, GroundQuadVertex& v)
        {
            if (i == 2 || i == 3)
                v.x = newSize;
            if (i == 1 || i == 3 || i == 5)
                v.z = newSize;
        });
    // Recomputes the repeat from the new size: size 4096 with tile 512 gives 8.
    SetTileSize(tileSize);
}

void SWater::SetTileSize(float t)
{
    tileSize = t;
    const float repeat = size / t;
    EditVertices(
        [&](int i, GroundQuadVertex& v)
        {
            if (i == 2 || i == 3)
                v.u = repeat;
            if (i == 1 || i == 3 || i == 5)
                v.v = repeat;
        });
}

void SWater::SetColor(uint32_t newColour)
{
    colour = newColour;
    EditVertices([&](int, GroundQuadVertex& v) { v.diffuse = newColour; });
}

void SWater::FreeFrames()
{
    frames.reset();
    frameCount = 0;
}

bool SWater::Load(const char* folder, const char* name)
{
    char path[600];
    std::snprintf(path, sizeof path, "%s/%s", folder, name);
    SFile file;
    // The name is checked before the file is opened, because of the short-circuit.
    if (!IsPlainName(name) || !file.Open(path, 0))
    {
        SAReport("SWater::Load", "SWater", __LINE__, "Load False %s", path);
        return false;
    }
    float newTile = 0;
    uint32_t newColour = 0;
    int32_t period = 0, count = 0;
    if (!file.Read(&newTile, 4) || !file.Read(&newColour, 4) || !file.Read(&period, 4) ||
        !file.Read(&count, 4))
    {
        SAReport("SWater::Load", "SWater", __LINE__, "Short header %s", path);
        return false;
    }
    // Keeps every frame index inside the 64 textures allocated below.
    if (count < 0 || count > kWaterFrameCapacity)
    {
        SAReport("SWater::Load", "SWater", __LINE__, "Frame count refused %s", path);
        return false;
    }
    SetTileSize(newTile);
    SetColor(newColour);
    SetPeriod(period);
    // Reallocating drops any frames loaded before.
    frames.reset(new (std::nothrow) STexture[kWaterFrameCapacity]);
    if (!frames)
        return false;
    frameCount = count;
    for (int32_t i = 0; i < count; ++i)
    {
        char frame[256];
        if (!file.Read(frame, sizeof frame))
            return false;
        // The name is not guaranteed a terminator inside its 256 bytes, so the length is bounded.
        // An empty name leaves its slot empty but still counted in frameCount.
        const size_t length = strnlen(frame, sizeof frame);
        if (length == 0)
            continue;
        // A length of 256 means the name had no terminator at all.
        if (length == sizeof frame || !IsPlainName(frame))
        {
            SAReport("SWater::Load", "SWater", __LINE__, "Frame name refused %s", path);
            return false;
        }
        // Replaces the last three characters: "wave01.tga" becomes "wave01.dds". Names shorter
        // than three characters are used as they are.
        if (length >= 3)
            std::memcpy(frame + length - 3, "dds", 3);
        if (!frames[size_t(i)].Load(folder, frame))
            return false;
    }
    return true;
}

void SWater::Render(int32_t elapsedMs)
{
    // At most one frame advance per call, and leftover time is dropped. With a period of 100, an
    // elapsed of 90 plus 30 moves one frame on and resets elapsed to 0.
    elapsed += elapsedMs;
    if (elapsed >= framePeriod)
    {
        if (++currentFrame >= frameCount)
            currentFrame = 0;
        elapsed = 0;
    }
    // Covers a frame count that shrank or is 0. With 0 frames, slot 0 is drawn.
    if (currentFrame >= frameCount)
        currentFrame = 0;
    GfxDevice* device = SGraphic::GetInstance().device;
    if (!frames || !device || !plane.vertexBuffer)
        return;
    frames[size_t(currentFrame)].SetToStage(0);
    device->SetFVF(kGroundQuadFvf);
    device->SetStreamSource(0, plane.vertexBuffer.Get(), 0, sizeof(GroundQuadVertex));
    device->DrawPrimitive(GFX_PT_TRIANGLESTRIP, 0, uint32_t(plane.primitivesUsed));
}
