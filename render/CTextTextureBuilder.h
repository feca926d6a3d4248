#pragma once

// Strings rendered once, with a black outline, into a texture whose background is transparent:
// name plates, chat balloons and target names above characters.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/GfxDevice.h"

struct TextTexture
{
    GfxTexture* texture = nullptr;
    int32_t width = 0, height = 0;
};

// The parts a text is drawn in: with a valid colour tag ("<<", three digits n >= 1, "c", two
// colour digits, then n tagged bytes) the text before the tag, the tagged bytes and the rest,
// with the tag's eight bytes left out; otherwise the whole text. Each part at most 259 bytes.
std::vector<std::string> SplitColourTag(const std::string& text);

class CTextTextureBuilder
{
public:
    CTextTextureBuilder() = default;
    ~CTextTextureBuilder() { Release(); }

    bool Init();
    // A new record the caller owns (release its texture, delete the record), or null.
    TextTexture* Create(const char* text);
    void Draw(TextTexture* text, float x, float y, float depth, GfxColour colour);
    int GetTextWidth(const char* text);
    void Release();

    GfxFormat Format() const { return m_format; }
    // Texts turned into textures so far: labels are cached, so a steady frame adds none.
    uint32_t Made() const { return m_made; }

private:
    GfxSurface* m_target = nullptr;
    GfxSurface* m_copy = nullptr;
    GfxFormat m_format = GFX_FMT_X8R8G8B8;
    uint32_t m_made = 0;
};
