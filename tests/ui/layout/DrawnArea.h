#pragma once

// What a window drew on the recording backend, as the rectangles a player would see: the visible
// texels of each textured screen quad (a texel counts when blending or the alpha test is on and
// its alpha is not 0, or always when neither is), every untextured quad, and the box of every
// glyph. Each rectangle also says whether its texels were squashed: drawn at twice as many
// texels per pixel along one axis as along the other, which is what a sprite of several states
// stacked into the size of one looks like.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gfx/GfxResource.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CImageQuad.h"
#include "render/CRenderer.h"

namespace layouttest
{

struct DrawnRect
{
    float left, top, right, bottom;
    bool squashed;
    std::string what; // "quad 3 (texture 256 x 512, u 0..1, v 0..0.25)", "glyph of draw 7", ...
};

struct TexelBox
{
    bool any = false;
    uint32_t left = 0, top = 0, right = 0, bottom = 0; // texels, right and bottom exclusive
};

// The box of the texels with a non-zero alpha inside [x0, x1) x [y0, y1) of level 0, or the whole
// region when the format has no alpha or no copy in memory.
inline TexelBox VisibleTexels(const GfxTexture& texture, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1)
{
    TexelBox box;
    if (x1 <= x0 || y1 <= y0)
        return box;
    const GfxTexture::Level& level = texture.GetLevel(0);
    if (texture.Format() != GFX_FMT_A8R8G8B8 || level.bytes.empty())
        return {true, x0, y0, x1, y1};
    box.left = x1;
    box.top = y1;
    for (uint32_t y = y0; y < y1; ++y)
    {
        const uint8_t* row = level.bytes.data() + size_t(y) * level.pitch;
        for (uint32_t x = x0; x < x1; ++x)
            if (row[size_t(x) * 4 + 3] != 0)
            {
                box.any = true;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x + 1);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y + 1);
            }
    }
    return box;
}

class DrawnArea
{
public:
    // Everything drawn since the last ClearRecording of the renderer's recording device.
    std::vector<DrawnRect> Collect()
    {
        // A texture freed since the last call may have left its address to a new one.
        m_cache.clear();
        std::vector<DrawnRect> out;
        auto* rec = dynamic_cast<GfxRecordingDevice*>(TheRenderer.Device());
        if (!rec)
            return out;
        size_t index = 0;
        for (const GfxRecordedDraw& d : rec->Draws())
        {
            ++index;
            if (d.stride != sizeof(SCREEN_VERTEX) || (d.fvf & GFX_FVF_XYZRHW) == 0)
                continue;
            if (d.vertexCount == 4)
                AddQuad(d, index, out);
            else if (d.type == GFX_PT_TRIANGLELIST && d.vertexCount % 6 == 0 && d.indices.empty())
                for (uint32_t g = 0; g < d.vertexCount; g += 6)
                    AddGlyph(d, g, index, out);
        }
        return out;
    }

private:
    static float X(const GfxRecordedDraw& d, uint32_t v) { return d.VertexFloat(v, 0) + 0.5f; }
    static float Y(const GfxRecordedDraw& d, uint32_t v) { return d.VertexFloat(v, 4) + 0.5f; }

    void AddGlyph(const GfxRecordedDraw& d, uint32_t first, size_t index, std::vector<DrawnRect>& out)
    {
        const float l = std::min(X(d, first), X(d, first + 2)), r = std::max(X(d, first), X(d, first + 2));
        const float t = std::min(Y(d, first), Y(d, first + 2)), b = std::max(Y(d, first), Y(d, first + 2));
        out.push_back({l, t, r, b, false, "glyph of draw " + std::to_string(index)});
    }

    void AddQuad(const GfxRecordedDraw& d, size_t index, std::vector<DrawnRect>& out)
    {
        if ((d.VertexUint(0, 16) >> 24) == 0)
            return; // fully transparent tint
        float l = X(d, 0), r = l, t = Y(d, 0), b = t;
        float u0 = d.VertexFloat(0, 20), u1 = u0, v0 = d.VertexFloat(0, 24), v1 = v0;
        for (uint32_t v = 1; v < 4; ++v)
        {
            l = std::min(l, X(d, v)), r = std::max(r, X(d, v));
            t = std::min(t, Y(d, v)), b = std::max(b, Y(d, v));
            u0 = std::min(u0, d.VertexFloat(v, 20)), u1 = std::max(u1, d.VertexFloat(v, 20));
            v0 = std::min(v0, d.VertexFloat(v, 24)), v1 = std::max(v1, d.VertexFloat(v, 24));
        }
        char what[160];
        if (!d.texture0 || r <= l || b <= t)
        {
            std::snprintf(what, sizeof what, "untextured quad of draw %zu", index);
            out.push_back({l, t, r, b, false, what});
            return;
        }
        const GfxTexture& tex = *d.texture0;
        const float tw = float(tex.Width()), th = float(tex.Height());
        std::snprintf(what, sizeof what, "quad of draw %zu (texture %u x %u, u %.3f..%.3f, v %.3f..%.3f)",
                      index, tex.Width(), tex.Height(), double(u0), double(u1), double(v0), double(v1));
        // Texels per pixel along each axis; a repeated or stretched strip has fewer than one.
        const float sx = (u1 - u0) * tw / (r - l), sy = (v1 - v0) * th / (b - t);
        const bool squashed = std::max(sx, sy) >= 2.0f && std::min(sx, sy) > 0.0f &&
                              std::max(sx, sy) >= 2.0f * std::min(sx, sy);
        const bool alphaMatters =
            d.render[GFX_RS_ALPHABLENDENABLE] != 0 || d.render[GFX_RS_ALPHATESTENABLE] != 0;
        // Only quads whose UVs stay inside the texture are mapped texel by texel; a tiled one
        // counts whole.
        if (!alphaMatters || u0 < 0.0f || v0 < 0.0f || u1 > 1.0f || v1 > 1.0f || u1 <= u0 || v1 <= v0)
        {
            out.push_back({l, t, r, b, squashed, what});
            return;
        }
        const uint32_t x0 = uint32_t(std::floor(u0 * tw + 1e-3f)), x1 = uint32_t(std::ceil(u1 * tw - 1e-3f));
        const uint32_t y0 = uint32_t(std::floor(v0 * th + 1e-3f)), y1 = uint32_t(std::ceil(v1 * th - 1e-3f));
        const auto key = std::make_tuple(&tex, x0, y0, x1, y1);
        auto found = m_cache.find(key);
        if (found == m_cache.end())
            found = m_cache.emplace(key, VisibleTexels(tex, x0, y0, x1, y1)).first;
        const TexelBox& box = found->second;
        if (!box.any)
            return;
        const float px = (r - l) / ((u1 - u0) * tw), py = (b - t) / ((v1 - v0) * th);
        out.push_back({l + (float(box.left) - u0 * tw) * px, t + (float(box.top) - v0 * th) * py,
                       l + (float(box.right) - u0 * tw) * px, t + (float(box.bottom) - v0 * th) * py,
                       squashed, what});
    }

    std::map<std::tuple<const GfxTexture*, uint32_t, uint32_t, uint32_t, uint32_t>, TexelBox> m_cache;
};

// The rectangles that leave [left, right) x [top, bottom) by more than half a pixel, or that are
// squashed, one line each.
inline std::vector<std::string> Outside(const std::vector<DrawnRect>& drawn, float left, float top,
                                        float right, float bottom)
{
    std::vector<std::string> lines;
    for (const DrawnRect& d : drawn)
    {
        char where[200];
        if (d.left < left - 0.5f || d.top < top - 0.5f || d.right > right + 0.5f || d.bottom > bottom + 0.5f)
        {
            std::snprintf(where, sizeof where, " at %.0f,%.0f .. %.0f,%.0f outside %.0f,%.0f .. %.0f,%.0f",
                          double(d.left), double(d.top), double(d.right), double(d.bottom), double(left),
                          double(top), double(right), double(bottom));
            lines.push_back(d.what + where);
        }
        if (d.squashed)
            lines.push_back(d.what + " squashes several states into one sprite");
    }
    return lines;
}

} // namespace layouttest
