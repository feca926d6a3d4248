/*
 * Bar helpers: widths and experience ratios guarded against zero spans and values that are not
 * finite, the percentage text built and then drawn cell by cell from the digit image, and names
 * copied into a bounded buffer before the renderer measures or draws them.
 */
#include "ui/hud/HudBars.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "render/CImageQuad.h"
#include "render/CRenderer.h"

namespace hudbars
{

int32_t BarWidth(double shown, double maximum, double length)
{
    // The negated comparison also rejects a NaN maximum.
    if (!(maximum > 0.0))
        return 0;
    const double width = shown / maximum * length;
    if (!std::isfinite(width) || width < 0.0)
        return 0;
    // Clamped to the length so an overfull value never draws past the bar; e.g. 150 of 100 on a
    // length of 80 gives 80.
    return int32_t(std::min(width, length));
}

double ExpRatio(uint32_t exp, uint32_t levelStart, uint32_t levelEnd)
{
    // The value shown is a copy: the player data keeps what the server sent, so a gain that comes
    // a frame before its level message is not lost.
    uint32_t shown = exp < levelStart ? levelStart : exp;
    // Example: exp 150 between 100 and 300 gives (150 - 100) / 200 = 0.25.
    if (shown > levelEnd)
        shown = levelEnd;
    const uint32_t span = levelEnd - levelStart;
    if (span == 0)
        return 1.0;
    return double(uint32_t(shown - levelStart)) / double(span);
}

void FormatExpPercent(char* out, size_t size, uint32_t exp, uint32_t levelStart, uint32_t levelEnd)
{
    float p = float(ExpRatio(exp, levelStart, levelEnd) * 100.0);
    if (p > 99.9f)
        p = 99.9f;
    if (p < 0.001f || std::isnan(p))
        p = 0.0f;
    uint32_t shown = exp < levelStart ? levelStart : exp;
    // Only reaching the end reads 100.0; the 99.9 cap keeps 99.95% from rounding up to 100.0
    // before the level is actually full.
    if (shown >= levelEnd)
        p = 100.0f;
    std::snprintf(out, size, "%.1f%%", double(p));
}

void DrawDigitText(CImageQuad& digits, int32_t x, int32_t y, const char* text, bool shadow)
{
    for (int32_t i = 0; text[i]; ++i)
    {
        const char c = text[i];
        const int32_t cx = x + 6 * i;
        if (c == '%')
        {
            TheRenderer.DrawTextF(cx + 2, y, 0xFFFFFFFF, 0, "%s", "%");
            return;
        }
        if (c == '.')
        {
            TheRenderer.DrawTextF(cx, y, 0xFFFFFFFF, 0, "%s", ".");
            continue;
        }
        if (c < '0' || c > '9')
            continue;
        const float d = float(c - '0');
        // Digit d's cell spans u from d x 0.05 to d x 0.05 + 0.05, inset slightly on both sides so
        // neighbouring cells do not bleed in; e.g. 3 gives 0.153 to 0.199.
        const float u0 = d * 0.05f + 0.003f, u1 = d * 0.05f + 0.05f - 0.001f;
        if (shadow)
            digits.DrawPart(0xFF000000, float(cx + 1), float(y + 1), 6.0f, 10.0f, u0, u1, 0.0f, 1.0f);
        digits.DrawPart(0xFFFFFFFF, float(cx), float(y), 6.0f, 10.0f, u0, u1, 0.0f, 1.0f);
    }
}

FieldName::FieldName(const char* field, size_t size)
{
    // Copies at most 127 bytes and stops at the first zero byte, so m_text, zeroed beforehand,
    // always ends in a terminator.
    if (field)
        std::memcpy(m_text, field, strnlen(field, std::min(size, sizeof(m_text) - 1)));
}

int32_t FieldName::Width() const
{
    return TheRenderer.GetTextWidth(m_text, int(std::strlen(m_text)), 0);
}

void DrawCentredName(int32_t centreX, int32_t y, GfxColour colour, const char* field, size_t size)
{
    const FieldName name(field, size);
    TheRenderer.DrawTextF(centreX - name.Width() / 2, y, colour, 0, "%s", name.Text());
}

void DrawLevel(int32_t x, int32_t y, GfxColour colour, uint32_t level)
{
    TheRenderer.DrawTextF(x, y, colour, 0, "%3d", int32_t(level));
}

} // namespace hudbars
