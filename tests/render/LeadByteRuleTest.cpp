#include "render/RenderText.h"
#include "shell/ShellUtil.h"
#include "tests/kit/ScopedServiceRegion.h"

#include <gtest/gtest.h>

namespace
{

// The renderer's text walk and the shell's lead-byte answer are one rule: for every byte of every
// kind of region they give the same character length.
TEST(LeadByteRuleTest, RendererAndShellAgreeOnEveryByte)
{
    for (int region : {1, 3, 4, 5, 7, 8, 9})
    {
        ScopedServiceRegion scoped(region);
        for (int b = 0; b < 256; ++b)
        {
            const char text[4] = {static_cast<char>(b), 'a', 'a', 'a'};
            int32_t length = 0;
            bool lead = IsLeadByte(static_cast<uint8_t>(b), length);
            EXPECT_EQ(RegionCharLength(text, 4), length) << "region " << region << " byte " << b;
            EXPECT_EQ(lead, length > 1);
        }
    }
    ScopedServiceRegion utf8(3);
    const char lead4[1] = {static_cast<char>(0xF0)};
    EXPECT_EQ(RegionCharLength(lead4, 1), 1) << "never longer than what is left";
}

} // namespace
