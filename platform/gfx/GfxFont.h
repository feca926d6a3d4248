#pragma once

// Screen fonts on the device: a face from platform/font, its glyphs cached in an A8 texture, and
// text drawn as screen-space quads with its own states, which are restored afterwards. Stands in
// for the classic font helper, with its DrawText formats and lost/reset notifications.

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/gfx/GfxDevice.h"

class FontFace;

enum GfxTextFormat : uint32_t
{
    GFX_DT_TOP = 0x0,
    GFX_DT_LEFT = 0x0,
    GFX_DT_CENTER = 0x1,
    GFX_DT_RIGHT = 0x2,
    GFX_DT_VCENTER = 0x4,
    GFX_DT_BOTTOM = 0x8,
    GFX_DT_SINGLELINE = 0x20,
    GFX_DT_NOCLIP = 0x100,
    GFX_DT_CALCRECT = 0x400,
};

class GfxFont
{
public:
    ~GfxFont();
    GfxFont(const GfxFont&) = delete;
    GfxFont& operator=(const GfxFont&) = delete;

    // `height` is the cell height in pixels, `weight` 400 or 700. The face is looked up by name
    // with fallback (see FontFace). Null when no face can be loaded.
    static std::unique_ptr<GfxFont> Create(GfxDevice* device, int height, int weight,
                                           const std::string& faceName, std::string* error = nullptr);

    // Draws (or with GFX_DT_CALCRECT only measures into `rect`) the first `count` characters
    // (-1: up to the terminating zero). Lines break at '\n' unless GFX_DT_SINGLELINE. Returns the
    // height of the text.
    int DrawText(const wchar_t* text, int count, GfxRect* rect, uint32_t format, GfxColour colour);
    // Width and height of a single line, as a GDI text extent: advances summed.
    void GetTextExtent(const wchar_t* text, int count, int& width, int& height);

    void OnLostDevice();
    void OnResetDevice();
    int LineHeight() const;
    FontFace& Face() { return *m_face; }

private:
    GfxFont() = default;
    struct Slot
    {
        int x, y, w, h;
    };
    const Slot* GlyphSlot(uint32_t cp);
    bool EnsureAtlas();

    GfxDevice* m_device = nullptr;
    std::unique_ptr<FontFace> m_face;
    GfxRef<GfxTexture> m_atlas;
    int m_atlasSize = 512;
    int m_penX = 1, m_penY = 1, m_rowHeight = 0;
    std::unordered_map<uint32_t, Slot> m_slots;
    std::vector<uint8_t> m_vertices;
};
