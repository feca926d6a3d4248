/*
 * Draws text through a GfxDevice by copying glyph coverage from a FontFace into one A8 atlas
 * texture and drawing screen-space triangles. DrawText lays out the lines and reports them with
 * NoteText. It then makes the atlas on first use and asks GlyphSlot for each glyph's place in the
 * atlas, which packs glyphs on first use. It builds the vertices into m_vertices, saves every
 * device state it is about to change, sets its own, draws once with DrawPrimitiveUP and puts the
 * saved states back. GetTextExtent only sums advances and never touches the device.
 */
#include "platform/gfx/GfxFont.h"

#include <cstring>
#include <cwchar>

#include "platform/font/FontFace.h"

namespace
{
// One vertex in the layout kTextFvf describes: a pretransformed position with rhw, a diffuse
// colour and one texture coordinate pair, all four-byte fields, so sizeof is the stride handed to
// the draw.
struct TextVertex
{
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
constexpr uint32_t kTextFvf = GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;

// The states text drawing sets, saved and put back around each draw.
constexpr GfxRenderState kSavedRender[] = {
    GFX_RS_ZENABLE,        GFX_RS_ZWRITEENABLE,  GFX_RS_ALPHABLENDENABLE, GFX_RS_SRCBLEND,
    GFX_RS_DESTBLEND,      GFX_RS_BLENDOP,       GFX_RS_ALPHATESTENABLE,  GFX_RS_ALPHAREF,
    GFX_RS_ALPHAFUNC,      GFX_RS_CULLMODE,      GFX_RS_LIGHTING,         GFX_RS_FOGENABLE,
    GFX_RS_FILLMODE,       GFX_RS_STENCILENABLE, GFX_RS_CLIPPLANEENABLE,  GFX_RS_COLORWRITEENABLE,
    GFX_RS_SPECULARENABLE,
};
// Saved for stages 0 and 1, because DrawText also disables stage 1; samplers are saved for sampler
// 0 only.
constexpr GfxStageState kSavedStage[] = {
    GFX_TSS_COLOROP,   GFX_TSS_COLORARG1, GFX_TSS_COLORARG2,     GFX_TSS_ALPHAOP,
    GFX_TSS_ALPHAARG1, GFX_TSS_ALPHAARG2, GFX_TSS_TEXCOORDINDEX, GFX_TSS_TEXTURETRANSFORMFLAGS,
    GFX_TSS_RESULTARG};
constexpr GfxSamplerState kSavedSampler[] = {GFX_SAMP_ADDRESSU, GFX_SAMP_ADDRESSV, GFX_SAMP_MAGFILTER,
                                             GFX_SAMP_MINFILTER, GFX_SAMP_MIPFILTER};
} // namespace

GfxFont::~GfxFont() = default;

// Returns null for a null device or when the face cannot be opened. The atlas is not made here but
// on the first DrawText that has something to draw.
std::unique_ptr<GfxFont> GfxFont::Create(GfxDevice* device, int height, int weight,
                                         const std::string& faceName, std::string* error)
{
    if (!device)
        return nullptr;
    std::unique_ptr<GfxFont> f(new GfxFont());
    f->m_device = device;
    f->m_face = FontFace::Open(faceName, height, weight, error);
    if (!f->m_face)
        return nullptr;
    return f;
}

int GfxFont::LineHeight() const
{
    return m_face->CellHeight();
}

void GfxFont::OnLostDevice()
{
    // The atlas lives in the managed pool and survives; nothing to let go.
}

void GfxFont::OnResetDevice() {}

// Makes an m_atlasSize-square, single-level A8 texture in the managed pool, so OnLostDevice and
// OnResetDevice have nothing to rebuild. Any cached slots and the packing pen are reset because
// they describe a previous atlas. The pen starts at (1, 1), leaving a one-texel border. On failure
// DrawText returns 0.
bool GfxFont::EnsureAtlas()
{
    if (m_atlas)
        return true;
    GfxTexture* t = nullptr;
    if (GfxFailed(m_device->CreateTexture(uint32_t(m_atlasSize), uint32_t(m_atlasSize), 1, 0, GFX_FMT_A8,
                                          GFX_POOL_MANAGED, &t)))
        return false;
    m_atlas.Reset(t);
    m_slots.clear();
    m_penX = m_penY = 1;
    m_rowHeight = 0;
    return true;
}

// Returns a glyph's cached atlas rectangle, or places it: glyphs go left to right on rows with a
// one-texel gap. A glyph with no pixels, such as a space, is cached as a zero-size slot that takes
// no atlas space. A glyph that cannot fit even in an empty atlas with its margins returns null and
// is never drawn.
const GfxFont::Slot* GfxFont::GlyphSlot(uint32_t cp)
{
    auto it = m_slots.find(cp);
    if (it != m_slots.end())
        return &it->second;
    const FontGlyph& g = m_face->Glyph(cp);
    if (g.width == 0 || g.height == 0)
        return &m_slots.emplace(cp, Slot{0, 0, 0, 0}).first->second;
    if (g.width + 2 > m_atlasSize || g.height + 2 > m_atlasSize)
        return nullptr;
    // Row wrap. With a 512 atlas, pen at x 500 and a glyph 12 wide, 500 + 12 + 1 = 513 > 512, so
    // the pen moves to x 1, one texel below the tallest glyph of the row.
    if (m_penX + g.width + 1 > m_atlasSize)
    {
        m_penX = 1;
        m_penY += m_rowHeight + 1;
        m_rowHeight = 0;
    }
    if (m_penY + g.height + 1 > m_atlasSize)
    {
        // Full: start again with an empty atlas (drawn glyphs are already in the frame).
        GfxLockedRect lr;
        if (GfxSucceeded(m_atlas->LockRect(0, &lr, nullptr, 0)))
        {
            // Clears the whole level, pitch times height, so stale coverage cannot show through
            // new slots. Clearing m_slots then forces every glyph to be placed again.
            std::memset(lr.bits, 0, size_t(lr.pitch) * m_atlasSize);
            m_atlas->UnlockRect(0);
        }
        m_slots.clear();
        m_penX = m_penY = 1;
        m_rowHeight = 0;
    }
    Slot s{m_penX, m_penY, g.width, g.height};
    GfxRect r{s.x, s.y, s.x + s.w, s.y + s.h};
    GfxLockedRect lr;
    // Locks only the glyph's rectangle and copies row by row, because the locked pitch can exceed
    // the glyph width while the face's coverage rows are packed at g.width bytes.
    if (GfxSucceeded(m_atlas->LockRect(0, &lr, &r, 0)))
    {
        for (int y = 0; y < g.height; ++y)
            std::memcpy(static_cast<uint8_t*>(lr.bits) + size_t(y) * lr.pitch,
                        &g.coverage[size_t(y) * g.width], size_t(g.width));
        m_atlas->UnlockRect(0);
    }
    // Moves the pen past the glyph plus its gap; the row's height is its tallest glyph, used at
    // the next wrap.
    m_penX += g.width + 1;
    m_rowHeight = std::max(m_rowHeight, g.height);
    return &m_slots.emplace(cp, s).first->second;
}

// Height is always one cell, even for empty or null text. The width sums the advance of every
// character up to count, with no line breaks, no '\r' skipping and no trailing-space trimming,
// unlike DrawText.
void GfxFont::GetTextExtent(const wchar_t* text, int count, int& width, int& height)
{
    width = 0;
    height = m_face->CellHeight();
    if (!text)
        return;
    size_t n = count < 0 ? std::wcslen(text) : size_t(count);
    for (size_t i = 0; i < n; ++i)
        width += m_face->Advance(uint32_t(text[i]));
}

// Returns 0 for null text or rect, or when the atlas cannot be made. Otherwise it returns the cell
// height times the number of lines.
int GfxFont::DrawText(const wchar_t* text, int count, GfxRect* rect, uint32_t format, GfxColour colour)
{
    if (!text || !rect)
        return 0;
    size_t n = count < 0 ? std::wcslen(text) : size_t(count);
    // Lay out the lines.
    struct Line
    {
        size_t begin, end;
        int width;
    };
    std::vector<Line> lines;
    size_t start = 0;
    int lineWidth = 0;
    // Runs to i == n inclusive so the last line is closed. A zero inside count ends the text
    // there.
    for (size_t i = 0; i <= n; ++i)
    {
        bool end = i == n || text[i] == 0;
        // With GFX_DT_SINGLELINE a '\n' is not a break and is measured and drawn like any other
        // character.
        bool newline = !end && text[i] == L'\n' && !(format & GFX_DT_SINGLELINE);
        if (end || newline)
        {
            // Measuring leaves trailing spaces out, as the classic text measure does.
            int measured = lineWidth;
            // Trailing spaces are trimmed only when measuring. For "ab  " the width loses two
            // space advances; drawing alignment uses the untrimmed width.
            if (format & GFX_DT_CALCRECT)
                for (size_t k = i; k > start && text[k - 1] == L' '; --k)
                    measured -= m_face->Advance(uint32_t(L' '));
            // A line's end excludes its '\n'; start skips past it.
            lines.push_back(Line{start, i, measured});
            start = i + 1;
            lineWidth = 0;
            if (end)
                break;
            continue;
        }
        // '\r' adds no width, matching the draw loop, which skips it.
        if (text[i] != L'\r')
            lineWidth += m_face->Advance(uint32_t(text[i]));
    }
    int lineHeight = m_face->CellHeight();
    // Every line counts, empty ones included. "a\nb" gives 2 × cell height, and an empty string
    // gives one empty line, so its height is one cell and its width 0.
    int total = int(lines.size()) * lineHeight;
    int widest = 0;
    for (const Line& l : lines)
        widest = std::max(widest, l.width);
    if (format & GFX_DT_CALCRECT)
    {
        // Measuring keeps left and top and moves only right and bottom.
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }
    if (n == 0)
        return total;
    int top = rect->top;
    // VCENTER takes precedence over BOTTOM. With integer halving, a rect from 0 to 100 and 30
    // pixels of text put the top at 35; text taller than the rect starts above it.
    if (format & GFX_DT_VCENTER)
        top = rect->top + (rect->bottom - rect->top - total) / 2;
    else if (format & GFX_DT_BOTTOM)
        top = rect->bottom - total;
    m_device->NoteText(text, lines.back().end, rect->left, top, colour); // up to a zero within count
    if (!EnsureAtlas())
        return 0;
    m_vertices.clear();
    // Texel-to-UV scale; one factor serves both axes because the atlas is square.
    float inv = 1.0f / float(m_atlasSize);
    // Appends the raw bytes of a vertex, so m_vertices is a byte buffer in the TextVertex layout.
    auto push = [this](float x, float y, uint32_t c, float u, float v)
    {
        TextVertex tv{x, y, 0.0f, 1.0f, c, u, v};
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&tv);
        m_vertices.insert(m_vertices.end(), p, p + sizeof(tv));
    };
    for (size_t li = 0; li < lines.size(); ++li)
    {
        const Line& l = lines[li];
        int x = rect->left;
        // Alignment is per line; CENTER takes precedence over RIGHT.
        if (format & GFX_DT_CENTER)
            x = rect->left + (rect->right - rect->left - l.width) / 2;
        else if (format & GFX_DT_RIGHT)
            x = rect->right - l.width;
        // The pen sits on the baseline, ascent below the line's top. A glyph's left and top
        // offsets place its bitmap relative to the pen.
        int baseline = top + int(li) * lineHeight + m_face->Ascent();
        for (size_t i = l.begin; i < l.end; ++i)
        {
            uint32_t cp = uint32_t(text[i]);
            if (cp == L'\r')
                continue;
            const FontGlyph& g = m_face->Glyph(cp);
            const Slot* s = GlyphSlot(cp);
            // A null or empty slot draws nothing, but the pen still moves by the glyph's advance.
            if (s && s->w > 0)
            {
                // Corners on pixel edges so that each coverage texel lands on one pixel.
                float x0 = float(x + g.left) - 0.5f, y0 = float(baseline - g.top) - 0.5f;
                float x1 = x0 + float(s->w), y1 = y0 + float(s->h);
                float u0 = s->x * inv, v0 = s->y * inv, u1 = (s->x + s->w) * inv, v1 = (s->y + s->h) * inv;
                // Two triangles per glyph, six vertices; culling is turned off below, so their
                // winding does not matter.
                push(x0, y0, colour, u0, v0);
                push(x1, y0, colour, u1, v0);
                push(x1, y1, colour, u1, v1);
                push(x0, y0, colour, u0, v0);
                push(x1, y1, colour, u1, v1);
                push(x0, y1, colour, u0, v1);
            }
            x += g.advance;
        }
    }
    // All-blank text returns before any state is saved or changed.
    if (m_vertices.empty())
        return total;
    GfxDevice& d = *m_device;
    uint32_t savedRender[std::size(kSavedRender)];
    uint32_t savedStage[2][std::size(kSavedStage)];
    uint32_t savedSampler[std::size(kSavedSampler)];
    for (size_t i = 0; i < std::size(kSavedRender); ++i)
        savedRender[i] = d.GetRenderState(kSavedRender[i]);
    for (uint32_t s = 0; s < 2; ++s)
        for (size_t i = 0; i < std::size(kSavedStage); ++i)
            savedStage[s][i] = d.GetTextureStageState(s, kSavedStage[i]);
    for (size_t i = 0; i < std::size(kSavedSampler); ++i)
        savedSampler[i] = d.GetSamplerState(0, kSavedSampler[i]);
    // The extra references keep the saved texture, shaders and declaration alive while the device
    // has other objects bound, and are released after they are bound again.
    GfxTexture* savedTexture = d.GetTexture(0);
    if (savedTexture)
        savedTexture->AddRef();
    uint32_t savedFvf = d.GetFVF();
    GfxShader* savedVs = d.State().vertexShader;
    GfxShader* savedPs = d.State().pixelShader;
    GfxVertexDeclaration* savedDecl = d.State().declaration;
    if (savedVs)
        savedVs->AddRef();
    if (savedPs)
        savedPs->AddRef();
    if (savedDecl)
        savedDecl->AddRef();

    // With no shaders bound, the fixed-function stage states below decide the output.
    d.SetVertexShader(nullptr);
    d.SetPixelShader(nullptr);
    d.SetRenderState(GFX_RS_ZENABLE, 0);
    d.SetRenderState(GFX_RS_ZWRITEENABLE, 0);
    d.SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d.SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d.SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    d.SetRenderState(GFX_RS_BLENDOP, GFX_BLENDOP_ADD);
    d.SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
    d.SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
    d.SetRenderState(GFX_RS_LIGHTING, 0);
    d.SetRenderState(GFX_RS_FOGENABLE, 0);
    d.SetRenderState(GFX_RS_FILLMODE, GFX_FILL_SOLID);
    d.SetRenderState(GFX_RS_STENCILENABLE, 0);
    d.SetRenderState(GFX_RS_CLIPPLANEENABLE, 0);
    d.SetRenderState(GFX_RS_COLORWRITEENABLE, 0xF);
    d.SetRenderState(GFX_RS_SPECULARENABLE, 0);
    // Colour comes from the vertex diffuse only, while alpha is atlas coverage times the diffuse
    // alpha; with source-alpha blending this tints the glyph by the colour passed in.
    d.SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG2);
    d.SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d.SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
    d.SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    d.SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    d.SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
    d.SetTextureStageState(0, GFX_TSS_TEXCOORDINDEX, 0);
    d.SetTextureStageState(0, GFX_TSS_TEXTURETRANSFORMFLAGS, GFX_TTFF_DISABLE);
    d.SetTextureStageState(0, GFX_TSS_RESULTARG, GFX_TA_CURRENT);
    d.SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_DISABLE);
    d.SetTextureStageState(1, GFX_TSS_ALPHAOP, GFX_TOP_DISABLE);
    d.SetSamplerState(0, GFX_SAMP_ADDRESSU, GFX_TADDRESS_CLAMP);
    d.SetSamplerState(0, GFX_SAMP_ADDRESSV, GFX_TADDRESS_CLAMP);
    // Point filtering with clamping, together with the half-pixel corner offset, maps each atlas
    // texel onto one pixel.
    d.SetSamplerState(0, GFX_SAMP_MAGFILTER, GFX_TEXF_POINT);
    d.SetSamplerState(0, GFX_SAMP_MINFILTER, GFX_TEXF_POINT);
    d.SetSamplerState(0, GFX_SAMP_MIPFILTER, GFX_TEXF_NONE);
    d.SetTexture(0, m_atlas.Get());
    d.SetFVF(kTextFvf);
    // Triangle count is bytes / vertex size / 3: two glyphs give 12 vertices, 336 bytes, 336 / 28
    // / 3 = 4 triangles.
    d.DrawPrimitiveUP(GFX_PT_TRIANGLELIST, uint32_t(m_vertices.size() / sizeof(TextVertex) / 3),
                      m_vertices.data(), sizeof(TextVertex));

    for (size_t i = 0; i < std::size(kSavedRender); ++i)
        d.SetRenderState(kSavedRender[i], savedRender[i]);
    for (uint32_t s = 0; s < 2; ++s)
        for (size_t i = 0; i < std::size(kSavedStage); ++i)
            d.SetTextureStageState(s, kSavedStage[i], savedStage[s][i]);
    for (size_t i = 0; i < std::size(kSavedSampler); ++i)
        d.SetSamplerState(0, kSavedSampler[i], savedSampler[i]);
    // The texture is bound again before the extra reference is dropped, so it stays alive
    // throughout.
    d.SetTexture(0, savedTexture);
    if (savedTexture)
        savedTexture->Release();
    // A saved declaration and the saved FVF are alternatives: the declaration is restored when one
    // was bound, otherwise the FVF.
    if (savedDecl)
    {
        d.SetVertexDeclaration(savedDecl);
        savedDecl->Release();
    }
    else
        d.SetFVF(savedFvf);
    d.SetVertexShader(savedVs);
    d.SetPixelShader(savedPs);
    if (savedVs)
        savedVs->Release();
    if (savedPs)
        savedPs->Release();
    return total;
}
