/*
 * Turns a string into a texture with a transparent background. The text is drawn with a one-pixel
 * black outline into a render target cleared to blue. It is then read back through a system-memory
 * surface and copied into a managed texture, where the blue background becomes fully transparent.
 * Create makes both surfaces on every call and releases them before it returns; Draw shows a
 * finished texture as an alpha-tested quad.
 */
#include "render/CTextTextureBuilder.h"

#include <cstring>

#include "render/CImageQuad.h"
#include "render/CRenderer.h"

std::vector<std::string> SplitColourTag(const std::string& text)
{
    auto limit = [](std::string s)
    {
        if (s.size() > 259)
            s.resize(259);
        return s;
    };
    size_t at = std::string::npos;
    // Finds the first "<<" that has at least three bytes from its start.
    for (size_t i = 0; i + 3 <= text.size() && i + 1 < text.size(); ++i)
        if (text[i] == '<' && text[i + 1] == '<')
        {
            at = i;
            break;
        }
    // The tag must start at least three bytes before the end and have eight bytes from there.
    if (at == std::string::npos || text.size() - at < 8)
        return {limit(text)};
    int n = 0;
    for (int k = 0; k < 3; ++k)
    {
        char c = text[at + 2 + size_t(k)];
        if (c < '0' || c > '9')
            return {limit(text)};
        n = n * 10 + (c - '0');
    }
    if (n < 1 || text[at + 5] != 'c')
        return {limit(text)};
    // The two bytes after 'c' are skipped unchecked. For "ab<<003c12xyzw", n is 3 and the parts
    // are "ab", "xyz" and "w"; a count that runs past the end takes what is left.
    size_t after = at + 8;
    size_t tagged = std::min(size_t(n), text.size() - after);
    return {limit(text.substr(0, at)), limit(text.substr(after, tagged)), limit(text.substr(after + tagged))};
}

bool CTextTextureBuilder::Init()
{
    m_format = GFX_FMT_X8R8G8B8;
    return true;
}

void CTextTextureBuilder::Release()
{
    if (m_target)
        m_target->Release();
    m_target = nullptr;
    if (m_copy)
        m_copy->Release();
    m_copy = nullptr;
}

int CTextTextureBuilder::GetTextWidth(const char* text)
{
    return text ? TheRenderer.GetTextWidth(text, int(std::strlen(text)), 0) : 0;
}

TextTexture* CTextTextureBuilder::Create(const char* text)
{
    GfxDevice* d = TheRenderer.Device();
    if (!d || !text)
        return nullptr;
    // Counted before any surface is made, so a failed call counts too.
    ++m_made;
    int w = 0, h = 0;
    TheRenderer.MeasureText(text, int(std::strlen(text)), &w, &h, 0);
    // Room for the outline, one pixel on each side.
    w += 2;
    h += 2;
    std::vector<std::string> parts = SplitColourTag(text);
    int finalWidth = w;
    if (parts.size() == 3)
    {
        // The tag's bytes are not drawn, so the width is the parts' widths plus the outline's two
        // pixels.
        finalWidth = 2;
        for (const std::string& p : parts)
            finalWidth += TheRenderer.GetTextWidth(p.c_str(), int(p.size()), 0);
    }
    // The target must hold both the measured whole text and the drawn parts; the texture later
    // takes only finalWidth columns.
    int targetWidth = std::max(w, finalWidth);
    if (GfxFailed(d->CreateOffscreenPlainSurface(uint32_t(targetWidth), uint32_t(h), m_format,
                                                 GFX_POOL_SYSTEMMEM, &m_copy)) ||
        GfxFailed(d->CreateRenderTarget(uint32_t(targetWidth), uint32_t(h), m_format, &m_target)))
    {
        Release();
        return nullptr;
    }
    GfxSurface* saved = nullptr;
    if (GfxFailed(d->GetRenderTarget(0, &saved)) || GfxFailed(d->SetRenderTarget(0, m_target)))
    {
        if (saved)
            saved->Release();
        Release();
        return nullptr;
    }
    // A scene of its own only when none is open (the caller may be inside the frame's scene).
    bool ownScene = GfxSucceeded(d->BeginScene());
    // Opaque blue background, keyed out later by the pixel loop.
    d->Clear(GFX_CLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    GfxFont* font = TheRenderer.defaultFont.get();
    // Starts at 1 so the left outline copy at x - 1 stays inside the target.
    int x = 1;
    for (const std::string& part : parts)
    {
        // Four black copies one pixel up, down, left and right, then the white text over their
        // centre, make the outline.
        DrawD3DXText(font, x, 0, 0xFF000000, part.c_str());
        DrawD3DXText(font, x, 2, 0xFF000000, part.c_str());
        DrawD3DXText(font, x - 1, 1, 0xFF000000, part.c_str());
        DrawD3DXText(font, x + 1, 1, 0xFF000000, part.c_str());
        DrawD3DXText(font, x, 1, 0xFFFFFFFF, part.c_str());
        x += TheRenderer.GetTextWidth(part.c_str(), int(part.size()), 0);
    }
    if (ownScene)
        d->EndScene();
    d->SetRenderTarget(0, saved);
    // saved is not null here, because GetRenderTarget succeeded.
    saved->Release();

    TextTexture* result = new TextTexture();
    result->width = finalWidth;
    result->height = h;
    if (GfxFailed(d->CreateTexture(uint32_t(finalWidth), uint32_t(h), 1, 0, GFX_FMT_A8R8G8B8,
                                   GFX_POOL_MANAGED, &result->texture)) ||
        GfxFailed(d->GetRenderTargetData(m_target, m_copy)))
    {
        if (result->texture)
            result->texture->Release();
        delete result;
        Release();
        return nullptr;
    }
    GfxLockedRect src, dst;
    if (GfxFailed(m_copy->LockRect(&src, nullptr, GFX_LOCK_READONLY)))
    {
        result->texture->Release();
        delete result;
        Release();
        return nullptr;
    }
    if (GfxFailed(result->texture->LockRect(0, &dst, nullptr, 0)))
    {
        m_copy->UnlockRect();
        result->texture->Release();
        delete result;
        Release();
        return nullptr;
    }
    // Rows are read by pitch, since a row may be wider than finalWidth times four bytes. A mostly
    // blue pixel with little red becomes fully transparent zero; any other pixel keeps its colour
    // and is made opaque, so the white text and black outline stay.
    for (int y = 0; y < h; ++y)
        for (int xx = 0; xx < finalWidth; ++xx)
        {
            uint32_t p;
            std::memcpy(&p, static_cast<uint8_t*>(src.bits) + size_t(y) * src.pitch + size_t(xx) * 4, 4);
            float red = float((p >> 16) & 0xFF) / 255.0f, blue = float(p & 0xFF) / 255.0f;
            uint32_t out = (red < 0.5f && blue > 0.5f) ? 0u : (p | 0xFF000000u);
            std::memcpy(static_cast<uint8_t*>(dst.bits) + size_t(y) * dst.pitch + size_t(xx) * 4, &out, 4);
        }
    result->texture->UnlockRect(0);
    m_copy->UnlockRect();
    // The surfaces are not kept: each Create makes them again.
    Release();
    return result;
}

void CTextTextureBuilder::Draw(TextTexture* text, float x, float y, float depth, GfxColour colour)
{
    GfxDevice* d = TheRenderer.Device();
    if (!d || !text || !text->texture)
        return;
    SCREEN_VERTEX v[4];
    MakeScreenQuad(v, x, y, float(text->width), float(text->height), depth, colour, 0, 1, 0, 1);
    d->SetFVF(SCREEN_VERTEX_FVF);
    d->SetTexture(0, text->texture);
    // Alpha testing, not blending, drops the transparent background while the text writes depth.
    // Afterwards blending is left on and alpha testing off, whatever they were before.
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 1);
    d->SetRenderState(GFX_RS_ZENABLE, 1);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
    d->SetRenderState(GFX_RS_ZFUNC, GFX_CMP_LESSEQUAL);
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
    d->DrawPrimitiveUP(GFX_PT_TRIANGLEFAN, 2, v, sizeof(SCREEN_VERTEX));
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
}
