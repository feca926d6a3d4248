#include "ui/trade/ShopTitleText.h"

#include <algorithm>

#include "render/CRenderer.h"

namespace shoptitle
{

size_t WholeCharacters(std::string_view text, size_t maxBytes)
{
    const size_t limit = platform::text::SafePrefixLength(text, maxBytes);
    const int page = platform::text::ResolveCodePage(platform::text::kCodePageSystem);
    size_t n = 0;
    while (n < limit)
    {
        const size_t next = n + (platform::text::IsDbcsLeadByte(page, uint8_t(text[n])) ? 2 : 1);
        if (next > limit)
            break;
        n = next;
    }
    return n;
}

std::string TitleFromTyped(std::string_view committed, std::string_view composition)
{
    std::string joined(committed);
    joined += composition;
    joined.resize(WholeCharacters(joined, kTitleBytes));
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
            const std::string text(run);
            TheRenderer.DrawTextF(x, lineY, colour, 0, "%s", text.c_str());
            lineY += step;
        });
}

} // namespace shoptitle
