#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/GfxTypes.h"

// The multi-line text box of the interface: wraps a text into lines of a pixel width, splits the
// lines into coloured runs by inline tags ({cN} colour N, {/c} default colour, {fnN} icon N, line
// breaks as LF, CR or a backslash and n), and draws a window of its lines with a fade-in and an
// optional outline. Owners read the line count, top line and visible lines for their scroll bars.
class CStaticText
{
public:
    // One stretch of text of one colour on one line, x in pixels from the line start.
    struct Run
    {
        uint8_t red, green, blue;
        int32_t x;
        int32_t line;
        std::string text;
    };
    struct Icon
    {
        int32_t x;
        int32_t line;
        int32_t index;
    };
    // The longest text one run holds; a longer stretch goes on in a further run.
    static constexpr size_t kRunBytes = 259;
    // SetTextF formats into this many bytes (at most one less of text).
    static constexpr size_t kFormatBytes = 2048;
    static constexpr int32_t kIconSlots = 5;

    // Draws inline icon `index` at a screen position. No window installs a drawer yet: the icon
    // drawing comes with the info boxes and tooltips, and until then an {fnN} icon keeps its place
    // in the line and draws nothing.
    using IconDrawer = std::function<void(int32_t x, int32_t y)>;

    CStaticText() = default;
    virtual ~CStaticText() = default;
    CStaticText(const CStaticText&) = delete;
    CStaticText& operator=(const CStaticText&) = delete;

    void Create(int32_t parentX, int32_t parentY, int32_t offsetX, int32_t offsetY, int32_t wrapWidth,
                int32_t visibleLines, uint8_t red, uint8_t green, uint8_t blue);
    // Appends the text as new lines below the existing ones; null does nothing.
    void SetText(const char* text);
    // Formats into kFormatBytes and appends. Texts from the server or the data are never a format:
    // they go to SetText.
    void SetTextF(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    void Clear();
    void SetTopLine(int32_t n)
    {
        topLine = n;
    }
    void SetVisibleLines(int32_t n)
    {
        visibleLines = n;
    }
    void SetLineHeight(int32_t pixels)
    {
        lineHeight = pixels;
    }
    void SetKeepLeadingSpaces(int32_t flag)
    {
        keepLeadingSpaces = flag;
    }
    void SetBoxSize(int32_t w, int32_t h)
    {
        boxWidth = w;
        boxHeight = h;
    }

    void Update(int32_t parentX, int32_t parentY);
    void UpdateAtStoredPos()
    {
        Update(parentX, parentY);
    }
    void Render(int32_t parentX, int32_t parentY, int32_t outline, GfxColour outlineColour);
    // The same, with {fn0} drawn by the given drawer instead of the shared one: a window whose
    // text shows its own icon there leaves the other boxes' icon alone.
    void Render(int32_t parentX, int32_t parentY, int32_t outline, GfxColour outlineColour,
                const IconDrawer& firstIcon);
    void RenderAtStoredPos()
    {
        Render(parentX, parentY, 0, 0);
    }

    // Splits `length` bytes of one line into runs and icons on the current line, starting in the
    // colour passed and leaving the colour in force at its end there.
    void ParseMarkup(const char* text, int32_t length, uint8_t& red, uint8_t& green, uint8_t& blue);
    // Appends one run (its text cut to kRunBytes at a character boundary).
    static void AddRun(std::vector<Run>& list, int32_t x, int32_t line, const char* text, uint8_t red,
                       uint8_t green, uint8_t blue);

    // The colour of {cN}.
    static void TagColour(int32_t code, uint8_t& red, uint8_t& green, uint8_t& blue);

    // Shared by every box: the icon drawers. (Where a line breaks follows WrapAtSpaces, a value of
    // the shell set at start-up.)
    static std::array<IconDrawer, kIconSlots> IconDrawers;
    // The width of `bytes` bytes of text in the default font, the measure of the wrap and of the runs
    // (0 for none).
    static int32_t Width(const char* text, int32_t bytes);

    uint8_t hover = 0;
    int32_t offsetX = 0, offsetY = 0;
    int32_t screenX = 0, screenY = 0;
    int32_t boxWidth = 0, boxHeight = 0;
    int32_t topLine = 0;
    int32_t wrapWidth = 0;
    int32_t visibleLines = -1;
    int32_t parentX = 0, parentY = 0;
    float alpha = 1.0f;
    uint8_t defaultRed = 255, defaultGreen = 255, defaultBlue = 255;
    int32_t lineHeight = 18;
    int32_t keepLeadingSpaces = 0;
    std::vector<Run> runs;
    std::vector<Icon> icons;
    int32_t lineCount = 0;
    int32_t lastSpaceIndex = 0, lastSpaceLine = 0;

private:
    // Width of one character; single bytes are measured once per text.
    int32_t CharWidth(const char* text, size_t length);

    // Widths of the single-byte characters measured so far in this text (-1 unknown). The font has
    // no kerning, so a line's or a run's width is the sum of its characters' widths.
    std::array<int32_t, 256> m_byteWidth{};
    // Length of the character each byte starts (0 unknown), by the region's rule.
    std::array<uint8_t, 256> m_charBytes{};
    size_t CharLength(const char* text, size_t left);

    // The end of the whole text SetText is laying out (null outside SetText): a {/c} that ends it
    // adds a line.
    const char* m_textEnd = nullptr;
};
