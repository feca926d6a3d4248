/*
 * Builds a shop title from typed text and draws it wrapped, measuring each run with the renderer.
 */
#include "ui/trade/ShopTitleText.h"

#include <algorithm>

#include "render/CRenderer.h"

namespace shoptitle
{

std::string TitleFromTyped(std::string_view committed, std::string_view composition)
{
    std::string joined(committed);
    joined += composition;
    // Cut after joining, so the composition counts against the 60 bytes and no character is split.
    joined.resize(platform::text::WholeCharacterPrefix(joined, kTitleBytes));
    return joined;
}

void DrawTitle(int32_t x, int32_t y, std::string_view title, GfxColour colour)
{
    const int32_t step = TheRenderer.GetLineHeight() + 3;
    int32_t lineY = y;
    ForEachLine(
        title, [](std::string_view run) { return TheRenderer.GetTextWidth(run.data(), int(run.size()), 0); },
        [&](std::string_view run)
        {
            // Copied because a run is not NUL-terminated and %s needs a terminated string.
            const std::string text(run);
            TheRenderer.DrawTextF(x, lineY, colour, 0, "%s", text.c_str());
            lineY += step;
        });
}

} // namespace shoptitle
