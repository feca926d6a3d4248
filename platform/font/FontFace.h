#pragma once

// Faces by family name through fontconfig (the nearest installed face when the name is missing,
// DejaVu Sans by default) rasterised by FreeType at a cell height in pixels. A character the face
// lacks is drawn from another installed face that has it (fontconfig picks it by character set,
// on first use only), so Hangul beside Latin text shows as letters rather than boxes.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct FontGlyph
{
    int width = 0, height = 0;     // bitmap size
    int left = 0, top = 0;         // bitmap offset from the pen position: right, and up from the baseline
    int advance = 0;               // pixels to the next pen position
    std::vector<uint8_t> coverage; // width x height, 0..255
};

class FontFace
{
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // `cellHeight` is ascender + descender in pixels; `weight` 400 regular, 700 bold (a face
    // without a bold member is emboldened). Null only when no face at all can be loaded.
    static std::unique_ptr<FontFace> Open(const std::string& family, int cellHeight, int weight,
                                          std::string* error = nullptr);
    static std::unique_ptr<FontFace> OpenFile(const std::string& path, int cellHeight, int weight,
                                              std::string* error = nullptr);
    // The file fontconfig picks for a family (empty when none).
    static std::string MatchFile(const std::string& family, int weight);

    const std::string& FilePath() const { return m_path; }
    const std::string& FamilyName() const { return m_family; }
    int Ascent() const { return m_ascent; }
    int Descent() const { return m_descent; }
    int CellHeight() const { return m_ascent + m_descent; }

    // The glyph of a code point (cached): from this face, else from the installed face that
    // fontconfig matches for the code point. Only when no face has it, this face's missing-glyph box.
    const FontGlyph& Glyph(uint32_t codepoint);
    int Advance(uint32_t codepoint) { return Glyph(codepoint).advance; }
    // Width of a line: the sum of the advances (no kerning, as the program's layouts expect).
    int TextWidth(const std::u32string& text);

private:
    FontFace() = default;
    bool Load(const std::string& path, int cellHeight, int weight, std::string* error);
    // Renders glyph `index` of this face (0 is the missing-glyph box).
    FontGlyph Render(uint32_t index);
    // The face, other than this one, that has a glyph for the code point; null when none has.
    FontFace* FallbackFor(uint32_t codepoint);

    void* m_face = nullptr; // FT_Face
    std::string m_path, m_family;
    int m_ascent = 0, m_descent = 0;
    int m_weight = 400;
    bool m_embolden = false;
    std::unordered_map<uint32_t, FontGlyph> m_glyphs;
    // Faces opened for characters this one lacks, by file; a file that failed to load stays null.
    std::unordered_map<std::string, std::unique_ptr<FontFace>> m_fallbacks;
};
