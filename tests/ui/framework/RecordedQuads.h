#pragma once

// The screen quads a test drew on the recording backend, read back as rectangles, and the texts
// its fonts drew.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/RecordingDevice.h"
#include "platform/text/TextCodec.h"
#include "render/CImageQuad.h"
#include "render/CRenderer.h"

namespace uitest
{

struct Quad
{
    float x, y, w, h;
    float u0, u1, v0, v1;
    uint32_t colour;
    bool textured;
};

inline GfxRecordingDevice* Recorder()
{
    return dynamic_cast<GfxRecordingDevice*>(TheRenderer.Device());
}

// Every four-vertex screen draw since the last ClearRecording, in drawing order.
inline std::vector<Quad> RecordedQuads()
{
    std::vector<Quad> quads;
    GfxRecordingDevice* rec = Recorder();
    if (!rec)
        return quads;
    for (const GfxRecordedDraw& d : rec->Draws())
    {
        if (d.vertexCount != 4 || d.stride != sizeof(SCREEN_VERTEX))
            continue;
        Quad q;
        q.x = d.VertexFloat(0, 0) + 0.5f;
        q.y = d.VertexFloat(0, 4) + 0.5f;
        q.w = d.VertexFloat(2, 0) + 0.5f - q.x;
        q.h = d.VertexFloat(2, 4) + 0.5f - q.y;
        q.colour = d.VertexUint(0, 16);
        q.u0 = d.VertexFloat(0, 20);
        q.v0 = d.VertexFloat(0, 24);
        q.u1 = d.VertexFloat(2, 20);
        q.v1 = d.VertexFloat(2, 24);
        q.textured = d.texture0 != nullptr;
        quads.push_back(q);
    }
    return quads;
}

// Whether a textured screen quad of the draw puts an opaque texel of its 32-bit texture on the
// pixel (x, y) (its centre sampled as the quad's texture coordinates place it).
inline bool OpaqueAt(const GfxRecordedDraw& d, int32_t x, int32_t y)
{
    if (d.vertexCount != 4 || d.stride != sizeof(SCREEN_VERTEX) || !d.texture0 ||
        d.texture0->Format() != GFX_FMT_A8R8G8B8)
        return false;
    const float qx = d.VertexFloat(0, 0) + 0.5f, qy = d.VertexFloat(0, 4) + 0.5f;
    const float qw = d.VertexFloat(2, 0) + 0.5f - qx, qh = d.VertexFloat(2, 4) + 0.5f - qy;
    const float px = float(x) + 0.5f, py = float(y) + 0.5f;
    if (px < qx || py < qy || px >= qx + qw || py >= qy + qh)
        return false;
    const float u0 = d.VertexFloat(0, 20), v0 = d.VertexFloat(0, 24);
    const float u1 = d.VertexFloat(2, 20), v1 = d.VertexFloat(2, 24);
    const GfxTexture::Level& level = d.texture0->GetLevel(0);
    const float u = u0 + (px - qx) / qw * (u1 - u0), v = v0 + (py - qy) / qh * (v1 - v0);
    const uint32_t tx = std::min(uint32_t(u * float(level.width)), level.width - 1);
    const uint32_t ty = std::min(uint32_t(v * float(level.height)), level.height - 1);
    return level.bytes[size_t(ty) * level.pitch + size_t(tx) * 4 + 3] != 0;
}

inline std::vector<uint32_t> FillColours()
{
    std::vector<uint32_t> colours;
    for (const Quad& q : RecordedQuads())
        if (!q.textured)
            colours.push_back(q.colour);
    return colours;
}

// One text a font drew, in UTF-8.
struct DrawnText
{
    std::string text;
    int x, y;
    uint32_t colour;
};

// Every text drawn since the last ClearRecording, in drawing order.
inline std::vector<DrawnText> RecordedTexts()
{
    std::vector<DrawnText> texts;
    GfxRecordingDevice* rec = Recorder();
    if (!rec)
        return texts;
    for (const GfxRecordedText& t : rec->Texts())
    {
        std::u16string wide;
        for (wchar_t c : t.text)
        {
            const uint32_t cp = uint32_t(c);
            if (cp < 0x10000)
                wide += char16_t(cp);
            else
                wide +=
                    {char16_t(0xD800 + ((cp - 0x10000) >> 10)), char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF))};
        }
        texts.push_back({platform::text::FromUtf16(wide, platform::text::kCodePageUtf8), t.x, t.y, t.colour});
    }
    return texts;
}

// How many characters of a UTF-8 text lie in the code point range [first, last].
inline size_t CountCodePoints(const std::string& utf8, uint32_t first, uint32_t last)
{
    const std::u16string wide = platform::text::ToUtf16(utf8, platform::text::kCodePageUtf8);
    size_t n = 0;
    for (char16_t c : wide)
        n += c >= first && c <= last ? 1 : 0;
    return n;
}

} // namespace uitest
