// The faction choice drawn on OpenGL (offscreen Mesa) with the sample data: the background, the
// panels on their sides and both flags where the 3D overlay puts them, with and without the
// swapped sides of feature 48.
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/ui/framework/UiTestKit.h"

#include <cmath>
#include <string>
#include <vector>

#include "shell/GlobalDefine.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/FactionImages.h"
#include "tools/mkdata/Writers.h"
#include "ui/login/CCountrySelect.h"

namespace
{

class CountrySelectDrawTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        mkdata::DataFolder folder;
        mkdata::WriteFactionData(folder);
        for (const auto& member : folder.Members())
            files[member.path] = std::vector<uint8_t>(member.bytes.begin(), member.bytes.end());
        CreateRenderer(false, 1024, 768);
        TheGlobalDefine = new CGlobalDefine();
    }
    void TearDown() override
    {
        delete TheGlobalDefine;
        TheGlobalDefine = nullptr;
        UiFixture::TearDown();
    }
    static std::vector<uint32_t> Draw(CCountrySelect& screen)
    {
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        screen.Render();
        TheRenderer.Device()->EndScene();
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        EXPECT_EQ(TheRenderer.Device()->ReadBackBuffer(pixels, w, h), GFX_OK);
        EXPECT_EQ(w, 1024u);
        return pixels;
    }
    static void ExpectNear(const std::vector<uint32_t>& pixels, int32_t x, int32_t y, uint32_t want,
                           int tolerance, const std::string& what)
    {
        const uint32_t got = pixels.at(size_t(y) * 1024 + size_t(x));
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), tolerance)
                << what << " at " << x << "," << y << std::hex << " got " << got << " want " << want;
    }

    // The flags are lit by the device's ambient 0xCC and by the directional light, whose share the
    // overlay's world scale of 50 shortens with the normals (the device does not renormalise them):
    // the normal (0, 0, -1) against the normalised light (-0.513, -1, 0.858) gives 0.607 / 50.
    static uint32_t Lit(uint32_t argb)
    {
        const float f =
            204.0f / 255.0f + 0.858f / std::sqrt(0.513f * 0.513f + 1.0f + 0.858f * 0.858f) / 50.0f;
        auto c = [&](int shift) { return uint32_t(float((argb >> shift) & 0xFF) * f + 0.5f) << shift; };
        return c(16) | c(8) | c(0);
    }

    testkit::SysMsgStub messages{{5124, "choose"}};
};

TEST_F(CountrySelectDrawTest, FlagsStandWhereTheOverlayPutsThemOverTheirPanels)
{
    struct Case
    {
        int32_t region;
        uint32_t background;
        uint32_t leftFlag, rightFlag, leftPanel, rightPanel;
    };
    const Case cases[] = {
        {7, mkdata::kFactionBackgroundColour, mkdata::kLightFlagColour, mkdata::kFuryFlagColour,
         mkdata::kLightPanelColour, mkdata::kFuryPanelColour},
        {4, mkdata::kFactionBackgroundSwappedColour, mkdata::kFuryFlagColour, mkdata::kLightFlagColour,
         mkdata::kFuryPanelColour, mkdata::kLightPanelColour},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.region);
        ScopedServiceRegion region(c.region);
        CCountrySelect screen;
        const std::vector<uint32_t> pixels = Draw(screen);
        ExpectNear(pixels, 5, 5, c.background, 3, "background");
        for (int32_t side = 0; side < 2; ++side)
        {
            const int32_t column = side == 0 ? 1024 / 5 : 1024 - 1024 / 5;
            const uint32_t flag = Lit(side == 0 ? c.leftFlag : c.rightFlag);
            const uint32_t panel = side == 0 ? c.leftPanel : c.rightPanel;
            // The flag's anchor (column - 3, 768 / 2 - 164) counts from the bottom of the screen;
            // the model spans 1 unit either side and 3 units up, 50 pixels a unit.
            const int32_t anchorX = column - 3, anchorY = 768 - (768 / 2 - 164);
            ExpectNear(pixels, anchorX, anchorY - 75, flag, 2, "flag middle");
            ExpectNear(pixels, anchorX - 40, anchorY - 140, flag, 2, "flag top left");
            // Beside and below the flag its panel shows.
            ExpectNear(pixels, anchorX - 70, anchorY - 75, panel, 0, "panel beside");
            ExpectNear(pixels, anchorX, anchorY + 10, panel, 0, "panel below");
        }
    }
}

} // namespace
