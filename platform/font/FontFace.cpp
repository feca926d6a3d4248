/*
 * Opens FreeType faces found through fontconfig, sizes them to a pixel cell and caches rendered
 * glyphs per code point. Glyph tries the cache first, then the face itself, then fallback faces
 * that fontconfig matches by character set; those faces are kept in m_fallbacks. Render turns
 * FreeType bitmaps into 8-bit coverage. FreeType and fontconfig are each started once per process
 * and shared by every face.
 */
#include "platform/font/FontFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <cstdlib>
#include <mutex>

namespace
{

FT_Library Library()
{
    // One FreeType library for the process; faces are used from the main thread only.
    static FT_Library lib = nullptr;
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       // A failed start leaves lib null for good because call_once does not run
                       // again, so every later Load fails.
                       if (FT_Init_FreeType(&lib) != 0)
                           lib = nullptr;
                   });
    return lib;
}

bool StartFontconfig()
{
    static bool started = false;
    // The flag is set only after FcInit succeeds, so a failed start is retried on the next match.
    if (!started)
    {
        if (!FcInit())
            return false;
        // fontconfig keeps its configuration until told to let go.
        std::atexit(FcFini);
        started = true;
    }
    return true;
}

// The file of the best scalable face for the pattern at a weight (empty when none); takes the
// pattern.
std::string MatchPattern(FcPattern* pat, int weight)
{
    std::string path;
    if (!StartFontconfig())
    {
        FcPatternDestroy(pat);
        return path;
    }
    // A weight of 600 or more asks for bold and anything lower for regular. The slant is always
    // upright, and only scalable faces qualify.
    FcPatternAddInteger(pat, FC_WEIGHT, weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // Config substitution, then default substitution, must run before FcFontMatch sees the
    // pattern.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    if (match)
    {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return path;
}

// The file of the face fontconfig ranks first for a character: the character set outranks the
// family in its matching, so a face that has the character wins when one is installed.
std::string MatchCodepoint(uint32_t codepoint, int weight)
{
    FcPattern* pat = FcPatternCreate();
    FcCharSet* set = FcCharSetCreate();
    FcCharSetAddChar(set, codepoint);
    FcPatternAddCharSet(pat, FC_CHARSET, set);
    FcCharSetDestroy(set);
    return MatchPattern(pat, weight);
}

bool Fail(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

FontFace::~FontFace()
{
    if (m_face)
        FT_Done_Face(static_cast<FT_Face>(m_face));
}

std::string FontFace::MatchFile(const std::string& family, int weight)
{
    FcPattern* pat = FcPatternCreate();
    // An empty family asks for DejaVu Sans directly.
    FcPatternAddString(pat, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(family.empty() ? "DejaVu Sans" : family.c_str()));
    // Names the machine lacks fall back to DejaVu Sans before fontconfig's own default.
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    return MatchPattern(pat, weight);
}

std::unique_ptr<FontFace> FontFace::Open(const std::string& family, int cellHeight, int weight,
                                         std::string* error)
{
    std::string path = MatchFile(family, weight);
    // A second match with the default family only, for when the first found no file.
    if (path.empty())
        path = MatchFile("DejaVu Sans", weight);
    if (path.empty())
    {
        Fail(error, "no font for '" + family + "'");
        return nullptr;
    }
    return OpenFile(path, cellHeight, weight, error);
}

std::unique_ptr<FontFace> FontFace::OpenFile(const std::string& path, int cellHeight, int weight,
                                             std::string* error)
{
    std::unique_ptr<FontFace> f(new FontFace());
    if (!f->Load(path, cellHeight, weight, error))
        return nullptr;
    return f;
}

bool FontFace::Load(const std::string& path, int cellHeight, int weight, std::string* error)
{
    FT_Library lib = Library();
    if (!lib)
        return Fail(error, "FreeType did not start");
    // Heights outside 1..512 are refused before the file is opened.
    if (cellHeight <= 0 || cellHeight > 512)
        return Fail(error, "font height out of range");
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0)
        return Fail(error, "cannot open font " + path);
    // m_face is set before sizing, so the destructor still frees the face if sizing fails.
    m_face = face;
    m_path = path;
    m_family = face->family_name ? face->family_name : "";
    FT_Size_RequestRec req{};
    req.type = FT_SIZE_REQUEST_TYPE_CELL;
    // FreeType sizes are 26.6 fixed point, so a 20-pixel cell is requested as 1280.
    req.height = FT_Long(cellHeight) << 6;
    if (FT_Request_Size(face, &req) != 0)
        return Fail(error, "cannot size font " + path);
    // Adding 32 before the shift rounds to the nearest pixel: an ascender of 1000 gives 16.
    m_ascent = int((face->size->metrics.ascender + 32) >> 6);
    // The cell is exactly the height asked for; the baseline sits at the face's ascender.
    if (m_ascent <= 0 || m_ascent > cellHeight)
        m_ascent = cellHeight * 4 / 5;
    // With the fallback ascent, a 20-pixel cell gives ascent 16 and descent 4.
    m_descent = cellHeight - m_ascent;
    m_weight = weight;
    // Synthetic bolding is applied only when bold is asked for and the face is not already bold.
    m_embolden = weight >= 600 && !(face->style_flags & FT_STYLE_FLAG_BOLD);
    return true;
}

const FontGlyph& FontFace::Glyph(uint32_t cp)
{
    auto it = m_glyphs.find(cp);
    // The cache also holds fallback glyphs and missing-glyph boxes, so FreeType and fontconfig are
    // consulted once per code point.
    if (it != m_glyphs.end())
        return it->second;
    FT_UInt index = FT_Get_Char_Index(static_cast<FT_Face>(m_face), cp);
    FontGlyph g;
    if (index != 0)
        g = Render(index);
    else if (FontFace* other = FallbackFor(cp))
        g = other->Render(FT_Get_Char_Index(static_cast<FT_Face>(other->m_face), cp));
    else
        g = Render(0);
    // References to unordered_map elements survive rehashing, so the returned reference lasts as
    // long as the face.
    return m_glyphs.emplace(cp, std::move(g)).first->second;
}

FontFace* FontFace::FallbackFor(uint32_t cp)
{
    auto has = [cp](const std::unique_ptr<FontFace>& f)
    { return f && FT_Get_Char_Index(static_cast<FT_Face>(f->m_face), cp) != 0; };
    // Faces already opened are tried first; a null entry, a file that failed to load, never
    // matches.
    for (const auto& [path, face] : m_fallbacks)
        if (has(face))
            return face.get();
    const std::string path = MatchCodepoint(cp, m_weight);
    // This face's own file, or a file already tried and just found lacking the character, yields
    // null without reopening.
    if (path.empty() || path == m_path || m_fallbacks.count(path))
        return nullptr;
    std::unique_ptr<FontFace> face(new FontFace());
    // Loaded at this face's cell height so fallback glyphs share its metrics. A failed load is
    // stored as null so the file is not tried again.
    if (!face->Load(path, CellHeight(), m_weight, nullptr))
        face.reset();
    FontFace* found = has(face) ? face.get() : nullptr;
    // Stored even when it lacks this character, so other code points can still use it.
    m_fallbacks.emplace(path, std::move(face));
    return found;
}

FontGlyph FontFace::Render(uint32_t index)
{
    FontGlyph g;
    FT_Face face = static_cast<FT_Face>(m_face);
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0)
    {
        if (m_embolden)
            FT_GlyphSlot_Embolden(face->glyph);
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0)
        {
            const FT_Bitmap& bm = face->glyph->bitmap;
            g.width = int(bm.width);
            g.height = int(bm.rows);
            g.left = face->glyph->bitmap_left;
            g.top = face->glyph->bitmap_top;
            g.coverage.resize(size_t(g.width) * g.height);
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x)
                {
                    // Monochrome bitmaps pack eight pixels per byte, most significant bit first,
                    // and become 0 or 255; gray bitmaps are copied as they are. Rows advance by
                    // pitch, which can exceed the width.
                    uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                    ? ((bm.buffer[y * bm.pitch + x / 8] >> (7 - x % 8)) & 1) * 255
                                    : bm.buffer[y * bm.pitch + x];
                    g.coverage[size_t(y) * g.width + x] = v;
                }
        }
        // The advance is set whenever the glyph loads, even if rendering fails. A failed load
        // leaves an empty glyph with advance 0.
        g.advance = int((face->glyph->advance.x + 32) >> 6);
    }
    return g;
}

int FontFace::TextWidth(const std::u32string& text)
{
    int w = 0;
    // Each character may render a glyph or open a fallback face on first use.
    for (char32_t c : text)
        w += Advance(uint32_t(c));
    return w;
}
