// Windows drawn on OpenGL (offscreen Mesa) over the readable sample (the writers' images with what
// mkdata draws on them), one frame each: the count dialog and the stat point panel, which read
// their buttons from the same two images in different layouts, show each button as one whole face
// over its place; the letter writing window shows its recipient and text fields before anything is
// typed.
#include "tests/ui/framework/RequestSwitchKit.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/SAIndex.h"
#include "gamedata/CPlayerData.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CGetCount.h"
#include "ui/sheets/CSheetStatus.h"
#include "ui/social/CLetterWrite.h"
#include "world/CWorldMgr.h"

namespace
{

struct Rect
{
    std::string name;
    int32_t x, y, w, h; // relative to the window
};

class ReadableButtonFacesDrawTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        CreateRenderer(false, 1024, 768);
        mkdata::DataFolder folder;
        mkdata::WriteInterfaceImages(folder);
        mkdata::WriteStatusImages(folder);
        mkdata::MakeSampleReadable(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
    }
    void TearDown() override
    {
        SAFreeIndex();
        RequestSwitchFixture::TearDown();
    }
    void Draw(const std::function<void()>& draw)
    {
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
        draw();
        TheRenderer.Device()->EndScene();
        uint32_t h = 0;
        pixels.clear();
        TheRenderer.Device()->ReadBackBuffer(pixels, width, h);
    }
    uint32_t Pixel(int32_t x, int32_t y) const { return pixels[size_t(y) * width + size_t(x)] & 0xFFFFFFu; }
    bool NearBlack(int32_t x, int32_t y) const
    {
        const uint32_t p = Pixel(x, y);
        return ((p >> 16) & 0xFF) < 0x20 && ((p >> 8) & 0xFF) < 0x20 && (p & 0xFF) < 0x20;
    }
    // One whole button face over the rectangle: its outermost ring is one colour all round, which
    // the pixels just outside each side do not have, and the ring inside it differs. A button cut
    // from several state frames of a grid shows their edges inside the rectangle instead.
    std::string FaceFault(int32_t ox, int32_t oy, const Rect& r) const
    {
        const int32_t x0 = ox + r.x, y0 = oy + r.y, x1 = x0 + r.w - 1, y1 = y0 + r.h - 1;
        const uint32_t ring = Pixel(x0, y0);
        for (int32_t x = x0; x <= x1; ++x)
            if (Pixel(x, y0) != ring || Pixel(x, y1) != ring)
                return r.name + ": the face's top or bottom edge is broken at x " + std::to_string(x - ox);
        for (int32_t y = y0; y <= y1; ++y)
            if (Pixel(x0, y) != ring || Pixel(x1, y) != ring)
                return r.name + ": the face's left or right edge is broken at y " + std::to_string(y - oy);
        const int32_t mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
        if (Pixel(x0 - 1, my) == ring || Pixel(x1 + 1, my) == ring || Pixel(mx, y0 - 1) == ring ||
            Pixel(mx, y1 + 1) == ring)
            return r.name + ": the face's edge does not stand out from around it";
        if (Pixel(x0 + 1, y0 + 1) == ring)
            return r.name + ": no face inside the edge";
        return {};
    }

    std::vector<uint32_t> pixels;
    uint32_t width = 0;
};

TEST_F(ReadableButtonFacesDrawTest, CountDialogAndStatPanelShowEachButtonWhole)
{
    MoveMouse(500, 400);
    CGetCount dialog(25);
    Draw([&dialog] { dialog.Render(); });
    const Rect countButtons[] = {
        {"count OK", 29, 69, 46, 20},
        {"count cancel", 88, 69, 46, 20},
        {"count up", 108, 31, 20, 22},
        {"count down", 130, 31, 21, 22},
    };
    for (const Rect& r : countButtons)
    {
        const std::string fault = FaceFault(dialog.x, dialog.y, r);
        EXPECT_TRUE(fault.empty()) << fault;
    }

    ASSERT_NE(TheWorldMgr->CreateOwnCharacter(), nullptr);
    CSheetStatus sheet;
    sheet.visible = 1;
    sheet.x = 400;
    sheet.y = 100;
    sheet.LoadTextures();
    sheet.OpenPanel();
    MoveMouse(2, 2);
    sheet.Process();
    Draw([&sheet] { sheet.Render(); });
    ASSERT_EQ(sheet.drawX, sheet.x - 132);
    std::vector<Rect> panelButtons = {{"panel OK", 16, 264, 46, 20}, {"panel Cancel", 96, 264, 46, 20}};
    for (int32_t k = 0; k < 6; ++k)
    {
        panelButtons.push_back({"panel plus, row " + std::to_string(k), 87, 127 + 20 * k, 22, 19});
        panelButtons.push_back({"panel minus, row " + std::to_string(k), 112, 127 + 20 * k, 22, 19});
    }
    for (const Rect& r : panelButtons)
    {
        const std::string fault = FaceFault(sheet.drawX, sheet.drawY, r);
        EXPECT_TRUE(fault.empty()) << fault;
    }
}

// Each field's box: dark all along the middle of its rectangle, on a ground that is not.
TEST_F(ReadableButtonFacesDrawTest, LetterFieldsShowBeforeAnythingIsTyped)
{
    for (int32_t mode : {int32_t(CLetterWrite::NewLetter), int32_t(CLetterWrite::Payment)})
    {
        CLetterWrite w(mode, 240, 225, -1);
        Draw([&w] { w.Render(); });
        const Rect fields[] = {{"recipient", 176, 62, 161, 17}, {"text", 176, 86, 161, 17}};
        for (const Rect& f : fields)
        {
            const int32_t my = w.y + f.y + f.h / 2;
            EXPECT_FALSE(NearBlack(w.x + f.x - 6, my)) << f.name << " in mode " << mode;
            int32_t dark = 0;
            for (int32_t x = w.x + f.x + 2; x < w.x + f.x + f.w - 2; ++x)
                dark += NearBlack(x, my) ? 1 : 0;
            EXPECT_EQ(dark, f.w - 4) << f.name << " in mode " << mode;
        }
    }
}

} // namespace
