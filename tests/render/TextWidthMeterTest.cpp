#include "render/TextWidthMeter.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "render/RenderText.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/render/RenderTestKit.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using rendertest::RendererFixture;

struct MeterRow
{
    int32_t region;
    std::string text;
    bool likeWhole;     // measured a character at a time as a whole
    int systemPage = 0; // the machine's code page, when not the region's
};

// Texts with the turns of the renderer's measure: blanks at the end of the text and of a line,
// line feeds and carriage returns, more characters than the measure looks at, double-byte and
// UTF-8 characters, and broken sequences.
std::vector<MeterRow> MeterRows()
{
    std::string many;
    for (int n = 0; n < 140; ++n)
        many += "word  \n\r ";
    return {
        {7, "[Rowan] well darn, the gate is shut again and the guards will not open it", true},
        {7, "trailing blanks   ", true},
        {7, "   ", true},
        {7, "a long first line\nb   ", true},
        {7, "short\na much longer second line  \n  x \r  ", true},
        {7, "\n\n  \r\r\n", true},
        {7, many, true},
        {7, "caf\xE9 na\xEFve \x80\x81\x8D", true},
        {5, "ab\xA4\x40\xA4\x41 cd \xA4\x42  ", true},
        {3, "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC and \xF0\x9F\x98\x80 ok ", true},
        {3, "broken \xE0\x41\xC3\xA9 across", true},
        {3, "cut \xF8xyz short", true},
        // UTF-8 on a double-byte system page: the walk takes 0x81 and the next byte as one
        // character, the conversion only the 0x81, and the next byte begins "\xC3\xA9".
        {3, "odd \x81\xC3\xA9 mix", false, 949},
    };
}

class TextWidthMeterTest : public RendererFixture
{
};

// Every prefix that ends on a character boundary measures as GetTextWidth measures it, in the
// default and the large font; a text the meter cannot follow says so.
TEST_F(TextWidthMeterTest, EveryPrefixMeasuresAsTheRenderer)
{
    CreateRenderer(true);
    for (const MeterRow& row : MeterRows())
    {
        SCOPED_TRACE("region " + std::to_string(row.region) + ": " + row.text.substr(0, 40));
        // Each region's fonts.
        ScopedServiceRegion region(row.region);
        platform::text::SetSystemCodePageOverride(row.systemPage);
        TheRenderer.Destroy();
        ASSERT_TRUE(TheRenderer.Create());
        EXPECT_EQ(TextWidthMeter::MeasuresLikeWhole(row.text.data(), row.text.size()), row.likeWhole);
        for (int selector : {0, 1})
        {
            TextWidthMeter meter(TheRenderer, selector);
            meter.Reset();
            EXPECT_EQ(meter.Width(), 0);
            size_t pos = 0;
            while (pos < row.text.size() && row.likeWhole)
            {
                const int n = RegionCharLength(row.text.data() + pos, row.text.size() - pos);
                const int32_t width = meter.Append(row.text.data() + pos, n);
                pos += size_t(n);
                ASSERT_EQ(width, TheRenderer.GetTextWidth(row.text.c_str(), int(pos), selector))
                    << "selector " << selector << ", " << pos << " bytes";
            }
            meter.Reset();
            EXPECT_EQ(meter.Append("ab", 1), TheRenderer.GetTextWidth("a", 1, selector)) << "after a reset";
        }
        platform::text::SetSystemCodePageOverride(0);
    }
}

// Outside the regions measured by the font every byte is six pixels, as the renderer counts.
TEST_F(TextWidthMeterTest, SixPixelsAByteOutsideTheFontRegions)
{
    ScopedServiceRegion region(1);
    CreateRenderer(true);
    TextWidthMeter meter(TheRenderer, 0);
    meter.Reset();
    EXPECT_EQ(meter.Append("\xB0\xA1", 2), 12);
    EXPECT_EQ(meter.Append(" ", 1), TheRenderer.GetTextWidth("\xB0\xA1 ", 3, 0));
}

} // namespace
